#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "imaging/ABitmap.h"
#include "imaging/PixelMemory.h"
#include "imaging/PngFastRead.h"

// A plain PNG (PlainPngLayoutOf) decoded on a thread of its own, so that the rows decoded can
// be used while the rest decode:
//
//   auto decode = PngDecodeThread::Start(fileBytes);  // null: read it whole
//   if (decode->WaitForRows(bottom)) ... decode->Bitmap().ScanLine(y) for y < bottom ...
//   if (decode->Succeeded()) bitmap = decode->TakeBitmap();
//
// The image data is inflated whole and checked (chunk CRCs, Adler-32, filter types) before the
// first row is made known, so that a row given out belongs to a file that decodes: only the
// unfiltering of the rows below it is still going on.
class PngDecodeThread {
 public:
  // Starts when the file is a plain PNG of at least minPixels pixels whose chunks are whole,
  // taking the bytes; null, the bytes left, for any other file or when no thread can start.
  static std::unique_ptr<PngDecodeThread> Start(ByteBuffer& fileBytes, int64_t minPixels = 0);
  ~PngDecodeThread();  // waits for the thread
  PngDecodeThread(const PngDecodeThread&) = delete;
  PngDecodeThread& operator=(const PngDecodeThread&) = delete;

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  // Waits until rows [0, rows) are decoded; false when the decode failed (or rows lie beyond
  // the image). Bitmap() may then be read in those rows only.
  bool WaitForRows(int32_t rows);
  const TABitmap& Bitmap() const { return image_->Bitmap; }
  // Whether the decode has ended, without waiting.
  bool Ended();
  // Waits for the end; true when the file decoded whole.
  bool Succeeded();
  // The bitmap of a decode that succeeded.
  TABitmap TakeBitmap();

 private:
  PngDecodeThread(ByteBuffer fileBytes, int32_t width, int32_t height);
  void Decode();
  void Publish(int32_t rows, bool ended, bool failed);

  ByteBuffer file_;
  int32_t width_;
  int32_t height_;
  std::optional<InflatedPlainPng> image_;  // set before the first row is made known

  std::mutex mutex_;
  std::condition_variable changed_;
  int32_t rows_ = 0;     // guarded by mutex_
  bool ended_ = false;   // guarded by mutex_
  bool failed_ = false;  // guarded by mutex_
  std::thread thread_;   // last: started once the rest is there
};
