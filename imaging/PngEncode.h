#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "imaging/ABitmap.h"
#include "imaging/PixelMemory.h"

// The parts of the PNG writer, apart so that the benchmark can weigh row filters and
// compression levels against each other. WritePng (PngFile.h) uses the chosen pair below.

enum class PngRowFilter : uint8_t {
  None = 0,
  Sub = 1,
  Up = 2,
  Average = 3,
  Paeth = 4,
  // Per row, the filter whose output has the smallest sum of absolute values (as signed bytes).
  Adaptive = 5,
};

inline constexpr PngRowFilter kPngWriteFilter = PngRowFilter::Up;
inline constexpr int kPngWriteLevel = 4;  // libdeflate's scale, 1 to 12

// Bytes that are all written before they are read, so they are not cleared when allocated: a
// template's scanlines are 64 MiB.
class ByteBuffer {
 public:
  explicit ByteBuffer(size_t size)
      : bytes_(static_cast<uint8_t*>(AllocatePixelMemory(size)), Deleter{size}), size_(size) {}
  uint8_t* data() { return bytes_.get(); }
  const uint8_t* data() const { return bytes_.get(); }
  size_t size() const { return size_; }
  uint8_t operator[](size_t i) const { return bytes_[i]; }

 private:
  struct Deleter {
    size_t size;
    void operator()(uint8_t* bytes) const noexcept { FreePixelMemory(bytes, size); }
  };
  std::unique_ptr<uint8_t[], Deleter> bytes_;
  size_t size_;
};

// The image as PNG scanlines, ready for deflate: each row is its filter-type byte followed by
// the filtered R, G, B, A bytes, where A = 255 - transparency byte.
ByteBuffer FilterPngRows(const TABitmap& bitmap, PngRowFilter filter);

// A whole PNG file (8-bit RGBA, not interlaced: IHDR, IDAT chunks, IEND) around a zlib stream
// of the scanlines.
std::string AssemblePng(int32_t width, int32_t height, std::span<const uint8_t> zlibStream);

// WritePng with another filter and level. Throws ImageError for an image without pixels.
std::string WritePngWith(const TABitmap& bitmap, PngRowFilter filter, int compressionLevel);
