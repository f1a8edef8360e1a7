#include "imaging/PngRowDecode.h"

#include <utility>
#include <vector>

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

bool DecodePngRows(const uint8_t* raw, size_t bytesPerPixel, TABitmap& bitmap) {
  const size_t width = static_cast<size_t>(bitmap.Width());
  const size_t height = static_cast<size_t>(bitmap.Height());
  const size_t rowBytes = width * bytesPerPixel;
  // The row being unfiltered and the one above it (zeros above the first row).
  std::vector<uint8_t> row(rowBytes), above(rowBytes, 0);
  for (size_t y = 0; y < height; ++y) {
    const uint8_t* const in = raw + y * (rowBytes + 1);
    if (!png::IsFilterType(in[0]))
      return false;
    UnfilterPngRow(bytesPerPixel, static_cast<png::FilterType>(in[0]), in + 1, row.data(),
                   above.data(), rowBytes);
    ToPixels(row.data(), bytesPerPixel, width, bitmap.ScanLine(static_cast<int32_t>(y)));
    row.swap(above);
  }
  return true;
}
