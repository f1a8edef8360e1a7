/*
 * Tests the fixed-point bilinear stretch of 32-bit bitmaps and the clipping in front of it. The
 * plan tests pin the computed steps, part sizes and sample positions; the pixel tests compare
 * drawn bytes with numbers worked out by hand; the last stretch tests compare both code paths with
 * ReferenceStretch, which follows the same rules one byte at a time. ReferenceStretch calls
 * ClipStretch itself, so a clipping error could be alike on both sides of that comparison;
 * ClipStretch therefore has its own table of cases at the end. Pictures are built from fixed seeds
 * or formulas, so a failure can be repeated.
 */
#include "imaging/ABitmapFilters32.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <sstream>
#include <string>

namespace {

using Pixel = std::array<uint8_t, 4>;

constexpr StretchPath kPaths[] = {StretchPath::Fast, StretchPath::Scalar};

const char* PathName(StretchPath path) {
  return path == StretchPath::Fast ? "fast" : "scalar";
}

// The four bytes in memory order, which the tests below read as blue, green, red and transparency.
// Coordinates are not checked here.
Pixel At(const TABitmap& bitmap, int x, int y) {
  Pixel p;
  std::memcpy(p.data(), bitmap.ScanLine(y) + x * 4, 4);
  return p;
}

void Set(TABitmap& bitmap, int x, int y, Pixel p) {
  std::memcpy(bitmap.ScanLine(y) + x * 4, p.data(), 4);
}

template <typename F>
TABitmap MakeBitmap(int width, int height, F pixelAt) {
  TABitmap bitmap(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      Set(bitmap, x, y, pixelAt(x, y));
  return bitmap;
}

TABitmap Constant(int width, int height, Pixel p) {
  return MakeBitmap(width, height, [p](int, int) { return p; });
}

// The distribution yields int because the standard does not allow uint8_t for it; the braces fix
// the order in which the four numbers are drawn.
TABitmap RandomBitmap(int width, int height, std::mt19937& rng) {
  std::uniform_int_distribution<int> byte(0, 255);
  return MakeBitmap(width, height, [&](int, int) {
    return Pixel{static_cast<uint8_t>(byte(rng)), static_cast<uint8_t>(byte(rng)),
                 static_cast<uint8_t>(byte(rng)), static_cast<uint8_t>(byte(rng))};
  });
}

// What a constant area of value v becomes: scaled by 255/256 twice, the fraction dropped each
// time.
uint8_t Darkened(int v) {
  // The two weights of a blend add up to 255 but the sum is divided by 256. So 255 becomes 65025
  // >> 8 = 254 in the horizontal blend and 64770 >> 8 = 253 in the vertical one.
  return static_cast<uint8_t>(((v * 255 >> 8) * 255) >> 8);
}

// Draws the whole source into the whole destination, as the thumbnail does.
void StretchWhole(const TABitmap& source, TABitmap& dest, StretchPath path) {
  StretchBilinear(dest.Width(), dest.Height(), source, 0, 0, source.Width(), source.Height(), 0, 0,
                  dest, path);
}

// ---- The literal rules, one byte at a time, as an independent check of the fast code. -------

struct Args {
  int32_t destWidth, destHeight;
  double sourceX, sourceY, sourceWidth, sourceHeight, destX, destY;

  std::string Describe() const {
    std::ostringstream s;
    // Seventeen digits are enough to read back the exact double of a failing case.
    s.precision(17);
    s << "dest " << destWidth << "x" << destHeight << " at " << destX << "," << destY << " from "
      << sourceX << "," << sourceY << " " << sourceWidth << "x" << sourceHeight;
    return s.str();
  }
};

// Works in three stages: steps from the rectangles as asked for, clipping, then the blends for
// each byte, across first and down second. The arguments must be finite, as they are turned into
// integers. Nothing is drawn, and dest stays as it was, when a size is not positive or clipping
// leaves nothing.
void ReferenceStretch(const Args& a, const TABitmap& source, TABitmap& dest) {
  if (a.destWidth <= 0 || a.destHeight <= 0 || a.sourceWidth <= 0 || a.sourceHeight <= 0)
    return;
  // Source pixels per destination pixel, scaled by 65535: 1000 into 113 gives 65535000 / 113 =
  // 579955. The steps are taken before clipping, so cutting a rectangle does not change the scale.
  const int64_t stepX = static_cast<int64_t>(a.sourceWidth * 65535 / a.destWidth);
  const int64_t stepY = static_cast<int64_t>(a.sourceHeight * 65535 / a.destHeight);
  const int64_t invX = static_cast<int64_t>(a.destWidth * 65535.0 / a.sourceWidth);
  const int64_t invY = static_cast<int64_t>(a.destHeight * 65535.0 / a.sourceHeight);

  double sx = a.sourceX, sy = a.sourceY, sw = a.sourceWidth, sh = a.sourceHeight;
  double dx = a.destX, dy = a.destY;
  int32_t dw = a.destWidth, dh = a.destHeight;
  if (!ClipStretch(sx, sy, sw, sh, dx, dy, dw, dh, source.Width(), source.Height(), dest.Width(),
                   dest.Height()))
    return;

  // The horizontal start keeps its fraction, the vertical one drops it. Scaling by 65535 but
  // splitting at 65536 puts whole numbers just short: 3 becomes 196605, which is column 2 with
  // weight 255, in effect column 3.
  const int64_t x0 = static_cast<int64_t>(sx * 65535);
  const int64_t sy0 = static_cast<int64_t>(sy);
  const int64_t dx0 = static_cast<int64_t>(dx);
  const int64_t dy0 = static_cast<int64_t>(dy);
  const int64_t sw0 = static_cast<int64_t>(sw);
  const int64_t sh0 = static_cast<int64_t>(sh);

  // Columns in the first part: for 1000 into 113 this is 999 * 7405 >> 16 = 112.
  const int64_t colsA = ((sw0 - 1) * invX) >> 16;
  int64_t rowsA = dh;
  // A source reaching the bitmap's last row gets a bottom part, where the row below would not
  // exist. Dividing by 65535 instead of shifting matters: 2 rows into 10 give 327675 / 65535 = 5,
  // while a shift by 16 would give 4.
  if (source.Height() <= sy0 + sh0)
    rowsA = std::max<int64_t>(((sh0 - 1) * invY) / 65535, 0);

  // A sample outside the bitmap takes the nearest pixel that exists.
  const auto byteAt = [&](int64_t x, int64_t y, int k) -> int64_t {
    x = std::clamp<int64_t>(x, 0, source.Width() - 1);
    y = std::clamp<int64_t>(y, 0, source.Height() - 1);
    return source.ScanLine(static_cast<int32_t>(y))[x * 4 + k];
  };

  for (int64_t r = 0; r < dh; ++r) {
    int64_t fy, upper, lower;
    if (r < rowsA) {
      fy = r * stepY;
      upper = sy0 + (fy >> 16);
      lower = upper + 1;
    } else {
      // Bottom rows start over at the last source row and blend it with the row above. Only the
      // fraction of fy counts here; its whole part is not used to pick rows.
      fy = ((sh0 - 1) << 16) + (r - rowsA) * stepY;
      upper = sy0 + sh0 - 1;
      lower = upper - 1;
    }
    // The top eight bits of the 16-bit fraction: a weight from 0 to 255.
    const int64_t wy = (fy & 0xFFFF) >> 8;
    uint8_t* out = dest.ScanLine(static_cast<int32_t>(dy0 + r));
    // From column colsA on, the position lags one step, so columns colsA - 1 and colsA sample the
    // same place.
    for (int64_t c = 0; c < dw; ++c) {
      // Without a first part (colsA 0) the columns do not step back.
      const int64_t fx = (c < colsA || colsA <= 0) ? x0 + c * stepX : x0 + (c - 1) * stepX;
      const int64_t col = fx >> 16;
      const int64_t wx = (fx & 0xFFFF) >> 8;
      for (int k = 0; k < 4; ++k) {
        // Each blend drops its fraction before the next one uses the result; a single rounding at
        // the end would give other bytes.
        const int64_t top =
            (byteAt(col, upper, k) * (255 - wx) + byteAt(col + 1, upper, k) * wx) >> 8;
        const int64_t bottom =
            (byteAt(col, lower, k) * (255 - wx) + byteAt(col + 1, lower, k) * wx) >> 8;
        out[(dx0 + c) * 4 + k] = static_cast<uint8_t>((top * (255 - wy) + bottom * wy) >> 8);
      }
    }
  }
}

// Reports the first difference only, to keep a bad picture from flooding the output. A return or a
// failed ASSERT leaves just this helper, so a caller that wants to stop must ask HasFailure().
void ExpectSameBytes(const TABitmap& expected, const TABitmap& actual, const std::string& what) {
  ASSERT_EQ(expected.Width(), actual.Width());
  ASSERT_EQ(expected.Height(), actual.Height());
  for (int y = 0; y < expected.Height(); ++y) {
    for (int x = 0; x < expected.Width(); ++x) {
      if (At(expected, x, y) != At(actual, x, y)) {
        ADD_FAILURE() << what << ": first difference at " << x << "," << y;
        return;
      }
    }
  }
}

// ---- The plan ---------------------------------------------------------------------------------

TEST(StretchBilinearTest, PlanOfAThousandSquareIntoTheThumbnailSize) {
  const TABitmap source(1000, 1000);
  const TABitmap dest(113, 113);
  const auto plan = PlanStretchBilinear(113, 113, source, 0, 0, 1000, 1000, 0, 0, dest);
  ASSERT_TRUE(plan.has_value());

  EXPECT_EQ(plan->StepX, 579955);
  EXPECT_EQ(plan->StepY, 579955);
  EXPECT_EQ(plan->InvX, 7405);
  EXPECT_EQ(plan->InvY, 7405);
  EXPECT_EQ(plan->ColsA, 112);  // one column in the second part
  EXPECT_EQ(plan->RowsA, 112);  // one bottom row
  ASSERT_EQ(plan->Columns.size(), 113u);
  ASSERT_EQ(plan->Rows.size(), 113u);

  EXPECT_EQ(plan->Columns[0], (StretchTap{0, 1, 0}));
  // 579955 is 8 * 65536 + 55667, and 55667 >> 8 = 217.
  EXPECT_EQ(plan->Columns[1], (StretchTap{8, 9, 217}));
  // The second part steps back: columns 111 and 112 sample the same place.
  EXPECT_EQ(plan->Columns[111], (StretchTap{982, 983, 72}));
  // The position is 111 * 579955 = 64375005, or column 982 with 18653 left, and 18653 >> 8 = 72.
  EXPECT_EQ(plan->Columns[112], (StretchTap{982, 983, 72}));
  // Rows do not step back: row 111 is still in the main part and equals column 111 because both
  // steps are the same.
  EXPECT_EQ(plan->Rows[111], (StretchTap{982, 983, 72}));
  // The bottom row is the last source row alone.
  EXPECT_EQ(plan->Rows[112], (StretchTap{999, 998, 0}));
}

TEST(StretchBilinearTest, BottomPassOnlyWhenTheSourceReachesTheBitmapsBottom) {
  const TABitmap source(1000, 1000);
  const TABitmap dest(113, 113);
  // The region ends 100 rows above the bottom edge: all rows in the main pass.
  const auto above = PlanStretchBilinear(113, 113, source, 0, 0, 1000, 900, 0, 0, dest);
  ASSERT_TRUE(above.has_value());
  EXPECT_EQ(above->RowsA, 113);
  // A second row below the first marks the main part; bottom rows have it above.
  EXPECT_EQ(above->Rows[112].Second, above->Rows[112].First + 1);

  // 100 + 900 reaches the bitmap's height of 1000, so the plan's last row falls into the bottom
  // part: 899 * 8228 / 65535 = 112.
  const auto atBottom = PlanStretchBilinear(113, 113, source, 0, 100, 1000, 900, 0, 0, dest);
  ASSERT_TRUE(atBottom.has_value());
  EXPECT_LT(atBottom->RowsA, 113);
  EXPECT_EQ(atBottom->Rows[112], (StretchTap{999, 998, 0}));
}

TEST(StretchBilinearTest, BottomRowsLeanOnTheRowAboveTheLast) {
  // 2 rows into 10: rowsA = 5; rows 5.. take row 1, then weigh in row 0 by the carried fraction.
  const TABitmap source(1, 2);
  const TABitmap dest(1, 10);
  const auto plan = PlanStretchBilinear(1, 10, source, 0, 0, 1, 2, 0, 0, dest);
  ASSERT_TRUE(plan.has_value());
  EXPECT_EQ(plan->StepY, 13107);
  EXPECT_EQ(plan->RowsA, 5);
  EXPECT_EQ(plan->Rows[4], (StretchTap{0, 1, 204}));
  EXPECT_EQ(plan->Rows[5], (StretchTap{1, 0, 0}));
  // Row 6 is one step into the bottom part: 13107 >> 8 = 51. Row 9 is four steps in: 52428 >> 8 =
  // 204.
  EXPECT_EQ(plan->Rows[6], (StretchTap{1, 0, 51}));
  EXPECT_EQ(plan->Rows[9], (StretchTap{1, 0, 204}));
}

// ---- Pixels -----------------------------------------------------------------------------------

TEST(StretchBilinearTest, ThumbnailPixelsFollowTheFixedPointWeights) {
  // Blue follows the column, green the row, red is constant, transparency 0.
  const TABitmap source = MakeBitmap(1000, 1000, [](int x, int y) {
    // The cast keeps the low byte, so column 982 holds 982 - 768 = 214 and row 999 holds 231.
    return Pixel{static_cast<uint8_t>(x), static_cast<uint8_t>(y), 128, 0};
  });
  for (StretchPath path : kPaths) {
    SCOPED_TRACE(PathName(path));
    TABitmap dest(113, 113);
    StretchWhole(source, dest, path);
    // Row 112 is row 999 (green 231) alone; columns 982/983 (blue 214/215) at weight 72.
    EXPECT_EQ(At(dest, 112, 112), (Pixel{212, 229, 126, 0}));
    // Blue there is (214 * 183 + 215 * 72) >> 8 = 213, then 213 * 255 >> 8 = 212. Column 111
    // shares its sample position with column 112.
    EXPECT_EQ(At(dest, 111, 112), At(dest, 112, 112));
    // Column 1: columns 8/9 at weight 217; row 0 with row 1 at weight 0.
    // top blue = (8 * 38 + 9 * 217) >> 8 = 8, then 8 * 255 >> 8 = 7.
    EXPECT_EQ(At(dest, 1, 0), (Pixel{7, 0, 126, 0}));
  }
}

TEST(StretchBilinearTest, ConstantAreasComeOutSlightlyDarkerInAllFourBytes) {
  struct Case {
    int sourceWidth, sourceHeight, destWidth, destHeight;
  };
  const Case sizes[] = {{1000, 1000, 113, 113}, {7, 5, 31, 17}, {1, 1, 9, 4},
                        {40, 3, 1, 1},          {2, 2, 2, 2},   {5, 1, 3, 7}};
  for (int v : {255, 128, 1, 0}) {
    const uint8_t b = static_cast<uint8_t>(v);
    for (const Case& s : sizes) {
      const TABitmap source = Constant(s.sourceWidth, s.sourceHeight, {b, b, b, b});
      for (StretchPath path : kPaths) {
        TABitmap dest(s.destWidth, s.destHeight);
        StretchWhole(source, dest, path);
        const Pixel expected{Darkened(v), Darkened(v), Darkened(v), Darkened(v)};
        for (int y = 0; y < dest.Height(); ++y)
          for (int x = 0; x < dest.Width(); ++x)
            ASSERT_EQ(At(dest, x, y), expected)
                << "value " << v << ", " << s.sourceWidth << "x" << s.sourceHeight << " into "
                << s.destWidth << "x" << s.destHeight << ", " << PathName(path) << ", at " << x
                << "," << y;
      }
    }
  }
  // Pins the helper itself to plain numbers, as the expected values above come from it.
  EXPECT_EQ(Darkened(255), 253);
  EXPECT_EQ(Darkened(128), 126);
  EXPECT_EQ(Darkened(1), 0);
}

// Samples that the fixed-point positions would take from outside the source bitmap take the
// nearest existing pixel; without a first column part the columns do not step back.
TEST(StretchBilinearTest, SamplesAtTheEdgesStayInsideTheSource) {
  struct Case {
    const char* what;
    std::vector<uint8_t> sourceRow;  // a one-row source, the value in all four bytes
    int destWidth, destHeight;
    double sourceX, sourceWidth;
    std::vector<uint8_t> expected;  // per destination column, in every row and byte
  };
  // The first case, traced: the step is 65535, so column 1 lies at column 0 with weight 255 and
  // gets 200 * 255 >> 8 = 199, then 198. No first part exists, as 65535 >> 16 is 0; stepping back
  // would repeat the 8. In the last case start 3 falls on column 2 with weight 255, so 40 is read
  // and becomes 39, then 38.
  const Case cases[] = {
      {"same size, two columns", {10, 200}, 2, 1, 0, 2, {8, 198}},
      {"one column into three", {90}, 3, 2, 0, 1, {88, 88, 88}},
      // Weights 0, 51, 102, 153 | 153, 204, 255, then column 1 with its clamped neighbour.
      {"last column's right neighbour",
       {10, 200},
       10,
       3,
       0,
       2,
       {8, 46, 84, 122, 122, 160, 198, 198, 198, 198}},
      {"source rectangle cut at the right edge", {10, 200}, 4, 1, 0, 4, {8, 198, 198, 198}},
      {"one destination column from the middle", {10, 20, 30, 40, 50}, 1, 1, 3, 2, {38}},
  };
  for (const Case& c : cases) {
    const int width = static_cast<int>(c.sourceRow.size());
    const TABitmap source = MakeBitmap(width, 1, [&](int x, int) {
      const uint8_t v = c.sourceRow[x];
      return Pixel{v, v, v, v};
    });
    for (StretchPath path : kPaths) {
      TABitmap dest(c.destWidth, c.destHeight);
      // The source has a single row, so every destination row is in the bottom part and blends row
      // 0 with the clamped row above it: all rows come out alike.
      StretchBilinear(c.destWidth, c.destHeight, source, c.sourceX, 0, c.sourceWidth, 1, 0, 0, dest,
                      path);
      for (int y = 0; y < c.destHeight; ++y) {
        for (int x = 0; x < c.destWidth; ++x) {
          const uint8_t v = c.expected[x];
          EXPECT_EQ(At(dest, x, y), (Pixel{v, v, v, v}))
              << c.what << ", " << PathName(path) << ", at " << x << "," << y;
        }
      }
    }
  }
}

TEST(StretchBilinearTest, OnlyTheClippedDestinationRectangleIsWritten) {
  const Pixel sentinel{1, 2, 3, 4};
  const TABitmap source = Constant(20, 20, {255, 255, 255, 255});
  struct Case {
    int32_t destWidth, destHeight;
    double destX, destY;
    int left, top, right, bottom;  // the pixels expected to change
  };
  // A corner left of or above the bitmap takes its overhang off the size: 6 columns from -3 end
  // before 3, 6 rows from -2 end before 4.
  const Case cases[] = {
      {5, 4, 2, 3, 2, 3, 7, 7},       // inside
      {6, 6, -3, -2, 0, 0, 3, 4},     // over the top-left corner
      {6, 6, 7, 8, 7, 8, 10, 10},     // over the bottom-right corner
      {4, 4, 2.5, 1.75, 2, 1, 6, 5},  // fractional corner, truncated
      {30, 30, -10, -10, 0, 0, 10, 10},
  };
  for (const Case& c : cases) {
    for (StretchPath path : kPaths) {
      TABitmap dest = Constant(10, 10, sentinel);
      StretchBilinear(c.destWidth, c.destHeight, source, 0, 0, 20, 20, c.destX, c.destY, dest,
                      path);
      for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 10; ++x) {
          const bool inside = x >= c.left && x < c.right && y >= c.top && y < c.bottom;
          EXPECT_EQ(At(dest, x, y), (inside ? Pixel{253, 253, 253, 253} : sentinel))
              << "dest " << c.destWidth << "x" << c.destHeight << " at " << c.destX << ","
              << c.destY << ", " << PathName(path) << ", pixel " << x << "," << y;
        }
      }
    }
  }
}

