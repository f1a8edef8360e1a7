#include "imaging/PngDecodeThread.h"

#include <exception>
#include <system_error>
#include <utility>

#include "imaging/Errors.h"

std::unique_ptr<PngDecodeThread> PngDecodeThread::Start(ByteBuffer& fileBytes, int64_t minPixels) {
  try {
    CheckPngChunks(fileBytes.view());
  } catch (const ImageError&) {
    return nullptr;
  }
  const std::optional<PlainPngLayout> layout = PlainPngLayoutOf(fileBytes.view());
  if (!layout || int64_t{layout->Width} * layout->Height < minPixels)
    return nullptr;
  try {
    return std::unique_ptr<PngDecodeThread>(
        new PngDecodeThread(std::move(fileBytes), layout->Width, layout->Height));
  } catch (const std::system_error&) {
    return nullptr;  // no thread to spare; the bytes went with the object
  }
}

PngDecodeThread::PngDecodeThread(ByteBuffer fileBytes, int32_t width, int32_t height)
    : file_(std::move(fileBytes)), width_(width), height_(height), thread_([this] { Decode(); }) {}

PngDecodeThread::~PngDecodeThread() {
  if (thread_.joinable())
    thread_.join();
}

void PngDecodeThread::Decode() {
  try {
    image_ = InflatePlainPng(file_.view());
    if (!image_) {
      Publish(0, true, true);
      return;
    }
    file_ = ByteBuffer(0);  // not needed any more, while the rows are cut
    UnfilterPlainPng(*image_, [this](int32_t rows) { Publish(rows, false, false); });
    Publish(height_, true, false);
  } catch (...) {
    // Out of memory, say: the file is then read whole, which reports it.
    Publish(0, true, true);
  }
}

void PngDecodeThread::Publish(int32_t rows, bool ended, bool failed) {
  {
    const std::lock_guard lock(mutex_);
    rows_ = std::max(rows_, rows);
    ended_ = ended_ || ended;
    failed_ = failed_ || failed;
  }
  changed_.notify_all();
}

bool PngDecodeThread::WaitForRows(int32_t rows) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return rows_ >= rows || ended_; });
  return !failed_ && rows <= rows_;
}

bool PngDecodeThread::Ended() {
  const std::lock_guard lock(mutex_);
  return ended_;
}

bool PngDecodeThread::Succeeded() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return ended_; });
  return !failed_;
}

TABitmap PngDecodeThread::TakeBitmap() {
  if (thread_.joinable())
    thread_.join();
  image_->Bitmap.DropSpareBytes();
  return std::move(image_->Bitmap);
}
