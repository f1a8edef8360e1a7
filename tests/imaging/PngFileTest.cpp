#include "imaging/PngFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>

#include "imaging/Errors.h"
#include "imaging/PngEncode.h"
#include "tests/support/PngChunks.h"
#include "tests/support/TestBitmaps.h"

namespace {

std::string ReadFixture(const std::string& name) {
  std::ifstream in(std::string(QUORVANE_FIXTURES_DIR) + "/png/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string ErrorOf(std::string_view png) {
  try {
    ReadPng(png);
  } catch (const ImageError& error) {
    return error.what();
  }
  return "(no error)";
}

// ---- Reading files made by other programs ----------------------------------------------------

class PngFixture : public testing::TestWithParam<const char*> {};

TEST_P(PngFixture, DecodesToThePixelsOtherProgramsRead) {
  const std::string name = GetParam();
  const TABitmap bitmap = ReadPng(ReadFixture(name + ".png"));
  const std::string expected = ReadFixture(name + ".rgba");
  ASSERT_EQ(bitmap.Width(), 13);
  ASSERT_EQ(bitmap.Height(), 11);
  const std::vector<uint8_t> got = BitmapToRgba(bitmap);
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < got.size(); ++i) {
    ASSERT_EQ(got[i], static_cast<uint8_t>(expected[i]))
        << "pixel (" << i / 4 % 13 << ", " << i / 4 / 13 << ") byte " << i % 4;
  }
}

// Every colour type and bit depth, palettes and grey with and without tRNS (whose transparency
// is kept), Adam7 interlacing, and a gamma chunk (whose samples are taken as stored).
INSTANTIATE_TEST_SUITE_P(AllColourTypes, PngFixture,
                         testing::Values("gray1", "gray2", "gray4", "gray8", "gray16", "gray8-trns",
                                         "gray8-gamma1", "graya8", "graya16", "rgb8", "rgb16",
                                         "rgb8-trns", "rgba8", "rgba16", "pal1", "pal2", "pal4",
                                         "pal8", "pal1-trns", "pal2-trns", "pal4-trns", "pal8-trns",
                                         "rgba8-adam7", "gray1-adam7", "rgb16-adam7",
                                         "pal4-trns-adam7"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           std::string name = info.param;
                           for (char& c : name) {
                             if (c == '-')
                               c = '_';
                           }
                           return name;
                         });

// 8-bit RGB and RGBA files with every filter type, row after row, small and large.
TEST(PngRead, DecodesEveryFilterInRgbAndRgbaOfAnySize) {
  std::mt19937 random(3);
  for (const int bytesPerPixel : {3, 4}) {
    for (const auto& [width, height] :
         std::vector<std::pair<int32_t, int32_t>>{{1, 1}, {13, 7}, {700, 600}, {333, 1100}}) {
      SCOPED_TRACE(std::to_string(bytesPerPixel) + " bytes, " + std::to_string(width) + " x " +
                   std::to_string(height));
      std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * bytesPerPixel);
      for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<uint8_t>(i / 97 % 3 == 0 ? random() : i / 4096 * 7);
      // Runs of one type and alternating types, so that each type follows every other.
      const auto filterOfRow = [](int32_t y) {
        return static_cast<uint8_t>(y % 20 < 10 ? y / 2 % 5 : y % 5);
      };
      const TABitmap bitmap =
          ReadPng(EncodePng8(pixels, width, height, bytesPerPixel, filterOfRow));
      ASSERT_EQ(bitmap.Width(), width);
      ASSERT_EQ(bitmap.Height(), height);
      for (int32_t y = 0; y < height; ++y) {
        const uint8_t* in = &pixels[static_cast<size_t>(y) * width * bytesPerPixel];
        const uint8_t* out = bitmap.ScanLine(y);
        for (int32_t x = 0; x < width; ++x, in += bytesPerPixel, out += 4) {
          const uint8_t expected[4] = {in[2], in[1], in[0],
                                       static_cast<uint8_t>(bytesPerPixel == 4 ? 255 - in[3] : 0)};
          ASSERT_EQ(std::memcmp(out, expected, 4), 0) << "pixel (" << x << ", " << y << ")";
        }
      }
    }
  }
}

