// The file system on Windows: the calls of Fs.h that need the system. Paths pass through as
// the engine builds them, in the ANSI code page, to the system's "A" functions.

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/fs/Fs.h"
#include "engine/fs/FsNames.h"
#include "engine/fs/FsPath.h"
#include "engine/fs/FsPlatform.h"
#include "engine/fs/FsReplacedFile.h"
#include "engine/fs/FsWin32Calls.h"
#include "engine/fs/TemporaryName.h"
#include "engine/text/WideTextWin32.h"
#include "imaging/Errors.h"

namespace Fs {

std::string NativePath(std::string_view path, FolderNames*) {
  return std::string(path);
}

std::optional<std::string> LeftoverName(std::string_view) {
  return std::nullopt;
}

bool FileExists(std::string_view path) {
  const DWORD attributes = win32::FileAttributes(std::string(path));
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool DirectoryExists(std::string_view path) {
  const DWORD attributes = win32::FileAttributes(std::string(path));
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool CreateDir(std::string_view path) {
  return win32::CreateFolder(std::string(path));
}

std::string ExePath() {
  std::vector<char> buffer(MAX_PATH);
  for (;;) {
    const DWORD length =
        ::GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length < buffer.size())
      return std::string(buffer.data(), length);
    buffer.resize(buffer.size() * 2);
  }
}

ProbeOutcome CreateAndDeleteFile(const std::string& nativePath) {
  const HANDLE file = win32::OpenFile(nativePath, GENERIC_WRITE, 0, CREATE_NEW,
                                      FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE);
  if (file != INVALID_HANDLE_VALUE) {
    ::CloseHandle(file);
    return ProbeOutcome::Created;
  }
  return ::GetLastError() == ERROR_FILE_EXISTS ? ProbeOutcome::NameTaken : ProbeOutcome::Failed;
}

struct PreparedFile::Parts {
  std::string path;
  std::string target;
  std::string temporary;
  detail::ReplacedFile replaced;
  bool committed = false;
};

PreparedFile::PreparedFile(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}

PreparedFile::~PreparedFile() {
  if (!parts_->committed)
    win32::DeleteFileAt(parts_->temporary);
}

void PreparedFile::Commit() {
  parts_->committed = true;
  if (!win32::MoveReplacing(parts_->temporary, parts_->target)) {
    const std::string reason = win32::SystemErrorText(::GetLastError());
    win32::DeleteFileAt(parts_->temporary);
    throw FileCreateError(parts_->path, reason);
  }
  parts_->replaced.KeepAttributes(parts_->target);
}

std::unique_ptr<PreparedFile> PrepareFilePieces(std::string_view path,
                                                std::span<const std::string_view> pieces,
                                                FolderNames*) {
  const std::string target = NativePath(path);
  const detail::ReplacedFile replaced = detail::ReplacedFile::Of(target, path);
  std::string temporary;
  std::ofstream out;
  for (int attempt = 0; attempt < 16 && !out.is_open(); ++attempt) {
    temporary = TemporaryNameFor(target);
    if (win32::FileAttributes(temporary) != INVALID_FILE_ATTRIBUTES)
      continue;
    if (IsUtf8Path(temporary))
      out.open(ToFsPath(temporary), std::ios::binary | std::ios::trunc);
    else
      out.open(temporary, std::ios::binary | std::ios::trunc);
  }
  if (!out.is_open())
    throw FileCreateError(std::string(path), ErrorText(errno));

  WriteBudget budget;
  try {
    budget = PlannedWrite(path, pieces);
  } catch (...) {
    // A fault plan failing the write as memory running out: no temporary file outlives it.
    out.close();
    std::remove(temporary.c_str());
    throw;
  }
  size_t left = budget.bytes;
  for (const std::string_view bytes : pieces) {
    const std::string_view written = bytes.substr(0, std::min(bytes.size(), left));
    out.write(written.data(), static_cast<std::streamsize>(written.size()));
    left -= written.size();
  }
  out.close();
  int writeError = errno;
  if (budget.fails) {
    out.setstate(std::ios::badbit);
    writeError = ENOSPC;
  }
  if (!out) {
    win32::DeleteFileAt(temporary);
    throw FileCreateError(std::string(path), ErrorText(writeError));
  }
  return std::make_unique<PreparedFile>(std::make_unique<PreparedFile::Parts>(
      PreparedFile::Parts{std::string(path), target, std::move(temporary), replaced}));
}

void WriteFilePieces(std::string_view path, std::span<const std::string_view> pieces,
                     FolderNames* names) {
  PrepareFilePieces(path, pieces, names)->Commit();
}

bool RemoveEmptyFolder(std::string_view path) {
  return ::RemoveDirectoryW(ToFsPath(NativePath(path)).c_str()) != 0;
}

std::vector<std::string> FindFiles(std::string_view pattern) {
  const std::string folder = FolderWithSeparator(pattern);
  std::vector<std::string> paths;
  WIN32_FIND_DATAA found;
  HANDLE search = ::FindFirstFileA(std::string(pattern).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE)
    return paths;
  do {
    if (!(found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN)))
      paths.push_back(folder + found.cFileName);
  } while (::FindNextFileA(search, &found));
  ::FindClose(search);
  return paths;
}

std::filesystem::path ToFsPath(std::string_view nativePath) {
  const UINT codePage = IsUtf8Path(nativePath) ? CP_UTF8 : CP_ACP;
  std::wstring wide = WideText::Lenient(codePage, UnmarkedPath(nativePath));
  return std::filesystem::path(std::move(wide));
}

namespace {

std::string Narrow(UINT codePage, const std::wstring& wide) {
  if (wide.empty())
    return {};
  const int length = ::WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()),
                                           nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<size_t>(length), '\0');
  ::WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()), narrow.data(),
                        length, nullptr, nullptr);
  return narrow;
}

}  // namespace

std::string FromFsPath(const std::filesystem::path& path) {
  return Narrow(CP_ACP, path.native());
}

std::string NameInEncoding(const std::filesystem::path& name, bool utf8) {
  return Narrow(utf8 ? CP_UTF8 : CP_ACP, name.native());
}

std::string UserRegistryText(std::string_view key, std::string_view name) {
  HKEY opened = nullptr;
  if (::RegOpenKeyExA(HKEY_CURRENT_USER, std::string(key).c_str(), 0, KEY_READ, &opened) !=
      ERROR_SUCCESS) {
    return {};
  }
  const std::string valueName(name);
  std::string value;
  DWORD type = 0;
  DWORD size = 0;
  if (::RegQueryValueExA(opened, valueName.c_str(), nullptr, &type, nullptr, &size) ==
          ERROR_SUCCESS &&
      (type == REG_SZ || type == REG_EXPAND_SZ) && size > 0) {
    std::string buffer(size, '\0');
    if (::RegQueryValueExA(opened, valueName.c_str(), nullptr, &type,
                           reinterpret_cast<BYTE*>(buffer.data()), &size) == ERROR_SUCCESS) {
      buffer.resize(std::min<size_t>(size, buffer.size()));
      value = buffer.substr(0, buffer.find('\0'));
    }
  }
  ::RegCloseKey(opened);
  return value;
}

}  // namespace Fs
