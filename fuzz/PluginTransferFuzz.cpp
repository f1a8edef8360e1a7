// The host's transfer of a plug-in's header and pixel blocks: the fuzz plug-in hands back
// the input split into two blocks (see BlockPlugin.cpp). What the host accepts must be the
// image the same blocks give to the DIB reader; what it refuses must leave the bitmap alone.
#include <string>

#include "fuzz/FuzzSupport.h"
#include "imaging/BmpFile.h"
#include "imaging/Errors.h"
#include "imaging/LoadedPlugins.h"

namespace {

LoadedPlugins& Host() {
  static LoadedPlugins host;
  static const int loaded = host.LoadLibraries({QUORVANE_FUZZ_PLUGIN});
  FuzzCheck(loaded == 1, "the fuzz plug-in did not load");
  return host;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input = FuzzBytes(data, size);
  std::string_view header, pixels;
  if (size >= 2) {
    const size_t field = data[0] | size_t{data[1]} << 8;
    header = input.substr(2, field % (size - 2 + 1));
    pixels = input.substr(2 + header.size());
    if (LargeDib(header, 0))
      return 0;
  }

  TABitmap bitmap(1, 1);
  bitmap.SetBrushColor(0x123456);
  bitmap.ScanLine(0)[0] = 77;
  const bool read = Host().LoadPictureFromMemory(data, size, bitmap);
  FuzzCheck(bitmap.BrushColor() == 0x123456, "the brush colour changed");
  if (!read) {
    FuzzCheck(bitmap.Width() == 1 && bitmap.Height() == 1 && bitmap.ScanLine(0)[0] == 77,
              "a refused image changed the bitmap");
    return 0;
  }
  FuzzCheck(size >= 2 && !(data[0] == 0xFF && data[1] == 0xFF), "an image without blocks was read");
  TABitmap expected;
  try {
    expected = ReadDib(header, pixels);
  } catch (const ImageError&) {
    FuzzCheck(false, "the host accepted blocks that the DIB reader refuses");
  }
  FuzzCheck(SamePixels(bitmap, expected), "the host's image differs from the DIB's");
  return 0;
}
