/*
 * The Susie image plug-in interface: one header for the host and for plug-ins, usable from C
 * and C++.
 *
 * An import plug-in ("00IN") is a shared library that exports, by these exact names:
 *
 *   GetPluginInfo   answers questions about itself as zero-terminated narrow texts:
 *                   0 the interface version ("00IN"), 1 its name and version, then pairs
 *                   2n + 2 (file patterns such as "*.jpg;*.jpeg") and 2n + 3 (format name);
 *                   returns the length written, 0 for a question it has no answer to.
 *   IsSupported     non-zero when it can read the image. filename may be null; dw is the
 *                   address of (at least) the first 2 KiB of the file image. On Windows a dw
 *                   whose upper 16 bits are zero is a file handle instead.
 *   GetPictureInfo  fills a SusiePictureInfo.
 *   GetPicture      decodes the image into two memory blocks: the header block (a
 *                   BITMAPINFOHEADER, then bit-field masks or colour table as the header
 *                   calls for) and the pixel block (the DIB rows, each padded to 4 bytes).
 *                   flag bits 0-2 give where the input lies: 0 buf is a file name and len the
 *                   offset of the image in that file; 1 buf is the file image in memory and
 *                   len its length in bytes.
 *   GetPreview      as GetPicture, a reduced image; optional (-1 when not implemented).
 *
 * The progress callback gets (nNum, nDenom, lData) and returns 0 to go on, anything else to
 * stop decoding (GetPicture then gives SPI_ABORT).
 *
 * Windows: the published 32-bit interface unchanged. Exports use __stdcall and must not be
 * name-decorated; len and lData are long, dw is DWORD (SPI_LONG and SPI_DWORD below are those
 * types on 32-bit Windows). Blocks are movable memory (LocalAlloc(LMEM_MOVEABLE)); the host
 * learns a block's size from GlobalSize, locks, unlocks and frees it with the Global
 * functions, which act on the same blocks.
 *
 * POSIX: the same export names with C linkage and the platform's calling convention;
 * SPI_LONG and SPI_DWORD are pointer-sized, since len, dw and lData carry addresses or
 * sizes. A block is one malloc allocation laid out as
 *
 *     bytes 0 .. sizeof(size_t) - 1   the size of the data in bytes
 *     up to SPI_BLOCK_PREFIX          reserved
 *     from SPI_BLOCK_PREFIX on        the data
 *
 * The handle is the address malloc returned; the host frees it with free(). Plug-ins use
 * SpiAllocBlock / SpiLockBlock / SpiUnlockBlock below, which hide the difference.
 */
#ifndef QUORVANE_SUSIE_API_H
#define QUORVANE_SUSIE_API_H

#include <stddef.h>
#include <stdint.h>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <stdlib.h>
#include <string.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

#ifdef _WIN32
#define SPI_CALL __stdcall
#define SPI_EXPORT __declspec(dllexport)
typedef LONG_PTR SPI_LONG;   /* long on 32-bit Windows */
typedef ULONG_PTR SPI_DWORD; /* DWORD on 32-bit Windows */
typedef HLOCAL SPI_HANDLE;
#else
#define SPI_CALL
#define SPI_EXPORT __attribute__((visibility("default")))
typedef intptr_t SPI_LONG;
typedef uintptr_t SPI_DWORD;
typedef void* SPI_HANDLE;
#define SPI_BLOCK_PREFIX 16
#endif

/* Results of GetPictureInfo, GetPicture and GetPreview. */
enum {
  SPI_NOT_IMPLEMENTED = -1,
  SPI_SUCCESS = 0,
  SPI_ABORT = 1,        /* the progress callback asked to stop */
  SPI_NOT_SUPPORT = 2,  /* unknown format */
  SPI_OUT_OF_ORDER = 3, /* broken data */
  SPI_NO_MEMORY = 4,    /* a block could not be allocated */
  SPI_MEMORY_ERROR = 5, /* a block could not be locked */
  SPI_FILE_READ_ERROR = 6,
  SPI_OTHER_ERROR = 8
};

/* flag bits 0-2 of GetPictureInfo, GetPicture and GetPreview. */
enum { SPI_INPUT_FILE = 0, SPI_INPUT_MEMORY = 1, SPI_INPUT_MASK = 7 };

/* The header block starts with this structure (BITMAPINFOHEADER). */
typedef struct SpiBitmapInfoHeader {
  uint32_t biSize;
  int32_t biWidth;
  int32_t biHeight; /* positive: rows bottom-up; negative: top-down */
  uint16_t biPlanes;
  uint16_t biBitCount;
  uint32_t biCompression;
  uint32_t biSizeImage;
  int32_t biXPelsPerMeter;
  int32_t biYPelsPerMeter;
  uint32_t biClrUsed;
  uint32_t biClrImportant;
} SpiBitmapInfoHeader;

