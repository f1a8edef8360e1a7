/*
 * Lists the layouts of a folder by filtering its files on their ending, reading a title from each
 * header and sorting by name.
 */
#include "cli/FormatListing.h"

#include <algorithm>

#include "engine/AppMain.h"
#include "engine/Fs.h"
#include "engine/TextCase.h"

std::vector<FormatListing> ListFormats(const std::string& appFolder) {
  std::vector<FormatListing> formats;
  for (const std::string& file : Fs::ListFiles(appFolder)) {
    // A file named just ".qvl" would leave an empty name and is passed over.
    if (file.size() <= 4 || !SameText(std::string_view(file).substr(file.size() - 4), ".qvl"))
      continue;
    FormatListing format;
    format.name = file.substr(0, file.size() - 4);
    const NameValueList params = ReadFormatHeader(appFolder, format.name);
    format.title = params.Value("TITLE");
    if (format.title.empty())
      format.title = params.Value("FILENAME");
    formats.push_back(std::move(format));
  }
  // Names that differ only in case keep the order of ListFiles.
  std::stable_sort(formats.begin(), formats.end(), [](const auto& a, const auto& b) {
    return UpperCaseText(a.name) < UpperCaseText(b.name);
  });
  return formats;
}
