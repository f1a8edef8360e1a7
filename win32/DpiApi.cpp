#include "win32/DpiApi.h"

namespace {

// The function name of user32 as the type F, or nullptr where this system lacks it.
template <typename F>
F User32Function(const char* name) {
  const HMODULE user32 = GetModuleHandleW(L"user32.dll");
  const FARPROC function = user32 ? GetProcAddress(user32, name) : nullptr;
  return reinterpret_cast<F>(reinterpret_cast<void*>(function));
}

}  // namespace

int WindowDpi(HWND window) {
  using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
  if (const auto getDpiForWindow = User32Function<GetDpiForWindowFunction>("GetDpiForWindow")) {
    if (const UINT dpi = getDpiForWindow(window))
      return static_cast<int>(dpi);
  }
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : USER_DEFAULT_SCREEN_DPI;
}

void AdjustFrameForDpi(RECT& frame, DWORD style, bool hasMenu, DWORD exStyle, int dpi) {
  using AdjustFunction = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
  if (const auto adjust = User32Function<AdjustFunction>("AdjustWindowRectExForDpi")) {
    if (adjust(&frame, style, hasMenu, exStyle, static_cast<UINT>(dpi)))
      return;
  }
  AdjustWindowRectEx(&frame, style, hasMenu, exStyle);
}
