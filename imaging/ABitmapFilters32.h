#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "imaging/ABitmap.h"

// Fits a stretch's source rectangle (in source pixels) and destination rectangle to the source
// bitmap (sourceBitmapWidth x sourceBitmapHeight) and the destination bitmap, in place, keeping
// the scale of each axis. Gives true when something is left to draw. A source rectangle that
// starts left of or above the source bitmap is refused, not clipped; one that runs past its right
// or bottom edge is cut there while the destination keeps its size. Non-finite coordinates, empty
// rectangles and a source that starts at or past the source bitmap's edge give false.
bool ClipStretch(double& sourceX, double& sourceY, double& sourceWidth, double& sourceHeight,
                 double& destX, double& destY, int32_t& destWidth, int32_t& destHeight,
                 int32_t sourceBitmapWidth, int32_t sourceBitmapHeight, int32_t destBitmapWidth,
                 int32_t destBitmapHeight);

// One sample along an axis: the source column (or row) First weighted 255 - Weight and Second
// weighted Weight, each already inside the source bitmap.
struct StretchTap {
  int32_t First = 0;
  int32_t Second = 0;
  uint8_t Weight = 0;
  friend bool operator==(const StretchTap&, const StretchTap&) = default;
};

// Everything a stretch computes before it touches a pixel. Positions are fixed point with the
// source index in the upper 16 bits; the steps are taken from the rectangles as passed, the rest
// from the clipped ones.
struct StretchPlan {
  int64_t StepX = 0;  // source advance per destination column
  int64_t StepY = 0;  // source advance per destination row
  int64_t InvX = 0;   // destination advance per source column
  int64_t InvY = 0;   // destination advance per source row
  // The clipped destination rectangle; only its pixels are written.
  int32_t DestX = 0;
  int32_t DestY = 0;
  int32_t DestWidth = 0;
  int32_t DestHeight = 0;
  // Columns from ColsA on sample one step back. Rows from RowsA on are the bottom pass
  // (RowsA == DestHeight: there is none).
  int32_t ColsA = 0;
  int32_t RowsA = 0;
  // One entry per destination column and per destination row of the clipped rectangle. A row's
  // First is the upper source row of the main pass, the last row of the source in the bottom
  // pass.
  std::vector<StretchTap> Columns;
  std::vector<StretchTap> Rows;
};

// The plan of StretchBilinear for the same arguments; nothing when it would draw nothing.
std::optional<StretchPlan> PlanStretchBilinear(int32_t destWidth, int32_t destHeight,
                                               const TABitmap& source, double sourceX,
                                               double sourceY, double sourceWidth,
                                               double sourceHeight, double destX, double destY,
                                               const TABitmap& dest);

// Fast uses SSE2 where the build has it; Scalar is the portable code. Both give the same bytes.
enum class StretchPath { Fast, Scalar };

// Draws the source rectangle scaled into the destination rectangle (destX, destY, destWidth x
// destHeight) by bilinear interpolation of all four bytes of each pixel, with 255 as the unit
// weight: a constant area of value v comes out as ((v * 255 >> 8) * 255) >> 8. Sizes of 0 or
// less, non-finite coordinates and rectangles that ClipStretch refuses draw nothing. Only the
// clipped destination rectangle is written; no pixel outside the source bitmap is read.
void StretchBilinear(int32_t destWidth, int32_t destHeight, const TABitmap& source, double sourceX,
                     double sourceY, double sourceWidth, double sourceHeight, double destX,
                     double destY, TABitmap& dest, StretchPath path = StretchPath::Fast);
