#include "engine/fs/FsWin32Calls.h"

#include "engine/fs/FsNames.h"
#include "engine/fs/FsPath.h"

namespace Fs::win32 {
namespace {

std::wstring Wide(const std::string& path) {
  return ToFsPath(path).native();
}

}  // namespace

DWORD FileAttributes(const std::string& path) {
  return IsUtf8Path(path) ? ::GetFileAttributesW(Wide(path).c_str())
                          : ::GetFileAttributesA(path.c_str());
}

bool SetAttributes(const std::string& path, DWORD attributes) {
  return (IsUtf8Path(path) ? ::SetFileAttributesW(Wide(path).c_str(), attributes)
                           : ::SetFileAttributesA(path.c_str(), attributes)) != 0;
}

bool CreateFolder(const std::string& path) {
  return (IsUtf8Path(path) ? ::CreateDirectoryW(Wide(path).c_str(), nullptr)
                           : ::CreateDirectoryA(path.c_str(), nullptr)) != 0;
}

HANDLE OpenFile(const std::string& path, DWORD access, DWORD share, DWORD disposition,
                DWORD flags) {
  return IsUtf8Path(path)
             ? ::CreateFileW(Wide(path).c_str(), access, share, nullptr, disposition, flags,
                             nullptr)
             : ::CreateFileA(path.c_str(), access, share, nullptr, disposition, flags, nullptr);
}

bool MoveReplacing(const std::string& from, const std::string& to) {
  const DWORD flags = MOVEFILE_REPLACE_EXISTING;
  if (!IsUtf8Path(from) && !IsUtf8Path(to))
    return ::MoveFileExA(from.c_str(), to.c_str(), flags) != 0;
  return ::MoveFileExW(Wide(from).c_str(), Wide(to).c_str(), flags) != 0;
}

bool DeleteFileAt(const std::string& path) {
  return (IsUtf8Path(path) ? ::DeleteFileW(Wide(path).c_str()) : ::DeleteFileA(path.c_str())) != 0;
}

std::string SystemErrorText(DWORD error) {
  char* text = nullptr;
  const DWORD length = ::FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string result = length != 0 ? std::string(text, length) : "Error " + std::to_string(error);
  ::LocalFree(text);
  while (!result.empty() && (result.back() == '\n' || result.back() == '\r'))
    result.pop_back();
  return result;
}

}  // namespace Fs::win32
