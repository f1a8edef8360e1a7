#include "win32/Unit3.h"

#include "win32/WideText.h"

namespace {

constexpr int kClientWidth = 326;
constexpr int kClientHeight = 218;
constexpr int kLabelHeight = 12;
constexpr int kBevelHeight = 33;
constexpr int kMemoTop = 2 * kLabelHeight + kBevelHeight;

const wchar_t kCommentText[] =
    L"まだエラー処理完璧じゃないです。\r\n"
    L"本体を書きこみ可能なフォルダに置いて\r\n"
    L"ファイル名の指定は書きこみ可能なパスを\r\n"
    L"指定して下さい。\r\n"
    L"_|￣|○ﾏﾝﾄﾞｲﾜｰ\r\n"
    L"\r\n"
    L"Thanks to:\r\n"
    L"Win32 API (Microsoft) - the windows\r\n"
    L"libspng and zlib - PNG reading\r\n"
    L"libdeflate (Eric Biggers) - PNG writing\r\n"
    L"stb_image (Sean Barrett) - TGA/JPEG/GIF/PSD";

}  // namespace

TVersionForm::TVersionForm(HWND owner)
    : font_(CreateWindowFont()), titleFont_(CreateWindowFont(true, true)) {
  CreateForm(L"TVersionForm", L"quorvane help", WS_POPUP | WS_CAPTION | WS_SYSMENU, kClientWidth,
             kClientHeight, owner);
  const HFONT font = font_.get();
  CreateControl(L"STATIC", L"quorvane", WS_VISIBLE | SS_CENTER | SS_NOPREFIX, 0, 0, kClientWidth,
                kLabelHeight, LabelAppTitle, titleFont_.get());
  CreateControl(L"STATIC", L"version 0.15.0", WS_VISIBLE | SS_RIGHT | SS_NOPREFIX, 0, kLabelHeight,
                kClientWidth, kLabelHeight, LabelVersion, font);
  CreateControl(L"BUTTON", L"デバッグ用メッセージを表示する。",
                WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 8, 32, 241, 17, CheckBoxShowDebug, font);
  // A separator band that draws only an etched line along its top edge.
  CreateControl(L"STATIC", L"", WS_VISIBLE | SS_ETCHEDHORZ, 0, 2 * kLabelHeight, kClientWidth, 2,
                Bevel1, font);
  CreateControl(L"EDIT", kCommentText,
                WS_VISIBLE | ES_MULTILINE | ES_READONLY | WS_VSCROLL | ES_AUTOVSCROLL, 0, kMemoTop,
                kClientWidth, kClientHeight - kMemoTop, MemoComment, font, WS_EX_CLIENTEDGE);
  RECT work;
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  RECT frame;
  GetWindowRect(window_, &frame);
  SetWindowPos(window_, nullptr,
               work.left + (work.right - work.left - (frame.right - frame.left)) / 2,
               work.top + (work.bottom - work.top - (frame.bottom - frame.top)) / 2, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TVersionForm::SetVisible(bool visible) {
  ShowWindow(window_, visible ? SW_SHOW : SW_HIDE);
}

LRESULT TVersionForm::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      if (LOWORD(wParam) == CheckBoxShowDebug && HIWORD(wParam) == BN_CLICKED) {
        CheckBoxShowDebugClick();
        return 0;
      }
      break;
    case WM_CTLCOLORSTATIC:
      // The read-only notes have the window's colour.
      if (reinterpret_cast<HWND>(lParam) == GetDlgItem(window_, MemoComment)) {
        SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_BTNFACE));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
      }
      break;
    case WM_CLOSE:
      SetVisible(false);
      return 0;
  }
  return FormWindow::HandleMessage(message, wParam, lParam);
}

void TVersionForm::CheckBoxShowDebugClick() {
  if (OnShowDebugClicked)
    OnShowDebugClicked(SendMessageW(GetDlgItem(window_, CheckBoxShowDebug), BM_GETCHECK, 0, 0) ==
                       BST_CHECKED);
}
