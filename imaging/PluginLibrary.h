#pragma once

#include <string>

// A shared library loaded by its path for the plug-in host, unloaded when the object goes.
class PluginLibrary {
 public:
  PluginLibrary() = default;
  // Loads the library; an object that holds nothing when it cannot be loaded. A path without
  // a folder names a file in the current folder, never one on the system's library path.
  explicit PluginLibrary(const std::string& path);
  ~PluginLibrary() { Close(); }
  PluginLibrary(PluginLibrary&& other) noexcept : handle_(other.handle_) {
    other.handle_ = nullptr;
  }
  PluginLibrary& operator=(PluginLibrary&& other) noexcept;
  PluginLibrary(const PluginLibrary&) = delete;
  PluginLibrary& operator=(const PluginLibrary&) = delete;

  bool IsLoaded() const { return handle_ != nullptr; }
  void Close();

  // The export of that name as a function pointer of type F, or null.
  template <class F>
  F Export(const char* name) const {
    return reinterpret_cast<F>(FindExport(name));
  }

 private:
  using AnyFunction = void (*)();
  AnyFunction FindExport(const char* name) const;

  void* handle_ = nullptr;  // HMODULE on Windows
};
