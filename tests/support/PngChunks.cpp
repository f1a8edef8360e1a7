#include "tests/support/PngChunks.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>

namespace {

uint32_t Get32(std::string_view bytes, size_t at) {
  return uint32_t{static_cast<uint8_t>(bytes[at])} << 24 |
         uint32_t{static_cast<uint8_t>(bytes[at + 1])} << 16 |
         uint32_t{static_cast<uint8_t>(bytes[at + 2])} << 8 |
         uint32_t{static_cast<uint8_t>(bytes[at + 3])};
}

void Put32(std::string& out, uint32_t value) {
  out += static_cast<char>(value >> 24);
  out += static_cast<char>(value >> 16);
  out += static_cast<char>(value >> 8);
  out += static_cast<char>(value);
}

uint8_t Paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc)
    return static_cast<uint8_t>(a);
  return static_cast<uint8_t>(pb <= pc ? b : c);
}

// What a row filter subtracts: a is the byte to the left, b the one above, c above left.
int Predictor(uint8_t type, int a, int b, int c) {
  switch (type) {
    case 1:
      return a;
    case 2:
      return b;
    case 3:
      return (a + b) / 2;
    case 4:
      return Paeth(a, b, c);
    default:
      return 0;
  }
}

}  // namespace

std::vector<PngChunk> ParsePngChunks(std::string_view png) {
  std::vector<PngChunk> chunks;
  size_t at = 8;
  while (at + 12 <= png.size()) {
    const uint32_t length = Get32(png, at);
    if (length > png.size() - at - 12)
      break;
    PngChunk chunk;
    chunk.Offset = at;
    chunk.Type = std::string(png.substr(at + 4, 4));
    chunk.Data = std::string(png.substr(at + 8, length));
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(png.data() + at + 4), length + 4);
    chunk.CrcOk = crc == Get32(png, at + 8 + length);
    chunks.push_back(std::move(chunk));
    at += 12 + length;
  }
  return chunks;
}

std::string MakePngChunk(std::string_view type, std::string_view data) {
  std::string out;
  Put32(out, static_cast<uint32_t>(data.size()));
  std::string body = std::string(type) + std::string(data);
  out += body;
  Put32(out,
        static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size())));
  return out;
}

std::string PngWithoutPixels(uint32_t width, uint32_t height) {
  std::string ihdr;
  for (const uint32_t side : {width, height}) {
    for (int shift = 24; shift >= 0; shift -= 8)
      ihdr += static_cast<char>((side >> shift) & 0xFF);
  }
  ihdr += std::string("\x08\x06\x00\x00\x00", 5);  // 8-bit RGBA
  return "\x89PNG\r\n\x1A\n" + MakePngChunk("IHDR", ihdr) +
         MakePngChunk("IDAT", std::string("\x78\x9C\x03\x00\x00\x00\x00\x01", 8)) +
         MakePngChunk("IEND", "");
}

std::string BuildPng(const std::vector<PngChunk>& chunks) {
  std::string png("\x89PNG\r\n\x1a\n", 8);
  for (const PngChunk& chunk : chunks)
    png += MakePngChunk(chunk.Type, chunk.Data);
  return png;
}

