#include "imaging/PluginLibrary.h"

#include <utility>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace {

// A bare file name would make the loader search its library path; name the current folder.
std::string WithFolder(const std::string& path) {
#ifdef _WIN32
  const bool hasFolder = path.find_first_of("\\/:") != std::string::npos;
  return hasFolder ? path : ".\\" + path;
#else
  const bool hasFolder = path.find('/') != std::string::npos;
  return hasFolder ? path : "./" + path;
#endif
}

}  // namespace

PluginLibrary::PluginLibrary(const std::string& path) {
#ifdef _WIN32
  // A file that is no valid library must fail quietly, without the system's error box.
  DWORD previousMode = 0;
  const bool quiet =
      ::SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &previousMode) != 0;
  handle_ = reinterpret_cast<void*>(::LoadLibraryA(WithFolder(path).c_str()));
  if (quiet)
    ::SetThreadErrorMode(previousMode, nullptr);
#else
  handle_ = ::dlopen(WithFolder(path).c_str(), RTLD_NOW | RTLD_LOCAL);
#endif
}

PluginLibrary& PluginLibrary::operator=(PluginLibrary&& other) noexcept {
  if (this != &other) {
    Close();
    handle_ = std::exchange(other.handle_, nullptr);
  }
  return *this;
}

void PluginLibrary::Close() {
  if (handle_ == nullptr)
    return;
#ifdef _WIN32
  ::FreeLibrary(reinterpret_cast<HMODULE>(handle_));
#else
  ::dlclose(handle_);
#endif
  handle_ = nullptr;
}

PluginLibrary::AnyFunction PluginLibrary::FindExport(const char* name) const {
  if (handle_ == nullptr)
    return nullptr;
#ifdef _WIN32
  return reinterpret_cast<AnyFunction>(
      reinterpret_cast<void*>(::GetProcAddress(reinterpret_cast<HMODULE>(handle_), name)));
#else
  return reinterpret_cast<AnyFunction>(::dlsym(handle_, name));
#endif
}
