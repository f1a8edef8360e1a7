#include "imaging/PngFastRead.h"

#include <libdeflate.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "imaging/PngEncode.h"
#include "imaging/PngPixels.h"

namespace {

uint32_t BigEndian32(const uint8_t* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

struct DecompressorDeleter {
  void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

inline uint8_t Paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a);
  const int pb = std::abs(p - b);
  const int pc = std::abs(p - c);
  if (pa <= pb && pa <= pc)
    return static_cast<uint8_t>(a);
  return static_cast<uint8_t>(pb <= pc ? b : c);
}

// Each row's filter is reversed from the inflated bytes (in) into a separate row (out); above
// is the previous unfiltered row, zeros for the first.
#ifdef __SSE2__
// Sub, Average and Paeth for 4-byte pixels, one pixel at a time in 16-bit lanes: each pixel
// depends on the one before it, so the gain is doing its four bytes at once without branches.
__m128i LoadPixel(const uint8_t* p) {
  int32_t v;
  std::memcpy(&v, p, 4);
  return _mm_unpacklo_epi8(_mm_cvtsi32_si128(v), _mm_setzero_si128());
}
void StorePixel(uint8_t* p, __m128i wide) {
  const int32_t v = _mm_cvtsi128_si32(_mm_packus_epi16(wide, wide));
  std::memcpy(p, &v, 4);
}
__m128i Abs16(__m128i x) {
  return _mm_max_epi16(x, _mm_sub_epi16(_mm_setzero_si128(), x));
}
__m128i Select(__m128i mask, __m128i yes, __m128i no) {
  return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
}

void UnfilterWideUp(const uint8_t* in, uint8_t* out, const uint8_t* above, size_t n) {
  size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    const __m128i sum = _mm_add_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i)),
                                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(above + i)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), sum);
  }
  for (; i < n; ++i)
    out[i] = static_cast<uint8_t>(in[i] + above[i]);
}

void UnfilterWide4(uint8_t type, const uint8_t* in, uint8_t* out, const uint8_t* above, size_t n) {
  const __m128i lowBytes = _mm_set1_epi16(0xFF);
  __m128i a = _mm_setzero_si128();
  __m128i c = _mm_setzero_si128();
  switch (type) {
    case 1:
      for (size_t i = 0; i < n; i += 4) {
        a = _mm_and_si128(_mm_add_epi16(LoadPixel(in + i), a), lowBytes);
        StorePixel(out + i, a);
      }
      return;
    case 3:
      for (size_t i = 0; i < n; i += 4) {
        const __m128i b = LoadPixel(above + i);
        const __m128i average = _mm_srli_epi16(_mm_add_epi16(a, b), 1);
        a = _mm_and_si128(_mm_add_epi16(LoadPixel(in + i), average), lowBytes);
        StorePixel(out + i, a);
      }
      return;
    default:  // 4
      for (size_t i = 0; i < n; i += 4) {
        const __m128i b = LoadPixel(above + i);
        __m128i pa = _mm_sub_epi16(b, c);  // estimate - a
        __m128i pb = _mm_sub_epi16(a, c);  // estimate - b
        __m128i pc = Abs16(_mm_add_epi16(pa, pb));
        pa = Abs16(pa);
        pb = Abs16(pb);
        const __m128i smallest = _mm_min_epi16(pc, _mm_min_epi16(pa, pb));
        __m128i predictor = Select(_mm_cmpeq_epi16(smallest, pb), b, c);
        predictor = Select(_mm_cmpeq_epi16(smallest, pa), a, predictor);
        a = _mm_and_si128(_mm_add_epi16(LoadPixel(in + i), predictor), lowBytes);
        StorePixel(out + i, a);
        c = b;
      }
      return;
  }
}
#endif

// False for a filter type that does not exist.
template <size_t Bpp>
bool Unfilter(uint8_t type, const uint8_t* in, uint8_t* out, const uint8_t* above, size_t n) {
#ifdef __SSE2__
  if (type == 2) {
    UnfilterWideUp(in, out, above, n);
    return true;
  }
  if (Bpp == 4 && (type == 1 || type == 3 || type == 4)) {
    UnfilterWide4(type, in, out, above, n);
    return true;
  }
#endif
  switch (type) {
    case 0:
      std::memcpy(out, in, n);
      return true;
    case 1:
      for (size_t i = 0; i < n; ++i)
        out[i] = static_cast<uint8_t>(in[i] + (i < Bpp ? 0 : out[i - Bpp]));
      return true;
    case 2:
      for (size_t i = 0; i < n; ++i)
        out[i] = static_cast<uint8_t>(in[i] + above[i]);
      return true;
    case 3:
      for (size_t i = 0; i < n; ++i)
        out[i] = static_cast<uint8_t>(in[i] + (((i < Bpp ? 0 : out[i - Bpp]) + above[i]) >> 1));
      return true;
    case 4:
      for (size_t i = 0; i < Bpp; ++i)
        out[i] = static_cast<uint8_t>(in[i] + above[i]);
      for (size_t i = Bpp; i < n; ++i)
        out[i] = static_cast<uint8_t>(in[i] + Paeth(out[i - Bpp], above[i], above[i - Bpp]));
      return true;
    default:
      return false;
  }
}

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
  if (width == 0 || height == 0 || width > TABitmap::kMaxSide || height > TABitmap::kMaxSide ||
      int64_t{width} * height > TABitmap::kMaxPixels || depth != 8 ||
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

  // The rows are inflated into the bitmap's own buffer, at its end, and each is unfiltered
  // into a row of its own and then converted into its place from the start: a pixel row never
  // reaches the next raw row,
  // since raw rows (filter byte and 3 or 4 bytes a pixel) are longer for RGBA and start
  // further back for RGB. One template-sized buffer is allocated instead of two.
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

  // The row being unfiltered and the one above it, unfiltered (zeros above the first).
  std::vector<uint8_t> current(rowBytes), above(rowBytes, 0);
  for (uint32_t y = 0; y < height; ++y) {
    const uint8_t* const in = raw + y * rawRowBytes;
    const uint8_t* const row = current.data();
    const bool known = bpp == 4
                           ? Unfilter<4>(in[0], in + 1, current.data(), above.data(), rowBytes)
                           : Unfilter<3>(in[0], in + 1, current.data(), above.data(), rowBytes);
    if (!known)
      return std::nullopt;
    uint8_t* out = bitmap.ScanLine(static_cast<int32_t>(y));
    if (bpp == 4) {
      ExchangePixelOrder(row, out, width);
    } else {
      const uint8_t* rgb = row;
      for (uint32_t x = 0; x < width; ++x, rgb += 3, out += 4) {
        out[0] = rgb[2];
        out[1] = rgb[1];
        out[2] = rgb[0];
        out[3] = 0;
      }
    }
    current.swap(above);
  }
  bitmap.DropSpareBytes();
  return bitmap;
}
