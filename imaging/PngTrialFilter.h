#pragma once

#include "imaging/ABitmap.h"
#include "imaging/PixelMemory.h"

// The image as PNG scanlines (FilterPngRows' layout) with each row's filter type chosen by
// compressing it: every type's output is deflated after the scanlines just above it, and the
// type that comes out smallest is kept. A second pass tries each row again with the row below
// it in place, as chosen by the first, so that a row's choice also weighs the matches that the
// next row finds in it. Many times slower than the estimates of PngFilterChoice.h, and closer
// to what deflate makes of the rows.
ByteBuffer FilterPngRowsByTrial(const TABitmap& bitmap);
