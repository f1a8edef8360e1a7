#include "imaging/PngFastRead.h"

#include <libdeflate.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "imaging/PixelMemory.h"
#include "imaging/PngPixels.h"
#include "imaging/PngRowDecode.h"

namespace {

uint32_t BigEndian32(const uint8_t* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

struct DecompressorDeleter {
  void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

}  // namespace

std::optional<TABitmap> ReadPlainPng(std::string_view fileBytes) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(fileBytes.data());
  size_t at = kPngSignature.size();
  if (fileBytes.size() < at + 8 + 13 || std::memcmp(bytes + at + 4, "IHDR", 4) != 0 ||
      BigEndian32(bytes + at) != 13)
    return std::nullopt;
  const uint8_t* ihdr = bytes + at + 8;
  const uint32_t width = BigEndian32(ihdr);
  const uint32_t height = BigEndian32(ihdr + 4);
  const uint8_t depth = ihdr[8], colourType = ihdr[9];
  if (width == 0 || height == 0 || !TABitmap::IsAllowedSize(width, height) || depth != 8 ||
      (colourType != 2 && colourType != 6) || ihdr[10] != 0 || ihdr[11] != 0 || ihdr[12] != 0)
    return std::nullopt;

  // The image data, joined; only ancillary chunks besides IHDR, IDAT and IEND, and no tRNS.
  size_t idatSize = 0;
  for (size_t chunk = at;;) {
    const uint32_t length = BigEndian32(bytes + chunk);
    const char* type = fileBytes.data() + chunk + 4;
    if (std::memcmp(type, "IEND", 4) == 0)
      break;
    if (std::memcmp(type, "IDAT", 4) == 0)
      idatSize += length;
    else if (std::memcmp(type, "IHDR", 4) != 0 &&
             ((type[0] & 0x20) == 0 || std::memcmp(type, "tRNS", 4) == 0))
      return std::nullopt;
    chunk += 12 + size_t{length};
  }
  ByteBuffer idat(idatSize);
  for (size_t joined = 0; joined < idatSize;) {
    const uint32_t length = BigEndian32(bytes + at);
    if (std::memcmp(bytes + at + 4, "IDAT", 4) == 0) {
      std::memcpy(idat.data() + joined, bytes + at + 8, length);
      joined += length;
    }
    at += 12 + size_t{length};
  }

  // The rows are inflated into the bitmap's own buffer, at its end, and turned into pixels from
  // its start (see DecodePngRows): one template-sized buffer is allocated instead of two.
  const size_t bpp = colourType == 6 ? 4 : 3;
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
