#pragma once

#include <optional>
#include <string>
#include <vector>

// The layout tools of quorvane-cli: check, guide and make-layout.

extern const char* const kLayoutUsageText;

// Runs args (without the program name) when their command is one of the layout tools and
// gives the exit status; nothing for any other command.
std::optional<int> RunLayoutCommand(const std::vector<std::string>& args);
