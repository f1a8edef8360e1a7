#pragma once

#include <string>

#include "cli/Arguments.h"
#include "engine/AppMain.h"

// quorvane-cli watch: temp>>skin, then again after each save of the template or the layout,
// until an interrupt. Prints one line a run on stdout, failure lines and errors on stderr.
// Returns the exit status: 0 once stopped, 2 when the first run or the watch cannot start.
int RunWatch(AppState& state, const CliArguments& args, const std::string& formatFile);
