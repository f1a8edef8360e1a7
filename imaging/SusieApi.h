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
 * The handle is the address malloc returned; the host frees it with free().
 *
 * imaging/SusieBlocks.h has the functions that allocate, lock, measure and free blocks on
 * either platform.
 */
#ifndef QUORVANE_SUSIE_API_H
#define QUORVANE_SUSIE_API_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The Windows types are spelled out so that this header does not pull in windows.h:
   SPI_LONG is LONG_PTR (long on 32-bit Windows), SPI_DWORD is ULONG_PTR (DWORD there) and
   SPI_HANDLE is HLOCAL. */
#ifdef _WIN32
#define SPI_CALL __stdcall
#define SPI_EXPORT __declspec(dllexport)
#ifdef _WIN64
typedef long long SPI_LONG;
typedef unsigned long long SPI_DWORD;
#else
typedef long SPI_LONG;
typedef unsigned long SPI_DWORD;
#endif
typedef void* SPI_HANDLE;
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

#ifdef __cplusplus
}
#endif

#endif /* QUORVANE_SUSIE_API_H */
