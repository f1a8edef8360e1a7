#pragma once

#include <cstdint>
#include <vector>

#include "imaging/ABitmap.h"

// An image as indices into a colour table.
struct IndexedImage {
  // Colours as 0xRRGGBB in ascending order, each used by some pixel.
  std::vector<uint32_t> palette;
  // One index a pixel, rows top-down, width x height.
  std::vector<uint8_t> indices;
};

constexpr uint32_t kMagenta = 0xFF00FF;

// Maps the bitmap's colours (transparency bytes ignored) onto at most maxColors colours (2 to
// 256). Images with that many colours or fewer come out exact. Others are reduced without
// dithering: median cut on the exact colour histogram, refined by two k-means passes, each
// colour then taking its nearest table colour. The kept colour (0xRRGGBB; by default magenta,
// the colour the game keys out as transparent) stays exact when the image has it, and no other
// colour turns into it. The result depends on the colours alone, so it is the same on every
// run, and reducing an image made of a result's colours gives that result again.
IndexedImage ReduceColors(const TABitmap& bitmap, int maxColors, uint32_t keptColor = kMagenta);
