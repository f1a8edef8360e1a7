/*
 * The memory blocks of the Susie plug-in interface (see SusieApi.h) on either platform, for
 * plug-ins and for the host's implementation. Includes windows.h on Windows.
 */
#ifndef QUORVANE_SUSIE_BLOCKS_H
#define QUORVANE_SUSIE_BLOCKS_H

#include "imaging/SusieApi.h"

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <stdlib.h>
#include <string.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* SpiAllocBlock gives a block of size bytes or null. SpiLockBlock gives the data's address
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

#endif /* QUORVANE_SUSIE_BLOCKS_H */