TEST(PngRead, AlphaBecomesTheComplementTransparencyByte) {
  // rgba8 holds alpha 255, 0 and 200 in its first row.
  const TABitmap bitmap = ReadPng(ReadFixture("rgba8.png"));
  const std::string rgba = ReadFixture("rgba8.rgba");
  const uint8_t alphas[] = {255, 0, 200};
  const uint8_t transparencies[] = {0, 255, 55};
  for (int32_t x = 0; x < 3; ++x) {
    EXPECT_EQ(static_cast<uint8_t>(rgba[x * 4 + 3]), alphas[x]);
    EXPECT_EQ(bitmap.ScanLine(0)[x * 4 + 3], transparencies[x]);
  }
}

TEST(PngRead, ImagesWithoutAlphaAreOpaque) {
  for (const char* name : {"rgb8", "rgb16", "pal8", "gray4", "gray16"}) {
    const TABitmap bitmap = ReadPng(ReadFixture(std::string(name) + ".png"));
    for (int32_t y = 0; y < bitmap.Height(); ++y) {
      for (int32_t x = 0; x < bitmap.Width(); ++x)
        ASSERT_EQ(bitmap.ScanLine(y)[x * 4 + 3], 0) << name;
    }
  }
}

// ---- Writing --------------------------------------------------------------------------------

TEST(PngWrite, WritesEightBitRgbaWithOnlyTheThreeCriticalChunks) {
  // The large noise image needs more than one IDAT chunk.
  for (const auto& [width, height] :
       std::vector<std::pair<int32_t, int32_t>>{{1, 1}, {3, 2}, {300, 7}, {1, 40}, {700, 600}}) {
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
    TABitmap bitmap = VariedBitmap(width, height);
    if (width == 700) {
      std::mt19937 random(7);
      for (size_t i = 0; i < bitmap.Stride() * height; ++i)
        bitmap.Bits()[i] = static_cast<uint8_t>(random());
    }
    const std::string png = WritePng(bitmap);
    ASSERT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));

    const std::vector<PngChunk> chunks = ParsePngChunks(png);
    ASSERT_GE(chunks.size(), 3u);
    EXPECT_EQ(chunks.front().Type, "IHDR");
    EXPECT_EQ(chunks.back().Type, "IEND");
    EXPECT_EQ(chunks.back().Offset + 12, png.size()) << "bytes after IEND";
    for (size_t i = 0; i < chunks.size(); ++i) {
      EXPECT_TRUE(chunks[i].CrcOk) << chunks[i].Type;
      if (i > 0 && i + 1 < chunks.size()) {
        EXPECT_EQ(chunks[i].Type, "IDAT");
      }
    }
    if (width == 700) {
      EXPECT_GT(chunks.size(), 3u) << "expected the image data in several IDAT chunks";
    }

    int32_t decodedWidth = 0, decodedHeight = 0;
    const std::vector<uint8_t> rgba = DecodeRgba8(png, decodedWidth, decodedHeight);
    EXPECT_EQ(decodedWidth, width);
    EXPECT_EQ(decodedHeight, height);
    EXPECT_EQ(rgba, BitmapToRgba(bitmap));
  }
}

TEST(PngWrite, TransparencyByteBecomesTheComplementAlpha) {
  TABitmap bitmap(3, 1);
  const uint8_t transparencies[] = {55, 0, 255};
  for (int x = 0; x < 3; ++x)
    bitmap.ScanLine(0)[x * 4 + 3] = transparencies[x];
  int32_t width = 0, height = 0;
  const std::vector<uint8_t> rgba = DecodeRgba8(WritePng(bitmap), width, height);
  ASSERT_EQ(rgba.size(), 12u);
  EXPECT_EQ(rgba[3], 200);
  EXPECT_EQ(rgba[7], 255);
  EXPECT_EQ(rgba[11], 0);
}