TEST(StretchBilinearTest, BadArgumentsDrawNothing) {
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  constexpr double inf = std::numeric_limits<double>::infinity();
  // NaN makes every ordering comparison false, so a check written as x <= 0 lets it pass, as it
  // does positive infinity. In the last case 5 - 4.5 leaves half a column, which truncates to
  // none.
  const Args cases[] = {
      {0, 5, 0, 0, 8, 8, 0, 0},    {5, -1, 0, 0, 8, 8, 0, 0},
      {5, 5, 0, 0, 0, 8, 0, 0},    {5, 5, 0, 0, 8, -3, 0, 0},
      {5, 5, nan, 0, 8, 8, 0, 0},  {5, 5, 0, 0, nan, 8, 0, 0},
      {5, 5, 0, 0, 8, 8, 0, nan},  {5, 5, inf, 0, 8, 8, 0, 0},
      {5, 5, 0, 0, 8, inf, 0, 0},  {5, 5, 0, 0, 8, 8, -inf, 0},
      {5, 5, 0, 0, 8, 8, 0, inf},  {5, 5, -1, 0, 8, 8, 0, 0},  // source starts left of the bitmap
      {5, 5, 9, 0, 8, 8, 0, 0},                                // source right of the bitmap
      {5, 5, 8, 0, 8, 8, 0, 0},     // source starts at its right edge: no pixel in it
      {5, 5, 0, 8, 8, 8, 0, 0},     // the same at the bottom edge
      {5, 5, 0, 0, 8, 8, 6, 0},     // destination right of the bitmap
      {5, 5, 0, 0, 8, 8, 0, -5},    // destination above it
      {5, 5, 0, 0, 8, 8, -5.5, 0},  // destination ends left of it
      {5, 5, 0, 0, 8, 8, -4.5, 0},  // less than one destination column left
  };
  const TABitmap source = Constant(8, 8, {9, 9, 9, 9});
  const TABitmap blank = Constant(6, 6, {1, 2, 3, 4});
  for (const Args& a : cases) {
    EXPECT_FALSE(PlanStretchBilinear(a.destWidth, a.destHeight, source, a.sourceX, a.sourceY,
                                     a.sourceWidth, a.sourceHeight, a.destX, a.destY, blank))
        << a.Describe();
    for (StretchPath path : kPaths) {
      TABitmap dest = blank;
      StretchBilinear(a.destWidth, a.destHeight, source, a.sourceX, a.sourceY, a.sourceWidth,
                      a.sourceHeight, a.destX, a.destY, dest, path);
      EXPECT_EQ(dest, blank) << a.Describe() << ", " << PathName(path);
    }
  }

  // Empty bitmaps on either side.
  TABitmap dest = blank;
  StretchBilinear(6, 6, TABitmap(), 0, 0, 1, 1, 0, 0, dest);
  // Has a height but no width, so there is no pixel to clamp to.
  StretchBilinear(6, 6, TABitmap(0, 5), 0, 0, 1, 1, 0, 0, dest);
  EXPECT_EQ(dest, blank);
  TABitmap empty;
  StretchBilinear(6, 6, source, 0, 0, 8, 8, 0, 0, empty);
  EXPECT_EQ(empty.Width(), 0);
}

