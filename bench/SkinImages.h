#pragma once

#include <cstdint>
#include <vector>

#include "imaging/ABitmap.h"

// Synthetic images of the kind skins are made of, for the benchmarks: window frames with
// rounded, anti-aliased corners and gradient title bars, bevelled buttons with glyph strokes,
// round icons with soft shadows on transparent ground, dithered bar textures and flat blocks.
// The same seed gives the same pixels.

TABitmap MakeSkinPiece(int32_t width, int32_t height, uint32_t seed);

// count pieces, each side 16 to 300 pixels, small sizes more frequent.
std::vector<TABitmap> MakeSkinPieces(int count, uint32_t seed);

// A template of side x side: pieces packed in shelves with gaps on an opaque flat ground.
TABitmap MakeSkinTemplate(int32_t side, uint32_t seed);
