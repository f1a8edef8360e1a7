#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "imaging/ABitmap.h"

// Building BMP bytes by hand and looking at bitmaps, for the BMP codec tests.
namespace bmptest {

using Pixel = std::array<uint8_t, 4>;  // blue, green, red, transparency byte

inline std::string Le16(uint32_t v) {
  return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
}
inline std::string Le32(uint32_t v) {
  return Le16(v) + Le16(v >> 16);
}
inline std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values)
    s.push_back(static_cast<char>(v));
  return s;
}

// An information header of `size` bytes (40, 52, 56, 108 or 124): the 40 standard bytes, then
// the masks given (red, green, blue, alpha), then zeros.
inline std::string InfoHeader(int32_t width, int32_t height, int bitCount, uint32_t compression = 0,
                              uint32_t colorsUsed = 0, uint32_t size = 40,
                              std::vector<uint32_t> masks = {}, uint32_t imageSize = 0) {
  std::string h = Le32(size) + Le32(static_cast<uint32_t>(width)) +
                  Le32(static_cast<uint32_t>(height)) + Le16(1) + Le16(bitCount) +
                  Le32(compression) + Le32(imageSize) + Le32(0) + Le32(0) + Le32(colorsUsed) +
                  Le32(0);
  for (uint32_t m : masks)
    h += Le32(m);
  h.resize(std::max<size_t>(h.size(), size), '\0');
  return h;
}

inline std::string CoreHeader(uint16_t width, uint16_t height, int bitCount) {
  return Le32(12) + Le16(width) + Le16(height) + Le16(1) + Le16(bitCount);
}

// A whole file: file header, then the header block (header, masks, colour table), then pixels.
inline std::string File(const std::string& headerBlock, const std::string& pixels) {
  const uint32_t offset = static_cast<uint32_t>(14 + headerBlock.size());
  return "BM" + Le32(static_cast<uint32_t>(offset + pixels.size())) + Le32(0) + Le32(offset) +
         headerBlock + pixels;
}

inline Pixel At(const TABitmap& bitmap, int x, int y) {
  Pixel p;
  std::memcpy(p.data(), bitmap.ScanLine(y) + x * 4, 4);
  return p;
}

// All pixels, rows top-down.
inline std::vector<Pixel> PixelsOf(const TABitmap& bitmap) {
  std::vector<Pixel> all;
  for (int y = 0; y < bitmap.Height(); ++y)
    for (int x = 0; x < bitmap.Width(); ++x)
      all.push_back(At(bitmap, x, y));
  return all;
}

// Equal pixel lists, or the first difference in a short message.
inline std::string Describe(const Pixel& p) {
  return "{" + std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]) +
         "," + std::to_string(p[3]) + "}";
}
inline ::testing::AssertionResult SamePixels(const std::vector<Pixel>& actual,
                                             const std::vector<Pixel>& expected) {
  if (actual.size() != expected.size())
    return ::testing::AssertionFailure()
           << actual.size() << " pixels instead of " << expected.size();
  for (size_t i = 0; i < actual.size(); ++i)
    if (actual[i] != expected[i])
      return ::testing::AssertionFailure() << "pixel " << i << " is " << Describe(actual[i])
                                           << " instead of " << Describe(expected[i]);
  return ::testing::AssertionSuccess();
}

inline TABitmap MakeBitmap(int width, int height, const std::vector<Pixel>& pixels) {
  TABitmap bitmap(width, height);
  for (int y = 0; y < height; ++y)
    std::memcpy(bitmap.ScanLine(y), pixels.data() + static_cast<size_t>(y) * width, width * 4u);
  return bitmap;
}

// A bitmap whose pixels come from f(x, y).
template <typename F>
TABitmap Painted(int width, int height, F f) {
  TABitmap bitmap(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const Pixel p = f(x, y);
      std::memcpy(bitmap.ScanLine(y) + x * 4, p.data(), 4);
    }
  return bitmap;
}

}  // namespace bmptest
