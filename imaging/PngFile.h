#pragma once

#include <string>
#include <string_view>

#include "imaging/ABitmap.h"

// PNG to and from the working bitmap. Alpha and the transparency byte convert into each other
// here (transparency = 255 - alpha); an image without alpha reads as opaque. Readers throw
// ImageError naming the problem.
TABitmap ReadPng(std::string_view fileBytes);

// RGBA, 8 bits per sample, colour type 6, IHDR/IDAT/IEND only.
std::string WritePng(const TABitmap& bitmap);
