#pragma once

#include <cstdint>

// How hard the PNG writer works for a small file; the pixels are the same either way.
enum class PngEffort : uint8_t {
  Fast,  // one filter choice and one deflate level (the default)
  Best,  // several filter choices at deflate's strongest level, the smallest file kept
};
