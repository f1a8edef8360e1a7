// Large images are filtered and deflated in bands of rows on several threads, and the bands'
// streams joined into one zlib stream.
#include <gtest/gtest.h>
#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "imaging/DeflateJoin.h"
#include "imaging/Errors.h"
#include "imaging/PngBands.h"
#include "imaging/PngEncode.h"
#include "imaging/PngFile.h"
#include "tests/support/PngChunks.h"
#include "tests/support/StbPngReference.h"
#include "tests/support/TestBitmaps.h"

namespace {

TEST(PngBandPlan, BandsAreRunsOfWholeRowsJustOverTheBandSizeCoveringTheImage) {
  struct Case {
    size_t scanlineBytes;
    int32_t rows;
    size_t bandBytes;
  };
  const Case cases[] = {
      {4 * 4096 + 1, 4096, kPngBandBytes},
      {4 * 1025 + 1, 1025, kPngBandBytes},
      {5, 3, 100},
      {100, 4, 100},
      {301, 3, 100},
      {99, 7, 100},
      {41, 1, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.scanlineBytes << " x " << c.rows << " / " << c.bandBytes);
    const std::vector<PngBand> bands = PlanPngBands(c.scanlineBytes, c.rows, c.bandBytes);
    ASSERT_FALSE(bands.empty());
    EXPECT_EQ(bands.front().firstRow, 0);
    EXPECT_EQ(bands.back().endRow, c.rows);
    for (size_t k = 0; k < bands.size(); ++k) {
      const size_t bytes =
          static_cast<size_t>(bands[k].endRow - bands[k].firstRow) * c.scanlineBytes;
      EXPECT_GT(bytes, 0u);
      if (k > 0) {
        EXPECT_EQ(bands[k].firstRow, bands[k - 1].endRow);
      }
      if (k + 1 < bands.size()) {
        EXPECT_GE(bytes, c.bandBytes);
      }
      EXPECT_LT(bytes, c.bandBytes + c.scanlineBytes);
    }
  }
}

std::vector<uint8_t> RawDeflate(const std::vector<uint8_t>& data, int level) {
  std::unique_ptr<libdeflate_compressor, decltype(&libdeflate_free_compressor)> compressor(
      libdeflate_alloc_compressor(level), &libdeflate_free_compressor);
  std::vector<uint8_t> out(libdeflate_deflate_compress_bound(compressor.get(), data.size()) +
                           kDeflateJoinBytes);
  const size_t size = libdeflate_deflate_compress(compressor.get(), data.data(), data.size(),
                                                  out.data(), out.size() - kDeflateJoinBytes);
  out.resize(size);
  return out;
}

// zlib's raw inflate of a whole stream; empty with ok false where it is not one.
std::vector<uint8_t> RawInflate(const std::vector<uint8_t>& stream, bool& ok) {
  z_stream z{};
  inflateInit2(&z, -15);
  std::vector<uint8_t> out(size_t{1} << 22);
  z.next_in = const_cast<uint8_t*>(stream.data());
  z.avail_in = static_cast<uInt>(stream.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  ok = inflate(&z, Z_FINISH) == Z_STREAM_END && z.avail_in == 0;
  out.resize(z.total_out);
  inflateEnd(&z);
  return out;
}

TEST(DeflateJoin, StreamsEndedWithoutTheirFinalBlockInflateAsOneAfterAnother) {
  std::mt19937 random(5);
  std::vector<uint8_t> noise(300000);
  for (uint8_t& byte : noise)
    byte = static_cast<uint8_t>(random() % 64);
  std::vector<uint8_t> text;
  for (int i = 0; text.size() < 700000; ++i) {
    const std::string line = "row " + std::to_string(i % 977) + " of the template\n";
    text.insert(text.end(), line.begin(), line.end());
  }
  // Stored blocks (level 0) end on a byte boundary, the others anywhere in their last byte;
  // the long inputs take several blocks, the empty one a single block of fixed codes.
  const std::vector<std::vector<uint8_t>> inputs = {
      {}, {'a'}, std::vector<uint8_t>(70000, 7), noise, text};
  for (const int level : {0, 1, 6, 12}) {
    std::vector<uint8_t> joined, expected;
    for (const std::vector<uint8_t>& input : inputs) {
      SCOPED_TRACE(testing::Message() << "level " << level << ", " << input.size() << " bytes");
      std::vector<uint8_t> stream = RawDeflate(input, level);
      const size_t size = stream.size();
      stream.resize(size + kDeflateJoinBytes);
      stream.resize(EndWithoutFinalBlock(stream.data(), size));
      joined.insert(joined.end(), stream.begin(), stream.end());
      expected.insert(expected.end(), input.begin(), input.end());
    }
    const std::vector<uint8_t> last = RawDeflate(text, level);
    joined.insert(joined.end(), last.begin(), last.end());
    expected.insert(expected.end(), text.begin(), text.end());
    bool ok = false;
    EXPECT_TRUE(RawInflate(joined, ok) == expected) << "level " << level;
    EXPECT_TRUE(ok);
  }
}

TEST(DeflateJoin, ManyStreamsOfMixedRunsAndNoiseJoinAtEveryLevel) {
  std::mt19937 random(11);
  for (int round = 0; round < 40; ++round) {
    std::vector<uint8_t> joined, expected;
    for (int part = 0; part < 3; ++part) {
      std::vector<uint8_t> input;
      const size_t size = random() % 50000;
      while (input.size() < size) {
        const uint8_t value = static_cast<uint8_t>(random());
        const size_t run = random() % 4 == 0 ? random() % 300 : 1;
        input.insert(input.end(), run, value);
      }
      std::vector<uint8_t> stream = RawDeflate(input, static_cast<int>(random() % 13));
      if (part < 2) {
        const size_t bytes = stream.size();
        stream.resize(bytes + kDeflateJoinBytes);
        stream.resize(EndWithoutFinalBlock(stream.data(), bytes));
      }
      joined.insert(joined.end(), stream.begin(), stream.end());
      expected.insert(expected.end(), input.begin(), input.end());
    }
    bool ok = false;
    ASSERT_TRUE(RawInflate(joined, ok) == expected) << "round " << round;
    ASSERT_TRUE(ok) << "round " << round;
  }
}

TEST(DeflateJoin, WhatIsNotOneWholeRawStreamIsAnError) {
  const std::vector<uint8_t> whole = RawDeflate(std::vector<uint8_t>(5000, 9), 6);
  std::vector<uint8_t> cut(whole.begin(), whole.end() - 1);
  std::vector<uint8_t> longer = whole;
  longer.push_back(0);
  for (std::vector<uint8_t> stream : {cut, longer, std::vector<uint8_t>{0xFF, 0xFF}}) {
    const size_t size = stream.size();
    stream.resize(size + kDeflateJoinBytes);
    EXPECT_THROW(EndWithoutFinalBlock(stream.data(), size), ImageError) << size << " bytes";
  }
}

// Art in the upper half, noise in the lower: bands of both in one stream.
TABitmap ArtOverNoise(int32_t width, int32_t height) {
  TABitmap bitmap = VariedBitmap(width, height);
  const TABitmap noise = NoiseBitmap(width, height);
  for (int32_t y = height / 2; y < height; ++y)
    std::copy_n(noise.ScanLine(y), size_t{4} * static_cast<size_t>(width), bitmap.ScanLine(y));
  return bitmap;
}

void ExpectReadBackByOthers(const std::string& file, const TABitmap& image) {
  EXPECT_EQ(ReadPng(file), image);  // libspng
  // zlib's inflate, which checks the header and the Adler-32 of the joined stream, and
  // stb_image's.
  int32_t width = 0, height = 0;
  const std::vector<uint8_t> rgba = BitmapToRgba(image);
  EXPECT_TRUE(DecodeRgba8(file, width, height) == rgba);
  const StbPngImage stb = DecodeWithStb(file);
  EXPECT_EQ(stb.error, "");
  EXPECT_TRUE(stb.rgba == rgba);
}

TEST(PngBands, AnyNumberOfThreadsWritesTheSameFileOfTheSamePixels) {
  struct Case {
    TABitmap image;
    size_t bandBytes;  // small bands, so that small images make many
    const char* what;
  };
  const Case cases[] = {
      {ArtOverNoise(120, 97), 4000, "many bands, a short one last"},
      {VariedBitmap(64, 64), 257 * 16, "four equal bands"},
      {NoiseBitmap(50, 40), 1, "a band a row"},
      {VariedBitmap(33, 20), 1 << 20, "one band"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string one =
        CompressPngInBands(c.image, kPngWriteFilter, kPngLargeImageLevel, 1, c.bandBytes).File();
    for (const size_t threads : {2, 4, 7}) {
      EXPECT_EQ(
          CompressPngInBands(c.image, kPngWriteFilter, kPngLargeImageLevel, threads, c.bandBytes)
              .File(),
          one)
          << threads << " threads";
    }
    ExpectReadBackByOthers(one, c.image);
  }
}

TEST(PngBands, OneBandIsTheStreamOfTheWholeScanlines) {
  const TABitmap image = VariedBitmap(70, 50);
  for (const int level : {1, 5, 6, 9}) {
    EXPECT_EQ(CompressPngInBands(image, PngRowFilter::Paeth, level, 3, 1 << 20).File(),
              WritePngWith(image, PngRowFilter::Paeth, level))
        << "level " << level;
  }
}

TEST(PngBands, AnImageJustOverTheLargeImageSizeIsWrittenInBands) {
  const TABitmap image = ArtOverNoise(1025, 1030);
  static_assert(size_t{1025} * 1030 > kPngLargeImagePixels);
  ASSERT_GT(PlanPngBands(4 * 1025 + 1, 1030).size(), 1u);
  const std::string file = WritePng(image);
  EXPECT_EQ(file, CompressPngInBands(image, kPngWriteFilter, kPngLargeImageLevel, 2).File());
  ExpectReadBackByOthers(file, image);
}

}  // namespace