TEST(PngWrite, EveryRowFilterAndLevelRoundTrips) {
  // Rows of 61 pixels end after their last 16-byte block; rows of 3 have none.
  for (const int32_t width : {61, 3, 1}) {
    const TABitmap bitmap = VariedBitmap(width, 37);
    for (PngRowFilter filter :
         {PngRowFilter::None, PngRowFilter::Sub, PngRowFilter::Up, PngRowFilter::Average,
          PngRowFilter::Paeth, PngRowFilter::Adaptive, PngRowFilter::AdaptiveEntropy,
          PngRowFilter::Trial, PngRowFilter::AdaptiveLeaningUp}) {
      for (int level : {0, 1, kPngWriteLevel, 12}) {
        SCOPED_TRACE("width " + std::to_string(width) + ", filter " +
                     std::to_string(static_cast<int>(filter)) + ", level " + std::to_string(level));
        const std::string png = WritePngWith(bitmap, filter, level);
        int32_t decodedWidth = 0, decodedHeight = 0;
        EXPECT_EQ(DecodeRgba8(png, decodedWidth, decodedHeight), BitmapToRgba(bitmap));
        EXPECT_EQ(ReadPng(png), bitmap);
      }
    }
  }
}

TEST(PngWrite, BestEffortKeepsThePixelsInTheSmallerFileOfItsFinalists) {
  for (const TABitmap& bitmap : {VariedBitmap(61, 37), VariedBitmap(300, 200, 5)}) {
    const EncodedPng best = EncodePng(bitmap, PngEffort::Best);
    const std::string file = best.File();
    EXPECT_EQ(file.size(), best.FileSize());
    int32_t width = 0, height = 0;
    EXPECT_EQ(DecodeRgba8(file, width, height), BitmapToRgba(bitmap));
    EXPECT_EQ(ReadPng(file), bitmap);

    // The finalists are the tries, the trial filter's among them, that are smallest at the cheap
    // level.
    std::vector<std::pair<size_t, PngRowFilter>> ranked;
    for (const PngRowFilter filter : kPngBestFilters)
      ranked.emplace_back(WritePngWith(bitmap, filter, kPngRankLevel).size(), filter);
    ranked.emplace_back(WritePngWith(bitmap, PngRowFilter::Trial, kPngRankLevel).size(),
                        PngRowFilter::Trial);
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    size_t smallestFinalist = SIZE_MAX;
    for (size_t k = 0; k < kPngBestFinalists; ++k) {
      smallestFinalist =
          std::min(smallestFinalist, WritePngWith(bitmap, ranked[k].second, kPngBestLevel).size());
    }
    EXPECT_EQ(file.size(), smallestFinalist);
    EXPECT_LT(file.size(), EncodePng(bitmap).File().size());
  }
}

TEST(PngWrite, TheTrialFilterWeighsRowsByWhatDeflateMakesOfThem) {
  // Grey pixels of two values far from zero, at random: unfiltered, one bit a byte for Huffman
  // codes; the other filters give smaller magnitudes (0, 8, 16) but more values to code. The
  // estimate takes one of them, the trial must find None.
  TABitmap bitmap(96, 64);
  std::mt19937 random(5);
  for (int32_t y = 0; y < bitmap.Height(); ++y) {
    uint8_t* p = bitmap.ScanLine(y);
    for (int32_t x = 0; x < bitmap.Width(); ++x, p += 4)
      std::fill(p, p + 4, static_cast<uint8_t>(random() % 2 ? 120 : 136));
  }
  const ByteBuffer rows = FilterPngRows(bitmap, PngRowFilter::Trial);
  const size_t scanline = static_cast<size_t>(bitmap.Width()) * 4 + 1;
  for (size_t y = 0; y < static_cast<size_t>(bitmap.Height()); ++y)
    EXPECT_EQ(rows.data()[y * scanline], static_cast<uint8_t>(png::FilterType::None)) << y;
  EXPECT_NE(FilterPngRows(bitmap, PngRowFilter::Adaptive).data()[scanline],
            static_cast<uint8_t>(png::FilterType::None));

  const std::string trial = WritePngWith(bitmap, PngRowFilter::Trial, kPngBestLevel);
  EXPECT_LT(trial.size(), WritePngWith(bitmap, PngRowFilter::Adaptive, kPngBestLevel).size());
  EXPECT_EQ(ReadPng(trial), bitmap);
}

