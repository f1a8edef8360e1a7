#pragma once

// The chosen layout's rectangles drawn over the main window's thumbnail of the template.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/AppMain.h"
#include "imaging/ABitmap.h"
#include "imaging/Geometry.h"

// A rectangle that temp>>skin would cut, and the sub-folder of the file it goes to (as the
// layout names it; empty for the skin folder itself).
struct LayoutBlock {
  TRect Source;
  std::string Folder;
};

// The blocks of layout in line order; lines that cut nothing (no target, a rectangle that does
// not read or has no area) give none.
std::vector<LayoutBlock> ReadLayoutBlocks(const FormatLines& layout);

// One frame to draw on the thumbnail, in the thumbnail's pixels.
struct OverlayFrame {
  TRect Rect;
  TColor Colour = 0;
};

// The frames of blocks on a thumbnail of thumbnailWidth x thumbnailHeight showing a template of
// templateWidth x templateHeight. A frame covers every thumbnail pixel that the block's part
// inside the template touches, so a block thinner than a thumbnail pixel still shows and
// blocks side by side share the edge where their border falls inside a thumbnail pixel. A
// block wholly outside the template gives none. The colour is the guide's
// colour of the block's sub-folder (folders numbered as they first appear, ignoring case).
std::vector<OverlayFrame> ThumbnailFrames(std::span<const LayoutBlock> blocks,
                                          int32_t templateWidth, int32_t templateHeight,
                                          int32_t thumbnailWidth, int32_t thumbnailHeight);

// Draws frames over thumbnail.
void DrawOverlayFrames(TABitmap& thumbnail, std::span<const OverlayFrame> frames);
