#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "imaging/ABitmap.h"

// A small PNG reader of its own for the tests, on zlib, so that what our writer produces is
// checked by code that shares nothing with it or with the library our reader uses.

struct PngChunk {
  std::string Type;
  std::string Data;
  bool CrcOk = false;
  size_t Offset = 0;  // of the length field in the file
};

// The chunks after the signature; stops at the end of the bytes (a cut-off chunk is dropped).
std::vector<PngChunk> ParsePngChunks(std::string_view png);

// A chunk with its length and CRC, ready to be appended to a file.
std::string MakePngChunk(std::string_view type, std::string_view data);

// An 8-bit RGBA PNG that declares width x height pixels and whose image data is a zlib stream
// of nothing: a reader runs out of memory or data before it has any pixel to read.
std::string PngWithoutPixels(uint32_t width, uint32_t height);

// The file rebuilt from chunks, each with a correct CRC.
std::string BuildPng(const std::vector<PngChunk>& chunks);

// The file with byte at of its image data (counted from the end when negative) XORed with mask,
// its image data in one IDAT chunk and every CRC made to match, so that only decoding the data
// finds the damage.
std::string PngWithDamagedData(std::string_view png, long at, uint8_t mask);

// The pixels of an 8-bit RGBA, non-interlaced PNG as R, G, B, A bytes, rows top down, with
// every filter type undone. Fails the current test (and gives nothing) for anything else.
std::vector<uint8_t> DecodeRgba8(std::string_view png, int32_t& width, int32_t& height);

// The bitmap's pixels as R, G, B, A bytes with A = 255 - transparency byte.
std::vector<uint8_t> BitmapToRgba(const TABitmap& bitmap);

// An 8-bit RGB (3 bytes a pixel) or RGBA (4) PNG of the pixels, rows top down, each row
// filtered with the type filterOfRow gives it; written with zlib.
std::string EncodePng8(const std::vector<uint8_t>& pixels, int32_t width, int32_t height,
                       int bytesPerPixel, const std::function<uint8_t(int32_t)>& filterOfRow);