// A smooth ramp that each row shifts by a pixel: the row above, one pixel on, predicts each
// pixel, so Up leaves little.
TABitmap ShiftedRamp(int32_t width, int32_t height) {
  TABitmap bitmap(width, height);
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* p = bitmap.ScanLine(y);
    for (int32_t x = 0; x < width; ++x, p += 4) {
      const auto value = static_cast<uint8_t>((x + y) / 3);
      p[0] = value;
      p[1] = static_cast<uint8_t>(value / 2);
      p[2] = 40;
      p[3] = 0;
    }
  }
  return bitmap;
}

TEST(PngWrite, TheDefaultKeepsTheSmallestOfItsTriesOnASmallImage) {
  const auto stream = [](const TABitmap& image, PngRowFilter filter) {
    return CompressPngRows(image.Width(), image.Height(), FilterPngRows(image, filter),
                           kPngWriteLevel);
  };
  // Rows that the first filter's compression shrinks far enough keep its file alone.
  const TABitmap ramp = ShiftedRamp(200, 150);
  const ByteBuffer rampRows = FilterPngRows(ramp, kPngWriteFilter);
  ASSERT_LE(static_cast<double>(stream(ramp, kPngWriteFilter).StreamSize()),
            kPngSecondFilterShare * static_cast<double>(rampRows.size()));
  EXPECT_EQ(WritePng(ramp), WritePngWith(ramp, kPngWriteFilter, kPngWriteLevel));

  // Otherwise the second filter's rows are compressed too, or where the first leaves more than
  // the Huffman trial's share (noise), coded with Huffman codes alone: the smaller file is kept.
  for (const TABitmap& image : {VariedBitmap(200, 150), NoiseBitmap(200, 150)}) {
    const std::string file = WritePng(image);
    EXPECT_EQ(file, EncodePng(image).File());
    EXPECT_EQ(ReadPng(file), image);
    int32_t width = 0, height = 0;
    EXPECT_EQ(DecodeRgba8(file, width, height), BitmapToRgba(image));
    const double rowBytes = static_cast<double>(FilterPngRows(image, kPngWriteFilter).size());
    const EncodedPng first = stream(image, kPngWriteFilter);
    const double share = static_cast<double>(first.StreamSize()) / rowBytes;
    ASSERT_GT(share, kPngSecondFilterShare);
    const ByteBuffer secondRows = FilterPngRows(image, kPngSecondWriteFilter);
    const size_t other = share > kPngHuffmanTrialShare
                             ? CompressPngRowsHuffmanOnly(image.Width(), image.Height(), secondRows,
                                                          2 * secondRows.size())
                                   ->FileSize()
                             : stream(image, kPngSecondWriteFilter).FileSize();
    EXPECT_EQ(file.size(), std::min(first.FileSize(), other)) << "share " << share;
  }
  // On noise, Huffman codes alone win.
  const TABitmap noise = NoiseBitmap(200, 150);
  EXPECT_LT(WritePng(noise).size(),
            std::min(WritePngWith(noise, kPngWriteFilter, kPngWriteLevel).size(),
                     WritePngWith(noise, kPngSecondWriteFilter, kPngWriteLevel).size()));
}

TEST(PngWrite, TheDefaultCompressesLargeImagesInBandsAtTheirOwnLevelWithoutTheHuffmanTrial) {
  const int32_t side = 1025;
  static_assert(size_t{side} * side > kPngLargeImagePixels);
  for (const TABitmap& large : {VariedBitmap(side, side), NoiseBitmap(side, side)}) {
    const std::string file = WritePng(large);
    EXPECT_EQ(file, CompressPngInBands(large, kPngWriteFilter, kPngLargeImageLevel, 1).File());
    EXPECT_EQ(ReadPng(file), large);
  }
}

TEST(PngWrite, LargeImagesThatDeflateHardlyShrinksAreCompressedAgainIntoMoreRoom) {
  // Art's stream fits the first room, half the scanlines; noise's does not, and is compressed
  // again into room for the worst case. Either way the file holds the whole image.
  const int32_t side = 1025;
  const struct {
    TABitmap bitmap;
    bool fitsHalf;
  } cases[] = {{VariedBitmap(side, side), true}, {NoiseBitmap(side, side), false}};
  for (const auto& [bitmap, fitsHalf] : cases) {
    SCOPED_TRACE(fitsHalf ? "art" : "noise");
    const ByteBuffer rows = FilterPngRows(bitmap, kPngWriteFilter);
    const EncodedPng png = CompressPngRows(side, side, rows, kPngLargeImageLevel);
    EXPECT_EQ(png.StreamSize() <= rows.size() / 2, fitsHalf);
    const std::string file = png.File();
    EXPECT_EQ(file.size(), png.FileSize());
    EXPECT_EQ(ReadPng(file), bitmap);
    int32_t width = 0, height = 0;
    EXPECT_EQ(DecodeRgba8(file, width, height), BitmapToRgba(bitmap));
  }
}

