#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class TABitmap;

// Shared by the fuzz targets and their replay driver.

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

inline std::string_view FuzzBytes(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// Stops the run with a message when a property of a reader's result does not hold, so that
// the fuzzer keeps the input and the replay test fails.
void FuzzCheck(bool condition, const char* what);

// A folder of this process's own (on /dev/shm where there is one), made on first use and
// removed at exit, with its trailing separator.
const std::string& FuzzScratchFolder();

// Writes bytes as the file name inside the scratch folder and gives its path.
std::string WriteScratchFile(std::string_view name, std::string_view bytes);

// Same size and the same bytes in every pixel.
bool SamePixels(const TABitmap& a, const TABitmap& b);

// Bitmaps up to this many pixels are also written and read back; larger ones only cost time.
inline constexpr int64_t kRoundTripPixels = int64_t{1} << 20;

// True for a declared size within the bitmap limits but above a few million pixels. Such a
// size is accepted by design (a few bytes of RLE or deflate may stand for a whole image), so
// the targets skip these inputs: allocating and filling up to 1 GiB would only slow the
// search down. Sizes beyond the limits still go in, to be refused.
bool LargeDeclaredImage(int64_t width, int64_t height);

// Little-endian and big-endian fields at offset, or 0 where the input is too short.
int64_t FieldLE(std::string_view bytes, size_t offset, int size, bool isSigned);
int64_t FieldBE32(std::string_view bytes, size_t offset);

// LargeDeclaredImage for the information header of a DIB that starts at offset.
bool LargeDib(std::string_view bytes, size_t offset);
