#pragma once

#include <cstddef>
#include <cstdint>

// Where a raw deflate stream's blocks lie, found by reading their headers and codes without
// producing the data: what joining streams needs (DeflateJoin.h), at a small part of the cost
// of inflating them.

struct DeflateEnds {
  size_t finalHeaderBit = 0;  // where the final block's 3-bit header starts
  size_t endBit = 0;          // just past the final block's end-of-block code (or stored data)
};

// The ends of the raw deflate stream that starts at data[0]. Throws ImageError where the data
// is not one (a code that cannot be, a stream that runs past size bytes).
DeflateEnds FindDeflateEnds(const uint8_t* data, size_t size);