TEST(PngWrite, HuffmanCodingAloneGivesNothingWhenItIsNotSmaller) {
  const TABitmap noise = NoiseBitmap(90, 70);
  const ByteBuffer rows = FilterPngRows(noise, kPngWriteFilter);
  const std::optional<EncodedPng> roomy =
      CompressPngRowsHuffmanOnly(noise.Width(), noise.Height(), rows, rows.size() * 2);
  ASSERT_TRUE(roomy);
  EXPECT_EQ(ReadPng(roomy->File()), noise);
  const size_t size = roomy->StreamSize();
  EXPECT_TRUE(CompressPngRowsHuffmanOnly(noise.Width(), noise.Height(), rows, size + 1));
  for (const size_t tooFew : {size_t{1}, size / 2, size}) {
    SCOPED_TRACE(tooFew);
    EXPECT_FALSE(CompressPngRowsHuffmanOnly(noise.Width(), noise.Height(), rows, tooFew));
  }
}

TEST(PngWrite, AdaptiveFilterPicksPerRow) {
  // A row that repeats the row above is best as Up; a horizontal ramp under a different row
  // is best as Sub.
  TABitmap bitmap(64, 3);
  for (int32_t x = 0; x < 64; ++x) {
    for (int c = 0; c < 3; ++c) {
      bitmap.ScanLine(0)[x * 4 + c] = static_cast<uint8_t>(x * 37 + c * 11);
      bitmap.ScanLine(1)[x * 4 + c] = static_cast<uint8_t>(x * 37 + c * 11);
      bitmap.ScanLine(2)[x * 4 + c] = static_cast<uint8_t>(x * 2);
    }
  }
  const ByteBuffer scanlines = FilterPngRows(bitmap, PngRowFilter::Adaptive);
  EXPECT_EQ(scanlines[1 * (64 * 4 + 1)], 2);  // Up
  EXPECT_EQ(scanlines[2 * (64 * 4 + 1)], 1);  // Sub
}

TEST(PngWrite, RefusesAnImageWithoutPixels) {
  EXPECT_THROW(WritePng(TABitmap()), ImageError);
  EXPECT_THROW(WritePng(TABitmap(5, 0)), ImageError);
}

TEST(PngWrite, LeavesTheBitmapUnchanged) {
  const TABitmap bitmap = VariedBitmap(20, 9);
  const TABitmap copy = bitmap;
  WritePng(bitmap);
  EXPECT_EQ(bitmap, copy);
}

// ---- Damaged and hostile files --------------------------------------------------------------

class DamagedPng : public testing::Test {
 protected:
  // A small valid file of ours: IHDR, IDAT, IEND.
  const std::string png_ = WritePng(VariedBitmap(23, 17));
  const std::vector<PngChunk> chunks_ = ParsePngChunks(png_);

  std::string WithChunks(std::vector<PngChunk> chunks) const { return BuildPng(chunks); }
};

TEST_F(DamagedPng, BadSignatureIsRefused) {
  std::string png = png_;
  png[1] = 'Q';
  EXPECT_NE(ErrorOf(png).find("signature"), std::string::npos) << ErrorOf(png);
  EXPECT_NE(ErrorOf("").find("signature"), std::string::npos) << ErrorOf("");
  EXPECT_NE(ErrorOf("BM6\0\0\0").find("signature"), std::string::npos);
}

