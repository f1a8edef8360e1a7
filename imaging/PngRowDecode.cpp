#include "imaging/PngRowDecode.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "imaging/PngPixels.h"
#include "imaging/PngUnfilter.h"

namespace {

// Rows are unfiltered a part at a time, so that the row below can follow close behind.
constexpr size_t kPartPixels = 256;
// Unfiltered rows kept: a thread's row, the other thread's row above it, and the two that
// either thread may be starting.
constexpr size_t kKeptRows = 4;
// Below this many bytes a second thread costs more than it saves.
constexpr size_t kTwoThreadBytes = size_t{1} << 20;

// Even rows are done on the calling thread and odd ones on a second thread. A pixel of a row
// depends on the row above only at its own column and the one before, so the thread on row y
// follows the other on row y - 1 part by part, and each thread tells how far it has got.
class RowDecoder {
 public:
  RowDecoder(const uint8_t* raw, size_t bytesPerPixel, TABitmap& bitmap)
      : raw_(raw),
        bytesPerPixel_(bytesPerPixel),
        width_(static_cast<size_t>(bitmap.Width())),
        height_(static_cast<size_t>(bitmap.Height())),
        rowBytes_(width_ * bytesPerPixel),
        threads_(rowBytes_ * height_ >= kTwoThreadBytes && height_ > 1 &&
                         std::thread::hardware_concurrency() > 1
                     ? 2
                     : 1),
        bitmap_(bitmap),
        kept_(kKeptRows * rowBytes_),
        zeros_(rowBytes_, 0) {}

  bool Run() {
    if (threads_ == 2) {
      const std::jthread second([this] { DecodeRows(1); });
      DecodeRows(0);
    } else {
      DecodeRows(0);
    }
    return !failed_.load();
  }

 private:
  uint8_t* Kept(size_t row) { return kept_.data() + row % kKeptRows * rowBytes_; }

  void DecodeRows(size_t first) {
    const size_t part = kPartPixels * bytesPerPixel_;
    for (size_t y = first; y < height_; y += threads_) {
      const uint8_t* const in = raw_ + y * (rowBytes_ + 1);
      if (!png::IsFilterType(in[0])) {
        failed_.store(true);
        return;
      }
      uint8_t* const row = Kept(y);
      const uint8_t* const above = y == 0 ? zeros_.data() : Kept(y - 1);
      const auto type = static_cast<png::FilterType>(in[0]);
      const bool readsAbove =
          y > 0 && type != png::FilterType::None && type != png::FilterType::Sub;
      for (size_t from = 0; from < rowBytes_; from += part) {
        const size_t to = std::min(from + part, rowBytes_);
        if (readsAbove && !Await(y - 1, to))
          return;
        UnfilterPngRowPart(bytesPerPixel_, type, in + 1, row, above, from, to);
        progress_[first].store(y * rowBytes_ + to, std::memory_order_release);
      }
      // The pixel row covers the end of raw row y - 1, which the other thread reads.
      if (y > 0 && !Await(y - 1, rowBytes_))
        return;
      Convert(row, bitmap_.ScanLine(static_cast<int32_t>(y)));
    }
  }

  // Waits until row's first bytes are unfiltered; false when the other thread failed.
  bool Await(size_t row, size_t bytes) const {
    if (threads_ == 1)
      return true;
    const size_t needed = row * rowBytes_ + bytes;
    const std::atomic<size_t>& progress = progress_[row % 2];
    for (unsigned spins = 0; progress.load(std::memory_order_acquire) < needed; ++spins) {
      if (failed_.load(std::memory_order_relaxed))
        return false;
      if (spins >= 64)
        std::this_thread::yield();  // the other thread may be waiting for a processor
    }
    return true;
  }

  void Convert(const uint8_t* row, uint8_t* out) const {
    if (bytesPerPixel_ == 4) {
      ExchangePixelOrder(row, out, width_);
      return;
    }
    for (size_t x = 0; x < width_; ++x, row += 3, out += 4) {
      out[0] = row[2];
      out[1] = row[1];
      out[2] = row[0];
      out[3] = 0;
    }
  }

  const uint8_t* const raw_;
  const size_t bytesPerPixel_;
  const size_t width_;
  const size_t height_;
  const size_t rowBytes_;
  const size_t threads_;
  TABitmap& bitmap_;
  std::vector<uint8_t> kept_;
  const std::vector<uint8_t> zeros_;
  // Per thread: row index x row bytes + the bytes of that row unfiltered, its earlier rows
  // being done.
  std::atomic<size_t> progress_[2] = {0, 0};
  std::atomic<bool> failed_{false};
};

}  // namespace

bool DecodePngRows(const uint8_t* raw, size_t bytesPerPixel, TABitmap& bitmap) {
  return RowDecoder(raw, bytesPerPixel, bitmap).Run();
}
