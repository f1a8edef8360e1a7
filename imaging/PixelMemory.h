#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <thread>

// Memory for pixel buffers. Blocks of several megabytes (a template's pixels, its scanlines)
// are placed on huge pages where the system offers them, so that writing them the first time
// takes one page fault per 2 MiB instead of one per 4 KiB; smaller blocks come from the usual
// heap. A block is freed with the size it was allocated with.
void* AllocatePixelMemory(size_t bytes);
void FreePixelMemory(void* block, size_t bytes) noexcept;

// Bytes from pixel memory that are all written before they are read, so they are not cleared
// when allocated: a template's scanlines are 64 MiB.
class ByteBuffer {
 public:
  explicit ByteBuffer(size_t size)
      : bytes_(static_cast<uint8_t*>(AllocatePixelMemory(size)), Deleter{size}), size_(size) {}
  uint8_t* data() { return bytes_.get(); }
  const uint8_t* data() const { return bytes_.get(); }
  size_t size() const { return size_; }
  std::string_view view() const { return {reinterpret_cast<const char*>(data()), size_}; }
  uint8_t operator[](size_t i) const { return bytes_[i]; }

 private:
  struct Deleter {
    size_t size;
    void operator()(uint8_t* bytes) const noexcept { FreePixelMemory(bytes, size); }
  };
  std::unique_ptr<uint8_t[], Deleter> bytes_;
  size_t size_;
};

// Brings in the pages of a fresh block of pixel memory on another thread, from the end the
// caller does not start writing at, while the caller writes it. Where a first touch is costly
// (the system clears the page, and a virtual machine's host may first have to provide it), the
// two halves of that work then run on two processors instead of one after the other. The
// content is never touched, only the pages made present. Nothing happens for small blocks, on
// a single processor, or where the system offers no such call. Stops and joins when destroyed.
class PagePrefetcher {
 public:
  enum class Writer { FromStart, FromEnd };
  PagePrefetcher(void* block, size_t bytes, Writer writer = Writer::FromStart);
  ~PagePrefetcher();
  PagePrefetcher(const PagePrefetcher&) = delete;
  PagePrefetcher& operator=(const PagePrefetcher&) = delete;

 private:
  std::atomic<bool> stop_{false};
  std::thread thread_;
};
