#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A large image's rows are filtered and deflated in bands, each on its own and on any thread,
// and the bands' streams joined into one (DeflateJoin.h). Where the bands begin depends on the
// image's size alone, never on the number of threads, so the file is the same on every machine.

// Bands hold at least this many bytes of scanlines, but for the last: few enough restarts that
// they cost next to nothing (0.02% on the bench templates against one stream), and enough bands
// on a 4096 x 4096 template to keep every core busy to the end.
inline constexpr size_t kPngBandBytes = size_t{4} << 20;

struct PngBand {
  int32_t firstRow = 0;
  int32_t endRow = 0;
};

// The bands of an image of rows rows of scanlineBytes each (filter-type byte included), in
// order, covering them all; bands of at least bandBytes.
std::vector<PngBand> PlanPngBands(size_t scanlineBytes, int32_t rows,
                                  size_t bandBytes = kPngBandBytes);
