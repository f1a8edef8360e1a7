#pragma once

#include <cstddef>

// Memory for pixel buffers. Blocks of several megabytes (a template's pixels, its scanlines)
// are placed on huge pages where the system offers them, so that writing them the first time
// takes one page fault per 2 MiB instead of one per 4 KiB; smaller blocks come from the usual
// heap. A block is freed with the size it was allocated with.
void* AllocatePixelMemory(size_t bytes);
void FreePixelMemory(void* block, size_t bytes) noexcept;
