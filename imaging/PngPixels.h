#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

// What the PNG reader and writer share.

inline constexpr std::string_view kPngSignature{"\x89PNG\r\n\x1a\n", 8};

// The bitmap holds a pixel as blue, green, red, transparency byte; PNG as red, green, blue,
// alpha, with alpha = 255 - transparency. The same exchange turns either into the other.
// from and to may be the same buffer.
inline void ExchangePixelOrder(const uint8_t* from, uint8_t* to, size_t pixels) {
  for (size_t i = 0; i < pixels * 4; i += 4) {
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
