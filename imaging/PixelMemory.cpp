#include "imaging/PixelMemory.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <system_error>

#include "imaging/WorkerThreads.h"

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace {

constexpr size_t kHugePage = size_t{2} << 20;
constexpr size_t kLargeBlock = size_t{4} << 20;

// Windows has no aligned_alloc, and its large pages need a privilege that users lack: there
// every block comes from the usual heap.
bool IsLarge(size_t bytes) {
#ifdef _WIN32
  static_cast<void>(bytes);
  return false;
#else
  return bytes >= kLargeBlock;
#endif
}

}  // namespace

void* AllocatePixelMemory(size_t bytes) {
  if (!IsLarge(bytes))
    return ::operator new(bytes);
#ifdef _WIN32
  return ::operator new(bytes);
#else
  const size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
  void* block = std::aligned_alloc(kHugePage, rounded);
  if (!block)
    throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
  ::madvise(block, rounded, MADV_HUGEPAGE);  // only advice: without it, plain pages serve
#endif
  return block;
#endif
}

void FreePixelMemory(void* block, size_t bytes) noexcept {
  if (IsLarge(bytes))
    std::free(block);
  else
    ::operator delete(block);
}

PagePrefetcher::PagePrefetcher(void* block, size_t bytes, Writer writer) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
  if (!IsLarge(bytes) || WorkerThreads() < 2)
    return;
  // Large blocks start on a huge page: each step is one huge page (or 512 small ones).
  auto* const start = static_cast<char*>(block);
  const size_t steps = (bytes + kHugePage - 1) / kHugePage;
  try {
    thread_ = std::thread([this, start, bytes, steps, writer] {
      for (size_t i = 0; i < steps && !stop_.load(std::memory_order_relaxed); ++i) {
        const size_t step = writer == Writer::FromStart ? steps - 1 - i : i;
        const size_t from = step * kHugePage;
        // Pages already present are left as they are; a failure only ends the help.
        if (::madvise(start + from, std::min(kHugePage, bytes - from), MADV_POPULATE_WRITE) != 0)
          return;
      }
    });
  } catch (const std::system_error&) {
    // No thread to spare: the pages are simply faulted in by whoever writes them.
  }
#else
  static_cast<void>(block);
  static_cast<void>(bytes);
  static_cast<void>(writer);
#endif
}

PagePrefetcher::~PagePrefetcher() {
  stop_.store(true, std::memory_order_relaxed);
  if (thread_.joinable())
    thread_.join();
}
