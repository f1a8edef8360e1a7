#include <windows.h>

#include <algorithm>

#include "engine/archive/GameFileSearch.h"
#include "engine/archive/LooseGameFolder.h"
#include "engine/fs/Fs.h"
#include "engine/fs/Win32Handle.h"
#include "engine/text/WideTextWin32.h"
#include "imaging/Errors.h"

namespace LooseGameFolder {

namespace {

std::string Narrowed(const std::wstring& wide) {
  if (wide.empty())
    return {};
  const int length = ::WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()),
                                           nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<size_t>(length > 0 ? length : 0), '\0');
  ::WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), narrow.data(),
                        length, nullptr, nullptr);
  return narrow;
}

// The folder as its caller holds it: the client's folder in the system code page, a tab, the
// Korean part in code page 949 (so that the other functions can widen each part by its own
// code page).
constexpr char kPartSeparator = '\t';

std::wstring WidePath(const std::string& folder) {
  const size_t tab = folder.find(kPartSeparator);
  return WideText::Lenient(CP_ACP, folder.substr(0, tab)) +
         WideText::Lenient(949, folder.substr(tab + 1));
}

void ListBelow(const std::wstring& base, const std::wstring& relative,
               std::vector<std::string>& out, int depth) {
  WIN32_FIND_DATAW found;
  const std::wstring here = relative.empty() ? base : base + L"\\" + relative;
  HANDLE search = ::FindFirstFileW((here + L"\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE)
    return;
  std::vector<std::wstring> folders;
  do {
    const std::wstring name = found.cFileName;
    if (name == L"." || name == L"..")
      continue;
    const std::wstring path = relative.empty() ? name : relative + L"\\" + name;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
      folders.push_back(path);
    else
      out.push_back(Narrowed(path));
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
  if (depth > 32)
    return;
  for (const std::wstring& folder : folders)
    ListBelow(base, folder, out, depth + 1);
}

}  // namespace

std::optional<std::string> Find(const std::string& clientFolder) {
  const std::string folder =
      clientFolder + "\\data\\texture\\" + kPartSeparator + std::string(kInterfaceFolder);
  const DWORD attributes = ::GetFileAttributesW(WidePath(folder).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
    return std::nullopt;
  return folder;
}

std::vector<std::string> ListFiles(const std::string& folder) {
  std::vector<std::string> files;
  ListBelow(WidePath(folder), L"", files, 0);
  return files;
}

std::optional<std::string> Read(const std::string& folder, std::string_view name) {
  if (!Fs::IsContainedPath(name))
    return std::nullopt;
  const std::wstring path = WidePath(folder) + L"\\" + WideText::Lenient(CP_ACP, name);
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
    return std::nullopt;
  const Win32Handle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  LARGE_INTEGER size{};
  if (file.Get() == INVALID_HANDLE_VALUE || !::GetFileSizeEx(file.Get(), &size) ||
      size.QuadPart > (1LL << 30))
    throw FileOpenError(std::string(name), "The game's loose file cannot be read.");
  std::string content(static_cast<size_t>(size.QuadPart), '\0');
  size_t done = 0;
  while (done < content.size()) {
    DWORD got = 0;
    if (!::ReadFile(file.Get(), content.data() + done,
                    static_cast<DWORD>(std::min<size_t>(content.size() - done, 1u << 20)), &got,
                    nullptr) ||
        got == 0)
      throw FileOpenError(std::string(name), "The game's loose file cannot be read.");
    done += got;
  }
  return content;
}

}  // namespace LooseGameFolder
