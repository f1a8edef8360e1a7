#include "imaging/ABitmap.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <utility>

#include "imaging/Errors.h"

void TABitmap::CheckSize(int64_t width, int64_t height) {
  if (!IsAllowedSize(width, height)) {
    throw ImageError("Image size " + std::to_string(width) + " x " + std::to_string(height) +
                     " is out of range (each side at most " + std::to_string(kMaxImageSide) +
                     " pixels, at most " + std::to_string(kMaxImagePixels) + " pixels in all)");
  }
}

namespace {

// Runs [from, to) of an axis where both the target index (from dest) and the source index
// (from src, advancing one per target) lie inside their extents. Empty when from >= to.
struct Span {
  int64_t from;
  int64_t to;
};

Span SameSizeSpan(int64_t destStart, int64_t srcStart, int64_t length, int64_t destExtent,
                  int64_t srcExtent) {
  const int64_t from = std::max({destStart, int64_t{0}, destStart - srcStart});
  const int64_t to = std::min({destStart + length, destExtent, destStart - srcStart + srcExtent});
  return {from, to};
}

}  // namespace

uint8_t* TABitmap::ScanLine(int32_t y) {
  return const_cast<uint8_t*>(std::as_const(*this).ScanLine(y));
}

const uint8_t* TABitmap::ScanLine(int32_t y) const {
  if (y < 0 || y >= height_ || width_ == 0) {
    throw ImageError("Scan line index " + std::to_string(y) + " out of range");
  }
  return pixels_.data() + static_cast<size_t>(y) * Stride();
}

void TABitmap::SetWidth(int32_t width) {
  Resize(width, height_);
}
void TABitmap::SetHeight(int32_t height) {
  Resize(width_, height);
}

void TABitmap::SetSize(int32_t width, int32_t height) {
  CheckSize(width, height);
  Resize(width, height_);
  Resize(width, height);
}

TABitmap TABitmap::ForOverwrite(int32_t width, int32_t height, size_t spareBytes) {
  CheckSize(width, height);
  TABitmap bitmap;
  try {
    bitmap.pixels_.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4 +
                          spareBytes);
  } catch (const std::bad_alloc&) {
    throw BitmapMemoryError(width, height);
  }
  bitmap.width_ = width;
  bitmap.height_ = height;
  return bitmap;
}

void TABitmap::DropSpareBytes() {
  pixels_.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4);
}

void TABitmap::Resize(int32_t width, int32_t height) {
  CheckSize(width, height);
  if (width == width_ && height == height_) {
    return;
  }
  const SplitColorBytes brush = SplitColor(brushColor_);
  const uint8_t fill[4] = {brush.Blue, brush.Green, brush.Red, 0};
  uint32_t fillPixel;
  std::memcpy(&fillPixel, fill, 4);
  const auto fillPixels = [fillPixel](uint8_t* at, size_t count) {
    for (size_t i = 0; i < count; ++i)
      std::memcpy(at + i * 4, &fillPixel, 4);
  };

  // Every byte is written once: the kept pixels copied, the added ones filled.
  decltype(pixels_) pixels;
  try {
    pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  } catch (const std::bad_alloc&) {
    throw BitmapMemoryError(width, height);
  }
  const PagePrefetcher prefetcher(pixels.data(), pixels.size());
  const size_t newStride = static_cast<size_t>(width) * 4;
  const size_t keptBytes = static_cast<size_t>(std::min(width, width_)) * 4;
  const int32_t keptRows = keptBytes > 0 ? std::min(height, height_) : 0;
  for (int32_t y = 0; y < keptRows; ++y) {
    uint8_t* row = pixels.data() + static_cast<size_t>(y) * newStride;
    std::memcpy(row, &pixels_[y * Stride()], keptBytes);
    fillPixels(row + keptBytes, (newStride - keptBytes) / 4);
  }
  fillPixels(pixels.data() + static_cast<size_t>(keptRows) * newStride,
             static_cast<size_t>(height - keptRows) * static_cast<size_t>(width));
  pixels_ = std::move(pixels);
  width_ = width;
  height_ = height;
}

bool ClipToBitmap(int32_t& x, int32_t& y, int32_t& width, int32_t& height, int32_t bitmapWidth,
                  int32_t bitmapHeight) {
  // Widened so that hostile arguments cannot overflow the sums.
  const int64_t x0 = x, y0 = y, w0 = width, h0 = height;
  if (x0 < 0 && x0 + w0 <= 0)
    return false;
  if (y0 < 0 && y0 + h0 <= 0)
    return false;
  if (x0 >= bitmapWidth || y0 >= bitmapHeight)
    return false;

  const auto clipAxis = [](int32_t& start, int32_t& length, int32_t extent) {
    const int64_t s = start, l = length;
    if (s < 0) {
      length = static_cast<int32_t>(std::min<int64_t>(l + s, extent));
      start = 0;
    } else if (s + l < 0 || s + l > extent) {
      length = static_cast<int32_t>(extent - s);
    }
  };
  clipAxis(x, width, bitmapWidth);
  clipAxis(y, height, bitmapHeight);
  return true;
}

void TABitmap::BlendRectColor(int32_t x, int32_t y, int32_t width, int32_t height, TColor color,
                              uint8_t opacity) {
  if (!HasPixels())
    return;
  const SplitColorBytes c = SplitColor(color);
  const uint32_t l = opacity + 1u;
  const uint32_t m = 256u - l;
  const uint32_t bl = c.Blue * l, gl = c.Green * l, rl = c.Red * l;
  if (!ClipToBitmap(x, y, width, height, width_, height_))
    return;
  if (width <= 0 || height <= 0)
    return;

  for (int32_t row = y; row < y + height; ++row) {
    uint8_t* p = pixels_.data() + static_cast<size_t>(row) * Stride() + static_cast<size_t>(x) * 4;
    for (int32_t i = 0; i < width; ++i, p += 4) {
      p[0] = static_cast<uint8_t>((p[0] * m + bl) >> 8);
      p[1] = static_cast<uint8_t>((p[1] * m + gl) >> 8);
      p[2] = static_cast<uint8_t>((p[2] * m + rl) >> 8);
    }
  }
}

