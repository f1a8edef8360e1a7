#pragma once

#include "window/WindowLayout.h"

// The identifiers of the Win32 windows' controls (GetDlgItem), by which the windows and a test
// program that drives them find them: each window numbers the controls of the shared layout
// from a base of its own.
constexpr int DlgItemId(MainWindowControl control) {
  return 100 + static_cast<int>(control);
}
constexpr int DlgItemId(ReportWindowControl control) {
  return 200 + static_cast<int>(control);
}
constexpr int DlgItemId(HelpWindowControl control) {
  return 300 + static_cast<int>(control);
}
