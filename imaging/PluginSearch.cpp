#include "imaging/PluginSearch.h"

#include <algorithm>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#endif

namespace {

#ifdef _WIN32
constexpr std::string_view kSeparators = "\\/:";
constexpr char kSeparator = '\\';
#else
constexpr std::string_view kSeparators = "/";
constexpr char kSeparator = '/';
#endif

#ifdef _WIN32

std::string RegisteredFolder() {
  HKEY key = nullptr;
  if (::RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Takechin\\Susie\\Plug-in", 0, KEY_READ, &key) !=
      ERROR_SUCCESS) {
    return {};
  }
  std::string value;
  DWORD type = 0;
  DWORD size = 0;
  if (::RegQueryValueExA(key, "Path", nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
      (type == REG_SZ || type == REG_EXPAND_SZ) && size > 0) {
    std::string buffer(size, '\0');
    if (::RegQueryValueExA(key, "Path", nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()),
                           &size) == ERROR_SUCCESS) {
      buffer.resize(std::min<size_t>(size, buffer.size()));
      value = buffer.substr(0, buffer.find('\0'));
    }
  }
  ::RegCloseKey(key);
  return value;
}

#else

char AsciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameAscii(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return AsciiLower(x) == AsciiLower(y);
         });
}

std::string_view Trim(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos)
    return {};
  const size_t last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

std::string ConfigFile() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  std::string base;
  if (xdg != nullptr && xdg[0] == '/') {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == '\0')
      return {};
    base = std::string(home) + "/.config";
  }
  return base + "/Takechin/Susie.conf";
}

// Path in section [Plug-in] of the per-user Susie.conf; section and key ignore letter case.
std::string RegisteredFolder() {
  const std::string file = ConfigFile();
  if (file.empty())
    return {};
  std::ifstream in(file, std::ios::binary);
  bool inSection = false;
  std::string line;
  while (std::getline(in, line)) {
    const std::string_view text = Trim(line);
    if (text.empty() || text.front() == ';' || text.front() == '#')
      continue;
    if (text.front() == '[') {
      inSection = text.back() == ']' && SameAscii(Trim(text.substr(1, text.size() - 2)), "Plug-in");
      continue;
    }
    const size_t equals = text.find('=');
    if (inSection && equals != std::string_view::npos &&
        SameAscii(Trim(text.substr(0, equals)), "Path")) {
      return std::string(Trim(text.substr(equals + 1)));
    }
  }
  return {};
}

#endif

#ifndef _WIN32
char Fold(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Wildcard match, "*" and "?", ignoring ASCII letter case.
bool Matches(std::string_view pattern, std::string_view name) {
  size_t p = 0, n = 0;
  size_t starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || Fold(pattern[p]) == Fold(name[n]))) {
      ++p;
      ++n;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*')
    ++p;
  return p == pattern.size();
}
#endif

}  // namespace

std::string SusiePluginFolder(std::string_view programFolder) {
  std::string folder = RegisteredFolder();
  if (folder.empty())
    folder = std::string(programFolder) + "plugins";
  return folder;
}

std::string PluginPattern(std::string_view folder) {
  std::string pattern(folder);
  if (!pattern.empty() && (pattern.back() == '/' || pattern.back() == kSeparator))
    pattern.pop_back();
  return pattern + kSeparator + "*.SPI";
}

std::string_view FolderPart(std::string_view path) {
  const size_t last = path.find_last_of(kSeparators);
  return last == std::string_view::npos ? std::string_view() : path.substr(0, last + 1);
}

std::vector<std::string> FindFiles(std::string_view pattern) {
  const std::string folder(FolderPart(pattern));
  std::vector<std::string> paths;
#ifdef _WIN32
  WIN32_FIND_DATAA found;
  HANDLE search = ::FindFirstFileA(std::string(pattern).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE)
    return paths;
  do {
    if (!(found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN)))
      paths.push_back(folder + found.cFileName);
  } while (::FindNextFileA(search, &found));
  ::FindClose(search);
#else
  const std::string_view namePattern = pattern.substr(folder.size());
  std::vector<std::string> names;
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder.empty() ? "." : folder, error), end;
       !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.empty() || name.front() == '.' || !Matches(namePattern, name))
      continue;
    struct stat info;
    if (::stat((folder + name).c_str(), &info) == 0 && S_ISREG(info.st_mode))
      names.push_back(name);
  }
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    const auto folded = [](char x, char y) { return Fold(x) < Fold(y); };
    if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), folded))
      return true;
    if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), folded))
      return false;
    return a < b;
  });
  for (const std::string& name : names)
    paths.push_back(folder + name);
#endif
  return paths;
}
