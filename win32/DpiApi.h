#pragma once

#include <windows.h>

// The display's DPI of a window, through the per-monitor functions of Windows 10 (version 1607)
// and later where the system has them, looked up when called: on an older system the program
// still starts, with the screen's DPI for every window.

// The messages of a DPI change (Windows 8.1, and 10 version 1703), which the headers declare only
// for programs that require those versions.
inline constexpr UINT kWmDpiChanged = 0x02E0;        // WM_DPICHANGED
inline constexpr UINT kWmGetDpiScaledSize = 0x02E4;  // WM_GETDPISCALEDSIZE

// The DPI of the monitor the window is on; the screen's (GetDeviceCaps, LOGPIXELSY) where the
// system cannot tell a window's own.
int WindowDpi(HWND window);

// AdjustWindowRectEx with the frame and menu bar that the system draws at dpi; where it cannot
// tell them for another DPI, those it draws now.
void AdjustFrameForDpi(RECT& frame, DWORD style, bool hasMenu, DWORD exStyle, int dpi);
