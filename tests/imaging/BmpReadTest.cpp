/*
 * Feeds hand-built BMP files and DIB blocks to ReadBmp and ReadDib and compares the decoded
 * pixels, or the message of the ImageError, with what is expected. ReadCases holds sound files and
 * BadCases faulty ones, both built from header, table and pixel bytes by the bmptest helpers.
 * ReadCases serves twice: its files are first decoded as they stand, then cut short and altered
 * byte by byte. A file added there therefore also runs through the damage test, once for each
 * shorter length and five times for each byte, so it should stay small.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "imaging/BmpFile.h"
#include "imaging/Errors.h"
#include "tests/imaging/BmpTestSupport.h"

namespace {

using namespace bmptest;

// Colour table entries as stored (blue, green, red, reserved) and as read (transparency 0).
const std::string kTable6 =
    Bytes({10, 20, 30, 0, 40, 50, 60, 0, 70, 80, 90, 0, 1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0});
const Pixel P0{10, 20, 30, 0}, P1{40, 50, 60, 0}, P2{70, 80, 90, 0}, P3{1, 2, 3, 0}, P4{4, 5, 6, 0},
    P5{7, 8, 9, 0};
// What an index past the end of the colour table reads as. It equals no entry of kTable6, so a
// wrong lookup cannot pass for it.
const Pixel kBlack{0, 0, 0, 0};

// A complete file and its decoded form. The pixels are listed row by row from the top, width *
// height of them, each as blue, green, red, transparency, even where the file stores its rows
// bottom-up.
struct ReadCase {
  const char* name;
  std::string file;
  int width, height;
  std::vector<Pixel> pixels;  // top-down
};

// Expected values follow a few rules. Narrow fields widen to 0-255 with rounding: 16 of 31 gives
// 132, 32 of 63 gives 130. Alpha turns into transparency as 255 - alpha: the 4-bit alpha 1 widens
// to 17 and gives 238. In the RLE8 case the run of 6 is clipped to the width of 4, the literal run
// of 3 is followed by a pad byte, and the delta moves up one row at column 3, where P2 lands;
// skipped pixels take entry 0. The 64-byte header is made by patching the size field at offset 14,
// right after the file header.
std::vector<ReadCase> ReadCases() {
  return {
      {"1 bit, 9 wide, bottom-up rows",
       File(InfoHeader(9, 2, 1, 0, 2) + kTable6.substr(0, 8),
            Bytes({0xAA, 0x80, 0, 0, 0x00, 0x80, 0, 0})),
       9,
       2,
       {P0, P0, P0, P0, P0, P0, P0, P0, P1, P1, P0, P1, P0, P1, P0, P1, P0, P1}},
      {"4 bits, short colour table, index past it reads black",
       File(InfoHeader(3, 1, 4, 0, 2) + kTable6.substr(0, 8), Bytes({0x10, 0x50, 0, 0})),
       3,
       1,
       {P1, P0, kBlack}},
      {"8 bits under a 12-byte core header with 3-byte entries",
       File(CoreHeader(2, 2, 8) + Bytes({10, 20, 30, 40, 50, 60, 70, 80, 90}),
            Bytes({2, 0, 0, 0, 1, 2, 0, 0})),
       2,
       2,
       {P1, P2, P2, P0}},
      {"8 bits under a 64-byte OS/2 2.x header, its own fields ignored",
       File(InfoHeader(2, 2, 8, 0, 3, 40) + std::string(24, '\xFF') + kTable6.substr(0, 12),
            Bytes({2, 0, 0, 0, 1, 2, 0, 0}))
           .replace(14, 4, Le32(64)),
       2,
       2,
       {P1, P2, P2, P0}},
      {"8 bits, top-down rows (negative height)",
       File(InfoHeader(2, -2, 8, 0, 3) + kTable6.substr(0, 12), Bytes({2, 0, 0, 0, 1, 2, 0, 0})),
       2,
       2,
       {P2, P0, P1, P2}},
      {"16 bits without masks are 5-5-5, top bit ignored",
       File(InfoHeader(2, 1, 16), Le16(0xFFFF) + Le16(0x8000 | (16 << 10) | (1 << 5) | 31)),
       2,
       1,
       {{255, 255, 255, 0}, {255, 8, 132, 0}}},
      {"16 bits 5-6-5 with masks after a 40-byte header",
       File(InfoHeader(2, 1, 16, 3) + Le32(0xF800) + Le32(0x07E0) + Le32(0x001F),
            Le16(0xF800) + Le16(32 << 5)),
       2,
       1,
       {{0, 0, 255, 0}, {0, 130, 0, 0}}},
      {"16 bits 4-4-4-4 in a V4 header: the alpha mask gives the transparency byte",
       File(InfoHeader(1, 1, 16, 3, 0, 108, {0x0F00, 0x00F0, 0x000F, 0xF000}), Le16(0x1123)),
       1,
       1,
       {{51, 34, 17, 238}}},
      {"16 bits 5-5-5-1 in a 56-byte header: alpha bit set is opaque, clear is transparent",
       File(InfoHeader(2, 1, 16, 3, 0, 56, {0x7C00, 0x03E0, 0x001F, 0x8000}),
            Le16(0x8000 | (31 << 10)) + Le16(31)),
       2,
       1,
       {{0, 0, 255, 0}, {255, 0, 0, 255}}},
      {"16 bits with an alpha mask but no bit fields: 5-5-5, opaque",
       File(InfoHeader(1, 1, 16, 0, 0, 124, {0x7C00, 0x03E0, 0x001F, 0x8000}), Le16(31)),
       1,
       1,
       {{255, 0, 0, 0}}},
      {"24 bits, 1 wide, rows padded to 4 bytes",
       File(InfoHeader(1, 2, 24), Bytes({1, 2, 3, 0, 4, 5, 6, 0})),
       1,
       2,
       {{4, 5, 6, 0}, {1, 2, 3, 0}}},
      {"24 bits, the last row's padding missing",
       File(InfoHeader(1, 2, 24), Bytes({1, 2, 3, 0, 4, 5, 6})),
       1,
       2,
       {{4, 5, 6, 0}, {1, 2, 3, 0}}},
      {"32 bits without masks keep the fourth byte as transparency",
       File(InfoHeader(2, 1, 32), Bytes({1, 2, 3, 4, 5, 6, 7, 255})),
       2,
       1,
       {{1, 2, 3, 4}, {5, 6, 7, 255}}},
      {"32 bits with swapped masks in a V5 header: colours and alpha by mask",
       File(InfoHeader(1, 1, 32, 3, 0, 124, {0xFF, 0xFF00, 0xFF0000, 0xFF000000}),
            Bytes({10, 20, 30, 40})),
       1,
       1,
       {{30, 20, 10, 215}}},
      {"32 bits with the usual masks and alpha in a V5 header",
       File(InfoHeader(3, 1, 32, 3, 0, 124, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}),
            Bytes({1, 2, 3, 255, 4, 5, 6, 0, 7, 8, 9, 200})),
       3,
       1,
       {{1, 2, 3, 0}, {4, 5, 6, 255}, {7, 8, 9, 55}}},
      {"32 bits 10-10-10-2 in a V4 header: long fields cut, short alpha widened",
       File(InfoHeader(2, 1, 32, 3, 0, 108, {0x3FF00000, 0x000FFC00, 0x000003FF, 0xC0000000}),
            Le32(0x40000000 | 0x3FF80000) + Le32(0x80000000 | 0x3FF)),
       2,
       1,
       {{0, 128, 255, 170}, {255, 0, 0, 85}}},
      {"32 bits with alpha bit fields after a 40-byte header",
       File(InfoHeader(1, 1, 32, 6) + Le32(0xFF00) + Le32(0xFF0000) + Le32(0xFF000000) + Le32(0xFF),
            Bytes({10, 20, 30, 40})),
       1,
       1,
       {{40, 30, 20, 245}}},
      {"32 bits, three masks after a 40-byte header: no alpha mask, opaque",
       File(InfoHeader(1, 1, 32, 3) + Le32(0xFF0000) + Le32(0xFF00) + Le32(0xFF),
            Bytes({1, 2, 3, 4})),
       1,
       1,
       {{1, 2, 3, 0}}},
      {"32 bits with an alpha mask but no bit fields keep the fourth byte as transparency",
       File(InfoHeader(1, 1, 32, 0, 0, 124, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}),
            Bytes({1, 2, 3, 4})),
       1,
       1,
       {{1, 2, 3, 4}}},
      {"32 bits 10-10-10 in a 52-byte header",
       File(InfoHeader(1, 1, 32, 3, 0, 52, {0x3FF00000, 0x000FFC00, 0x000003FF}), Le32(0x3FF80000)),
       1,
       1,
       {{0, 128, 255, 0}}},
      {"RLE8: clipped run, line end, literal run, delta, bitmap end",
       File(InfoHeader(4, 3, 8, 1, 4) + kTable6.substr(0, 16),
            Bytes({6, 1, 0, 0, 0, 3, 2, 3, 1, 0, 0, 2, 0, 1, 1, 2, 0, 1})),
       4,
       3,
       {P0, P0, P0, P2, P2, P3, P1, P0, P1, P1, P1, P1}},
      {"RLE4: alternating run, odd literal run, no end mark",
       File(InfoHeader(5, 2, 4, 2, 6) + kTable6, Bytes({5, 0x12, 0, 0, 0, 3, 0x34, 0x50})),
       5,
       2,
       {P3, P4, P5, P0, P0, P1, P2, P1, P2, P1}},
      {"zero width gives an empty bitmap", File(InfoHeader(0, 3, 24), ""), 0, 3, {}},
  };
}

TEST(BmpReadTest, ReadsEveryVariant) {
  for (const ReadCase& c : ReadCases()) {
    // Names the case in a failure message, since all cases share the same expectations.
    SCOPED_TRACE(c.name);
    const TABitmap bitmap = ReadBmp(c.file);
    EXPECT_EQ(bitmap.Width(), c.width);
    EXPECT_EQ(bitmap.Height(), c.height);
    // The zero-width case has height 3 but no pixels, so only its size is compared.
    if (bitmap.HasPixels()) {
      EXPECT_TRUE(SamePixels(PixelsOf(bitmap), c.pixels));
    }
  }
}

TEST(BmpReadTest, ReadsADibFromSeparateHeaderAndPixelBlocks) {
  // A DIB has no file header and so no pixel offset: the pixels start at the beginning of the
  // second block. The negative height makes the first stored row the top one.
  const TABitmap topDown =
      ReadDib(InfoHeader(2, -2, 8, 0, 3) + kTable6.substr(0, 12), Bytes({2, 0, 0, 0, 1, 2, 0, 0}));
  EXPECT_TRUE(SamePixels(PixelsOf(topDown), (std::vector<Pixel>{P2, P0, P1, P2})));

  // The three masks belong to the header block. A row of one 16-bit pixel is padded to 4 bytes,
  // which is why a zero follows each value. Rows are stored bottom-up, so 0x001F, blue, ends up
  // below 0xF800, red.
  const TABitmap fields =
      ReadDib(InfoHeader(1, 2, 16, 3) + Le32(0xF800) + Le32(0x07E0) + Le32(0x001F),
              Le16(0x001F) + Le16(0) + Le16(0xF800) + Le16(0));
  EXPECT_TRUE(SamePixels(PixelsOf(fields), (std::vector<Pixel>{{0, 0, 255, 0}, {255, 0, 0, 0}})));

  // A declared table that runs on into the pixel block is cut where the pixels begin, as in
  // a whole file: the indices past it read black.
  const std::string header = InfoHeader(2, 1, 8, 0, 4) + kTable6.substr(0, 8);
  // The row needs only the first 4 bytes. The other 4 make up the 8 bytes that the declared table
  // of four entries lacks in the header block, so the table ends exactly where the data ends and
  // is still accepted. With the 4-byte block further down, it would reach past the end.
  const std::string pixels = Bytes({1, 3, 0, 0, 0, 0, 0, 0});
  const TABitmap cut = ReadDib(header, pixels);
  EXPECT_TRUE(SamePixels(PixelsOf(cut), (std::vector<Pixel>{P1, {0, 0, 0, 0}})));
  // Joined into one file, the same two blocks must decode to the same pixels, which ties ReadDib's
  // treatment of a short table to ReadBmp's.
  EXPECT_TRUE(SamePixels(PixelsOf(ReadBmp(File(header, pixels))), PixelsOf(cut)));

  // A table that runs past the pixel block too is refused.
  EXPECT_THROW(ReadDib(InfoHeader(1, 1, 8, 0, 4) + kTable6.substr(0, 8), Bytes({0, 0, 0, 0})),
               ImageError);
}

// A faulty file with the words its error must contain. Only a part of the message is given, so the
// rest of the wording can change without touching the table.
struct BadCase {
  const char* name;
  std::string file;
  const char* problem;  // part of the message
};

// Overwrites the four bytes at offset 10 of the file header, where a BMP keeps the position of its
// pixel data. The file must be at least 10 bytes long, or replace throws std::out_of_range.
std::string WithOffset(std::string file, uint32_t offset) {
  return file.replace(10, 4, Le32(offset));
}

// The expected texts also fix how the header is judged. The JPEG and PNG cases have bit count 0,
// yet the message must name the compression, so that is looked at before the bit count is refused.
// The same compression number means different things by header size: 3 is bit fields under 40
// bytes but Huffman under 64, and 4 is JPEG or RLE24. A height of INT32_MIN must be reported as
// 2147483648, which does not fit in 32 signed bits, so the sign has to be dropped in a wider type.
std::vector<BadCase> BadCases() {
  // A sound 2 x 2 file that several cases damage in one place. A row is 6 bytes padded to 8, so 16
  // bytes in all; the reader needs just 14, because the last row's padding may be missing, and so
  // the short case supplies 13.
  const std::string rgb2x2 = File(InfoHeader(2, 2, 24), std::string(16, '\0'));
  return {
      {"no signature", "XM" + rgb2x2.substr(2), "does not begin with \"BM\""},
      {"file header alone", rgb2x2.substr(0, 16), "cut short"},
      {"unknown header size", File(Le32(20) + std::string(16, '\0'), ""), "header size 20"},
      {"header cut short", File(InfoHeader(2, 2, 24).substr(0, 30), ""), "header is cut short"},
      {"pixel offset past the end", WithOffset(rgb2x2, 9999), "past the end of the file"},
      {"pixel offset inside the header", WithOffset(rgb2x2, 30), "starts inside the header"},
      {"pixel data cut short", File(InfoHeader(2, 2, 24), std::string(13, '\0')),
       "pixel data is cut short (13 of 14 bytes)"},
      {"colour table past the end of the file", File(InfoHeader(1, 1, 8) + kTable6, Bytes({0})),
       "colour table of 256 entries runs past the end"},
      {"more colours than the bit count allows", File(InfoHeader(1, 1, 4, 0, 17) + kTable6, "    "),
       "claims 17 colours"},
      {"no room for a core colour table", File(CoreHeader(1, 1, 8), "    "),
       "colour table is missing"},
      {"2 bits a pixel", File(InfoHeader(1, 1, 2), "    "), "bit count 2 is not supported"},
      {"JPEG inside", File(InfoHeader(1, 1, 0, 4), "    "), "JPEG compression is not supported"},
      {"PNG inside", File(InfoHeader(1, 1, 0, 5), "    "), "PNG compression is not supported"},
      {"unknown compression", File(InfoHeader(1, 1, 24, 7), "    "), "compression type 7"},
      {"OS/2 2.x Huffman", File(InfoHeader(8, 1, 1, 3, 2, 64) + kTable6.substr(0, 8), "    "),
       "Huffman 1D compression is not supported"},
      {"OS/2 2.x RLE24", File(InfoHeader(1, 1, 24, 4, 0, 64), "    "),
       "RLE24 compression is not supported"},
      {"OS/2 2.x alpha bit fields", File(InfoHeader(1, 1, 32, 6, 0, 64), "    "),
       "compression type 6"},
      {"RLE8 at 4 bits", File(InfoHeader(1, 1, 4, 1) + kTable6, "    "),
       "RLE8 compression needs 8"},
      {"RLE4 at 8 bits", File(InfoHeader(1, 1, 8, 2) + kTable6, "    "),
       "RLE4 compression needs 4"},
      {"bit fields at 24 bits", File(InfoHeader(1, 1, 24, 3) + std::string(12, '\0'), "    "),
       "bit fields need 16 or 32"},
      {"bit-field masks cut short", File(InfoHeader(1, 1, 16, 3) + Le32(0xF800), ""),
       "masks are cut short"},
      {"mask with a gap",
       File(InfoHeader(1, 1, 16, 3) + Le32(0xF00F) + Le32(0xF0) + Le32(0), "    "),
       "red mask is not one run of bits"},
      {"alpha mask with a gap",
       File(InfoHeader(1, 1, 32, 6) + Le32(0xFF0000) + Le32(0xFF00) + Le32(0xFF) + Le32(0x0F000F00),
            "    "),
       "alpha mask is not one run of bits"},
      {"alpha mask wider than the pixel",
       File(InfoHeader(1, 1, 16, 3, 0, 124, {0xF800, 0x07E0, 0x001F, 0xFF000000}), "    "),
       "alpha mask has bits outside a 16-bit pixel"},
      {"mask wider than the pixel",
       File(InfoHeader(1, 1, 16, 3) + Le32(0xF800) + Le32(0x1F0000) + Le32(0x1F), "    "),
       "green mask has bits outside a 16-bit pixel"},
      {"negative width", File(InfoHeader(-3, 1, 24), "    "), "width -3 is negative"},
      {"too wide", File(InfoHeader(40000, 1, 24), "    "), "40000 x 1 is too large"},
      {"too many pixels", File(InfoHeader(20000, -20000, 24), "    "),
       "20000 x 20000 is too large"},
      {"too tall for the smallest height", File(InfoHeader(1, INT32_MIN, 24), "    "),
       "1 x 2147483648 is too large"},
      {"top-down RLE", File(InfoHeader(1, -1, 8, 1) + kTable6, Bytes({1, 0, 0, 1})),
       "cannot be stored top-down"},
      {"RLE data shorter than its stated size",
       File(InfoHeader(1, 1, 8, 1, 2, 40, {}, 100) + kTable6.substr(0, 8), Bytes({1, 0, 0, 1})),
       "pixel data is cut short (4 of 100 bytes)"},
      {"RLE ends inside a command",
       File(InfoHeader(2, 2, 8, 1, 2) + kTable6.substr(0, 8), Bytes({1})), "ends inside a command"},
      {"RLE ends inside a literal run",
       File(InfoHeader(8, 1, 8, 1, 2) + kTable6.substr(0, 8), Bytes({0, 5, 1, 0})),
       "ends inside a literal run"},
      {"RLE ends inside a delta move",
       File(InfoHeader(8, 2, 8, 1, 2) + kTable6.substr(0, 8), Bytes({0, 2, 1})),
       "ends inside a delta move"},
  };
}

// Matching the text and not just the exception type makes sure that a file is refused for its
// intended fault and not for another one met earlier.
TEST(BmpReadTest, RefusesBadFilesNamingTheProblem) {
  for (const BadCase& c : BadCases()) {
    SCOPED_TRACE(c.name);
    try {
      ReadBmp(c.file);
      // Reached only when ReadBmp returns. The failure is not fatal, so the remaining cases still
      // run.
      ADD_FAILURE() << "no error";
    } catch (const ImageError& e) {
      EXPECT_NE(std::string(e.what()).find(c.problem), std::string::npos) << e.what();
    }
  }
}

// Every prefix of a valid file and every byte set to a few values either reads or raises
// ImageError: no crash, no read past the data (the sanitizer build watches that).
TEST(BmpReadTest, DamagedFilesReadOrFailCleanly) {
  // There is no expectation on the result, because some damaged files remain readable, such as one
  // that loses only its last row's padding. An exception of another type is not caught here and
  // fails the test.
  for (const ReadCase& c : ReadCases()) {
    SCOPED_TRACE(c.name);
    // Starts with the empty string and stops one byte before the full length, as ReadsEveryVariant
    // already covers the whole file.
    for (size_t length = 0; length < c.file.size(); ++length) {
      try {
        ReadBmp(c.file.substr(0, length));
      } catch (const ImageError&) {
      }
    }
    for (size_t i = 0; i < c.file.size(); ++i) {
      // In the highest byte of a little-endian field, 0x7F gives a huge positive number and 0x80
      // or 0xFF a negative one if the field is signed; 0x00 and 0x01 try small counts and the RLE
      // escape codes.
      for (int value : {0x00, 0x01, 0x7F, 0x80, 0xFF}) {
        // A fresh copy each time, so exactly one byte is overwritten and the damage does not pile
        // up.
        std::string damaged = c.file;
        damaged[i] = static_cast<char>(value);
        try {
          ReadBmp(damaged);
        } catch (const ImageError&) {
        }
      }
    }
  }
}

}  // namespace
