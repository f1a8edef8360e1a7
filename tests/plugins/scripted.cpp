// A test plug-in whose behaviour the image data picks. An image is "QVT" followed by one mode
// letter per plug-in build (byte 3 for TAG 0, byte 4 for TAG 1):
//   n  not claimed                  f  claimed, decoding fails
//   o  3 x 2 image, bottom-up       t  the same image stored top-down
//   p  reports progress 1 of 2, stops when told to, else as o
//   h  header block shorter than a BITMAPINFOHEADER
//   s  header size field larger than the header block
//   c  8-bit header whose colour table does not fit the header block
//   w  width, y height, g both far larger than the pixel block holds
//   z  success without blocks       i  no header block   q  no pixel block   e  empty pixels
// Pixel (x, y) of the image, counted from the top, is blue 'A' + TAG, green x, red y, fourth
// byte 7. Build options: TAG, ANSWER_VERSION, ANSWER_PATTERN, ANSWER_FORMAT, NO_PLUGIN_INFO,
// NO_GET_PICTURE.
#include <cstring>

#include "imaging/SusieBlocks.h"

namespace {

int calls = 0;

char Mode(const char* image) {
  return std::memcmp(image, "QVT", 3) == 0 ? image[3 + TAG] : 'n';
}

}  // namespace

extern "C" {

SPI_EXPORT int QvTestCalls() {
  return calls;
}

#ifndef NO_PLUGIN_INFO
SPI_EXPORT int SPI_CALL GetPluginInfo(int infono, char* buf, int buflen) {
  const char* answers[] = {ANSWER_VERSION, "scripted test plug-in", ANSWER_PATTERN, ANSWER_FORMAT};
  if (infono < 0 || infono > 3)
    return 0;
  std::strncpy(buf, answers[infono], buflen);
  return static_cast<int>(std::strlen(buf));
}
#endif

SPI_EXPORT int SPI_CALL IsSupported(const char* filename, SPI_DWORD dw) {
  ++calls;
  // The host promises 2 KiB after the image's start; touch all of it.
  const char* head = reinterpret_cast<const char*>(dw);
  volatile int sum = 0;
  for (int i = 0; i < 2048; ++i)
    sum = sum + head[i];
  return filename == nullptr && Mode(head) != 'n';
}

#ifndef NO_GET_PICTURE
static SPI_HANDLE Block(const void* data, size_t size) {
  SPI_HANDLE block = SpiAllocBlock(size);
  std::memcpy(SpiLockBlock(block), data, size);
  SpiUnlockBlock(block);
  return block;
}

SPI_EXPORT int SPI_CALL GetPicture(const char* buf, SPI_LONG len, unsigned int flag,
                                   SPI_HANDLE* pHBInfo, SPI_HANDLE* pHBm,
                                   SPI_PROGRESS lpPrgressCallback, SPI_LONG lData) {
  ++calls;
  const char mode = Mode(buf);
  if (flag != SPI_INPUT_MEMORY || len < 5 || mode == 'f')
    return SPI_OUT_OF_ORDER;
  if (mode == 'p' && lpPrgressCallback(1, 2, lData) != 0)
    return SPI_ABORT;
  if (mode == 'z')
    return SPI_SUCCESS;

  SpiBitmapInfoHeader header = {};
  header.biSize = sizeof header;
  header.biWidth = 3;
  header.biHeight = mode == 't' ? -2 : 2;
  header.biPlanes = 1;
  header.biBitCount = 32;
  unsigned char pixels[2][3][4];
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) {
      const unsigned char pixel[4] = {static_cast<unsigned char>('A' + TAG),
                                      static_cast<unsigned char>(x), static_cast<unsigned char>(y),
                                      7};
      std::memcpy(pixels[mode == 't' ? y : 1 - y][x], pixel, 4);
    }
  }
  size_t headerSize = sizeof header;
  size_t pixelSize = sizeof pixels;
  unsigned char headerBytes[sizeof header + 16] = {};
  switch (mode) {
    case 'h':
      headerSize = 16;
      break;
    case 's':
      header.biSize = 124;
      break;
    case 'c':
      header.biBitCount = 8, header.biClrUsed = 256, headerSize += 16;
      break;
    case 'w':
      header.biWidth = 1000;
      break;
    case 'y':
      header.biHeight = 1000;
      break;
    case 'g':
      header.biWidth = header.biHeight = 30000;
      break;
    case 'e':
      pixelSize = 0;
      break;
  }
  std::memcpy(headerBytes, &header, sizeof header);
  *pHBInfo = mode == 'i' ? nullptr : Block(headerBytes, headerSize);
  *pHBm = mode == 'q' ? nullptr : Block(pixels, pixelSize);
  return SPI_SUCCESS;
}
#endif

}  // extern "C"