std::vector<uint8_t> DecodeRgba8(std::string_view png, int32_t& width, int32_t& height) {
  const std::vector<PngChunk> chunks = ParsePngChunks(png);
  if (chunks.empty() || chunks.front().Type != "IHDR" || chunks.front().Data.size() != 13) {
    ADD_FAILURE() << "no IHDR";
    return {};
  }
  const std::string& ihdr = chunks.front().Data;
  width = static_cast<int32_t>(Get32(ihdr, 0));
  height = static_cast<int32_t>(Get32(ihdr, 4));
  if (ihdr.substr(8) != std::string("\x08\x06\x00\x00\x00", 5)) {
    ADD_FAILURE() << "not 8-bit RGBA without interlace";
    return {};
  }
  std::string stream;
  for (const PngChunk& chunk : chunks) {
    if (chunk.Type == "IDAT")
      stream += chunk.Data;
  }
  const size_t rowBytes = static_cast<size_t>(width) * 4;
  std::vector<uint8_t> scanlines(static_cast<size_t>(height) * (rowBytes + 1));
  uLongf size = scanlines.size();
  if (uncompress(scanlines.data(), &size, reinterpret_cast<const Bytef*>(stream.data()),
                 stream.size()) != Z_OK ||
      size != scanlines.size()) {
    ADD_FAILURE() << "image data does not inflate to " << scanlines.size() << " bytes";
    return {};
  }

  std::vector<uint8_t> pixels(rowBytes * static_cast<size_t>(height));
  const std::vector<uint8_t> zeros(rowBytes, 0);
  for (size_t y = 0; y < static_cast<size_t>(height); ++y) {
    const uint8_t type = scanlines[y * (rowBytes + 1)];
    const uint8_t* in = &scanlines[y * (rowBytes + 1) + 1];
    uint8_t* row = &pixels[y * rowBytes];
    const uint8_t* above = y == 0 ? zeros.data() : row - rowBytes;
    for (size_t i = 0; i < rowBytes; ++i) {
      const int a = i >= 4 ? row[i - 4] : 0;
      const int b = above[i];
      const int c = i >= 4 ? above[i - 4] : 0;
      if (type > 4) {
        ADD_FAILURE() << "filter type " << int{type} << " in row " << y;
        return {};
      }
      row[i] = static_cast<uint8_t>(in[i] + Predictor(type, a, b, c));
    }
  }
  return pixels;
}

std::vector<uint8_t> BitmapToRgba(const TABitmap& bitmap) {
  std::vector<uint8_t> rgba;
  rgba.reserve(bitmap.Stride() * static_cast<size_t>(bitmap.Height()));
  for (int32_t y = 0; y < bitmap.Height(); ++y) {
    const uint8_t* p = bitmap.ScanLine(y);
    for (int32_t x = 0; x < bitmap.Width(); ++x, p += 4) {
      rgba.insert(rgba.end(), {p[2], p[1], p[0], static_cast<uint8_t>(255 - p[3])});
    }
  }
  return rgba;
}

std::string EncodePng8(const std::vector<uint8_t>& pixels, int32_t width, int32_t height,
                       int bytesPerPixel, const std::function<uint8_t(int32_t)>& filterOfRow) {
  const size_t bpp = static_cast<size_t>(bytesPerPixel);
  const size_t rowBytes = static_cast<size_t>(width) * bpp;
  std::string scanlines;
  const std::vector<uint8_t> zeros(rowBytes, 0);
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t type = filterOfRow(y);
    const uint8_t* row = &pixels[static_cast<size_t>(y) * rowBytes];
    const uint8_t* above = y == 0 ? zeros.data() : row - rowBytes;
    scanlines += static_cast<char>(type);
    for (size_t i = 0; i < rowBytes; ++i) {
      const int a = i >= bpp ? row[i - bpp] : 0;
      const int c = i >= bpp ? above[i - bpp] : 0;
      scanlines += static_cast<char>(row[i] - Predictor(type, a, above[i], c));
    }
  }
  std::string compressed(compressBound(static_cast<uLong>(scanlines.size())), '\0');
  uLongf size = compressed.size();
  compress(reinterpret_cast<Bytef*>(compressed.data()), &size,
           reinterpret_cast<const Bytef*>(scanlines.data()), scanlines.size());
  compressed.resize(size);
  std::string ihdr;
  Put32(ihdr, static_cast<uint32_t>(width));
  Put32(ihdr, static_cast<uint32_t>(height));
  ihdr += std::string{'\x08', static_cast<char>(bytesPerPixel == 4 ? 6 : 2), 0, 0, 0};
  return BuildPng({{"IHDR", ihdr}, {"IDAT", compressed}, {"IEND", ""}});
}

std::string PngWithDamagedData(std::string_view png, long at, uint8_t mask) {
  std::vector<PngChunk> chunks = ParsePngChunks(png);
  std::string data;
  for (const PngChunk& chunk : chunks)
    if (chunk.Type == "IDAT")
      data += chunk.Data;
  const size_t i = at < 0 ? data.size() - static_cast<size_t>(-at) : static_cast<size_t>(at);
  data[i] = static_cast<char>(data[i] ^ mask);
  std::vector<PngChunk> rebuilt;
  for (const PngChunk& chunk : chunks) {
    if (chunk.Type != "IDAT")
      rebuilt.push_back(chunk);
    else if (rebuilt.back().Type != "IDAT")
      rebuilt.push_back({"IDAT", data});
  }
  return BuildPng(rebuilt);
}