TEST(StretchBilinearTest, HugeRectanglesAreCutToTheBitmaps) {
  // A step far beyond 32 bits: every sample after the first lands past the cut source and takes
  // its last column.
  const TABitmap source = MakeBitmap(4, 2, [](int x, int) {
    const uint8_t v = static_cast<uint8_t>(40 * (x + 1));
    return Pixel{v, v, v, v};
  });
  for (StretchPath path : kPaths) {
    TABitmap dest(3, 1);
    // The step is about 2.2e16, which a 64-bit position holds for these three columns; cut to 32
    // bits it would point somewhere else.
    StretchBilinear(3, 1, source, 0, 0, 1e12, 2, 0, 0, dest, path);
    EXPECT_EQ(At(dest, 0, 0)[0], Darkened(40)) << PathName(path);
    EXPECT_EQ(At(dest, 1, 0)[0], Darkened(160)) << PathName(path);
    EXPECT_EQ(At(dest, 2, 0)[0], Darkened(160)) << PathName(path);
  }
}

TEST(StretchBilinearTest, StretchingABitmapOntoItselfReadsTheOriginalPixels) {
  std::mt19937 rng(7);
  const TABitmap original = RandomBitmap(12, 9, rng);
  for (StretchPath path : kPaths) {
    // Starts as a copy, so pixels outside the drawn rectangle match as well. The two rectangles
    // overlap: reading pixels already overwritten would change the result.
    TABitmap expected = original;
    StretchBilinear(5, 4, original, 2, 1, 9, 8, 3, 2, expected, path);
    TABitmap self = original;
    StretchBilinear(5, 4, self, 2, 1, 9, 8, 3, 2, self, path);
    EXPECT_EQ(self, expected) << PathName(path);
  }
}

