// quorvane_stb.spi: a Susie import plug-in that decodes TGA, JPEG, GIF (first frame), PSD
// (the composite image) and binary PNM (P5, P6) through stb_image.
//
// Every image comes back as a 32-bit bottom-up DIB without bit-field masks: blue, green, red,
// then 255 - alpha in the fourth byte. Our host carries that byte unchanged into its bitmap's
// transparency byte (0 opaque), so the image's alpha survives; viewers that ignore the fourth
// byte of a 32-bit DIB show the colours as usual.

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

#include <stb_image.h>

#include "imaging/SusieBlocks.h"

namespace {

// GetPluginInfo uses infono as the index and takes its upper bound from the array's size, so the
// order of the entries is part of what a host sees.
const char* const kAnswers[] = {
    "00IN",
    "quorvane stb_image decoder 1.0",
    "*.tga;*.jpg;*.jpeg;*.jpe;*.jfif;*.gif;*.psd;*.pnm;*.ppm;*.pgm",
    "TGA, JPEG, GIF, PSD, PNM images",
};

// Compares as many bytes as the signature has characters, so data must hold at least that many.
// There is no length check here.
bool StartsWith(const unsigned char* data, const char* signature) {
  return std::memcmp(data, signature, std::strlen(signature)) == 0;
}

// Whether the first TSusiePlugIn::kHeadBytes bytes of a file look like an image we read.
constexpr int kHeadBytes = 2048;
// The head must have kHeadBytes readable bytes, because the last test hands that length to stb
// whatever the file's real size is.
bool Recognises(const unsigned char* head) {
  if (StartsWith(head, "\xFF\xD8\xFF") || StartsWith(head, "GIF87a") ||
      StartsWith(head, "GIF89a") || StartsWith(head, "8BPS")) {
    return true;
  }
  // A "P5" or "P6" followed by anything but these separators is not refused here; it still gets
  // stb's test below.
  if (head[0] == 'P' && (head[1] == '5' || head[1] == '6') &&
      (head[2] == ' ' || head[2] == '\t' || head[2] == '\n' || head[2] == '\r')) {
    return true;
  }
  // TGA has no signature; stb's header test decides.
  int width, height, components;
  return stbi_info_from_memory(head, kHeadBytes, &width, &height, &components) != 0;
}

// The image's bytes: in memory, or from a file starting at an offset.
struct Input {
  // Points either into the caller's buffer or into owned. A move keeps the vector's storage and so
  // the pointer; a copy would still point into the source's vector.
  const unsigned char* data = nullptr;
  size_t size = 0;
  std::vector<unsigned char> owned;
  // Callers test this before they use data and size.
  int error = SPI_SUCCESS;
};

// The flag decides what the arguments mean: with memory input buf is the data and len its size,
// with file input buf is a path and len the offset where the image starts.
Input ReadInput(const char* buf, SPI_LONG len, unsigned int flag) {
  Input input;
  if (buf == nullptr) {
    input.error = SPI_OTHER_ERROR;
  } else if ((flag & SPI_INPUT_MASK) == SPI_INPUT_MEMORY) {
    if (len <= 0)
      input.error = SPI_OUT_OF_ORDER;
    input.data = reinterpret_cast<const unsigned char*>(buf);
    // A negative len would become a huge size_t, so the size stays 0 beside the error.
    input.size = len > 0 ? static_cast<size_t>(len) : 0;
  } else if ((flag & SPI_INPUT_MASK) == SPI_INPUT_FILE) {
    std::FILE* file = std::fopen(buf, "rb");
    if (file == nullptr || len < 0 || std::fseek(file, static_cast<long>(len), SEEK_SET) != 0) {
      input.error = SPI_FILE_READ_ERROR;
    } else {
      unsigned char chunk[65536];
      size_t got;
      while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        input.owned.insert(input.owned.end(), chunk, chunk + got);
      // fread returns 0 at the end of the file and on failure alike; only ferror tells them apart,
      // so a half-read file is not passed on as complete.
      if (std::ferror(file))
        input.error = SPI_FILE_READ_ERROR;
      // Taken after the loop, since each insert may move the vector's storage.
      input.data = input.owned.data();
      input.size = input.owned.size();
    }
    if (file != nullptr)
      std::fclose(file);
  } else {
    input.error = SPI_NOT_SUPPORT;
  }
  // stb takes the length as an int, and the casts in GetPictureInfo and GetPicture rely on this
  // limit.
  if (input.error == SPI_SUCCESS && input.size > INT_MAX)
    input.error = SPI_NO_MEMORY;
  return input;
}

// Without a callback nothing stops the work; with one, a nonzero answer does.
bool Stop(SPI_PROGRESS progress, int nNum, int nDenom, SPI_LONG lData) {
  return progress != nullptr && progress(nNum, nDenom, lData) != 0;
}

}  // namespace

