#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

// The PNG layout as the PNG reader and writer share it: signature, chunks, the header chunk's
// fields, the row filter types and the Paeth predictor.
namespace png {

inline constexpr std::string_view kSignature{"\x89PNG\r\n\x1a\n", 8};

inline uint32_t Load32(const uint8_t* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}
inline void Store32(uint8_t* p, uint32_t value) {
  p[0] = static_cast<uint8_t>(value >> 24);
  p[1] = static_cast<uint8_t>(value >> 16);
  p[2] = static_cast<uint8_t>(value >> 8);
  p[3] = static_cast<uint8_t>(value);
}

// A chunk is its data's length (4 bytes), its type (4 letters), the data and a CRC of type and
// data (4 bytes).
inline constexpr size_t kChunkFrameBytes = 12;

struct Chunk {
  uint32_t length;
  std::string_view type;
  const uint8_t* data;
  size_t next;  // where the following chunk starts
};

// The chunk at offset at; the caller knows that its frame lies inside the file (its data and
// CRC only when the length was checked against the file).
inline Chunk ChunkAt(const uint8_t* file, size_t at) {
  const uint32_t length = Load32(file + at);
  return {length, std::string_view(reinterpret_cast<const char*>(file + at + 4), 4), file + at + 8,
          at + kChunkFrameBytes + size_t{length}};
}

// The data of IHDR, the first chunk.
inline constexpr size_t kHeaderBytes = 13;

enum ColourType : uint8_t {
  kGreyscale = 0,
  kTruecolour = 2,
  kIndexed = 3,
  kGreyscaleAlpha = 4,
  kTruecolourAlpha = 6,
};

struct ImageHeader {
  uint32_t width = 0;
  uint32_t height = 0;
  uint8_t bitDepth = 8;  // bits per sample
  uint8_t colourType = kTruecolourAlpha;
  uint8_t compressionMethod = 0;  // deflate, the only one
  uint8_t filterMethod = 0;       // adaptive filtering with the five filter types, the only one
  uint8_t interlaceMethod = 0;    // 0 not interlaced, 1 Adam7
};

inline ImageHeader ReadImageHeader(const uint8_t* data) {
  return {Load32(data), Load32(data + 4), data[8], data[9], data[10], data[11], data[12]};
}

inline std::array<uint8_t, kHeaderBytes> ImageHeaderBytes(const ImageHeader& header) {
  std::array<uint8_t, kHeaderBytes> bytes;
  Store32(bytes.data(), header.width);
  Store32(bytes.data() + 4, header.height);
  bytes[8] = header.bitDepth;
  bytes[9] = header.colourType;
  bytes[10] = header.compressionMethod;
  bytes[11] = header.filterMethod;
  bytes[12] = header.interlaceMethod;
  return bytes;
}

// The byte that starts each row of filtered image data.
enum class FilterType : uint8_t {
  None = 0,
  Sub = 1,
  Up = 2,
  Average = 3,
  Paeth = 4,
};

inline constexpr bool IsFilterType(uint8_t type) {
  return type <= static_cast<uint8_t>(FilterType::Paeth);
}

// Of the byte to the left (a), above (b) and above left (c), the one nearest to a + b - c;
// ties go to a, then b.
inline uint8_t PaethPredictor(int a, int b, int c) {
  const int pa = std::abs(b - c);
  const int pb = std::abs(a - c);
  const int pc = std::abs(a + b - 2 * c);
  if (pa <= pb && pa <= pc)
    return static_cast<uint8_t>(a);
  return static_cast<uint8_t>(pb <= pc ? b : c);
}

}  // namespace png
