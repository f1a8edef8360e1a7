#pragma once

#include <cstdint>
#include <string>

#include "imaging/ABitmap.h"

// What the window tests of both kinds share: the logic's over recording faces and the Qt face's.

// テンプレ.bmp in Shift_JIS.
inline const std::string kJapaneseName = "\x83\x65\x83\x93\x83\x76\x83\x8C.bmp";

// A bitmap whose every pixel has its own colour (red = x, green = y, blue = 7) and the
// transparency byte 255 (fully transparent), which the preview must ignore.
inline TABitmap CodedBitmap(int width, int height) {
  TABitmap bitmap(width, height);
  for (int y = 0; y < height; ++y) {
    uint8_t* row = bitmap.ScanLine(y);
    for (int x = 0; x < width; ++x) {
      row[x * 4 + 0] = 7;
      row[x * 4 + 1] = static_cast<uint8_t>(y);
      row[x * 4 + 2] = static_cast<uint8_t>(x);
      row[x * 4 + 3] = 255;
    }
  }
  return bitmap;
}

// A template of 8 x 4 opaque pixels, each of its own colour, and a layout cutting it into two
// files.
inline TABitmap TemplatePicture() {
  TABitmap picture(8, 4);
  for (int32_t y = 0; y < picture.Height(); ++y) {
    for (int32_t x = 0; x < picture.Width(); ++x) {
      uint8_t* pixel = picture.ScanLine(y) + 4 * x;
      pixel[0] = static_cast<uint8_t>(x * 30);
      pixel[1] = static_cast<uint8_t>(y * 60);
      pixel[2] = 200;
      pixel[3] = 0;
    }
  }
  return picture;
}
inline constexpr char kTemplateLayout[] = "left.bmp=0,0,4x4\r\nsub\\right.png=4,0,4x4\r\n";
