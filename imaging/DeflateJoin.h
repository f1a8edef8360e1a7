#pragma once

#include <cstddef>
#include <cstdint>

// Raw deflate streams compressed apart become one stream when each but the last ends without
// its final block and on a byte boundary, as zlib's gzjoin example joins gzip members.

// The bytes EndWithoutFinalBlock may add: a byte for the stored block's header bits and its
// four length bytes.
inline constexpr size_t kDeflateJoinBytes = 5;

// Turns the complete raw deflate stream in data[0, size) into one that goes on: its last
// block's final-block bit is cleared, and an empty stored block, not final, brings it to a
// byte boundary. data has room for size + kDeflateJoinBytes; returns the new size. The last
// block is found by inflating the stream (zlib, block by block, into a small scratch buffer).
// Throws ImageError if data is not one whole raw deflate stream.
size_t EndWithoutFinalBlock(uint8_t* data, size_t size);
