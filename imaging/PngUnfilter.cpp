#include "imaging/PngUnfilter.h"

#include "imaging/PngFormat.h"

#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

using png::FilterType;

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

void UnfilterWide4(FilterType type, const uint8_t* in, uint8_t* out, const uint8_t* above,
                   size_t n) {
  const __m128i lowBytes = _mm_set1_epi16(0xFF);
  // The pixel to the left, and the one above that: zeros left of the row.
  __m128i a = _mm_setzero_si128();
  __m128i c = _mm_setzero_si128();
  switch (type) {
    case FilterType::Sub:
      for (size_t i = 0; i < n; i += 4) {
        a = _mm_and_si128(_mm_add_epi16(LoadPixel(in + i), a), lowBytes);
        StorePixel(out + i, a);
      }
      return;
    case FilterType::Average:
      for (size_t i = 0; i < n; i += 4) {
        const __m128i b = LoadPixel(above + i);
        const __m128i average = _mm_srli_epi16(_mm_add_epi16(a, b), 1);
        a = _mm_and_si128(_mm_add_epi16(LoadPixel(in + i), average), lowBytes);
        StorePixel(out + i, a);
      }
      return;
    default:  // Paeth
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

template <size_t Bpp>
void Unfilter(FilterType type, const uint8_t* in, uint8_t* out, const uint8_t* above, size_t n) {
#ifdef __SSE2__
  if (type == FilterType::Up) {
    UnfilterWideUp(in, out, above, n);
    return;
  }
  if (Bpp == 4 &&
      (type == FilterType::Sub || type == FilterType::Average || type == FilterType::Paeth)) {
    UnfilterWide4(type, in, out, above, n);
    return;
  }
#endif
  switch (type) {
    case FilterType::None:
      std::memcpy(out, in, n);
      return;
    case FilterType::Sub:
      for (size_t i = 0; i < n; ++i)
        out[i] = static_cast<uint8_t>(in[i] + (i < Bpp ? 0 : out[i - Bpp]));
      return;
    case FilterType::Up:
      for (size_t i = 0; i < n; ++i)
        out[i] = static_cast<uint8_t>(in[i] + above[i]);
      return;
    case FilterType::Average:
      for (size_t i = 0; i < n; ++i)
        out[i] = static_cast<uint8_t>(in[i] + (((i < Bpp ? 0 : out[i - Bpp]) + above[i]) >> 1));
      return;
    default:  // Paeth
      for (size_t i = 0; i < n; ++i) {
        out[i] = static_cast<uint8_t>(
            in[i] +
            (i < Bpp ? above[i] : png::PaethPredictor(out[i - Bpp], above[i], above[i - Bpp])));
      }
      return;
  }
}

}  // namespace

void UnfilterPngRow(size_t bytesPerPixel, png::FilterType type, const uint8_t* in, uint8_t* out,
                    const uint8_t* above, size_t n) {
  if (bytesPerPixel == 4)
    Unfilter<4>(type, in, out, above, n);
  else
    Unfilter<3>(type, in, out, above, n);
}
