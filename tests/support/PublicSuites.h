#pragma once

#include <string>
#include <vector>

// The public image test suites (BMP Suite, PngSuite), kept outside the repository. Their folder
// is QUORVANE_TESTDATA_DIR from the environment, else the one the build names; tests skip
// where it is missing.
std::string PublicSuitesDir();

// The names (not paths) of the files in folder whose names end in extension, sorted; empty
// when the folder is missing.
std::vector<std::string> FilesIn(const std::string& folder, const std::string& extension);

// A whole file's bytes; throws std::runtime_error when it cannot be read.
std::string ReadWholeFile(const std::string& path);
