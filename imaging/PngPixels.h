#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

// The bitmap holds a pixel as blue, green, red, transparency byte; PNG as red, green, blue,
// alpha, with alpha = 255 - transparency. The same exchange turns either into the other.
// from and to may be the same buffer.
inline void ExchangePixelOrder(const uint8_t* from, uint8_t* to, size_t pixels) {
  size_t i = 0;
#ifdef __SSE2__
  if constexpr (std::endian::native == std::endian::little) {
    const __m128i redBlue = _mm_set1_epi32(0x00FF00FF);
    const __m128i greenAlpha = _mm_set1_epi32(static_cast<int>(0xFF00FF00u));
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    for (; i + 16 <= pixels * 4; i += 16) {
      const __m128i pixel = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
      const __m128i ends = _mm_and_si128(pixel, redBlue);
      const __m128i swapped = _mm_or_si128(_mm_slli_epi32(ends, 16), _mm_srli_epi32(ends, 16));
      const __m128i kept = _mm_and_si128(_mm_xor_si128(pixel, alpha), greenAlpha);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), _mm_or_si128(swapped, kept));
    }
  }
#endif
  for (; i < pixels * 4; i += 4) {
    uint32_t pixel;
    std::memcpy(&pixel, from + i, 4);
    if constexpr (std::endian::native == std::endian::little) {
      pixel = (pixel >> 16 & 0xFFu) | (pixel & 0xFF00u) | (pixel << 16 & 0xFF0000u) |
              (~pixel & 0xFF000000u);
    } else {
      pixel = (pixel << 16 & 0xFF000000u) | (pixel & 0xFF0000u) | (pixel >> 16 & 0xFF00u) |
              (~pixel & 0xFFu);
    }
    std::memcpy(to + i, &pixel, 4);
  }
}
