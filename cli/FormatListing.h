#pragma once

#include <string>
#include <vector>

struct FormatListing {
  std::string name;   // the file name without ".qvl"
  std::string title;  // the TITLE parameter, else the FILENAME parameter
};

// The layouts in appFolder (files ending in ".qvl", letter case ignored), ordered by name
// ignoring letter case.
std::vector<FormatListing> ListFormats(const std::string& appFolder);
