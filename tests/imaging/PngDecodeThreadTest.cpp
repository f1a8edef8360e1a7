#include "imaging/PngDecodeThread.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "imaging/Errors.h"
#include "imaging/PngFile.h"
#include "tests/support/PngChunks.h"
#include "tests/support/Xorshift32.h"

namespace {

ByteBuffer Bytes(std::string_view file) {
  ByteBuffer bytes(file.size());
  std::memcpy(bytes.data(), file.data(), file.size());
  return bytes;
}

// Rows of gradients and noise, each filtered another way.
std::string TestPng(int32_t width, int32_t height, int bytesPerPixel) {
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * bytesPerPixel);
  Xorshift32 random(7);
  for (size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = static_cast<uint8_t>(i % 251 < 120 ? i / 97 : random.Byte());
  return EncodePng8(pixels, width, height, bytesPerPixel,
                    [](int32_t y) { return static_cast<uint8_t>(y % 5); });
}

// The file with its image data in pieces of at most size bytes, one IDAT chunk each.
std::string SplitIdat(const std::string& png, size_t size) {
  std::vector<PngChunk> chunks;
  std::string data;
  for (const PngChunk& chunk : ParsePngChunks(png)) {
    if (chunk.Type == "IDAT")
      data += chunk.Data;
    else if (chunk.Type == "IEND") {
      for (size_t at = 0; at < data.size(); at += size)
        chunks.push_back({"IDAT", data.substr(at, size)});
      chunks.push_back(chunk);
    } else {
      chunks.push_back(chunk);
    }
  }
  return BuildPng(chunks);
}

TEST(PngDecodeThread, GivesThePixelsOfTheWholeReadRowsInOrder) {
  for (const int bytesPerPixel : {3, 4}) {
    for (const size_t idat : {size_t{1} << 30, size_t{1000}}) {
      SCOPED_TRACE(testing::Message() << bytesPerPixel << " bytes a pixel, IDAT of " << idat);
      const std::string png = SplitIdat(TestPng(301, 257, bytesPerPixel), idat);
      ByteBuffer bytes = Bytes(png);
      const auto decode = PngDecodeThread::Start(bytes);
      ASSERT_NE(decode, nullptr);
      EXPECT_EQ(decode->Width(), 301);
      EXPECT_EQ(decode->Height(), 257);
      for (const int32_t rows : {1, 100, 257}) {
        ASSERT_TRUE(decode->WaitForRows(rows));
        // The rows made known are final: they are already those of the whole file.
        const TABitmap whole = ReadPng(png);
        for (int32_t y = 0; y < rows; ++y)
          ASSERT_EQ(std::memcmp(decode->Bitmap().ScanLine(y), whole.ScanLine(y), whole.Stride()), 0)
              << "row " << y;
      }
      EXPECT_FALSE(decode->WaitForRows(258));
      ASSERT_TRUE(decode->Succeeded());
      EXPECT_EQ(decode->TakeBitmap(), ReadPng(png));
    }
  }
}

TEST(PngDecodeThread, StartsOnlyOnPlainPngsLeavingTheBytesOfOthers) {
  const std::string plain = TestPng(40, 30, 4);
  std::vector<PngChunk> chunks = ParsePngChunks(plain);
  std::string interlaced = plain;
  chunks[0].Data[12] = 1;
  interlaced = BuildPng(chunks);
  std::string badCrc = plain;
  badCrc[30] ^= 0x01;  // IHDR's CRC
  struct Case {
    const char* name;
    std::string file;
    int64_t minPixels;
  } cases[] = {
      {"smaller than asked for", plain, 40 * 30 + 1},
      {"interlaced", interlaced, 0},
      {"a chunk's CRC fails", badCrc, 0},
      {"not a PNG", "BM not a png at all", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ByteBuffer bytes = Bytes(c.file);
    EXPECT_EQ(PngDecodeThread::Start(bytes, c.minPixels), nullptr);
    EXPECT_EQ(bytes.view(), c.file);
  }
  ByteBuffer bytes = Bytes(plain);
  EXPECT_NE(PngDecodeThread::Start(bytes, 40 * 30), nullptr);
}

// However late in the file the damage lies, no row of it is ever given out.
TEST(PngDecodeThread, AFileDamagedInItsLastBytesGivesNoRowAtAll) {
  const std::string png = TestPng(300, 200, 4);
  struct Case {
    const char* name;
    long at;
    uint8_t mask;
  } cases[] = {
      {"Adler-32 at the end", -1, 0x01},
      {"the last rows' deflate data", -12, 0x5A},
      {"the first byte of deflate data", 2, 0xFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string damaged = PngWithDamagedData(png, c.at, c.mask);
    ASSERT_THROW(ReadPng(damaged), ImageError);
    ByteBuffer bytes = Bytes(damaged);
    const auto decode = PngDecodeThread::Start(bytes);
    ASSERT_NE(decode, nullptr);
    EXPECT_FALSE(decode->WaitForRows(1));
    EXPECT_FALSE(decode->Succeeded());
  }
  // A filter type that does not exist, in the last row.
  std::vector<uint8_t> pixels(8 * 6 * 4, 9);
  const std::string badFilter =
      EncodePng8(pixels, 8, 6, 4, [](int32_t y) { return static_cast<uint8_t>(y == 5 ? 5 : 1); });
  ASSERT_THROW(ReadPng(badFilter), ImageError);
  ByteBuffer bytes = Bytes(badFilter);
  const auto decode = PngDecodeThread::Start(bytes);
  ASSERT_NE(decode, nullptr);
  EXPECT_FALSE(decode->WaitForRows(1));
  EXPECT_FALSE(decode->Succeeded());
}

}  // namespace
