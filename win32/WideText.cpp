#include "win32/WideText.h"

#include <windows.h>

namespace {

constexpr UINT kShiftJis = 932;

std::wstring FromCodePage(std::string_view text, UINT codePage) {
  if (text.empty())
    return std::wstring();
  const int size = static_cast<int>(text.size());
  const int length = MultiByteToWideChar(codePage, 0, text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(codePage, 0, text.data(), size, wide.data(), length);
  return wide;
}

std::string ToCodePage(std::wstring_view text, UINT codePage) {
  if (text.empty())
    return std::string();
  const int size = static_cast<int>(text.size());
  const int length =
      WideCharToMultiByte(codePage, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(codePage, 0, text.data(), size, bytes.data(), length, nullptr, nullptr);
  return bytes;
}

}  // namespace

std::wstring FromSjis(std::string_view text) {
  return FromCodePage(text, kShiftJis);
}

std::wstring FromAnsi(std::string_view text) {
  return FromCodePage(text, CP_ACP);
}

std::string ToAnsi(std::wstring_view text) {
  return ToCodePage(text, CP_ACP);
}

std::wstring FromParts(const PartedText& text) {
  std::wstring wide;
  for (const TextPart& part : text)
    wide += part.Page == CodePage::ShiftJis ? FromSjis(part.Bytes) : FromAnsi(part.Bytes);
  return wide;
}
