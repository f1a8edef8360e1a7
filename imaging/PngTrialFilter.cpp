#include "imaging/PngTrialFilter.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "imaging/PngFilterChoice.h"
#include "imaging/PngPixels.h"

namespace {

constexpr size_t kBytesPerPixel = 4;
// The trials' deflate level: the stronger levels choose the same rows within 0.1% of the bytes,
// at up to seven times the time.
constexpr int kTrialLevel = 3;
// How much of the scanlines above a row goes into its trials, in whole rows and at least one:
// on skin-sized images 8 KiB brings the files 1% under one row's choice; more adds nothing.
constexpr size_t kContextBytes = size_t{8} << 10;

struct CompressorDeleter {
  void operator()(libdeflate_compressor* compressor) const {
    libdeflate_free_compressor(compressor);
  }
};

class RowTrials {
 public:
  RowTrials(uint8_t* scanlines, size_t rowBytes, size_t height)
      : compressor_(libdeflate_alloc_compressor(kTrialLevel)),
        scanlines_(scanlines),
        scanline_(rowBytes + 1),
        height_(height) {
    if (!compressor_)
      throw std::bad_alloc();
    const size_t contextRows = std::max<size_t>(1, kContextBytes / scanline_);
    compressed_.resize(
        libdeflate_deflate_compress_bound(compressor_.get(), (contextRows + 2) * scanline_));
  }

  // Row y's filter type, its unfiltered bytes row and above (the row over it). Its scanline is
  // left holding the last type tried; with the next one, the scanline below must be in place.
  png::FilterType Choose(size_t y, const uint8_t* row, const uint8_t* above, bool withNext) {
    uint8_t* const out = scanlines_ + y * scanline_;
    const size_t contextRows = std::min(y, std::max<size_t>(1, kContextBytes / scanline_));
    const uint8_t* const from = out - contextRows * scanline_;
    const size_t size = (contextRows + (withNext && y + 1 < height_ ? 2 : 1)) * scanline_;
    size_t best = 0, bestBytes = SIZE_MAX;
    for (size_t type = 0; type < kPngFilterTypes; ++type) {
      out[0] = static_cast<uint8_t>(type);
      FilterPngRow(static_cast<png::FilterType>(type), row, above, out + 1, scanline_ - 1);
      const size_t bytes = libdeflate_deflate_compress(compressor_.get(), from, size,
                                                       compressed_.data(), compressed_.size());
      if (bytes < bestBytes) {
        best = type;
        bestBytes = bytes;
      }
    }
    return static_cast<png::FilterType>(best);
  }

 private:
  std::unique_ptr<libdeflate_compressor, CompressorDeleter> compressor_;
  std::vector<uint8_t> compressed_;
  uint8_t* scanlines_;
  size_t scanline_;
  size_t height_;
};

}  // namespace

ByteBuffer FilterPngRowsByTrial(const TABitmap& bitmap) {
  const size_t width = static_cast<size_t>(bitmap.Width());
  const size_t rowBytes = width * kBytesPerPixel;
  const size_t height = static_cast<size_t>(bitmap.Height());
  ByteBuffer scanlines(height * (rowBytes + 1));
  RowTrials trials(scanlines.data(), rowBytes, height);
  std::vector<uint8_t> above(rowBytes), row(rowBytes);
  for (const bool withNext : {false, true}) {
    std::fill(above.begin(), above.end(), uint8_t{0});
    for (size_t y = 0; y < height; ++y) {
      ExchangePixelOrder(bitmap.ScanLine(static_cast<int32_t>(y)), row.data(), width);
      const png::FilterType type = trials.Choose(y, row.data(), above.data(), withNext);
      uint8_t* const out = scanlines.data() + y * (rowBytes + 1);
      out[0] = static_cast<uint8_t>(type);
      FilterPngRow(type, row.data(), above.data(), out + 1, rowBytes);
      row.swap(above);
    }
  }
  return scanlines;
}