// ---- Fast code against the literal rules ------------------------------------------------------

TEST(StretchBilinearTest, BothPathsMatchTheLiteralRulesOnTheThumbnailCase) {
  std::mt19937 rng(1);
  const TABitmap source = RandomBitmap(1000, 1000, rng);
  TABitmap expected(113, 113);
  ReferenceStretch({113, 113, 0, 0, 1000, 1000, 0, 0}, source, expected);
  for (StretchPath path : kPaths) {
    TABitmap dest(113, 113);
    StretchWhole(source, dest, path);
    ExpectSameBytes(expected, dest, PathName(path));
  }
}

TEST(StretchBilinearTest, BothPathsMatchTheLiteralRulesOnRandomRectangles) {
  std::mt19937 rng(20240611);
  std::uniform_int_distribution<int> bitmapSide(1, 24);
  std::uniform_int_distribution<int> destSide(-1, 50);
  std::uniform_int_distribution<int> shape(0, 5);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  // Adds a fraction in eighths to about four values in ten; eighths have an exact binary form, so
  // no rounding enters through the input.
  const auto maybeFraction = [&](double whole) {
    return unit(rng) < 0.4 ? whole + std::floor(unit(rng) * 8) / 8 : whole;
  };

  int drawn = 0;
  constexpr int kRounds = 1500;
  for (int round = 0; round < kRounds; ++round) {
    const TABitmap source = RandomBitmap(bitmapSide(rng), bitmapSide(rng), rng);
    const TABitmap blank = RandomBitmap(bitmapSide(rng), bitmapSide(rng), rng);
    Args a{destSide(rng),          destSide(rng),           0, 0,
           double(source.Width()), double(source.Height()), 0, 0};
    // Values 2 to 5 take the default branch, so about two thirds of the rounds use part of a
    // source.
    switch (shape(rng)) {
      case 0:  // the whole source into the whole destination, as the thumbnail does
        a.destWidth = blank.Width();
        a.destHeight = blank.Height();
        break;
      case 1:  // whole source, any destination rectangle
        a.destX = maybeFraction(std::floor(unit(rng) * (blank.Width() + 8)) - 6);
        a.destY = maybeFraction(std::floor(unit(rng) * (blank.Height() + 8)) - 6);
        break;
      default: {  // part of the source, possibly reaching past its edges
        a.sourceX = maybeFraction(std::floor(unit(rng) * source.Width()));
        a.sourceY = maybeFraction(std::floor(unit(rng) * source.Height()));
        // For a width of 10 this gives 1 to 15 before a fraction is added, so some rectangles
        // reach past the bitmap and need cutting.
        a.sourceWidth = maybeFraction(1 + std::floor(unit(rng) * source.Width() * 1.5));
        a.sourceHeight = maybeFraction(1 + std::floor(unit(rng) * source.Height() * 1.5));
        a.destX = maybeFraction(std::floor(unit(rng) * (blank.Width() + 8)) - 6);
        a.destY = maybeFraction(std::floor(unit(rng) * (blank.Height() + 8)) - 6);
        break;
      }
    }
    SCOPED_TRACE(a.Describe() + ", source " + std::to_string(source.Width()) + "x" +
                 std::to_string(source.Height()) + ", dest bitmap " +
                 std::to_string(blank.Width()) + "x" + std::to_string(blank.Height()));

    // Starts from the same random background as the drawn bitmaps, so a write outside the
    // rectangle shows.
    TABitmap expected = blank;
    ReferenceStretch(a, source, expected);
    if (PlanStretchBilinear(a.destWidth, a.destHeight, source, a.sourceX, a.sourceY, a.sourceWidth,
                            a.sourceHeight, a.destX, a.destY, blank))
      ++drawn;
    for (StretchPath path : kPaths) {
      TABitmap dest = blank;
      StretchBilinear(a.destWidth, a.destHeight, source, a.sourceX, a.sourceY, a.sourceWidth,
                      a.sourceHeight, a.destX, a.destY, dest, path);
      ExpectSameBytes(expected, dest, PathName(path));
    }
    if (HasFailure())
      return;
  }
  // Guards the generator: most rounds must draw something for the comparison to mean much.
  EXPECT_GT(drawn, kRounds / 2);
}

