#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <type_traits>

#include "window/DpiScale.h"
#include "window/WindowLayout.h"

// A GDI font, deleted with its owner.
struct FontDeleter {
  void operator()(HFONT font) const { DeleteObject(font); }
};
using FontHandle = std::unique_ptr<std::remove_pointer_t<HFONT>, FontDeleter>;

// A font as a window asks for it, for Japanese text, its height in pixels as given.
FontHandle CreateWindowFont(const FontRequest& request);

// A top-level window of a window class of its own, whose messages go to HandleMessage. The
// window is destroyed with the object at the latest. It is laid out at the DPI of the monitor
// it is on: the layout's pixels, given at 96 DPI, scaled (Scaled). When that DPI changes, it
// takes the rectangle the system suggests and lays itself out anew (DpiChanged).
class FormWindow {
 public:
  FormWindow() = default;
  virtual ~FormWindow();
  FormWindow(const FormWindow&) = delete;
  FormWindow& operator=(const FormWindow&) = delete;

  HWND Handle() const { return window_; }

 protected:
  // Creates the window, hidden, with a client area of the given size at 96 DPI, scaled to the
  // DPI of the monitor it opens on.
  void CreateForm(const wchar_t* className, const std::wstring& title, DWORD style, int clientWidth,
                  int clientHeight, HWND owner);
  // Resizes the window so that its client area has the given size in pixels, below its menu
  // bar if any.
  void SetClientSize(int clientWidth, int clientHeight);
  // The DPI the window is laid out at, and the layout's lengths and places at it.
  int Dpi() const { return dpi_; }
  int Scaled(int length) const { return ScaleToDpi(length, dpi_); }
  ControlPlace Scaled(const ControlPlace& place) const { return ScaleToDpi(place, dpi_); }
  FontHandle ScaledFont(const FontRequest& request) const {
    return CreateWindowFont(ScaleToDpi(request, dpi_));
  }
  // The DPI changed from previousDpi, when the client area was previousClient, and the window
  // took the suggested rectangle: fonts and places anew.
  virtual void DpiChanged(int previousDpi, SIZE previousClient) = 0;
  // Moves the window to the centre of the screen's work area.
  void CentreOnScreen();
  // Creates a control of the window in the window font.
  HWND CreateControl(const wchar_t* className, const std::wstring& text, DWORD style,
                     const ControlPlace& place, int id, HFONT font, DWORD exStyle = 0);

  virtual LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

  HWND window_ = nullptr;

 private:
  int dpi_ = kDesignDpi;

  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
};

// The text of a window.
std::wstring WindowText(HWND window);
