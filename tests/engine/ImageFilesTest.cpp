#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "engine/AppMain.h"
#include "engine/AppUtils.h"
#include "imaging/BmpFile.h"
#include "imaging/Errors.h"
#include "imaging/PngFile.h"
#include "tests/support/PngChunks.h"
#include "tests/support/TempDir.h"

namespace {

// Opaque, transparent and half-transparent pixels in distinct colours.
TABitmap SampleImage() {
  TABitmap bitmap(5, 3);
  const uint8_t transparencies[] = {0, 255, 55};
  for (int32_t y = 0; y < 3; ++y) {
    uint8_t* p = bitmap.ScanLine(y);
    for (int32_t x = 0; x < 5; ++x, p += 4) {
      p[0] = static_cast<uint8_t>(10 + x * 40);
      p[1] = static_cast<uint8_t>(20 + y * 70);
      p[2] = static_cast<uint8_t>(200 - x * 30);
      p[3] = transparencies[(x + y) % 3];
    }
  }
  return bitmap;
}

// The bitmap with every transparency byte 0, as a file without alpha holds it.
TABitmap Opaque(TABitmap bitmap) {
  for (int32_t y = 0; y < bitmap.Height(); ++y) {
    for (int32_t x = 0; x < bitmap.Width(); ++x)
      bitmap.ScanLine(y)[x * 4 + 3] = 0;
  }
  return bitmap;
}

std::string Fixture(const std::string& name) {
  std::ifstream in(std::string(QUORVANE_FIXTURES_DIR) + "/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ImageFilesTest : public testing::Test {
 protected:
  void SetUp() override {
    SetDebugTarget([this](std::string_view text) { debug_.emplace_back(text); });
  }
  void TearDown() override { ClearDebugTarget(); }

  // A bitmap and pixel format that no read gives, to see whether a call changed them.
  static TABitmap Untouched() {
    TABitmap bitmap(2, 1);
    bitmap.FillRect({0, 0, 2, 1}, 0x123456);
    return bitmap;
  }
  static constexpr PixelFormat kUntouchedFormat = 3;

  TempDir dir_;
  AppState state_;
  std::vector<std::string> debug_;
};

TEST(ImageFileExtension, IsTheLastDotOfTheNamePartInLowerCase) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"skin.png", ".png"},
      {"C:\\skins\\Button.PNG", ".png"},
      {"a.Png", ".png"},
      {"archive.tar.BMP", ".bmp"},
      {"noext", ""},
      {"C:\\dir.v2\\noext", ""},
      {"/dir.v2/noext", ""},
      {"trailing.", "."},
      {".hidden", ".hidden"},
      {"", ""},
      // "\x95\x5C" is one Shift_JIS character whose second byte is "\".
      {"C:\\a.bmp\x95\x5C", ".bmp\x95\x5C"},
      {"\x95\x5C.png", ".png"},
      // The second byte "A" of a double-byte character keeps its case.
      {"file.\x83\x41", ".\x83\x41"},
  };
  for (const auto& [name, extension] : cases)
    EXPECT_EQ(ImageFileExtension(name), extension) << name;
}

enum class Outcome { Loaded, NotAccepted, DecodeError };

