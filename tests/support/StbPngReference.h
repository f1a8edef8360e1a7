#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A PNG decoded by stb_image, a reader independent of ours, as RGBA rows top-down: 8 bits a
// sample (16-bit samples cut to their high byte), transparency chunks applied, gamma not.
struct StbPngImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
  std::string error;  // empty when decoded
};

StbPngImage DecodeWithStb(std::string_view fileBytes);
