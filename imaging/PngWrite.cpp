#include <libdeflate.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "imaging/Errors.h"
#include "imaging/PngEncode.h"
#include "imaging/PngFile.h"
#include "imaging/PngFilterChoice.h"
#include "imaging/PngFormat.h"
#include "imaging/PngPixels.h"
#include "imaging/PngTrialFilter.h"
#include "imaging/WorkerThreads.h"

namespace {

constexpr size_t kBytesPerPixel = 4;
// Image data is split into IDAT chunks of this size; any size up to 2^31 - 1 is valid.
constexpr size_t kIdatChunkBytes = size_t{1} << 20;

// The room first given to the compressed data of a large image: half its scanlines, where
// templates of real art take an eighth. Only data that deflate cannot shrink that far is
// compressed again, into room for the worst case; so writing a large template does not ask for
// a third block as large as its pixels, beside the pixels and the scanlines, which a 32-bit
// process's broken-up address space often cannot give.
size_t FirstStreamRoom(size_t scanlineBytes, size_t bound) {
  if (scanlineBytes <= kPngLargeImagePixels * kBytesPerPixel)
    return bound;
  return std::min(bound, scanlineBytes / 2);
}

void CheckWritable(const TABitmap& bitmap) {
  if (bitmap.Width() <= 0 || bitmap.Height() <= 0) {
    throw ImageError("An image of " + std::to_string(bitmap.Width()) + " x " +
                     std::to_string(bitmap.Height()) +
                     " pixels cannot be written as PNG: it needs at least one pixel");
  }
}

struct CompressorDeleter {
  void operator()(libdeflate_compressor* compressor) const {
    libdeflate_free_compressor(compressor);
  }
};

void PutBigEndian32(std::string& out, uint32_t value) {
  uint8_t bytes[4];
  png::Store32(bytes, value);
  out.append(reinterpret_cast<const char*>(bytes), 4);
}

void PutChunk(std::string& out, const char (&type)[5], const uint8_t* data, size_t size) {
  PutBigEndian32(out, static_cast<uint32_t>(size));
  out.append(type, 4);
  if (size > 0)
    out.append(reinterpret_cast<const char*>(data), size);
  uint32_t crc = libdeflate_crc32(0, type, 4);
  if (size > 0)  // a null buffer would ask for the initial value instead
    crc = libdeflate_crc32(crc, data, size);
  PutBigEndian32(out, crc);
}

}  // namespace

void FilterPngRowRange(const TABitmap& bitmap, PngRowFilter filter, int32_t firstRow,
                       int32_t endRow, uint8_t* out) {
  const size_t width = static_cast<size_t>(bitmap.Width());
  const size_t rowBytes = width * kBytesPerPixel;
  std::vector<uint8_t> above(rowBytes, 0);
  std::vector<uint8_t> row(rowBytes);
  if (firstRow > 0)
    ExchangePixelOrder(bitmap.ScanLine(firstRow - 1), above.data(), width);
  for (int32_t y = firstRow; y < endRow; ++y, out += rowBytes + 1) {
    ExchangePixelOrder(bitmap.ScanLine(y), row.data(), width);
    png::FilterType type = static_cast<png::FilterType>(filter);
    if (filter == PngRowFilter::Adaptive)
      type = ChoosePngRowFilter(row.data(), above.data(), rowBytes);
    else if (filter == PngRowFilter::AdaptiveLeaningUp)
      type = ChoosePngRowFilterLeaningUp(row.data(), above.data(), rowBytes, kPngUpShare);
    else if (filter == PngRowFilter::AdaptiveEntropy)
      type = ChoosePngRowFilterByEntropy(row.data(), above.data(), rowBytes, out + 1);
    out[0] = static_cast<uint8_t>(type);
    FilterPngRow(type, row.data(), above.data(), out + 1, rowBytes);
    row.swap(above);
  }
}

ByteBuffer FilterPngRows(const TABitmap& bitmap, PngRowFilter filter) {
  CheckWritable(bitmap);
  if (filter == PngRowFilter::Trial)
    return FilterPngRowsByTrial(bitmap);
  const size_t rowBytes = static_cast<size_t>(bitmap.Width()) * kBytesPerPixel;
  ByteBuffer scanlines(static_cast<size_t>(bitmap.Height()) * (rowBytes + 1));
  const PagePrefetcher prefetcher(scanlines.data(), scanlines.size());
  FilterPngRowRange(bitmap, filter, 0, bitmap.Height(), scanlines.data());
  return scanlines;
}