extern "C" {

// Returns the characters copied without the terminator. A buflen of 5 with infono 1 stores "quor"
// and returns 4.
SPI_EXPORT int SPI_CALL GetPluginInfo(int infono, char* buf, int buflen) {
  if (buf == nullptr || buflen <= 0 || infono < 0 ||
      infono >= static_cast<int>(sizeof kAnswers / sizeof kAnswers[0])) {
    return 0;
  }
  const size_t length = std::min(std::strlen(kAnswers[infono]), static_cast<size_t>(buflen - 1));
  std::memcpy(buf, kAnswers[infono], length);
  buf[length] = '\0';
  return static_cast<int>(length);
}

SPI_EXPORT int SPI_CALL IsSupported(const char* /*filename*/, SPI_DWORD dw) {
#ifdef _WIN32
  // A value with its upper 16 bits clear is taken for a handle, a larger one for the address of a
  // head in memory.
  if ((dw & 0xFFFF0000u) == 0) {  // a file handle
    // Zero-filled, so a file shorter than kHeadBytes is judged as if padded with zeros.
    unsigned char head[kHeadBytes] = {};
    DWORD got = 0;
    if (!ReadFile(reinterpret_cast<HANDLE>(dw), head, sizeof head, &got, nullptr))
      return 0;
    return Recognises(head) ? 1 : 0;
  }
#endif
  if (dw == 0)
    return 0;
  return Recognises(reinterpret_cast<const unsigned char*>(dw)) ? 1 : 0;
}

SPI_EXPORT int SPI_CALL GetPictureInfo(const char* buf, SPI_LONG len, unsigned int flag,
                                       SusiePictureInfo* lpInfo) {
  if (lpInfo == nullptr)
    return SPI_OTHER_ERROR;
  const Input input = ReadInput(buf, len, flag);
  if (input.error != SPI_SUCCESS)
    return input.error;
  int width, height, components;
  if (!stbi_info_from_memory(input.data, static_cast<int>(input.size), &width, &height,
                             &components)) {
    return SPI_NOT_SUPPORT;
  }
  SusiePictureInfo info = {};
  info.width = width;
  info.height = height;
  // Describes the source, not the 32-bit DIB of GetPicture: 3 components give 24.
  info.colorDepth = static_cast<int16_t>(components * 8);
  *lpInfo = info;
  return SPI_SUCCESS;
}

// The output handles are set last, so a failed or aborted call leaves them untouched.
SPI_EXPORT int SPI_CALL GetPicture(const char* buf, SPI_LONG len, unsigned int flag,
                                   SPI_HANDLE* pHBInfo, SPI_HANDLE* pHBm,
                                   SPI_PROGRESS lpPrgressCallback, SPI_LONG lData) {
  if (pHBInfo == nullptr || pHBm == nullptr)
    return SPI_OTHER_ERROR;
  const Input input = ReadInput(buf, len, flag);
  if (input.error != SPI_SUCCESS)
    return input.error;
  if (Stop(lpPrgressCallback, 0, 1, lData))
    return SPI_ABORT;

  int width, height, components;
  // The 4 makes stb deliver RGBA for any source; images without alpha get 255, which ends up as 0
  // in the DIB.
  unsigned char* rgba = stbi_load_from_memory(input.data, static_cast<int>(input.size), &width,
                                              &height, &components, 4);
  if (rgba == nullptr)
    return SPI_OUT_OF_ORDER;

  // Four bytes a pixel keep each row a multiple of four, as a DIB requires, without padding: 3 x 2
  // pixels give a stride of 12 and 24 bytes.
  const size_t stride = static_cast<size_t>(width) * 4;
  SpiBitmapInfoHeader header = {};
  header.biSize = sizeof header;
  header.biWidth = width;
  // A positive height marks the rows as bottom-up, matching the flip below.
  header.biHeight = height;
  header.biPlanes = 1;
  header.biBitCount = 32;
  header.biSizeImage = static_cast<uint32_t>(stride * height);

  // Neither allocation is tested here: a null block locks to null, so one test below catches every
  // failure.
  SPI_HANDLE headerBlock = SpiAllocBlock(sizeof header);
  SPI_HANDLE pixelBlock = SpiAllocBlock(stride * height);
  void* headerData = SpiLockBlock(headerBlock);
  auto* pixels = static_cast<unsigned char*>(SpiLockBlock(pixelBlock));
  int result = SPI_SUCCESS;
  if (headerData == nullptr || pixels == nullptr) {
    // Two existing blocks mean that the lock failed, not the allocation.
    result = headerBlock != nullptr && pixelBlock != nullptr ? SPI_MEMORY_ERROR : SPI_NO_MEMORY;
  } else {
    std::memcpy(headerData, &header, sizeof header);
    for (int y = 0; y < height; ++y) {
      // stb's first row is the top one. With height 3, y = 0 takes row 2.
      const unsigned char* from = rgba + static_cast<size_t>(height - 1 - y) * stride;
      unsigned char* to = pixels + static_cast<size_t>(y) * stride;
      for (int x = 0; x < width; ++x, from += 4, to += 4) {
        to[0] = from[2];
        to[1] = from[1];
        to[2] = from[0];
        to[3] = static_cast<unsigned char>(255 - from[3]);
      }
    }
  }
  // Each block is unlocked on its own, as one may have locked while the other failed, and before
  // it is freed or handed over.
  if (headerData != nullptr)
    SpiUnlockBlock(headerBlock);
  if (pixels != nullptr)
    SpiUnlockBlock(pixelBlock);
  stbi_image_free(rgba);

  // An abort at this point takes the same path as an error, which frees both blocks.
  if (result == SPI_SUCCESS && Stop(lpPrgressCallback, 1, 1, lData))
    result = SPI_ABORT;
  if (result != SPI_SUCCESS) {
    if (headerBlock != nullptr)
      SpiFreeBlock(headerBlock);
    if (pixelBlock != nullptr)
      SpiFreeBlock(pixelBlock);
    return result;
  }
  *pHBInfo = headerBlock;
  *pHBm = pixelBlock;
  return SPI_SUCCESS;
}

SPI_EXPORT int SPI_CALL GetPreview(const char*, SPI_LONG, unsigned int, SPI_HANDLE*, SPI_HANDLE*,
                                   SPI_PROGRESS, SPI_LONG) {
  return SPI_NOT_IMPLEMENTED;
}

}  // extern "C"
