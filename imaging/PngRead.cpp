/*
 * Decodes a PNG file into the bitmap's pixel format, or throws. ReadPng first has CheckPngChunks
 * walk the whole chunk sequence, then offers the file to ReadPlainPng, and hands whatever that
 * declines to libspng. Damaged image data therefore also ends up with libspng, whose error code
 * Fail turns into a message. CheckPngChunks reports through the same codes, so both stages word
 * their errors alike.
 */
#include <libdeflate.h>
#include <spng.h>

#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <utility>

#include "imaging/Errors.h"
#include "imaging/InputLimits.h"
#include "imaging/PngFastRead.h"
#include "imaging/PngFile.h"
#include "imaging/PngFormat.h"
#include "imaging/PngPixels.h"

namespace {

struct ContextDeleter {
  void operator()(spng_ctx* context) const { spng_ctx_free(context); }
};

// Callers count on this not returning: CheckPngChunks would read on past the end of the data if it
// did. Running out of memory stays a bad_alloc, so that it is not taken for a damaged file.
[[noreturn]] void Fail(int error) {
  switch (error) {
    case SPNG_EMEM:
      throw std::bad_alloc();
    case SPNG_ESIGNATURE:
      throw ImageError("Not a PNG image: the file does not begin with the PNG signature");
    case SPNG_ECHUNK_CRC:
      throw ImageError("Damaged PNG image: a chunk fails its CRC check");
    case SPNG_EOF:
    case SPNG_IO_EOF:
    case SPNG_IO_ERROR:
      throw ImageError("Damaged PNG image: the file is cut off");
    case SPNG_EZLIB:
    case SPNG_EZLIB_INIT:
    case SPNG_EIDAT_STREAM:
      throw ImageError("Damaged PNG image: the compressed image data is invalid");
    case SPNG_EIDAT_TOO_SHORT:
      throw ImageError("Damaged PNG image: the image data is cut off");
    case SPNG_EUSER_WIDTH:
    case SPNG_EUSER_HEIGHT:
      throw ImageError("PNG image too large: each side may be at most " +
                       std::to_string(kMaxImageSide) + " pixels");
    case SPNG_ECHUNK_LIMITS:
      throw ImageError("PNG image refused: it holds an oversized ancillary chunk");
    default:
      throw ImageError(std::string("Damaged PNG image: ") + spng_strerror(error));
  }
}

void Check(int error) {
  if (error != SPNG_OK)
    Fail(error);
}

}  // namespace

// The library would let a file pass whose last chunks are cut off once the image data is
// complete, and judges the header's values before its checksum: the chunks are checked first.
void CheckPngChunks(std::string_view fileBytes) {
  // A file shorter than the signature gives a shorter view and fails here too, so the subtraction
  // below cannot wrap.
  if (fileBytes.substr(0, png::kSignature.size()) != png::kSignature)
    Fail(SPNG_ESIGNATURE);
  const auto* bytes = reinterpret_cast<const uint8_t*>(fileBytes.data());
  size_t at = png::kSignature.size();
  for (;;) {
    if (fileBytes.size() - at < png::kChunkFrameBytes)
      Fail(SPNG_IO_EOF);
    const png::Chunk chunk = png::ChunkAt(bytes, at);
    // The length is compared with what remains, not added to the offset. With 20 bytes left, the
    // frame takes 12 and the data may have at most 8. This also keeps the next offset within the
    // file.
    if (chunk.length > fileBytes.size() - at - png::kChunkFrameBytes)
      Fail(SPNG_IO_EOF);
    // The checksum covers the type and the data, which lie next to each other, but not the length
    // field before them.
    if (png::Load32(chunk.data + chunk.length) !=
        libdeflate_crc32(0, chunk.type.data(), 4 + size_t{chunk.length}))
      Fail(SPNG_ECHUNK_CRC);
    // Bytes after IEND are not looked at.
    if (chunk.type == "IEND")
      return;
    at = chunk.next;
  }
}

TABitmap ReadPng(std::string_view fileBytes) {
  const std::unique_ptr<spng_ctx, ContextDeleter> context(spng_ctx_new(0));
  if (!context)
    throw std::bad_alloc();
  spng_ctx* ctx = context.get();
  Check(spng_set_image_limits(ctx, kMaxImageSide, kMaxImageSide));
  Check(spng_set_chunk_limits(ctx, kMaxPngChunkBytes, kMaxPngChunksBytes));
  // A damaged ancillary chunk means a damaged file, too.
  Check(spng_set_crc_action(ctx, SPNG_CRC_ERROR, SPNG_CRC_ERROR));
  CheckPngChunks(fileBytes);
  // An empty result is no error here; it only means that the general decoder takes over.
  if (std::optional<TABitmap> plain = ReadPlainPng(fileBytes))
    return std::move(*plain);
  // The context reads straight from fileBytes, which must stay alive until decoding ends.
  Check(spng_set_png_buffer(ctx, fileBytes.data(), fileBytes.size()));

  spng_ihdr header;
  Check(spng_get_ihdr(ctx, &header));
  // Refuses a size beyond the bitmap's limits before anything large is allocated.
  TABitmap bitmap = TABitmap::ForOverwrite(static_cast<int32_t>(header.width),
                                           static_cast<int32_t>(header.height));

  size_t decodedSize = 0;
  Check(spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &decodedSize));
  // The library writes rows of width * 4 bytes back to back, so equal sizes are needed for it to
  // decode directly into the bitmap's buffer.
  if (decodedSize != bitmap.Stride() * static_cast<size_t>(bitmap.Height()))
    throw ImageError("PNG image: unexpected decoded size");
  // Transparency chunks apply (palette alpha, colour keys); a gamma chunk does not change
  // the colours.
  Check(spng_decode_image(ctx, bitmap.Bits(), decodedSize, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS));

  // Done in place, as the exchange allows the same buffer for both sides.
  ExchangePixelOrder(bitmap.Bits(), bitmap.Bits(), decodedSize / 4);
  return bitmap;
}
