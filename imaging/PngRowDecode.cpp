#include "imaging/PngRowDecode.h"

#include <utility>

#include "imaging/PngPixels.h"
#include "imaging/PngUnfilter.h"

namespace {

void ToPixels(const uint8_t* row, size_t bytesPerPixel, size_t width, uint8_t* out) {
  if (bytesPerPixel == 4) {
    ExchangePixelOrder(row, out, width);
    return;
  }
  for (size_t x = 0; x < width; ++x, row += 3, out += 4) {
    out[0] = row[2];
    out[1] = row[1];
    out[2] = row[0];
    out[3] = 0;
  }
}

}  // namespace

PngRowDecoder::PngRowDecoder(size_t width, size_t bytesPerPixel)
    : width_(width),
      bytesPerPixel_(bytesPerPixel),
      row_(width * bytesPerPixel),
      above_(width * bytesPerPixel, 0) {}

bool PngRowDecoder::Decode(const uint8_t* raw, uint8_t* out) {
  if (!png::IsFilterType(raw[0]))
    return false;
  UnfilterPngRow(bytesPerPixel_, static_cast<png::FilterType>(raw[0]), raw + 1, row_.data(),
                 above_.data(), row_.size());
  ToPixels(row_.data(), bytesPerPixel_, width_, out);
  row_.swap(above_);
  return true;
}

bool DecodePngRows(const uint8_t* raw, size_t bytesPerPixel, TABitmap& bitmap) {
  const size_t width = static_cast<size_t>(bitmap.Width());
  const size_t rawRowBytes = width * bytesPerPixel + 1;
  PngRowDecoder rows(width, bytesPerPixel);
  for (int32_t y = 0; y < bitmap.Height(); ++y) {
    if (!rows.Decode(raw + static_cast<size_t>(y) * rawRowBytes, bitmap.ScanLine(y)))
      return false;
  }
  return true;
}
