#pragma once

#include <cstdint>
#include <string_view>

#include "imaging/ABitmap.h"
#include "imaging/BmpFormat.h"

// Expands run-length encoded pixel data (8 or 4 bits a pixel, rows bottom-up) into a bitmap of
// width x height through the 256-entry colour table. Pixels that the runs skip (delta moves,
// early line or bitmap ends) keep the colour of entry 0; runs reaching past the right edge are
// cut there. Data that ends inside a command raises ImageError.
TABitmap DecodeRle(std::string_view data, int32_t width, int32_t height, bool fourBits,
                   const bmp::PaletteEntry* palette);
