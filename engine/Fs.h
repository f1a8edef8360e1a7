#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

// The one place that touches the file system. Paths arrive as the engine builds them, joined
// with "\". On POSIX "\" becomes "/", and because layouts and skins come from a
// case-insensitive file system, a path component that is missing under its exact name is
// matched against the existing entries of its folder without regard to ASCII letter case.
// On Windows paths pass through unchanged.
namespace Fs {

#ifdef _WIN32
constexpr char kSeparator = '\\';
#else
constexpr char kSeparator = '/';
#endif

// The path as the operating system should see it, existing components resolved.
std::string NativePath(std::string_view path);

bool FileExists(std::string_view path);  // an existing file, not a folder
bool DirectoryExists(std::string_view path);

// Creates one folder level; false when it could not be created (also when it exists).
bool CreateDir(std::string_view path);

// The whole content. Throws FileOpenError when the file cannot be opened or read, or is
// larger than maxBytes.
std::string ReadFile(std::string_view path, size_t maxBytes = std::numeric_limits<size_t>::max());

// Replaces the file's content as a whole: the bytes go to a temporary file in the same folder
// that is then renamed over the target, so the target is never left half-written. Throws
// FileCreateError.
void WriteFile(std::string_view path, std::string_view bytes);

// The running executable's full path, and its folder with the trailing separator.
std::string ExePath();
std::string ExeFolder();

}  // namespace Fs