TEST_F(ImageFilesTest, LoadPicksTheReaderByExtensionOnly) {
  const TABitmap image = SampleImage();
  const std::string png = WritePng(image);
  const std::string bmp32 = WriteBmp(image, 7);
  const std::string bmp24 = WriteBmp(image, 6);
  const std::string bmp8 = WriteBmp(Opaque(image), 3);
  const std::string garbage = "not an image at all";
  struct Case {
    std::string name;
    std::string content;
    Outcome outcome;
    TABitmap expected = {};
  };
  const std::vector<Case> cases = {
      {"a.png", png, Outcome::Loaded, image},
      {"b.PNG", png, Outcome::Loaded, image},
      {"c.Png", png, Outcome::Loaded, image},
      {"d.bmp", bmp32, Outcome::Loaded, image},
      {"e.BMP", bmp24, Outcome::Loaded, Opaque(image)},
      {"f.bmp", bmp8, Outcome::Loaded, ReadBmp(bmp8)},
      {"pal.png", Fixture("png/pal8.png"), Outcome::Loaded, ReadPng(Fixture("png/pal8.png"))},
      // Every other extension belongs to the decoder plug-ins.
      {"g.jpeg", png, Outcome::NotAccepted},
      {"noext", png, Outcome::NotAccepted},
      {"h.png.txt", png, Outcome::NotAccepted},
      {"dir.png\\noext", png, Outcome::NotAccepted},
      {"i.jpeg", garbage, Outcome::NotAccepted},
      // The extension, not the content, picks the reader.
      {"j.png", garbage, Outcome::DecodeError},
      {"k.bmp", garbage, Outcome::DecodeError},
      {"l.bmp", png, Outcome::DecodeError},
      {"m.png", bmp32, Outcome::DecodeError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string relative = c.name;
    std::replace(relative.begin(), relative.end(), '\\', '/');
    dir_.Write(relative, c.content);
    const std::string path = (dir_ / "") + c.name;
    TABitmap bitmap = Untouched();
    PixelFormat pixelFormat = kUntouchedFormat;
    debug_.clear();
    switch (c.outcome) {
      case Outcome::Loaded:
        ASSERT_TRUE(LoadImageFile(state_, path, bitmap, pixelFormat));
        EXPECT_EQ(pixelFormat, 7);
        EXPECT_EQ(bitmap, c.expected);
        break;
      case Outcome::NotAccepted:
        EXPECT_FALSE(LoadImageFile(state_, path, bitmap, pixelFormat));
        EXPECT_EQ(pixelFormat, kUntouchedFormat);
        EXPECT_EQ(bitmap, Untouched());
        EXPECT_TRUE(debug_.empty()) << debug_.front();
        break;
      case Outcome::DecodeError:
        try {
          LoadImageFile(state_, path, bitmap, pixelFormat);
          ADD_FAILURE() << "no error";
        } catch (const ImageError& error) {
          EXPECT_NE(std::string(error.what()).find(path), std::string::npos) << error.what();
        }
        EXPECT_EQ(pixelFormat, kUntouchedFormat);
        EXPECT_EQ(bitmap, Untouched());
        break;
    }
  }
}

TEST_F(ImageFilesTest, LoadOfAMissingFileSaysNotFoundAndChangesNothing) {
  std::filesystem::create_directory(dir_.Path() / "folder.png");
  for (const std::string& path :
       {dir_ / "missing.png", dir_ / "missing.bmp", dir_ / "missing", dir_ / "folder.png"}) {
    SCOPED_TRACE(path);
    TABitmap bitmap = Untouched();
    PixelFormat pixelFormat = kUntouchedFormat;
    debug_.clear();
    EXPECT_FALSE(LoadImageFile(state_, path, bitmap, pixelFormat));
    EXPECT_EQ(bitmap, Untouched());
    EXPECT_EQ(pixelFormat, kUntouchedFormat);
    EXPECT_EQ(debug_, std::vector<std::string>{"Not found " + path});
  }
}

TEST_F(ImageFilesTest, LoadKeepsTheBrushColour) {
  dir_.Write("a.png", WritePng(SampleImage()));
  TABitmap bitmap;
  bitmap.SetBrushColor(0x00FF00);
  PixelFormat pixelFormat = 0;
  ASSERT_TRUE(LoadImageFile(state_, dir_ / "a.png", bitmap, pixelFormat));
  EXPECT_EQ(bitmap.BrushColor(), 0x00FF00);
}

TEST_F(ImageFilesTest, SaveWritesPngOrBmpAndLeavesTheBitmapAlone) {
  const TABitmap image = SampleImage();
  struct Case {
    std::string name;
    PixelFormat pixelFormat;
    TABitmap readBack;
  };
  // PNG ignores the pixel format; a 24-bit BMP drops the transparency bytes, a 32-bit one
  // keeps them.
  const std::vector<Case> cases = {
      {"a.png", 7, image}, {"b.PNG", 1, image}, {"c.bmp", 6, Opaque(image)}, {"d.Bmp", 7, image}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TABitmap before = image;
    ASSERT_TRUE(SaveImageFile(dir_ / c.name, image, c.pixelFormat));
    EXPECT_EQ(image, before);
    TABitmap bitmap;
    PixelFormat pixelFormat = 0;
    ASSERT_TRUE(LoadImageFile(state_, dir_ / c.name, bitmap, pixelFormat));
    EXPECT_EQ(bitmap, c.readBack);
  }
}

TEST_F(ImageFilesTest, SaveRefusesOtherExtensionsAndWritesNothing) {
  for (const char* name : {"a.jpg", "b.jpeg", "noext", "c.png.bak", "d."}) {
    EXPECT_FALSE(SaveImageFile(dir_ / name, SampleImage(), 7)) << name;
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir_.Path()));
}

TEST_F(ImageFilesTest, SaveReplacesAnExistingFile) {
  dir_.Write("a.png", "old content");
  ASSERT_TRUE(SaveImageFile(dir_ / "a.png", SampleImage(), 7));
  EXPECT_EQ(ReadPng(dir_.Read("a.png")), SampleImage());
}

