// Any bytes as a PNG file. What the reader accepts must fit the bitmap limits and come back
// unchanged through the writer.
#include "fuzz/FuzzSupport.h"
#include "imaging/Errors.h"
#include "imaging/PngFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The header chunk's width and height follow the signature and the chunk's length and type.
  const std::string_view bytes = FuzzBytes(data, size);
  if (LargeDeclaredImage(FieldBE32(bytes, 16), FieldBE32(bytes, 20)))
    return 0;
  TABitmap bitmap;
  try {
    bitmap = ReadPng(bytes);
  } catch (const ImageError&) {
    return 0;
  }
  const int64_t pixels = int64_t{bitmap.Width()} * bitmap.Height();
  FuzzCheck(bitmap.Width() > 0 && bitmap.Height() > 0 && bitmap.Width() <= TABitmap::kMaxSide &&
                bitmap.Height() <= TABitmap::kMaxSide && pixels <= TABitmap::kMaxPixels,
            "the bitmap exceeds its limits");
  if (pixels <= kRoundTripPixels) {
    const TABitmap again = ReadPng(WritePng(bitmap));
    FuzzCheck(SamePixels(bitmap, again), "a write and read changed the pixels");
  }
  return 0;
}
