#pragma once

#include <string>
#include <string_view>

// Text for the terminal. Engine texts are Shift_JIS bytes; texts that came in through the
// command line are already in the terminal's UTF-8 and pass unchanged. So a text that is valid
// UTF-8 stays as it is, and any other is converted from Shift_JIS (code page 932), with "?"
// for bytes that are no character there.
std::string ToTerminalText(std::string_view text);

bool IsValidUtf8(std::string_view text);
