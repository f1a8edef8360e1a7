#pragma once

#include <cstddef>
#include <cstdint>

#include "imaging/PngFormat.h"

// Reversing the PNG row filters of 8-bit RGB and RGBA rows (3 and 4 bytes a pixel).

// Reverses the filter of a row's n bytes (a multiple of bytesPerPixel): in holds the row's
// filtered bytes (after its filter-type byte), out receives the unfiltered ones, above is the
// unfiltered row above (zeros above the first row).
void UnfilterPngRow(size_t bytesPerPixel, png::FilterType type, const uint8_t* in, uint8_t* out,
                    const uint8_t* above, size_t n);
