#pragma once

// The key colour of the window's conversions as the settings file keeps it: a line
// "keycolour=" + KeyColourText ("magenta", "#RRGGBB"), present only while there is a key
// colour, so that a window that never chose one writes the file as before.

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/NameValueList.h"

inline constexpr std::string_view kKeyColourSettingName = "keycolour";

// The stored key colour; none when there is no line, or its value is not a key colour.
std::optional<uint32_t> ReadKeyColourSetting(const NameValueList& settings);
// Stores colour in its line, or removes the line for none.
void StoreKeyColourSetting(NameValueList& settings, std::optional<uint32_t> colour);
