#include "win32/FormWindow.h"

#include "win32/DpiApi.h"

FontHandle CreateWindowFont(const FontRequest& request) {
  std::wstring face(request.Face.size(), L'\0');
  face.resize(static_cast<size_t>(MultiByteToWideChar(CP_UTF8, 0, request.Face.data(),
                                                      static_cast<int>(request.Face.size()),
                                                      face.data(), static_cast<int>(face.size()))));
  // A negative height asks for the characters' height, without the leading.
  return FontHandle(CreateFontW(-request.PixelHeight, 0, 0, 0, request.Bold ? FW_BOLD : FW_NORMAL,
                                FALSE, request.Underline, FALSE, SHIFTJIS_CHARSET,
                                OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                DEFAULT_PITCH | FF_DONTCARE, face.c_str()));
}

FormWindow::~FormWindow() {
  if (window_) {
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
  }
}

void FormWindow::CreateForm(const wchar_t* className, const std::wstring& title, DWORD style,
                            int clientWidth, int clientHeight, HWND owner) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  if (!GetClassInfoExW(GetModuleHandleW(nullptr), className, &windowClass)) {
    windowClass = WNDCLASSEXW{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
    windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    windowClass.lpszClassName = className;
    RegisterClassExW(&windowClass);
  }
  RECT frame{0, 0, clientWidth, clientHeight};
  AdjustWindowRectEx(&frame, style, FALSE, 0);
  CreateWindowExW(0, className, title.c_str(), style, CW_USEDEFAULT, CW_USEDEFAULT,
                  frame.right - frame.left, frame.bottom - frame.top, owner, nullptr,
                  GetModuleHandleW(nullptr), this);
  // Its DPI is known once it is on a monitor.
  dpi_ = WindowDpi(window_);
  if (dpi_ != kDesignDpi)
    SetClientSize(Scaled(clientWidth), Scaled(clientHeight));
}

void FormWindow::SetClientSize(int clientWidth, int clientHeight) {
  RECT frame{0, 0, clientWidth, clientHeight};
  // A menu bar stands between the frame and the client area: the window grows by its height.
  AdjustFrameForDpi(frame, static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_STYLE)),
                    GetMenu(window_) != nullptr,
                    static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_EXSTYLE)), dpi_);
  SetWindowPos(window_, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // Where the frame drawn differs from the one the system gave for the DPI (a system that draws
  // every frame at one DPI, a menu bar that wraps), the window grows or shrinks by the
  // difference.
  RECT client{};
  GetClientRect(window_, &client);
  if (client.right != clientWidth || client.bottom != clientHeight) {
    GetWindowRect(window_, &frame);
    SetWindowPos(window_, nullptr, 0, 0, frame.right - frame.left + clientWidth - client.right,
                 frame.bottom - frame.top + clientHeight - client.bottom,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void FormWindow::CentreOnScreen() {
  RECT work;
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  RECT frame;
  GetWindowRect(window_, &frame);
  SetWindowPos(window_, nullptr,
               work.left + (work.right - work.left - (frame.right - frame.left)) / 2,
               work.top + (work.bottom - work.top - (frame.bottom - frame.top)) / 2, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

HWND FormWindow::CreateControl(const wchar_t* className, const std::wstring& text, DWORD style,
                               const ControlPlace& place, int id, HFONT font, DWORD exStyle) {
  // Siblings that overlap (the report window's list, button and preview) paint in their order.
  HWND control = CreateWindowExW(
      exStyle, className, text.c_str(), WS_CHILD | WS_CLIPSIBLINGS | style, place.Left, place.Top,
      place.Width, place.Height, window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
      GetModuleHandleW(nullptr), nullptr);
  SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return control;
}

LRESULT FormWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kWmGetDpiScaledSize: {
      // The client area scales by the DPI; the frame and the menu bar are the system's at it.
      const int dpi = static_cast<int>(wParam);
      RECT client{};
      GetClientRect(window_, &client);
      RECT frame{0, 0, MulDiv(client.right, dpi, dpi_), MulDiv(client.bottom, dpi, dpi_)};
      AdjustFrameForDpi(frame, static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_STYLE)),
                        GetMenu(window_) != nullptr,
                        static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_EXSTYLE)), dpi);
      auto* size = reinterpret_cast<SIZE*>(lParam);
      *size = SIZE{frame.right - frame.left, frame.bottom - frame.top};
      return TRUE;
    }
    case kWmDpiChanged: {
      const int previousDpi = dpi_;
      RECT previousClient{};
      GetClientRect(window_, &previousClient);
      dpi_ = HIWORD(wParam);
      const RECT& suggested = *reinterpret_cast<const RECT*>(lParam);
      SetWindowPos(window_, nullptr, suggested.left, suggested.top,
                   suggested.right - suggested.left, suggested.bottom - suggested.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      DpiChanged(previousDpi, SIZE{previousClient.right, previousClient.bottom});
      return 0;
    }
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

LRESULT CALLBACK FormWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* form = static_cast<FormWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    form->window_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
  }
  auto* form = reinterpret_cast<FormWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!form)
    return DefWindowProcW(window, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    form->window_ = nullptr;
    return DefWindowProcW(window, message, wParam, lParam);
  }
  return form->HandleMessage(message, wParam, lParam);
}

std::wstring WindowText(HWND window) {
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(
      static_cast<size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}