namespace {

// The frame of a PNG file around its zlib stream: the signature and IHDR, then for each IDAT
// chunk its length and type, then the CRC of each, then IEND. FramePieces puts it together.
constexpr size_t kFrameHeadBytes = 8 + 25;

size_t IdatCount(size_t streamSize) {
  return streamSize == 0 ? 1 : (streamSize + kIdatChunkBytes - 1) / kIdatChunkBytes;
}

std::string PngFrame(int32_t width, int32_t height, std::span<const uint8_t> zlibStream) {
  std::string frame;
  frame.append(png::kSignature);
  png::ImageHeader header;  // 8-bit red, green, blue, alpha; not interlaced
  header.width = static_cast<uint32_t>(width);
  header.height = static_cast<uint32_t>(height);
  const auto headerBytes = png::ImageHeaderBytes(header);
  PutChunk(frame, "IHDR", headerBytes.data(), headerBytes.size());

  const size_t chunks = IdatCount(zlibStream.size());
  std::string crcs;
  for (size_t k = 0; k < chunks; ++k) {
    const size_t offset = k * kIdatChunkBytes;
    const size_t size = std::min(kIdatChunkBytes, zlibStream.size() - offset);
    PutBigEndian32(frame, static_cast<uint32_t>(size));
    frame.append("IDAT", 4);
    uint32_t crc = libdeflate_crc32(0, "IDAT", 4);
    if (size > 0)  // a null buffer would ask for the initial value instead
      crc = libdeflate_crc32(crc, zlibStream.data() + offset, size);
    PutBigEndian32(crcs, crc);
  }
  frame += crcs;
  PutChunk(frame, "IEND", nullptr, 0);
  return frame;
}

std::vector<std::string_view> FramePieces(std::string_view frame,
                                          std::span<const uint8_t> zlibStream) {
  const size_t chunks = IdatCount(zlibStream.size());
  const std::string_view stream(reinterpret_cast<const char*>(zlibStream.data()),
                                zlibStream.size());
  std::vector<std::string_view> pieces;
  pieces.reserve(3 * chunks + 2);
  pieces.push_back(frame.substr(0, kFrameHeadBytes));
  for (size_t k = 0; k < chunks; ++k) {
    pieces.push_back(frame.substr(kFrameHeadBytes + 8 * k, 8));
    pieces.push_back(stream.substr(k * kIdatChunkBytes, kIdatChunkBytes));
    pieces.push_back(frame.substr(kFrameHeadBytes + 8 * chunks + 4 * k, 4));
  }
  pieces.push_back(frame.substr(kFrameHeadBytes + 12 * chunks));
  return pieces;
}

}  // namespace

std::string AssemblePng(int32_t width, int32_t height, std::span<const uint8_t> zlibStream) {
  const std::string frame = PngFrame(width, height, zlibStream);
  std::string png;
  png.reserve(frame.size() + zlibStream.size());
  for (const std::string_view piece : FramePieces(frame, zlibStream))
    png += piece;
  return png;
}

EncodedPng::EncodedPng(int32_t width, int32_t height, ByteBuffer zlibStream, size_t streamSize)
    : stream_(std::move(zlibStream)),
      streamSize_(streamSize),
      frame_(PngFrame(width, height, {stream_.data(), streamSize_})) {}

std::vector<std::string_view> EncodedPng::Pieces() const {
  return FramePieces(frame_, {stream_.data(), streamSize_});
}

std::string EncodedPng::File() const {
  std::string file;
  file.reserve(FileSize());
  for (const std::string_view piece : Pieces())
    file += piece;
  return file;
}

namespace {
constexpr int kMaxLevel = 12;  // libdeflate's strongest
}  // namespace

// One compressor for each level asked for: the best effort goes back and forth between two.
struct PngCompressorCache::Compressor {
  std::array<std::unique_ptr<libdeflate_compressor, CompressorDeleter>, kMaxLevel + 1> ofLevel;
};

namespace {

// The cache of this thread, if one lives. A plain pointer: a thread-local object with a
// destructor could be destroyed after its storage was freed by the MinGW runtime at thread exit.
thread_local PngCompressorCache* threadCache = nullptr;

std::unique_ptr<libdeflate_compressor, CompressorDeleter> NewCompressor(int level) {
  std::unique_ptr<libdeflate_compressor, CompressorDeleter> compressor(
      libdeflate_alloc_compressor(level));
  if (!compressor)
    throw std::bad_alloc();
  return compressor;
}

}  // namespace

