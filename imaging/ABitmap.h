#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "imaging/Geometry.h"
#include "imaging/InputLimits.h"
#include "imaging/PixelMemory.h"
#include "imaging/SystemColors.h"

// Bitmap layouts by number: 0 screen, 1/2/3 palette (1, 4, 8 bits), 4 (5-5-5), 5 (5-6-5),
// 6 (24 bits), 7 (32 bits), 8 custom.
using PixelFormat = uint8_t;
constexpr PixelFormat pf32bit = 7;

// The allocator of pixel buffers: from PixelMemory, and new elements are left uninitialised,
// so that a buffer is written once (by the fill or the decoder) rather than zeroed first.
template <typename T>
struct DefaultInitAllocator : std::allocator<T> {
  template <typename U>
  struct rebind {
    using other = DefaultInitAllocator<U>;
  };
  DefaultInitAllocator() = default;
  template <typename U>
  DefaultInitAllocator(const DefaultInitAllocator<U>&) noexcept {}
  T* allocate(size_t n) { return static_cast<T*>(AllocatePixelMemory(n * sizeof(T))); }
  void deallocate(T* p, size_t n) noexcept { FreePixelMemory(p, n * sizeof(T)); }
  template <typename U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <typename U, typename... Args>
  void construct(U* p, Args&&... args) {
    std::allocator_traits<std::allocator<T>>::construct(*this, p, std::forward<Args>(args)...);
  }
};

// The working bitmap: one contiguous top-down buffer of 4 bytes a pixel in the order blue,
// green, red, transparency byte (255 - alpha; 0 is opaque), stride = width x 4.
class TABitmap {
 public:
  // Whether a bitmap of width x height may be made: no side negative or above kMaxImageSide, at
  // most kMaxImagePixels pixels, so that a hostile size is refused before anything is
  // allocated. Every decoder asks before it allocates.
  static constexpr bool IsAllowedSize(int64_t width, int64_t height) {
    return width >= 0 && height >= 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
           width * height <= kMaxImagePixels;
  }
  // Throws an ImageError naming the size and the limits unless IsAllowedSize.
  static void CheckSize(int64_t width, int64_t height);

  TABitmap() = default;
  TABitmap(int32_t width, int32_t height) { SetSize(width, height); }

  // A bitmap of that size whose pixels are left undefined, for a decoder that writes every
  // one of them. Size checks as SetSize. spareBytes more follow the pixels, for a decoder that
  // works inside the bitmap's buffer; Bits() reaches them until DropSpareBytes.
  static TABitmap ForOverwrite(int32_t width, int32_t height, size_t spareBytes = 0);
  void DropSpareBytes();

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  PixelFormat Format() const { return pf32bit; }
  bool HasPixels() const { return width_ > 0; }

  // Resizing keeps the old pixels top-left aligned and fills what is added with the brush
  // colour, opaque. Negative or oversized dimensions raise ImageError; nothing changes then.
  void SetWidth(int32_t width);
  void SetHeight(int32_t height);
  void SetSize(int32_t width, int32_t height);

  TColor BrushColor() const { return brushColor_; }
  void SetBrushColor(TColor color) { brushColor_ = color; }

  // An independent copy of the pixels, the size and the brush colour.
  void Assign(const TABitmap& source) { *this = source; }

  size_t Stride() const { return static_cast<size_t>(width_) * 4; }
  uint8_t* ScanLine(int32_t y);
  const uint8_t* ScanLine(int32_t y) const;
  uint8_t* Bits() { return pixels_.data(); }
  const uint8_t* Bits() const { return pixels_.data(); }

  // Blends the colour into blue, green and red with weight opacity + 1 of 256; the
  // transparency bytes stay.
  void BlendRectColor(int32_t x, int32_t y, int32_t width, int32_t height, TColor color,
                      uint8_t opacity);
  // Blends all four bytes with weight opacity of 256. The fill's transparency byte is 0
  // (opaque), so a full-opacity fill makes its pixels opaque and opacity 0 changes nothing.
  void BlendRectQuad(int32_t x, int32_t y, int32_t width, int32_t height, TColor color,
                     uint8_t opacity);

  // Canvas operations. All clip to the bitmap; drawn pixels are opaque.
  void FillRect(const TRect& rect, TColor color);
  void FrameRect(const TRect& rect, TColor color);
  // Copies sourceRect of source into destRect. Same sizes copy all four bytes unchanged;
  // other sizes stretch by the nearest pixel. Pixels whose source or target lies outside its
  // bitmap are skipped. Copying a bitmap onto itself works on a snapshot of the source.
  void CopyRect(const TRect& destRect, const TABitmap& source, const TRect& sourceRect);

  friend bool operator==(const TABitmap& a, const TABitmap& b) {
    return a.width_ == b.width_ && a.height_ == b.height_ && a.pixels_ == b.pixels_;
  }

 private:
  void Resize(int32_t width, int32_t height);

  int32_t width_ = 0;
  int32_t height_ = 0;
  TColor brushColor_ = clWhite;
  std::vector<uint8_t, DefaultInitAllocator<uint8_t>> pixels_;
};

// Clips a rectangle to a bitmap of W x H in place; false (values unchanged) when it lies
// wholly outside. A true result may still leave a width or height of 0 or less.
bool ClipToBitmap(int32_t& x, int32_t& y, int32_t& width, int32_t& height, int32_t bitmapWidth,
                  int32_t bitmapHeight);
