#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "imaging/ABitmap.h"

// Turns inflated 8-bit RGB or RGBA PNG rows (each a filter-type byte and the filtered pixels)
// into the bitmap's pixels. raw may lie inside the bitmap's own buffer, as ReadPlainPng puts
// it: at the buffer's end, no earlier than the pixels' end minus the rows' size, so that a
// pixel row written never reaches a raw row not yet read. False when a row names a filter type
// that does not exist.
bool DecodePngRows(const uint8_t* raw, size_t bytesPerPixel, TABitmap& bitmap);

// The same one row at a time, top to bottom, for a decoder that has only some rows at hand.
class PngRowDecoder {
 public:
  PngRowDecoder(size_t width, size_t bytesPerPixel);
  // raw: the row's filter-type byte and its filtered pixels; out: the bitmap's row. False when
  // the filter type does not exist.
  bool Decode(const uint8_t* raw, uint8_t* out);

 private:
  size_t width_;
  size_t bytesPerPixel_;
  // The row being unfiltered and the one above it (zeros above the first row).
  std::vector<uint8_t> row_, above_;
};