PngCompressorCache::PngCompressorCache() : kept_(std::make_unique<Compressor>()) {
  if (!threadCache)
    threadCache = this;
}

PngCompressorCache::~PngCompressorCache() {
  if (threadCache == this)
    threadCache = nullptr;
}

libdeflate_compressor* PngCompressorCache::For(int level) {
  auto& compressor = kept_->ofLevel.at(static_cast<size_t>(level));
  if (!compressor)
    compressor = NewCompressor(level);
  return compressor.get();
}

EncodedPng CompressPngRows(int32_t width, int32_t height, const ByteBuffer& scanlines,
                           int compressionLevel) {
  if (compressionLevel < 0 || compressionLevel > kMaxLevel)
    throw std::invalid_argument("deflate level " + std::to_string(compressionLevel));

  // Without a cache on this thread, a compressor for this file alone.
  std::unique_ptr<libdeflate_compressor, CompressorDeleter> own;
  libdeflate_compressor* const compressor = threadCache
                                                ? threadCache->For(compressionLevel)
                                                : (own = NewCompressor(compressionLevel)).get();
  const size_t bound = libdeflate_zlib_compress_bound(compressor, scanlines.size());
  const size_t room = FirstStreamRoom(scanlines.size(), bound);
  // Uncleared, so only the pages that the compressed data reaches are ever touched.
  std::optional<ByteBuffer> zlibStream(std::in_place, room);
  const auto compress = [&] {
    return libdeflate_zlib_compress(compressor, scanlines.data(), scanlines.size(),
                                    zlibStream->data(), zlibStream->size());
  };
  size_t size = compress();
  if (size == 0 && room < bound) {
    zlibStream.reset();  // given back before the larger block is asked for
    zlibStream.emplace(bound);
    size = compress();
  }
  if (size == 0)  // cannot happen with the bound above
    throw ImageError("PNG image data could not be compressed");
  return EncodedPng(width, height, std::move(*zlibStream), size);
}

EncodedPng EncodePngWith(const TABitmap& bitmap, PngRowFilter filter, int compressionLevel) {
  return CompressPngRows(bitmap.Width(), bitmap.Height(), FilterPngRows(bitmap, filter),
                         compressionLevel);
}

std::string WritePngWith(const TABitmap& bitmap, PngRowFilter filter, int compressionLevel) {
  return EncodePngWith(bitmap, filter, compressionLevel).File();
}

namespace {

EncodedPng EncodeFastPng(const TABitmap& bitmap) {
  const size_t pixels = static_cast<size_t>(std::max(bitmap.Width(), 0)) *
                        static_cast<size_t>(std::max(bitmap.Height(), 0));
  if (pixels > kPngLargeImagePixels) {
    return CompressPngInBands(bitmap, kPngWriteFilter, kPngLargeImageLevel,
                              std::min(WorkerThreads(), kPngMostBandThreads));
  }
  const int32_t width = bitmap.Width(), height = bitmap.Height();
  EncodedPng png =
      CompressPngRows(width, height, FilterPngRows(bitmap, kPngWriteFilter), kPngWriteLevel);
  const size_t rowBytes = static_cast<size_t>(height) * (static_cast<size_t>(width) * 4 + 1);
  if (static_cast<double>(png.StreamSize()) <=
      kPngSecondFilterShare * static_cast<double>(rowBytes))
    return png;
  const ByteBuffer rows = FilterPngRows(bitmap, kPngSecondWriteFilter);
  if (static_cast<double>(png.StreamSize()) >
      kPngHuffmanTrialShare * static_cast<double>(rowBytes)) {
    if (auto literal = CompressPngRowsHuffmanOnly(width, height, rows, png.StreamSize()))
      return std::move(*literal);
    return png;
  }
  EncodedPng second = CompressPngRows(width, height, rows, kPngWriteLevel);
  return second.StreamSize() < png.StreamSize() ? std::move(second) : std::move(png);
}

}  // namespace

EncodedPng EncodePng(const TABitmap& bitmap, PngEffort effort) {
  if (effort == PngEffort::Best)
    return EncodeSmallestPng(bitmap);
  return EncodeFastPng(bitmap);
}

std::string WritePng(const TABitmap& bitmap) {
  return EncodeFastPng(bitmap).File();
}
