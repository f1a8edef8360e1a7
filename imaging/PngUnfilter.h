#pragma once

#include <cstddef>
#include <cstdint>

#include "imaging/PngFormat.h"

// Reversing the PNG row filters of 8-bit RGB and RGBA rows (3 and 4 bytes a pixel).

// Reverses the filter of the bytes [from, to) of a row: in holds the row's filtered bytes (after
// its filter-type byte), out receives the unfiltered ones and must already hold those before
// from, above is the unfiltered row above (zeros above the first row). from and to are
// multiples of bytesPerPixel.
void UnfilterPngRowPart(size_t bytesPerPixel, png::FilterType type, const uint8_t* in, uint8_t* out,
                        const uint8_t* above, size_t from, size_t to);
