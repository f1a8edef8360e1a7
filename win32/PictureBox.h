#pragma once

#include <windows.h>

class TABitmap;

// A child window that shows one picture centred in itself, never scaled, as a 32-bit DIB (the
// transparency bytes ignored); a picture larger than the window is clipped on every side
// alike. Its window class is registered on first use.
namespace PictureBox {

// picture stays its owner's and must outlive the window.
HWND Create(HWND parent, int left, int top, int width, int height, const TABitmap& picture);
// Repaints at once, after the owner changed the picture.
void Refresh(HWND box);

}  // namespace PictureBox
