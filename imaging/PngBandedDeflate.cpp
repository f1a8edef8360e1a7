#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <thread>
#include <vector>

#include "imaging/DeflateJoin.h"
#include "imaging/Errors.h"
#include "imaging/PngBands.h"
#include "imaging/PngEncode.h"

namespace {

constexpr size_t kBytesPerPixel = 4;

struct CompressorDeleter {
  void operator()(libdeflate_compressor* compressor) const {
    libdeflate_free_compressor(compressor);
  }
};

struct BandOutput {
  std::optional<ByteBuffer> bytes;
  size_t size = 0;
  uint32_t adler = 1;
};

// What one thread needs to filter and compress a band after another: room for the largest
// band's scanlines and for its worst-case raw deflate stream.
class BandWorker {
 public:
  BandWorker(int level, size_t bandBytes)
      : compressor_(libdeflate_alloc_compressor(level)),
        rows_(bandBytes),
        stream_(Bound(compressor_.get(), bandBytes) + kDeflateJoinBytes) {}

  BandOutput Compress(const TABitmap& bitmap, PngRowFilter filter, const PngBand& band, bool last) {
    const size_t bytes = static_cast<size_t>(band.endRow - band.firstRow) *
                         (static_cast<size_t>(bitmap.Width()) * kBytesPerPixel + 1);
    FilterPngRowRange(bitmap, filter, band.firstRow, band.endRow, rows_.data());
    size_t size = libdeflate_deflate_compress(compressor_.get(), rows_.data(), bytes,
                                              stream_.data(), stream_.size() - kDeflateJoinBytes);
    if (size == 0)  // cannot happen with the bound
      throw ImageError("PNG image data could not be compressed");
    if (!last)
      size = EndWithoutFinalBlock(stream_.data(), size);
    BandOutput output;
    output.bytes.emplace(size);
    std::memcpy(output.bytes->data(), stream_.data(), size);
    output.size = size;
    output.adler = libdeflate_adler32(1, rows_.data(), bytes);
    return output;
  }

 private:
  static size_t Bound(libdeflate_compressor* compressor, size_t bytes) {
    if (!compressor)
      throw std::bad_alloc();
    return libdeflate_deflate_compress_bound(compressor, bytes);
  }

  std::unique_ptr<libdeflate_compressor, CompressorDeleter> compressor_;
  ByteBuffer rows_;
  ByteBuffer stream_;
};

std::vector<BandOutput> CompressBands(const TABitmap& bitmap, PngRowFilter filter, int level,
                                      const std::vector<PngBand>& bands, size_t threads) {
  const size_t scanlineBytes = static_cast<size_t>(bitmap.Width()) * kBytesPerPixel + 1;
  size_t largest = 0;
  for (const PngBand& band : bands)
    largest = std::max(largest, static_cast<size_t>(band.endRow - band.firstRow) * scanlineBytes);

  std::vector<BandOutput> outputs(bands.size());
  std::atomic<size_t> next{0};
  std::vector<std::exception_ptr> failures(threads);
  const auto work = [&](size_t thread) {
    try {
      BandWorker worker(level, largest);
      for (size_t k = next++; k < bands.size(); k = next++)
        outputs[k] = worker.Compress(bitmap, filter, bands[k], k + 1 == bands.size());
    } catch (...) {
      failures[thread] = std::current_exception();
      next = bands.size();
    }
  };
  {
    std::vector<std::jthread> helpers;
    for (size_t thread = 1; thread < threads; ++thread)
      helpers.emplace_back(work, thread);
    work(0);
  }
  for (const std::exception_ptr& failure : failures) {
    if (failure)
      std::rethrow_exception(failure);
  }
  return outputs;
}

// The zlib header libdeflate writes for a stream compressed at level.
std::array<uint8_t, 2> ZlibHeader(int level) {
  const uint8_t method = 0x78;  // deflate, 32 KiB window
  const unsigned levelHint = level < 2 ? 0 : level < 6 ? 1 : level < 8 ? 2 : 3;
  unsigned flags = levelHint << 6;
  flags += 31 - (method * 256u + flags) % 31;
  return {method, static_cast<uint8_t>(flags)};
}

}  // namespace

EncodedPng CompressPngInBands(const TABitmap& bitmap, PngRowFilter filter, int level,
                              size_t threads, size_t bandBytes) {
  if (bitmap.Width() <= 0 || bitmap.Height() <= 0)
    return EncodePngWith(bitmap, filter, level);  // which says why it cannot be written
  const size_t scanlineBytes = static_cast<size_t>(bitmap.Width()) * kBytesPerPixel + 1;
  const std::vector<PngBand> bands = PlanPngBands(scanlineBytes, bitmap.Height(), bandBytes);
  std::vector<BandOutput> outputs =
      CompressBands(bitmap, filter, level, bands, std::clamp<size_t>(threads, 1, bands.size()));

  const std::array<uint8_t, 2> header = ZlibHeader(level);
  size_t streamSize = header.size() + 4;
  for (const BandOutput& output : outputs)
    streamSize += output.size;
  ByteBuffer stream(streamSize);
  uint8_t* out = std::copy(header.begin(), header.end(), stream.data());
  uLong adler = 1;
  for (size_t k = 0; k < outputs.size(); ++k) {
    out = std::copy_n(outputs[k].bytes->data(), outputs[k].size, out);
    outputs[k].bytes.reset();
    const size_t bytes = static_cast<size_t>(bands[k].endRow - bands[k].firstRow) * scanlineBytes;
    adler = adler32_combine(adler, outputs[k].adler, static_cast<z_off_t>(bytes));
  }
  for (int shift = 24; shift >= 0; shift -= 8)
    *out++ = static_cast<uint8_t>(adler >> shift);
  return EncodedPng(bitmap.Width(), bitmap.Height(), std::move(stream), streamSize);
}
