#pragma once

#include <optional>
#include <string_view>

#include "imaging/ABitmap.h"

// The common case of PNG reading, done in one pass: 8-bit RGB or RGBA, not interlaced, without
// palette or transparency chunk, image data that inflates to exactly the expected size. Gives
// nothing for every other file (including every damaged one), which the general reader then
// decodes or refuses. fileBytes must already have passed the chunk and CRC check.
std::optional<TABitmap> ReadPlainPng(std::string_view fileBytes);
