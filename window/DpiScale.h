#pragma once

// The windows' layout gives pixels at 96 dots per inch; at another DPI a face scales them by
// DPI/96. A length is rounded to the nearest pixel, a half away from zero (as the system's
// MulDiv rounds). The places and fonts of the layout scale through these (WindowLayout.h).

inline constexpr int kDesignDpi = 96;

// value * dpi / 96, rounded to the nearest pixel, a half away from zero.
constexpr int ScaleToDpi(int value, int dpi) {
  const long long product = static_cast<long long>(value) * dpi;
  const long long half = kDesignDpi / 2;
  return static_cast<int>(product >= 0 ? (product + half) / kDesignDpi
                                       : -((-product + half) / kDesignDpi));
}

// A length in pixels at dpi, back at 96 DPI (what the settings keep), rounded alike.
constexpr int UnscaleFromDpi(int value, int dpi) {
  const long long product = static_cast<long long>(value) * kDesignDpi;
  const long long half = dpi / 2;
  return static_cast<int>(product >= 0 ? (product + half) / dpi : -((-product + half) / dpi));
}
