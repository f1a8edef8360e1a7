// Other programs read what our writer produces as the same pixels. Each test is skipped where
// its program is not installed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "imaging/PngEncode.h"
#include "imaging/PngFile.h"
#include "tests/support/PngChunks.h"
#include "tests/support/SkipOrFail.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestBitmaps.h"

namespace {

// Opaque and transparent areas, alpha 200 (transparency byte 55), gradients and flat runs.
TABitmap SkinPiece() {
  TABitmap bitmap(37, 23);
  for (int32_t y = 0; y < bitmap.Height(); ++y) {
    uint8_t* p = bitmap.ScanLine(y);
    for (int32_t x = 0; x < bitmap.Width(); ++x, p += 4) {
      const bool border = x == 0 || y == 0 || x == bitmap.Width() - 1 || y == bitmap.Height() - 1;
      p[0] = border ? 20 : static_cast<uint8_t>(100 + x * 4);
      p[1] = border ? 30 : static_cast<uint8_t>(y * 11);
      p[2] = border ? 40 : 180;
      p[3] = x < 5 ? 255 : (y < 4 ? 55 : 0);
    }
  }
  return bitmap;
}

// A skin piece, and an image over the large-image threshold, whose stream is made of bands
// compressed apart.
class PngReadByOthers : public testing::Test {
 protected:
  // Writes each image as ours.png (and with the best effort as best.png), has command (given the
  // PNG's and the output's paths) decode it to RGBA bytes, and compares them with the image's.
  void ExpectSamePixels(
      const std::function<std::string(const std::string&, const std::string&)>& command) {
    for (const TABitmap& bitmap : {SkinPiece(), VariedBitmap(1100, 1025)}) {
      SCOPED_TRACE(testing::Message() << bitmap.Width() << " x " << bitmap.Height());
      dir_.Write("ours.png", WritePng(bitmap));
      dir_.Write("best.png", EncodePng(bitmap, PngEffort::Best).File());
      for (const char* file : {"ours.png", "best.png"}) {
        const std::string line = command(dir_ / file, dir_ / "decoded.rgba");
        ASSERT_EQ(std::system(line.c_str()), 0) << line;
        const std::string decoded = dir_.Read("decoded.rgba");
        EXPECT_TRUE(std::vector<uint8_t>(decoded.begin(), decoded.end()) == BitmapToRgba(bitmap))
            << file;
      }
    }
  }

  TempDir dir_;
};

TEST_F(PngReadByOthers, Pillow) {
  const std::string python = QUORVANE_PILLOW_PYTHON;
  QUORVANE_NEED_PROGRAM(!python.empty(), "Python 3 with Pillow");
  ExpectSamePixels([&](const std::string& png, const std::string& rgba) {
    return python +
           " -c \"import sys; from PIL import Image; im = Image.open(sys.argv[1]); "
           "assert im.mode == 'RGBA', im.mode; "
           "open(sys.argv[2], 'wb').write(im.tobytes())\" " +
           png + " " + rgba;
  });
}

TEST_F(PngReadByOthers, ImageMagick) {
  const std::string convert = QUORVANE_CONVERT;
  QUORVANE_NEED_PROGRAM(!convert.empty(), "ImageMagick's convert");
  ExpectSamePixels([&](const std::string& png, const std::string& rgba) {
    return convert + " " + png + " -depth 8 rgba:" + rgba;
  });
}

}  // namespace
