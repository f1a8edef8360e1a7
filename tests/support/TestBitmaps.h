#pragma once

// Bitmaps the PNG tests compress: art that deflate finds repeats in, and noise it does not.

#include <cstdint>
#include <random>

#include "imaging/ABitmap.h"

// Flat runs, gradients in both directions, a little noise and every kind of transparency:
// what skin pieces hold.
inline TABitmap VariedBitmap(int32_t width, int32_t height, uint32_t seed = 1) {
  TABitmap bitmap(width, height);
  std::mt19937 random(seed);
  const uint8_t transparencies[] = {0, 255, 55, 0, 128, 1};
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* p = bitmap.ScanLine(y);
    for (int32_t x = 0; x < width; ++x, p += 4) {
      const bool flat = (x / 7 + y / 5) % 3 == 0;
      p[0] = flat ? 40 : static_cast<uint8_t>(x * 3 + y);
      p[1] = flat ? 200 : static_cast<uint8_t>(y * 5 - x);
      p[2] = flat ? 90 : static_cast<uint8_t>(random() % 7 + x * y);
      p[3] = transparencies[(x / 3 + y) % 6];
    }
  }
  return bitmap;
}

// Coloured noise, each channel within 64 values of its own base, opaque: what deflate finds
// only chance repeats in.
inline TABitmap NoiseBitmap(int32_t width, int32_t height) {
  TABitmap bitmap(width, height);
  std::mt19937 random(3);
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* p = bitmap.ScanLine(y);
    for (int32_t x = 0; x < width; ++x, p += 4) {
      p[0] = static_cast<uint8_t>(180 + random() % 64);
      p[1] = static_cast<uint8_t>(120 + random() % 64);
      p[2] = static_cast<uint8_t>(random() % 64);
      p[3] = 0;
    }
  }
  return bitmap;
}
