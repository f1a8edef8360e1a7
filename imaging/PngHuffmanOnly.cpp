#include <zlib.h>

#include <algorithm>
#include <climits>
#include <optional>

#include "imaging/PngEncode.h"

std::optional<EncodedPng> CompressPngRowsHuffmanOnly(int32_t width, int32_t height,
                                                     const ByteBuffer& scanlines,
                                                     size_t smallerThan) {
  z_stream stream{};
  // The level only has to be above 0; memory level 9 gives each block 32 Ki symbols.
  if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15, 9, Z_HUFFMAN_ONLY) != Z_OK)
    return std::nullopt;
  ByteBuffer out(std::clamp<size_t>(smallerThan, 1, UINT_MAX));
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(out.size());

  // zlib counts its input in unsigned int: a large image goes in in pieces.
  const uint8_t* next = scanlines.data();
  size_t left = scanlines.size();
  int status = Z_OK;
  while (status == Z_OK) {
    const size_t piece = std::min<size_t>(left, UINT_MAX);
    stream.next_in = const_cast<uint8_t*>(next);
    stream.avail_in = static_cast<uInt>(piece);
    next += piece;
    left -= piece;
    status = deflate(&stream, left == 0 ? Z_FINISH : Z_NO_FLUSH);
    // Room for the output ends before the input: this stream is not the smaller one.
    if (stream.avail_out == 0 && status != Z_STREAM_END)
      break;
  }
  const size_t size = stream.total_out;
  deflateEnd(&stream);
  if (status != Z_STREAM_END || size >= smallerThan)
    return std::nullopt;
  return EncodedPng(width, height, std::move(out), size);
}
