#include "imaging/PixelMemory.h"

#include <cstdlib>
#include <new>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace {

constexpr size_t kHugePage = size_t{2} << 20;
constexpr size_t kLargeBlock = size_t{4} << 20;

bool IsLarge(size_t bytes) {
  return bytes >= kLargeBlock;
}

}  // namespace

void* AllocatePixelMemory(size_t bytes) {
  if (!IsLarge(bytes))
    return ::operator new(bytes);
  const size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
  void* block = std::aligned_alloc(kHugePage, rounded);
  if (!block)
    throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
  ::madvise(block, rounded, MADV_HUGEPAGE);  // only advice: without it, plain pages serve
#endif
  return block;
}

void FreePixelMemory(void* block, size_t bytes) noexcept {
  if (IsLarge(bytes))
    std::free(block);
  else
    ::operator delete(block);
}
