#include "engine/text/WideTextWin32.h"

namespace WideText {
namespace {

std::optional<std::wstring> Converted(UINT codePage, DWORD flags, std::string_view text) {
  if (text.empty())
    return std::wstring();
  const int size = static_cast<int>(text.size());
  const int length = ::MultiByteToWideChar(codePage, flags, text.data(), size, nullptr, 0);
  if (length <= 0)
    return std::nullopt;
  std::wstring wide(static_cast<size_t>(length), L'\0');
  ::MultiByteToWideChar(codePage, flags, text.data(), size, wide.data(), length);
  return wide;
}

}  // namespace

std::optional<std::wstring> Strict(UINT codePage, std::string_view text) {
  return Converted(codePage, MB_ERR_INVALID_CHARS, text);
}

std::wstring Lenient(UINT codePage, std::string_view text) {
  return Converted(codePage, 0, text).value_or(std::wstring());
}

}  // namespace WideText
