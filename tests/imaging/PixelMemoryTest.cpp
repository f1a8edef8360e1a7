#include "imaging/PixelMemory.h"

#include <gtest/gtest.h>

namespace {

// The prefetcher works on the block while it is being written; it must only make pages
// present, never change a byte, whether it meets the writer early, late or not at all.
TEST(PagePrefetcherTest, WhatIsWrittenWhileItRunsStaysWritten) {
  for (const size_t bytes : {size_t{1} << 20, (size_t{9} << 20) + 123, size_t{24} << 20}) {
    SCOPED_TRACE(bytes);
    ByteBuffer block(bytes);
    {
      const PagePrefetcher prefetcher(block.data(), block.size());
      for (size_t i = 0; i < bytes; ++i)
        block.data()[i] = static_cast<uint8_t>(i * 7 + i / 4096);
    }
    for (size_t i = 0; i < bytes; ++i)
      ASSERT_EQ(block[i], static_cast<uint8_t>(i * 7 + i / 4096)) << "byte " << i;
  }
}

}  // namespace
