#pragma once

#include <windows.h>

#include <string>

// The Win32 calls of the file system, by the path's encoding: a path in the ANSI code page
// goes to the "A" function, as it always has; a path marked UTF-8 (FsNames.h) to the "W" one.
// Not for use outside engine/fs.
namespace Fs::win32 {

DWORD FileAttributes(const std::string& path);
bool SetAttributes(const std::string& path, DWORD attributes);
bool CreateFolder(const std::string& path);
HANDLE OpenFile(const std::string& path, DWORD access, DWORD share, DWORD disposition, DWORD flags);
bool MoveReplacing(const std::string& from, const std::string& to);
bool DeleteFileAt(const std::string& path);

// The system's text for a Win32 error code, in the ANSI code page like every engine string.
std::string SystemErrorText(DWORD error);

}  // namespace Fs::win32
