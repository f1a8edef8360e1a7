// Name conversion on Windows: the code page is the system's ANSI code page.

#include <windows.h>

#include "engine/fs/FsNames.h"
#include "engine/text/WideTextWin32.h"

namespace Fs {
namespace {

std::optional<std::string> FromWide(UINT codePage, const std::wstring& wide) {
  if (wide.empty())
    return std::string();
  BOOL usedDefault = FALSE;
  BOOL* usedDefaultFlag = codePage == CP_UTF8 ? nullptr : &usedDefault;
  const DWORD flags = codePage == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
  const int length =
      ::WideCharToMultiByte(codePage, flags, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                            nullptr, usedDefaultFlag);
  if (length <= 0 || usedDefault)
    return std::nullopt;
  std::string narrow(static_cast<size_t>(length), '\0');
  ::WideCharToMultiByte(codePage, flags, wide.data(), static_cast<int>(wide.size()), narrow.data(),
                        length, nullptr, nullptr);
  return narrow;
}

}  // namespace

std::optional<std::string> CodePageToUtf8(std::string_view text) {
  const std::optional<std::wstring> wide = WideText::Strict(CP_ACP, text);
  return wide ? FromWide(CP_UTF8, *wide) : std::nullopt;
}

std::optional<std::string> Utf8ToCodePage(std::string_view text) {
  const std::optional<std::wstring> wide = WideText::Strict(CP_UTF8, text);
  return wide ? FromWide(CP_ACP, *wide) : std::nullopt;
}

}  // namespace Fs