TEST_F(ImageFilesTest, SaveFailuresThrowAndLeaveNoFile) {
  EXPECT_THROW(SaveImageFile(dir_ / "missing/a.png", SampleImage(), 7), FileCreateError);
  try {
    SaveImageFile(dir_ / "empty.png", TABitmap(), 7);
    ADD_FAILURE() << "no error";
  } catch (const ImageError& error) {
    EXPECT_NE(std::string(error.what()).find(dir_ / "empty.png"), std::string::npos);
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir_.Path()));
}

TEST_F(ImageFilesTest, PngAlphaSurvivesReadingAndWritingAgain) {
  // Made by another program; its alphas include 255, 0 and 200.
  dir_.Write("in.png", Fixture("png/rgba8.png"));
  TABitmap bitmap;
  PixelFormat pixelFormat = 0;
  ASSERT_TRUE(LoadImageFile(state_, dir_ / "in.png", bitmap, pixelFormat));
  ASSERT_TRUE(SaveImageFile(dir_ / "out.png", bitmap, pixelFormat));
  int32_t width = 0, height = 0;
  const std::vector<uint8_t> rgba = DecodeRgba8(dir_.Read("out.png"), width, height);
  const std::string expected = Fixture("png/rgba8.rgba");
  EXPECT_EQ(rgba, std::vector<uint8_t>(expected.begin(), expected.end()));
}

TEST_F(ImageFilesTest, LoadTemplateReadsIntoWorkBitmapAndRedrawsTheThumbnail) {
  dir_.Write("template.png", WritePng(SampleImage()));
  int thumbnails = 0;
  state_.ShowThumbnail = [&] {
    ++thumbnails;
    EXPECT_EQ(state_.WorkBitmap, SampleImage()) << "thumbnail drawn before the image was read";
  };
  EXPECT_TRUE(LoadTemplate(state_, dir_ / "template.png"));
  EXPECT_EQ(thumbnails, 1);
  EXPECT_EQ(state_.WorkBitmap, SampleImage());
  EXPECT_EQ(debug_, std::vector<std::string>{"Load Template Image..."});
}

TEST_F(ImageFilesTest, LoadTemplateThatCannotBeReadKeepsTheOldTemplate) {
  dir_.Write("other.tga", "plug-in food");
  dir_.Write("damaged.png", "damaged");
  state_.WorkBitmap = Untouched();
  int thumbnails = 0;
  state_.ShowThumbnail = [&] { ++thumbnails; };

  EXPECT_FALSE(LoadTemplate(state_, dir_ / "missing.png"));
  EXPECT_EQ(debug_, (std::vector<std::string>{"Load Template Image...",
                                              "Not found " + dir_ / "missing.png"}));
  EXPECT_FALSE(LoadTemplate(state_, dir_ / "other.tga"));
  EXPECT_THROW(LoadTemplate(state_, dir_ / "damaged.png"), ImageError);

  EXPECT_EQ(thumbnails, 0);
  EXPECT_EQ(state_.WorkBitmap, Untouched());
}

TEST_F(ImageFilesTest, LoadTemplateWithoutAThumbnailCallback) {
  dir_.Write("template.png", WritePng(SampleImage()));
  LoadTemplate(state_, dir_ / "template.png");
  EXPECT_EQ(state_.WorkBitmap, SampleImage());
}

TEST(PixelFormatChoice, FromItemIndexAndItemText) {
  const std::vector<std::tuple<int, std::string, PixelFormat>> items = {
      {0, "auto", 8}, {1, "32bit", 7}, {2, "24bit", 6}, {3, "16bit", 5},
      {4, "8bit", 3}, {5, "4bit", 2},  {6, "1bit", 1}};
  for (const auto& [index, text, choice] : items) {
    EXPECT_EQ(PixelFormatChoice(index), choice) << index;
    EXPECT_EQ(PixelFormatChoice(text), choice) << text;
  }
  EXPECT_EQ(PixelFormatChoice(std::string_view("AUTO")), pfAuto);
  EXPECT_EQ(PixelFormatChoice(std::string_view("8Bit")), 3);
  for (int index : {-1, 7, 100})
    EXPECT_EQ(PixelFormatChoice(index), std::nullopt) << index;
  for (const char* text : {"", "auto ", " 8bit", "8", "64bit", "15bit", "8bits"})
    EXPECT_EQ(PixelFormatChoice(std::string_view(text)), std::nullopt) << text;
}

}  // namespace