#pragma pack(push, 1)
typedef struct SusiePictureInfo {
  int32_t left, top; /* where the image is to be placed */
  int32_t width, height;
  uint16_t x_density, y_density; /* pixels per metre */
  int16_t colorDepth;            /* bits per pixel */
  SPI_HANDLE hInfo;              /* block of text information, or null */
} SusiePictureInfo;
#pragma pack(pop)

typedef int(SPI_CALL* SPI_PROGRESS)(int nNum, int nDenom, SPI_LONG lData);

typedef int(SPI_CALL* SPI_GetPluginInfo)(int infono, char* buf, int buflen);
typedef int(SPI_CALL* SPI_IsSupported)(const char* filename, SPI_DWORD dw);
typedef int(SPI_CALL* SPI_GetPictureInfo)(const char* buf, SPI_LONG len, unsigned int flag,
                                          SusiePictureInfo* lpInfo);
typedef int(SPI_CALL* SPI_GetPicture)(const char* buf, SPI_LONG len, unsigned int flag,
                                      SPI_HANDLE* pHBInfo, SPI_HANDLE* pHBm,
                                      SPI_PROGRESS lpPrgressCallback, SPI_LONG lData);
typedef int(SPI_CALL* SPI_GetPreview)(const char* buf, SPI_LONG len, unsigned int flag,
                                      SPI_HANDLE* pHBInfo, SPI_HANDLE* pHBm,
                                      SPI_PROGRESS lpPrgressCallback, SPI_LONG lData);

/* Prototypes for plug-ins to define (with SPI_EXPORT in front). */
int SPI_CALL GetPluginInfo(int infono, char* buf, int buflen);
int SPI_CALL IsSupported(const char* filename, SPI_DWORD dw);
int SPI_CALL GetPictureInfo(const char* buf, SPI_LONG len, unsigned int flag,
                            SusiePictureInfo* lpInfo);
int SPI_CALL GetPicture(const char* buf, SPI_LONG len, unsigned int flag, SPI_HANDLE* pHBInfo,
                        SPI_HANDLE* pHBm, SPI_PROGRESS lpPrgressCallback, SPI_LONG lData);
int SPI_CALL GetPreview(const char* buf, SPI_LONG len, unsigned int flag, SPI_HANDLE* pHBInfo,
                        SPI_HANDLE* pHBm, SPI_PROGRESS lpPrgressCallback, SPI_LONG lData);

/* ---- Memory blocks ----------------------------------------------------------------------
 * SpiAllocBlock gives a block of size bytes or null. SpiLockBlock gives the data's address
 * (null for a null block), SpiUnlockBlock ends that access. The host takes a returned block's
 * size from SpiBlockSize (on Windows it may exceed the size asked for) and frees it with
 * SpiFreeBlock; a plug-in frees its own blocks with it after an error. */

#ifdef _WIN32

/* The published interface allocates with LocalAlloc; on 32-bit Windows the Global functions
   act on the same movable blocks. */
static inline SPI_HANDLE SpiAllocBlock(size_t size) {
  return LocalAlloc(LMEM_MOVEABLE, size);
}
static inline void* SpiLockBlock(SPI_HANDLE block) {
  return GlobalLock(block);
}
static inline void SpiUnlockBlock(SPI_HANDLE block) {
  GlobalUnlock(block);
}
static inline void SpiFreeBlock(SPI_HANDLE block) {
  GlobalFree(block);
}
static inline size_t SpiBlockSize(SPI_HANDLE block) {
  return GlobalSize(block);
}

#else

static inline SPI_HANDLE SpiAllocBlock(size_t size) {
  if (size > (size_t)-1 - SPI_BLOCK_PREFIX)
    return NULL;
  unsigned char* block = (unsigned char*)malloc(SPI_BLOCK_PREFIX + size);
  if (block) {
    memset(block, 0, SPI_BLOCK_PREFIX);
    memcpy(block, &size, sizeof size);
  }
  return block;
}
static inline void* SpiLockBlock(SPI_HANDLE block) {
  return block ? (unsigned char*)block + SPI_BLOCK_PREFIX : NULL;
}
static inline void SpiUnlockBlock(SPI_HANDLE block) {
  (void)block;
}
static inline void SpiFreeBlock(SPI_HANDLE block) {
  free(block);
}
static inline size_t SpiBlockSize(SPI_HANDLE block) {
  size_t size = 0;
  if (block)
    memcpy(&size, block, sizeof size);
  return size;
}

#endif

#ifdef __cplusplus
}
#endif

#endif /* QUORVANE_SUSIE_API_H */
