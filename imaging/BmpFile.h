#pragma once

#include <string>
#include <string_view>

#include "imaging/ABitmap.h"

// Our BMP codec: whole files and bare DIBs (header + colour table + pixel rows) to and from the
// 32-bit working bitmap. Readers throw ImageError naming the problem.

// A whole .bmp file (BITMAPFILEHEADER first).
TABitmap ReadBmp(std::string_view fileBytes);

// A DIB as a decoder plug-in hands it over: the header block (info header and colour table)
// and the pixel block apart.
TABitmap ReadDib(std::string_view headerBlock, std::string_view pixelBlock);

// A whole .bmp file at the given pixel format (1-7); the bitmap is not changed.
std::string WriteBmp(const TABitmap& bitmap, PixelFormat pixelFormat);
