#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "imaging/ABitmap.h"

// The common case of PNG reading: 8-bit RGB or RGBA, not interlaced, without palette or
// transparency chunk. Such a file's size and where its image data lies.
struct PlainPngLayout {
  int32_t Width = 0;
  int32_t Height = 0;
  size_t BytesPerPixel = 4;  // 3 for RGB, 4 for RGBA
  size_t DataBytes = 0;      // of all IDAT chunks
  // The data of each IDAT chunk, in order, inside the file's bytes.
  std::vector<std::string_view> Data;
};

// The layout of a file of that kind, or nothing for every other file. fileBytes must already
// have passed the chunk and CRC check.
std::optional<PlainPngLayout> PlainPngLayoutOf(std::string_view fileBytes);

// The signature and every chunk up to IEND: whole, with a matching CRC. Throws ImageError.
void CheckPngChunks(std::string_view fileBytes);

// The first step of ReadPlainPng: the image data inflated in one call into the bitmap's own
// buffer, its Adler-32 checked and every row's filter type known, so that nothing is left to
// fail. Nothing for every file ReadPlainPng gives nothing for.
struct InflatedPlainPng {
  TABitmap Bitmap;  // its pixels not yet written; the filtered rows lie in its spare bytes
  const uint8_t* Rows = nullptr;
  size_t BytesPerPixel = 4;
};
std::optional<InflatedPlainPng> InflatePlainPng(std::string_view fileBytes);
// The second: the rows turned into the bitmap's pixels, top to bottom, rowsDone(n) called each
// time rows [0, n) are final. Then DropSpareBytes gives the bitmap of the file.
void UnfilterPlainPng(InflatedPlainPng& image, const std::function<void(int32_t rows)>& rowsDone);

// Such a file read in one pass, its image data inflating to exactly the expected size. Gives
// nothing for every other file (including every damaged one), which the general reader then
// decodes or refuses. fileBytes must already have passed the chunk and CRC check.
std::optional<TABitmap> ReadPlainPng(std::string_view fileBytes);