void TABitmap::BlendRectQuad(int32_t x, int32_t y, int32_t width, int32_t height, TColor color,
                             uint8_t opacity) {
  if (!HasPixels() || opacity == 0)
    return;  // at opacity 0 every byte keeps its value
  const SplitColorBytes c = SplitColor(color);
  const uint16_t a = opacity;
  const uint16_t w = static_cast<uint16_t>(256 - a);
  // The fill value times its weight, per byte of the pixel; no lane exceeds 65280.
  const uint16_t fa[4] = {static_cast<uint16_t>(c.Blue * a), static_cast<uint16_t>(c.Green * a),
                          static_cast<uint16_t>(c.Red * a), 0};
  if (!ClipToBitmap(x, y, width, height, width_, height_))
    return;
  if (width <= 0 || height <= 0)
    return;

  const size_t rowBytes = static_cast<size_t>(width) * 4;
  for (int32_t row = y; row < y + height; ++row) {
    uint8_t* p = pixels_.data() + static_cast<size_t>(row) * Stride() + static_cast<size_t>(x) * 4;
    for (size_t i = 0; i < rowBytes; ++i) {
      p[i] = static_cast<uint8_t>(static_cast<uint16_t>(p[i] * w + fa[i & 3]) >> 8);
    }
  }
}

void TABitmap::FillRect(const TRect& rect, TColor color) {
  const int64_t left = std::max<int64_t>(rect.Left, 0);
  const int64_t right = std::min<int64_t>(rect.Right, width_);
  const int64_t top = std::max<int64_t>(rect.Top, 0);
  const int64_t bottom = std::min<int64_t>(rect.Bottom, height_);
  if (left >= right || top >= bottom)
    return;

  const SplitColorBytes c = SplitColor(color);
  const uint8_t value[4] = {c.Blue, c.Green, c.Red, 0};
  const size_t rowBytes = static_cast<size_t>(right - left) * 4;
  uint8_t* const first =
      pixels_.data() + static_cast<size_t>(top) * Stride() + static_cast<size_t>(left) * 4;
  for (size_t i = 0; i < rowBytes; i += 4)
    std::memcpy(first + i, value, 4);
  for (int64_t row = top + 1; row < bottom; ++row)
    std::memcpy(
        pixels_.data() + static_cast<size_t>(row) * Stride() + static_cast<size_t>(left) * 4, first,
        rowBytes);
}

void TABitmap::FrameRect(const TRect& rect, TColor color) {
  if (rect.Right <= rect.Left || rect.Bottom <= rect.Top)
    return;
  FillRect({rect.Left, rect.Top, rect.Right, rect.Top + 1}, color);
  FillRect({rect.Left, rect.Bottom - 1, rect.Right, rect.Bottom}, color);
  FillRect({rect.Left, rect.Top, rect.Left + 1, rect.Bottom}, color);
  FillRect({rect.Right - 1, rect.Top, rect.Right, rect.Bottom}, color);
}

void TABitmap::CopyRect(const TRect& destRect, const TABitmap& source, const TRect& sourceRect) {
  if (&source == this) {
    const TABitmap snapshot = source;
    CopyRect(destRect, snapshot, sourceRect);
    return;
  }
  const int64_t dw = destRect.Width(), dh = destRect.Height();
  const int64_t sw = sourceRect.Width(), sh = sourceRect.Height();
  if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0 || !HasPixels() || !source.HasPixels())
    return;

  if (dw == sw && dh == sh) {
    const Span cols = SameSizeSpan(destRect.Left, sourceRect.Left, dw, width_, source.width_);
    const Span rows = SameSizeSpan(destRect.Top, sourceRect.Top, dh, height_, source.height_);
    if (cols.from >= cols.to)
      return;
    const size_t bytes = static_cast<size_t>(cols.to - cols.from) * 4;
    for (int64_t row = rows.from; row < rows.to; ++row) {
      const int64_t srcRow = row - destRect.Top + sourceRect.Top;
      const int64_t srcCol = cols.from - destRect.Left + sourceRect.Left;
      std::memcpy(pixels_.data() + row * Stride() + cols.from * 4,
                  source.pixels_.data() + srcRow * source.Stride() + srcCol * 4, bytes);
    }
    return;
  }

  const int64_t colFrom = std::max<int64_t>(destRect.Left, 0);
  const int64_t colTo = std::min<int64_t>(destRect.Right, width_);
  const int64_t rowFrom = std::max<int64_t>(destRect.Top, 0);
  const int64_t rowTo = std::min<int64_t>(destRect.Bottom, height_);
  for (int64_t row = rowFrom; row < rowTo; ++row) {
    const int64_t srcRow = sourceRect.Top + (row - destRect.Top) * sh / dh;
    if (srcRow < 0 || srcRow >= source.height_)
      continue;
    const uint8_t* src = source.pixels_.data() + srcRow * source.Stride();
    uint8_t* dst = pixels_.data() + row * Stride();
    for (int64_t col = colFrom; col < colTo; ++col) {
      const int64_t srcCol = sourceRect.Left + (col - destRect.Left) * sw / dw;
      if (srcCol < 0 || srcCol >= source.width_)
        continue;
      std::memcpy(dst + col * 4, src + srcCol * 4, 4);
    }
  }
}
