#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "imaging/ABitmap.h"
#include "imaging/ColorQuantizer.h"

// Our BMP codec: whole files and bare DIBs (header + colour table + pixel rows) to and from the
// 32-bit working bitmap. Readers throw ImageError naming the problem.
//
// Reading takes 12-, 40-, 52-, 56-, 108- and 124-byte headers and the 64-byte OS/2 2.x header;
// 1, 4 and 8 bits with colour tables (short ones too; indices past the table read black), RLE8
// and RLE4 (pixels the runs skip take colour table entry 0), 16 bits (5-5-5 or bit fields), 24
// and 32 bits (bit fields or not), rows bottom-up or top-down. Pixels get transparency byte 0
// (opaque), except in 32-bit files without bit fields, whose fourth bytes are taken as they
// stand, and in bit-field files (compression 3 or 6) with an alpha mask, whose transparency
// byte is 255 - alpha; an alpha mask in a header without bit fields is not read. Fields
// narrower than 8 bits are widened by repeating their bits, longer ones cut to their top 8. A
// zero width or height gives an empty bitmap of that size.

// A whole .bmp file (BITMAPFILEHEADER first).
TABitmap ReadBmp(std::string_view fileBytes);

// A DIB as a decoder plug-in hands it over: the header block (info header and colour table)
// and the pixel block apart.
TABitmap ReadDib(std::string_view headerBlock, std::string_view pixelBlock);

// A whole .bmp file at the given pixel format (1-7; 0 and 8 write 32 bits); the bitmap is not
// changed. The file has a 40-byte header and bottom-up rows padded to 4 bytes. 16-bit formats
// round each channel to the nearest step. At 1, 4 and 8 bits the colour table holds the
// image's colours, exact when they fit and reduced otherwise (see ColorQuantizer.h: keptColor
// stays exact), sorted ascending and padded with black; a file read back and written again
// comes out the same.
std::string WriteBmp(const TABitmap& bitmap, PixelFormat pixelFormat,
                     uint32_t keptColor = kMagenta);

// The same file as WriteBmp, as pieces to be written one after another: at 32 bits the header
// (kept in storage) and then the bitmap's own rows, bottom row first, so that a large image is
// not copied into a file image first; at other depths the whole file, kept in storage. The
// pieces stay valid while storage and bitmap live unchanged.
std::vector<std::string_view> WriteBmpPieces(const TABitmap& bitmap, PixelFormat pixelFormat,
                                             std::string& storage, uint32_t keptColor = kMagenta);
