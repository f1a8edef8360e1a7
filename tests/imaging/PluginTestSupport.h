#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include "tests/support/TempDir.h"

// The small plug-ins that tests/plugins builds, by target name.
inline std::string TestPluginFile(std::string_view target) {
  return std::string(QUORVANE_TEST_PLUGIN_DIR) + std::string(target) + ".spi";
}

// Copies a built plug-in into the folder under the given file name; returns its full path.
inline std::string InstallPlugin(const TempDir& dir, const std::string& library,
                                 std::string_view asName) {
  const std::string target = dir / asName;
  std::filesystem::create_directories(std::filesystem::path(target).parent_path());
  std::filesystem::copy_file(library, target);
  return target;
}

// Whether the process has the library at this path loaded right now.
inline bool IsLibraryLoaded(const std::string& path) {
#ifdef _WIN32
  return GetModuleHandleA(path.c_str()) != nullptr;
#else
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (handle != nullptr)
    dlclose(handle);
  return handle != nullptr;
#endif
}

// How often the loaded scripted plug-in at this path was called (IsSupported and GetPicture).
inline int ScriptedPluginCalls(const std::string& path) {
  using Counter = int (*)();
#ifdef _WIN32
  auto counter = reinterpret_cast<Counter>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA(path.c_str()), "QvTestCalls")));
  return counter();
#else
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (handle == nullptr)
    return -1;
  auto counter = reinterpret_cast<Counter>(dlsym(handle, "QvTestCalls"));
  const int calls = counter();
  dlclose(handle);
  return calls;
#endif
}

#ifndef _WIN32
// Sets (or with nullopt removes) an environment variable for the object's lifetime.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name))
      previous_ = old;
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (previous_)
      setenv(name_, previous_->c_str(), 1);
    else
      unsetenv(name_);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> previous_;
};
#endif