// ---- Clipping ---------------------------------------------------------------------------------

struct Rects {
  double sx, sy, sw, sh, dx, dy;
  int32_t dw, dh;
  // Compares doubles exactly; the expected rectangles below consist of whole numbers, which a
  // double holds without rounding.
  friend bool operator==(const Rects&, const Rects&) = default;
};

// A cut on the destination side takes its share off the source: 60 source columns on 30 are 2
// each, so losing 10 on the left moves the source to 20 and leaves 40 on 20. In the fractional
// case a row covers 8 source rows; half a row cut leaves 76 on 9.5, truncated to 9. A cut on the
// source side leaves the destination size alone.
TEST(ClipStretchTest, FitsBothRectanglesToTheirBitmaps) {
  struct Case {
    const char* what;
    Rects in;
    bool result;
    Rects out;  // checked when the result is true
  };
  // Source bitmap 100 x 80, destination bitmap 30 x 20.
  const Case cases[] = {
      {"whole into whole", {0, 0, 100, 80, 0, 0, 30, 20}, true, {0, 0, 100, 80, 0, 0, 30, 20}},
      {"left of the destination",
       {0, 0, 60, 80, -10, 0, 30, 20},
       true,
       {20, 0, 40, 80, 0, 0, 20, 20}},
      {"above the destination, fractional",
       {0, 0, 100, 80, 0, -0.5, 30, 10},
       true,
       {0, 4, 100, 76, 0, 0, 30, 9}},
      {"past the destination's right and bottom",
       {0, 0, 100, 80, 10, 5, 50, 40},
       true,
       {0, 0, 40, 30, 10, 5, 20, 15}},
      {"past the source's edges: the destination keeps its size",
       {60, 50, 100, 100, 0, 0, 30, 20},
       true,
       {60, 50, 40, 30, 0, 0, 30, 20}},
      {"source left of its bitmap", {-1, 0, 10, 10, 0, 0, 5, 5}, false, {}},
      {"source above its bitmap", {0, -0.5, 10, 10, 0, 0, 5, 5}, false, {}},
      {"source right of its bitmap", {100.5, 0, 10, 10, 0, 0, 5, 5}, false, {}},
      {"source at its bitmap's right edge", {100, 0, 10, 10, 0, 0, 5, 5}, false, {}},
      {"source at its bitmap's bottom edge", {0, 80, 10, 10, 0, 0, 5, 5}, false, {}},
      {"destination at its bitmap's right edge", {0, 0, 10, 10, 30, 0, 5, 5}, false, {}},
      {"destination below its bitmap", {0, 0, 10, 10, 0, 20, 5, 5}, false, {}},
      {"destination ends at column 0", {0, 0, 10, 10, -5, 0, 5, 5}, false, {}},
      {"destination ends above row 0", {0, 0, 10, 10, 0, -7, 5, 5}, false, {}},
      {"less than a column left after the cut", {0, 0, 10, 10, -4.5, 0, 5, 5}, false, {}},
      {"the left cut pushes the source past its bitmap",
       {90, 0, 100, 10, -20, 0, 100, 5},
       false,
       {}},
      {"empty destination", {0, 0, 10, 10, 0, 0, 0, 5}, false, {}},
      {"empty source", {0, 0, 10, 0, 0, 0, 5, 5}, false, {}},
      {"not a number", {std::nan(""), 0, 10, 10, 0, 0, 5, 5}, false, {}},
      {"infinite width", {0, 0, HUGE_VAL, 10, 0, 0, 5, 5}, false, {}},
  };
  for (const Case& c : cases) {
    // ClipStretch changes its arguments in place, so each case works on a copy.
    Rects r = c.in;
    const bool result =
        ClipStretch(r.sx, r.sy, r.sw, r.sh, r.dx, r.dy, r.dw, r.dh, 100, 80, 30, 20);
    EXPECT_EQ(result, c.result) << c.what;
    // The rectangles are compared only when both sides say true; a wrong result was already
    // reported above.
    if (result && c.result) {
      EXPECT_EQ(r, c.out) << c.what << ": got " << r.sx << "," << r.sy << " " << r.sw << "x" << r.sh
                          << " -> " << r.dx << "," << r.dy << " " << r.dw << "x" << r.dh;
    }
  }
}

}  // namespace
