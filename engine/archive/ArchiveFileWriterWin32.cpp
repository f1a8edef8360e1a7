#include <windows.h>

#include <algorithm>
#include <string>

#include "engine/archive/ArchiveFileWriter.h"
#include "engine/archive/Cp949Text.h"
#include "engine/fs/Win32Handle.h"
#include "engine/text/WideTextWin32.h"
#include "imaging/Errors.h"

namespace {}  // namespace

void WriteArchiveEntryFile(std::string_view folder, std::string_view name, std::string_view bytes) {
  const std::string shown = std::string(folder) + "\\" + Cp949ToUtf8(name);
  std::wstring relative = WideText::Strict(949, name).value_or(std::wstring());
  if (relative.empty())
    throw FileCreateError(shown, "The name is not code page 949.");
  for (wchar_t& c : relative) {
    if (c == L'/')
      c = L'\\';
  }
  std::wstring path = WideText::Strict(CP_ACP, folder).value_or(std::wstring());
  for (size_t at = relative.find(L'\\'); at != std::wstring::npos;
       at = relative.find(L'\\', at + 1)) {
    const std::wstring level = path + L"\\" + relative.substr(0, at);
    if (!::CreateDirectoryW(level.c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS)
      throw FileCreateError(shown, "Its folder cannot be created.");
  }
  path += L"\\" + relative;
  const Win32Handle file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
  if (file.Get() == INVALID_HANDLE_VALUE)
    throw FileCreateError(shown, "The system refused to create it.");
  size_t written = 0;
  while (written < bytes.size()) {
    const DWORD piece = static_cast<DWORD>(std::min<size_t>(bytes.size() - written, 1u << 20));
    DWORD done = 0;
    if (!::WriteFile(file.Get(), bytes.data() + written, piece, &done, nullptr) || done == 0)
      throw FileCreateError(shown, "Writing it failed.");
    written += done;
  }
}
