// Any bytes as a layout file: loaded, then every line read as an entry the way the
// conversions read them.
#include <algorithm>

#include "engine/AppMain.h"
#include "engine/AppUtils.h"
#include "fuzz/FuzzSupport.h"
#include "imaging/Errors.h"

namespace {

bool IsControl(char c) {
  return static_cast<unsigned char>(c) < 32;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = WriteScratchFile("layout.qvl", FuzzBytes(data, size));
  AppState state;
  LoadFormat(state, path);
  for (const std::string& line : state.FormatList.Lines())
    FuzzCheck(std::none_of(line.begin(), line.end(), IsControl), "a kept line has a control byte");

  const FormatIndex index(state.FormatList);
  for (size_t i = 0; i < index.Count(); ++i) {
    try {
      const EntryName name = index.ReadName(i);
      if (name.Target.empty())
        continue;
      const TRect rect = index.ReadRect(i, name.Offset);
      // An accepted entry can always be placed at its offset. Widths and heights may be zero
      // or negative.
      const TRect placed = OffsetRect(name.Offset, rect);
      FuzzCheck(placed.Right - placed.Left == rect.Right - rect.Left,
                "placing the rectangle changed its width");
    } catch (const ConvertError&) {
    }
    try {
      ParseRect(index.RectText(i));
    } catch (const ConvertError&) {
    }
  }
  return 0;
}
