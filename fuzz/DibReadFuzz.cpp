// A DIB as a plug-in hands it over: the first two bytes (little-endian, modulo what follows)
// give the length of the header block, the rest is the pixel block. The same blocks behind a
// file header must read the same as a whole .bmp file.
#include <string>

#include "fuzz/FuzzSupport.h"
#include "imaging/BmpFile.h"
#include "imaging/Errors.h"

namespace {

void Put32(std::string& out, uint32_t value) {
  for (int i = 0; i < 4; ++i)
    out.push_back(static_cast<char>(value >> (8 * i)));
}

std::string AsBmpFile(std::string_view header, std::string_view pixels) {
  std::string file = "BM";
  Put32(file, static_cast<uint32_t>(14 + header.size() + pixels.size()));
  Put32(file, 0);
  Put32(file, static_cast<uint32_t>(14 + header.size()));
  file.append(header);
  file.append(pixels);
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2)
    return 0;
  const std::string_view rest = FuzzBytes(data + 2, size - 2);
  const size_t headerLength = (data[0] | size_t{data[1]} << 8) % (rest.size() + 1);
  const std::string_view header = rest.substr(0, headerLength);
  const std::string_view pixels = rest.substr(headerLength);
  if (LargeDib(header, 0))
    return 0;

  TABitmap fromDib;
  bool dibRead = true;
  try {
    fromDib = ReadDib(header, pixels);
  } catch (const ImageError&) {
    dibRead = false;
  }
  TABitmap fromFile;
  bool fileRead = true;
  try {
    fromFile = ReadBmp(AsBmpFile(header, pixels));
  } catch (const ImageError&) {
    fileRead = false;
  }
  FuzzCheck(dibRead == fileRead, "the DIB and the same file disagree on acceptance");
  if (dibRead)
    FuzzCheck(SamePixels(fromDib, fromFile), "the DIB and the same file read differently");
  return 0;
}
