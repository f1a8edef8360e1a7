#pragma once

// Text in a Windows code page as UTF-16, for the "W" functions of the system. Windows only.

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

namespace WideText {

// Nothing when the bytes are not valid text in the code page.
std::optional<std::wstring> Strict(UINT codePage, std::string_view text);

// Bytes that are not valid in the code page become U+FFFD, as the system's "A" functions take them.
std::wstring Lenient(UINT codePage, std::string_view text);

}  // namespace WideText
