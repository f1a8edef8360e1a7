// Any bytes as a caption file and as a settings file: loaded, looked up, changed and saved
// again.
#include "engine/AppUtils.h"
#include "engine/NameValueList.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = WriteScratchFile("list.txt", FuzzBytes(data, size));

  NameValueList captions;
  LoadCaptions(captions, path);
  Caption(captions, CaptionKey::Complete);

  NameValueList settings;
  settings.LoadFromFile(path);
  for (size_t i = 0; i < settings.Count(); ++i) {
    const std::string& line = settings[i];
    FuzzCheck(line.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos,
              "a line holds a line end or a NUL byte");
    std::string_view name;
    if (!LineName(line, name))
      continue;
    const std::ptrdiff_t first = settings.IndexOfName(name);
    FuzzCheck(first >= 0 && static_cast<size_t>(first) <= i, "a line's name is not found");
  }

  // Saving and loading again keeps every line.
  settings.SaveToFile(path);
  NameValueList reloaded;
  reloaded.LoadFromFile(path);
  FuzzCheck(reloaded.Lines() == settings.Lines(), "saving and loading changed the lines");

  if (settings.Count() > 0) {
    std::string_view name;
    if (LineName(settings[0], name) && !name.empty()) {
      const std::string key(name);
      settings.SetValue(key, "v");
      FuzzCheck(settings.Value(key) == "v", "a value set is not read back");
      settings.SetValue(key, "");
    }
  }
  return 0;
}
