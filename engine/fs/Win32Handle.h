#pragma once

// A Win32 file or search handle that closes when it goes. Windows only.

#include <windows.h>

class Win32Handle {
 public:
  explicit Win32Handle(HANDLE handle) : handle_(handle) {}
  ~Win32Handle() {
    if (handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr)
      ::CloseHandle(handle_);
  }
  Win32Handle(const Win32Handle&) = delete;
  Win32Handle& operator=(const Win32Handle&) = delete;

  HANDLE Get() const { return handle_; }

 private:
  HANDLE handle_;
};