TEST_F(DamagedPng, BadCrcIsRefusedInEveryChunk) {
  // A text chunk is added so that an ancillary chunk's CRC is checked too.
  std::vector<PngChunk> chunks = chunks_;
  chunks.insert(chunks.begin() + 1, PngChunk{"tEXt", std::string("Comment\0skin", 12)});
  const std::string png = BuildPng(chunks);
  ASSERT_NO_THROW(ReadPng(png));
  for (const PngChunk& chunk : ParsePngChunks(png)) {
    if (chunk.Type == "IEND")
      continue;
    SCOPED_TRACE(chunk.Type);
    std::string damaged = png;
    damaged[chunk.Offset + 8 + chunk.Data.size()] ^= 0x01;  // first CRC byte
    EXPECT_NE(ErrorOf(damaged).find("CRC"), std::string::npos) << ErrorOf(damaged);
    std::string flipped = png;
    flipped[chunk.Offset + 8] ^= 0x20;  // first data byte, CRC left as it was
    EXPECT_NE(ErrorOf(flipped).find("CRC"), std::string::npos) << ErrorOf(flipped);
  }
}

TEST_F(DamagedPng, FileCutOffAnywhereIsRefused) {
  for (size_t length = 0; length < png_.size(); ++length) {
    SCOPED_TRACE(length);
    EXPECT_THROW(ReadPng(std::string_view(png_).substr(0, length)), ImageError);
  }
  const std::string cutInIdat = png_.substr(0, chunks_[1].Offset + 40);
  EXPECT_NE(ErrorOf(cutInIdat).find("cut off"), std::string::npos) << ErrorOf(cutInIdat);
  // Whatever follows the end chunk is not looked at.
  EXPECT_NO_THROW(ReadPng(png_ + "trailing bytes"));
}

TEST_F(DamagedPng, ImageDataThatEndsTooSoonIsRefused) {
  // A whole, checksummed IDAT whose deflate stream holds only the first rows.
  std::vector<PngChunk> chunks = chunks_;
  chunks[1].Data = ParsePngChunks(WritePng(VariedBitmap(23, 5)))[1].Data;
  const std::string message = ErrorOf(WithChunks(chunks));
  EXPECT_NE(message.find("cut off"), std::string::npos) << message;
}

TEST_F(DamagedPng, BrokenDeflateDataIsRefused) {
  std::vector<PngChunk> chunks = chunks_;
  std::string& data = chunks[1].Data;
  for (size_t i = 2; i < data.size(); i += 3)
    data[i] = static_cast<char>(data[i] ^ 0x5A);
  EXPECT_THROW(ReadPng(WithChunks(chunks)), ImageError);

  // Only the Adler-32 checksum at the end of the stream is wrong.
  chunks = chunks_;
  chunks[1].Data.back() ^= 0x01;
  EXPECT_THROW(ReadPng(WithChunks(chunks)), ImageError);
}

TEST_F(DamagedPng, OversizedDimensionsAreRefusedBeforeDecoding) {
  const auto withSize = [&](uint32_t width, uint32_t height) {
    std::vector<PngChunk> chunks = chunks_;
    std::string& ihdr = chunks[0].Data;
    for (int i = 0; i < 4; ++i) {
      ihdr[i] = static_cast<char>(width >> (24 - 8 * i));
      ihdr[4 + i] = static_cast<char>(height >> (24 - 8 * i));
    }
    return WithChunks(chunks);
  };
  for (const auto& [width, height] :
       std::vector<std::pair<uint32_t, uint32_t>>{{kMaxImageSide + 1, 1},
                                                  {1, kMaxImageSide + 1},
                                                  {30000, 30000},
                                                  {0x7FFFFFFF, 0x7FFFFFFF},
                                                  {0, 5}}) {
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
    EXPECT_THROW(ReadPng(withSize(width, height)), ImageError);
  }
}

TEST_F(DamagedPng, AnyFlippedByteGivesAnImageOrAnImageError) {
  for (size_t i = 0; i < png_.size(); ++i) {
    for (uint8_t mask : {0x01, 0x80}) {
      std::string damaged = png_;
      damaged[i] = static_cast<char>(damaged[i] ^ mask);
      try {
        ReadPng(damaged);
      } catch (const ImageError&) {
      }
    }
  }
}

TEST_F(DamagedPng, UnknownCriticalChunkIsRefused) {
  std::vector<PngChunk> chunks = chunks_;
  chunks.insert(chunks.begin() + 1, PngChunk{"QRVN", "data"});
  EXPECT_THROW(ReadPng(WithChunks(chunks)), ImageError);
}

}  // namespace
