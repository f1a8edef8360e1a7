#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "imaging/ABitmap.h"
#include "imaging/PngEffort.h"

enum class CliCommand { Help, Version, TempToSkin, SkinToTemp, Watch, Formats };

// Whether the command cuts a template into a skin folder, taking temp2skin's arguments.
inline bool CutsTemplate(CliCommand command) {
  return command == CliCommand::TempToSkin || command == CliCommand::Watch;
}

struct CliArguments {
  CliCommand command = CliCommand::Help;
  std::string templateFile;
  std::string skinFolder;
  std::string format;           // a format name, or a path ending in ".qvl"
  PixelFormat pixelChoice = 8;  // 8 (auto): keep the format the image was read in
  std::optional<std::string> appFolder;
  std::optional<uint32_t> keyColour;  // 0xRRGGBB; none: no key colour
  PngEffort pngEffort = PngEffort::Fast;
};

// Wrong command-line arguments; the message says what is wrong.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// args without the program name. Options may stand anywhere, as "--name value" or
// "--name=value"; "--" ends the options. Throws UsageError.
CliArguments ParseArguments(const std::vector<std::string>& args);

extern const char* const kUsageText;
