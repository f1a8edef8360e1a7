#pragma once

// The window texts of the Windows test programs.

#include <windows.h>

#include <iterator>
#include <string>

// A window's text, as WM_GETTEXT gives it.
inline std::wstring Text(HWND window) {
  wchar_t buffer[4096] = L"";
  SendMessageW(window, WM_GETTEXT, std::size(buffer), reinterpret_cast<LPARAM>(buffer));
  return buffer;
}

// UTF-16 to UTF-8, for the check lines.
inline std::string Narrow(const std::wstring& text) {
  std::string bytes(text.size() * 4 + 1, '\0');
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), bytes.data(),
                          static_cast<int>(bytes.size()), nullptr, nullptr);
  bytes.resize(static_cast<size_t>(length));
  return bytes;
}
