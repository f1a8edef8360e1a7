#include "imaging/DeflateJoin.h"

#include <zlib.h>

#include <array>
#include <climits>

#include "imaging/Errors.h"

namespace {

constexpr int kRawDeflate = -15;  // window bits: no zlib header or trailer
// inflate's data_type after a return: the bits it holds of the bytes it took (fewer than 8 at a
// block's end: the unused bits of the last byte), whether the block it is in or has just ended
// is the final one, and whether it stopped between blocks.
constexpr int kHeldBits = 63;
constexpr int kFinalBlock = 64;
constexpr int kBetweenBlocks = 128;

class BlockWalker {
 public:
  BlockWalker() {
    if (inflateInit2(&stream_, kRawDeflate) != Z_OK)
      throw ImageError("PNG image data could not be compressed: no memory to check it");
  }
  ~BlockWalker() { inflateEnd(&stream_); }
  BlockWalker(const BlockWalker&) = delete;
  BlockWalker& operator=(const BlockWalker&) = delete;

  struct Ends {
    size_t lastHeaderBit = 0;  // where the final block's 3-bit header starts
    int unusedBits = 0;        // of the stream's last byte
  };

  Ends Walk(const uint8_t* data, size_t size) {
    if (size > UINT_MAX)
      throw ImageError("PNG image data could not be compressed: a band is too large");
    stream_.next_in = const_cast<uint8_t*>(data);
    stream_.avail_in = static_cast<uInt>(size);
    Ends ends;
    // With Z_BLOCK, inflate stops between blocks; after the final one it stops there once more
    // before it skips the unused bits and reports the end.
    for (;;) {
      stream_.next_out = scratch_.data();
      stream_.avail_out = static_cast<uInt>(scratch_.size());
      const int status = inflate(&stream_, Z_BLOCK);
      if (status != Z_OK && !(status == Z_BUF_ERROR && stream_.avail_out == 0))
        throw ImageError("PNG image data could not be compressed: a band is not whole");
      if (!(stream_.data_type & kBetweenBlocks))
        continue;
      const int held = stream_.data_type & kHeldBits;
      if (held >= 8)
        throw ImageError("PNG image data could not be compressed: a band is not whole");
      if (stream_.data_type & kFinalBlock) {
        ends.unusedBits = held;
        break;
      }
      ends.lastHeaderBit = (size - stream_.avail_in) * 8 - static_cast<size_t>(held);
    }
    if (stream_.avail_in != 0)
      throw ImageError("PNG image data could not be compressed: a band goes on past its end");
    return ends;
  }

 private:
  z_stream stream_{};
  std::array<uint8_t, size_t{1} << 15> scratch_{};
};

}  // namespace

size_t EndWithoutFinalBlock(uint8_t* data, size_t size) {
  if (size == 0)
    throw ImageError("PNG image data could not be compressed: a band is empty");
  BlockWalker walker;
  const BlockWalker::Ends ends = walker.Walk(data, size);
  data[ends.lastHeaderBit / 8] &= static_cast<uint8_t>(~(1u << (ends.lastHeaderBit % 8)));
  // The stored block's header is three zero bits (not final, type 0): in the last byte's unused
  // bits where they fit, else in a byte of its own; then the length 0 and its complement.
  data[size - 1] &= static_cast<uint8_t>(0xFFu >> ends.unusedBits);
  if (ends.unusedBits < 3)
    data[size++] = 0;
  for (const uint8_t length : {0x00, 0x00, 0xFF, 0xFF})
    data[size++] = length;
  return size;
}
