#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

// Field sizes and codes of the BMP layout, and little-endian access, shared by the BMP reader
// and writer.
namespace bmp {

constexpr size_t kFileHeaderSize = 14;
constexpr size_t kCoreHeaderSize = 12;
constexpr size_t kInfoHeaderSize = 40;
constexpr size_t kV2HeaderSize = 52;     // the 40 bytes and the red, green and blue masks
constexpr size_t kV3HeaderSize = 56;     // the same and the alpha mask
constexpr size_t kOs2V2HeaderSize = 64;  // the 40 bytes, then fields of OS/2's own
constexpr size_t kV4HeaderSize = 108;
constexpr size_t kV5HeaderSize = 124;

enum Compression : uint32_t {
  kRgb = 0,
  kRle8 = 1,
  kRle4 = 2,
  kBitFields = 3,
  kJpeg = 4,
  kPng = 5,
  kAlphaBitFields = 6,
};

inline uint16_t Load16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline uint32_t Load32(const uint8_t* p) {
  return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}
inline int32_t LoadSigned32(const uint8_t* p) {
  return static_cast<int32_t>(Load32(p));
}

inline void Store16(uint8_t* p, uint32_t value) {
  p[0] = static_cast<uint8_t>(value);
  p[1] = static_cast<uint8_t>(value >> 8);
}
inline void Store32(uint8_t* p, uint32_t value) {
  Store16(p, value);
  Store16(p + 2, value >> 16);
}

// A colour table entry as the working bitmap stores a pixel: blue, green, red, transparency 0.
using PaletteEntry = std::array<uint8_t, 4>;

// Bytes of one stored row: bitCount bits a pixel, padded to a multiple of 4 bytes.
inline uint64_t RowStride(int64_t width, int bitCount) {
  return ((static_cast<uint64_t>(width) * static_cast<uint64_t>(bitCount) + 31) / 32) * 4;
}

}  // namespace bmp
