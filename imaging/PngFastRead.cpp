#include "imaging/PngFastRead.h"

#include <libdeflate.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "imaging/PixelMemory.h"
#include "imaging/PngFormat.h"
#include "imaging/PngRowDecode.h"

namespace {

struct DecompressorDeleter {
  void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

}  // namespace

std::optional<TABitmap> ReadPlainPng(std::string_view fileBytes) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(fileBytes.data());
  size_t at = png::kSignature.size();
  if (fileBytes.size() < at + 8 + png::kHeaderBytes)
    return std::nullopt;
  const png::Chunk first = png::ChunkAt(bytes, at);
  if (first.type != "IHDR" || first.length != png::kHeaderBytes)
    return std::nullopt;
  const png::ImageHeader header = png::ReadImageHeader(first.data);
  const uint32_t width = header.width;
  const uint32_t height = header.height;
  const uint8_t colourType = header.colourType;
  if (width == 0 || height == 0 || !TABitmap::IsAllowedSize(width, height) ||
      header.bitDepth != 8 ||
      (colourType != png::kTruecolour && colourType != png::kTruecolourAlpha) ||
      header.compressionMethod != 0 || header.filterMethod != 0 || header.interlaceMethod != 0)
    return std::nullopt;

  // The image data, joined; only ancillary chunks besides IHDR, IDAT and IEND, and no tRNS.
  size_t idatSize = 0;
  for (size_t next = at;;) {
    const png::Chunk chunk = png::ChunkAt(bytes, next);
    if (chunk.type == "IEND")
      break;
    if (chunk.type == "IDAT")
      idatSize += chunk.length;
    else if (chunk.type != "IHDR" && ((chunk.type[0] & 0x20) == 0 || chunk.type == "tRNS"))
      return std::nullopt;
    next = chunk.next;
  }
  ByteBuffer idat(idatSize);
  for (size_t joined = 0; joined < idatSize;) {
    const png::Chunk chunk = png::ChunkAt(bytes, at);
    if (chunk.type == "IDAT") {
      std::memcpy(idat.data() + joined, chunk.data, chunk.length);
      joined += chunk.length;
    }
    at = chunk.next;
  }

  // The rows are inflated into the bitmap's own buffer, at its end, and turned into pixels from
  // its start (see DecodePngRows): one template-sized buffer is allocated instead of two.
  const size_t bpp = colourType == png::kTruecolourAlpha ? 4 : 3;
  const size_t rowBytes = size_t{width} * bpp;
  const size_t rawRowBytes = rowBytes + 1;
  const size_t rawSize = rawRowBytes * height;
  const size_t pixelBytes = size_t{width} * height * 4;
  const size_t spare = rawSize > pixelBytes ? rawSize - pixelBytes : 0;
  TABitmap bitmap =
      TABitmap::ForOverwrite(static_cast<int32_t>(width), static_cast<int32_t>(height), spare);
  uint8_t* const raw = bitmap.Bits() + pixelBytes + spare - rawSize;
  const PagePrefetcher prefetcher(bitmap.Bits(), pixelBytes + spare);

  const std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> decompressor(
      libdeflate_alloc_decompressor());
  if (!decompressor)
    throw std::bad_alloc();
  size_t inflated = 0;
  if (libdeflate_zlib_decompress(decompressor.get(), idat.data(), idat.size(), raw, rawSize,
                                 &inflated) != LIBDEFLATE_SUCCESS ||
      inflated != rawSize)
    return std::nullopt;

  if (!DecodePngRows(raw, bpp, bitmap))
    return std::nullopt;
  bitmap.DropSpareBytes();
  return bitmap;
}
