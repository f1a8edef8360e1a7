#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "imaging/ABitmap.h"
#include "imaging/PixelMemory.h"

// The parts of the PNG writer, apart so that the benchmark can weigh row filters and
// compression levels against each other. WritePng (PngFile.h) uses the chosen pair below.

enum class PngRowFilter : uint8_t {
  None = 0,
  Sub = 1,
  Up = 2,
  Average = 3,
  Paeth = 4,
  // Per row, the filter whose output has the smallest sum of absolute values (as signed bytes).
  Adaptive = 5,
};

inline constexpr PngRowFilter kPngWriteFilter = PngRowFilter::Up;
inline constexpr int kPngWriteLevel = 4;  // libdeflate's scale, 1 to 12

// The image as PNG scanlines, ready for deflate: each row is its filter-type byte followed by
// the filtered R, G, B, A bytes, where A = 255 - transparency byte.
ByteBuffer FilterPngRows(const TABitmap& bitmap, PngRowFilter filter);

// A whole PNG file (8-bit RGBA, not interlaced: IHDR, IDAT chunks, IEND) around a zlib stream
// of the scanlines.
std::string AssemblePng(int32_t width, int32_t height, std::span<const uint8_t> zlibStream);

// WritePng with another filter and level. Throws ImageError for an image without pixels.
std::string WritePngWith(const TABitmap& bitmap, PngRowFilter filter, int compressionLevel);
