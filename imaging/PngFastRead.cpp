#include "imaging/PngFastRead.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "imaging/PixelMemory.h"
#include "imaging/PngFormat.h"
#include "imaging/PngRowDecode.h"

namespace {

struct DecompressorDeleter {
  void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

}  // namespace

std::optional<PlainPngLayout> PlainPngLayoutOf(std::string_view fileBytes) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(fileBytes.data());
  const size_t at = png::kSignature.size();
  if (fileBytes.size() < at + 8 + png::kHeaderBytes)
    return std::nullopt;
  const png::Chunk first = png::ChunkAt(bytes, at);
  if (first.type != "IHDR" || first.length != png::kHeaderBytes)
    return std::nullopt;
  const png::ImageHeader header = png::ReadImageHeader(first.data);
  const uint8_t colourType = header.colourType;
  if (header.width == 0 || header.height == 0 ||
      !TABitmap::IsAllowedSize(header.width, header.height) || header.bitDepth != 8 ||
      (colourType != png::kTruecolour && colourType != png::kTruecolourAlpha) ||
      header.compressionMethod != 0 || header.filterMethod != 0 || header.interlaceMethod != 0)
    return std::nullopt;

  PlainPngLayout layout;
  layout.Width = static_cast<int32_t>(header.width);
  layout.Height = static_cast<int32_t>(header.height);
  layout.BytesPerPixel = colourType == png::kTruecolourAlpha ? 4 : 3;
  // Only ancillary chunks besides IHDR, IDAT and IEND, and no tRNS.
  for (size_t next = at;;) {
    const png::Chunk chunk = png::ChunkAt(bytes, next);
    if (chunk.type == "IEND")
      break;
    if (chunk.type == "IDAT") {
      layout.Data.emplace_back(reinterpret_cast<const char*>(chunk.data), chunk.length);
      layout.DataBytes += chunk.length;
    } else if (chunk.type != "IHDR" && ((chunk.type[0] & 0x20) == 0 || chunk.type == "tRNS")) {
      return std::nullopt;
    }
    next = chunk.next;
  }
  return layout;
}

std::optional<InflatedPlainPng> InflatePlainPng(std::string_view fileBytes) {
  const std::optional<PlainPngLayout> layout = PlainPngLayoutOf(fileBytes);
  if (!layout)
    return std::nullopt;
  ByteBuffer idat(layout->DataBytes);
  size_t joined = 0;
  for (const std::string_view data : layout->Data) {
    std::memcpy(idat.data() + joined, data.data(), data.size());
    joined += data.size();
  }

  // The rows are inflated into the bitmap's own buffer, at its end, and turned into pixels from
  // its start (see DecodePngRows): one template-sized buffer is allocated instead of two.
  const size_t width = static_cast<size_t>(layout->Width);
  const size_t height = static_cast<size_t>(layout->Height);
  const size_t rawRowBytes = width * layout->BytesPerPixel + 1;
  const size_t rawSize = rawRowBytes * height;
  const size_t pixelBytes = width * height * 4;
  const size_t spare = rawSize > pixelBytes ? rawSize - pixelBytes : 0;
  InflatedPlainPng image{TABitmap::ForOverwrite(layout->Width, layout->Height, spare), nullptr,
                         layout->BytesPerPixel};
  uint8_t* const raw = image.Bitmap.Bits() + pixelBytes + spare - rawSize;
  image.Rows = raw;
  const PagePrefetcher prefetcher(image.Bitmap.Bits(), pixelBytes + spare);

  const std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> decompressor(
      libdeflate_alloc_decompressor());
  if (!decompressor)
    throw std::bad_alloc();
  size_t inflated = 0;
  if (libdeflate_zlib_decompress(decompressor.get(), idat.data(), idat.size(), raw, rawSize,
                                 &inflated) != LIBDEFLATE_SUCCESS ||
      inflated != rawSize)
    return std::nullopt;
  for (size_t y = 0; y < height; ++y) {
    if (!png::IsFilterType(raw[y * rawRowBytes]))
      return std::nullopt;
  }
  return image;
}

void UnfilterPlainPng(InflatedPlainPng& image, const std::function<void(int32_t rows)>& rowsDone) {
  // Rows are made known in batches of about 256 KiB of pixels.
  const size_t width = static_cast<size_t>(image.Bitmap.Width());
  const int32_t batch =
      static_cast<int32_t>(std::max<size_t>(1, (size_t{256} << 10) / (width * 4)));
  const size_t rawRowBytes = width * image.BytesPerPixel + 1;
  PngRowDecoder rows(width, image.BytesPerPixel);
  for (int32_t y = 0; y < image.Bitmap.Height(); ++y) {
    rows.Decode(image.Rows + static_cast<size_t>(y) * rawRowBytes, image.Bitmap.ScanLine(y));
    if ((y + 1) % batch == 0 || y + 1 == image.Bitmap.Height())
      rowsDone(y + 1);
  }
}

std::optional<TABitmap> ReadPlainPng(std::string_view fileBytes) {
  std::optional<InflatedPlainPng> image = InflatePlainPng(fileBytes);
  if (!image)
    return std::nullopt;
  if (!DecodePngRows(image->Rows, image->BytesPerPixel, image->Bitmap))
    return std::nullopt;
  image->Bitmap.DropSpareBytes();
  return std::move(image->Bitmap);
}
