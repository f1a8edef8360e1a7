/*
 * Turns a stream of two-byte RLE commands into 4-byte pixels. DecodeRle first paints the whole
 * bitmap in one colour, then takes the commands in order and passes each run to an RleCanvas,
 * which keeps the current position and does the clipping. Reading stops at the end-of-bitmap
 * command, at the end of the data, or once the position has passed the top row.
 */
#include "imaging/BmpRle.h"

#include <algorithm>
#include <cstring>

#include "imaging/Errors.h"

namespace {

[[noreturn]] void FailCut(const char* what) {
  throw ImageError(std::string("Cannot read the BMP image: the RLE data ends inside ") + what);
}

// Where the next pixel goes: column x of stored row `row` (0 is the bottom row).
class RleCanvas {
 public:
  RleCanvas(TABitmap& bitmap, const bmp::PaletteEntry* palette)
      : bitmap_(bitmap), palette_(palette) {}

  bool Done() const { return row_ >= bitmap_.Height(); }
  void EndOfLine() {
    x_ = 0;
    ++row_;
  }
  // Both offsets come from unsigned bytes, so the position never goes back: once Done is true it
  // stays true.
  void Move(int dx, int dy) {
    x_ += dx;
    row_ += dy;
  }

  // Draws count pixels whose colour indices come from index(i); only those inside the row.
  template <typename IndexOf>
  void Draw(int count, IndexOf index) {
    const int64_t width = bitmap_.Width();
    if (!Done() && x_ < width) {
      const int n = static_cast<int>(std::min<int64_t>(count, width - x_));
      uint8_t* dst = bitmap_.ScanLine(bitmap_.Height() - 1 - static_cast<int32_t>(row_)) + x_ * 4;
      for (int i = 0; i < n; ++i, dst += 4)
        std::memcpy(dst, palette_[index(i)].data(), 4);
    }
    // Advances by the full count even when the run was cut. With width 10, x_ 8 and count 5, two
    // pixels are drawn and x_ becomes 13, so later runs draw nothing until the line ends.
    x_ += count;
  }

 private:
  TABitmap& bitmap_;
  const bmp::PaletteEntry* palette_;
  int64_t x_ = 0;
  int64_t row_ = 0;
};

}  // namespace

TABitmap DecodeRle(std::string_view data, int32_t width, int32_t height, bool fourBits,
                   const bmp::PaletteEntry* palette) {
  TABitmap bitmap(width, height);
  if (!bitmap.HasPixels() || height == 0)
    return bitmap;
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* row = bitmap.ScanLine(y);
    for (int32_t x = 0; x < width; ++x)
      std::memcpy(row + 4 * x, palette[0].data(), 4);
  }

  const auto* d = reinterpret_cast<const uint8_t*>(data.data());
  const size_t size = data.size();
  size_t pos = 0;
  RleCanvas canvas(bitmap, palette);
  // Every pass consumes at least two bytes, so the loop ends with the data.
  while (pos < size && !canvas.Done()) {
    if (size - pos < 2)
      FailCut("a command");
    const int count = d[pos];
    const uint8_t value = d[pos + 1];
    pos += 2;
    if (count > 0) {
      // The two halves of the byte alternate, high half first: count 5 with 0x3A gives 3, A, 3, A,
      // 3.
      if (fourBits)
        canvas.Draw(count, [value](int i) { return (i & 1) ? value & 0x0F : value >> 4; });
      else
        canvas.Draw(count, [value](int) { return value; });
      continue;
    }
    if (value == 0) {
      canvas.EndOfLine();
    } else if (value == 1) {
      break;
    } else if (value == 2) {
      if (size - pos < 2)
        FailCut("a delta move");
      canvas.Move(d[pos], d[pos + 1]);
      pos += 2;
    } else {
      // Here value is a pixel count from 3 to 255. Five 4-bit pixels take 3 bytes and 1 of
      // padding, which may be absent at the end of the data.
      const size_t bytes = fourBits ? (value + 1u) / 2 : value;
      if (size - pos < bytes)
        FailCut("a literal run");
      const uint8_t* run = d + pos;
      if (fourBits)
        canvas.Draw(value,
                    [run](int i) { return (i & 1) ? run[i >> 1] & 0x0F : run[i >> 1] >> 4; });
      else
        canvas.Draw(value, [run](int i) { return run[i]; });
      // Literal runs are padded to an even number of bytes.
      pos += std::min(bytes + (bytes & 1), size - pos);
    }
  }
  return bitmap;
}
