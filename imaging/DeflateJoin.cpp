#include "imaging/DeflateJoin.h"

#include "imaging/DeflateBlocks.h"
#include "imaging/Errors.h"

size_t EndWithoutFinalBlock(uint8_t* data, size_t size) {
  if (size == 0)
    throw ImageError("PNG image data could not be compressed: a band is empty");
  const DeflateEnds ends = FindDeflateEnds(data, size);
  if (size * 8 - ends.endBit >= 8)
    throw ImageError("PNG image data could not be compressed: a band goes on past its end");
  const int unusedBits = static_cast<int>(size * 8 - ends.endBit);
  data[ends.finalHeaderBit / 8] &= static_cast<uint8_t>(~(1u << (ends.finalHeaderBit % 8)));
  // The stored block's header is three zero bits (not final, type 0): in the last byte's unused
  // bits where they fit, else in a byte of its own; then the length 0 and its complement.
  data[size - 1] &= static_cast<uint8_t>(0xFFu >> unusedBits);
  if (unusedBits < 3)
    data[size++] = 0;
  for (const uint8_t length : {0x00, 0x00, 0xFF, 0xFF})
    data[size++] = length;
  return size;
}
