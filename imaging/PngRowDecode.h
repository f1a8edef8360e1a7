#pragma once

#include <cstddef>
#include <cstdint>

#include "imaging/ABitmap.h"

// Turns inflated 8-bit RGB or RGBA PNG rows (each a filter-type byte and the filtered pixels)
// into the bitmap's pixels. raw may lie inside the bitmap's own buffer, as ReadPlainPng puts
// it: at the buffer's end, no earlier than the pixels' end minus the rows' size, so that a
// pixel row written never reaches a raw row not yet read. False when a row names a filter type
// that does not exist.
bool DecodePngRows(const uint8_t* raw, size_t bytesPerPixel, TABitmap& bitmap);
