/*
 * Implements a small child window class that paints a bitmap owned by someone else. Create
 * registers the class, makes the window and keeps the picture's address in its user data; Paint
 * reads the picture through that address each time. A change to the picture therefore shows only
 * after a repaint, which Refresh forces.
 */
#include "win32/PictureBox.h"

#include "imaging/ABitmap.h"

namespace {

constexpr wchar_t kClassName[] = L"QuorvanePictureBox";

const TABitmap* PictureOf(HWND box) {
  return reinterpret_cast<const TABitmap*>(GetWindowLongPtrW(box, GWLP_USERDATA));
}

void Paint(HWND box) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(box, &paint);
  RECT client;
  GetClientRect(box, &client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  const TABitmap* picture = PictureOf(box);
  // Without a picture or pixels, only the background filled above is shown.
  if (picture && picture->HasPixels() && picture->Height() > 0) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = picture->Width();
    info.bmiHeader.biHeight = -picture->Height();  // top-down, as the bitmap's rows are
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    // A picture larger than the window gets a negative offset: 140 pixels in a width of 100 start
    // at -20, losing 20 on either side.
    const int left = (client.right - picture->Width()) / 2;
    const int top = (client.bottom - picture->Height()) / 2;
    SetDIBitsToDevice(dc, left, top, static_cast<DWORD>(picture->Width()),
                      static_cast<DWORD>(picture->Height()), 0, 0, 0,
                      static_cast<UINT>(picture->Height()), picture->Bits(), &info, DIB_RGB_COLORS);
  }
  EndPaint(box, &paint);
}

LRESULT CALLBACK PictureProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      Paint(box);
      return 0;
    // Claiming the background as erased avoids a separate erasing step and its flicker; Paint
    // fills the whole client area itself.
    case WM_ERASEBKGND:
      return 1;
  }
  return DefWindowProcW(box, message, wParam, lParam);
}

void RegisterOnce() {
  // A static local is initialised once, so later calls do not register the class again.
  static const bool registered = [] {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = PictureProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kClassName;
    return RegisterClassW(&windowClass) != 0;
  }();
  (void)registered;
}

}  // namespace

namespace PictureBox {

HWND Create(HWND parent, int left, int top, int width, int height, const TABitmap& picture) {
  RegisterOnce();
  HWND box = CreateWindowExW(0, kClassName, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, left, top,
                             width, height, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
  SetWindowLongPtrW(box, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&picture));
  return box;
}

void Refresh(HWND box) {
  // UpdateWindow sends WM_PAINT directly, but only if some area is invalid, so the invalidation
  // must come first.
  InvalidateRect(box, nullptr, FALSE);
  UpdateWindow(box);
}

}  // namespace PictureBox
