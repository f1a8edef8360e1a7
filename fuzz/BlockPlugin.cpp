// A plug-in for the fuzz target of the host's block transfer: it claims every image and hands
// the image bytes back as its two blocks. The first two bytes (little-endian, modulo what
// follows them) give the header block's length, the rest is the pixel block; a length field
// of 0xFFFF gives no header block at all, and an image of fewer than two bytes no blocks.
#include <cstring>

#include "imaging/SusieBlocks.h"

namespace {

SPI_HANDLE Block(const char* data, size_t size) {
  SPI_HANDLE block = SpiAllocBlock(size);
  if (block != nullptr && size > 0) {
    std::memcpy(SpiLockBlock(block), data, size);
    SpiUnlockBlock(block);
  }
  return block;
}

}  // namespace

extern "C" {

SPI_EXPORT int SPI_CALL GetPluginInfo(int infono, char* buf, int buflen) {
  const char* answers[] = {"00IN", "block transfer fuzz plug-in", "*.fuzz", "fuzz"};
  if (infono < 0 || infono > 3 || buflen <= 0)
    return 0;
  std::strncpy(buf, answers[infono], static_cast<size_t>(buflen));
  return static_cast<int>(std::strlen(buf));
}

SPI_EXPORT int SPI_CALL IsSupported(const char*, SPI_DWORD) {
  return 1;
}

SPI_EXPORT int SPI_CALL GetPicture(const char* buf, SPI_LONG len, unsigned int, SPI_HANDLE* pHBInfo,
                                   SPI_HANDLE* pHBm, SPI_PROGRESS, SPI_LONG) {
  if (len < 2)
    return SPI_SUCCESS;
  const auto* bytes = reinterpret_cast<const unsigned char*>(buf);
  const size_t field = bytes[0] | size_t{bytes[1]} << 8;
  const size_t rest = static_cast<size_t>(len) - 2;
  const size_t headerLength = field % (rest + 1);
  *pHBInfo = field == 0xFFFF ? nullptr : Block(buf + 2, headerLength);
  *pHBm = Block(buf + 2 + headerLength, rest - headerLength);
  return SPI_SUCCESS;
}

}  // extern "C"
