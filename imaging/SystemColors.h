#pragma once

#include <cstdint>

// A colour value: red in bits 0-7, green in 8-15, blue in 16-23. A negative value names a
// system colour by its low byte.
using TColor = int32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;

struct SplitColorBytes {
  uint8_t Blue = 0;
  uint8_t Green = 0;
  uint8_t Red = 0;
  friend bool operator==(const SplitColorBytes&, const SplitColorBytes&) = default;
};

// Replaces a system colour by its RGB value (the classic Windows defaults; unknown numbers give
// black); other values pass unchanged with bits 24-31 cleared.
TColor ResolveColor(TColor color);

SplitColorBytes SplitColor(TColor color);
