#include "win32/Unit3.h"

#include "win32/WideText.h"

namespace {

using HelpWindowLayout::Place;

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

TVersionForm::TVersionForm(HWND owner) {
  CreateForm(L"TVersionForm", L"quorvane help", WS_POPUP | WS_CAPTION | WS_SYSMENU,
             HelpWindowLayout::kClientWidth, HelpWindowLayout::kClientHeight, owner);
  font_ = ScaledFont(kWindowFont);
  titleFont_ = ScaledFont(HelpWindowLayout::kAppTitleFont);
  const HFONT font = font_.get();
  using C = HelpWindowControl;
  CreateControl(L"STATIC", L"quorvane", WS_VISIBLE | SS_CENTER | SS_NOPREFIX,
                Place(C::LabelAppTitle), LabelAppTitle, titleFont_.get());
  CreateControl(L"STATIC", L"version 0.15.0", WS_VISIBLE | SS_RIGHT | SS_NOPREFIX,
                Place(C::LabelVersion), LabelVersion, font);
  CreateControl(L"BUTTON", L"デバッグ用メッセージを表示する。",
                WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, Place(C::CheckBoxShowDebug),
                CheckBoxShowDebug, font);
  CreateControl(L"STATIC", L"", WS_VISIBLE | SS_ETCHEDHORZ, Place(C::Bevel1), Bevel1, font);
  CreateControl(L"EDIT", kCommentText,
                WS_VISIBLE | ES_MULTILINE | ES_READONLY | WS_VSCROLL | ES_AUTOVSCROLL,
                Place(C::MemoComment), MemoComment, font, WS_EX_CLIENTEDGE);
  CreateControl(L"EDIT", L"", ES_MULTILINE | ES_READONLY | WS_VSCROLL | ES_AUTOVSCROLL,
                HelpWindowLayout::kWorkflowPlace, MemoWorkflow, font, WS_EX_CLIENTEDGE);
  LayOutControls();
  CentreOnScreen();
}

void TVersionForm::LayOutControls() {
  using C = HelpWindowControl;
  const auto place = [&](int id, ControlPlace at, HFONT font) {
    HWND control = GetDlgItem(window_, id);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    SetWindowPos(control, nullptr, at.Left, at.Top, at.Width, at.Height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  };
  place(LabelAppTitle, Scaled(Place(C::LabelAppTitle)), titleFont_.get());
  place(LabelVersion, Scaled(Place(C::LabelVersion)), font_.get());
  place(CheckBoxShowDebug, Scaled(Place(C::CheckBoxShowDebug)), font_.get());
  // An etched line draws along both the top and the bottom edge of its control: the band keeps
  // the line's height alone, which the system draws the same at every DPI.
  ControlPlace bevel = Scaled(Place(C::Bevel1));
  bevel.Height = 2;
  place(Bevel1, bevel, font_.get());
  place(MemoComment, Scaled(Place(C::MemoComment)), font_.get());
  place(MemoWorkflow, Scaled(HelpWindowLayout::kWorkflowPlace), font_.get());
  InvalidateRect(window_, nullptr, TRUE);
}

void TVersionForm::DpiChanged(int, SIZE) {
  // The controls let go of the old fonts before they are deleted.
  const FontHandle previousFont = std::move(font_);
  const FontHandle previousTitleFont = std::move(titleFont_);
  font_ = ScaledFont(kWindowFont);
  titleFont_ = ScaledFont(HelpWindowLayout::kAppTitleFont);
  LayOutControls();
  // A fixed window: its client area is the layout's at the new DPI, whatever the suggestion.
  SetClientSize(Scaled(HelpWindowLayout::kClientWidth), Scaled(HelpWindowLayout::kClientHeight));
}

void TVersionForm::SetVisible(bool visible) {
  ShowWindow(window_, visible ? SW_SHOW : SW_HIDE);
}

void TVersionForm::ShowPage(HelpPage page, const std::vector<std::string>& workflowLines) {
  const bool workflow = page == HelpPage::Workflow;
  if (workflow) {
    std::wstring text;
    for (const std::string& line : workflowLines)
      text += (text.empty() ? L"" : L"\r\n\r\n") + FromSjis(line);
    SetWindowTextW(GetDlgItem(window_, MemoWorkflow), text.c_str());
  }
  for (const int id : {LabelAppTitle, LabelVersion, Bevel1, CheckBoxShowDebug, MemoComment})
    ShowWindow(GetDlgItem(window_, id), workflow ? SW_HIDE : SW_SHOW);
  ShowWindow(GetDlgItem(window_, MemoWorkflow), workflow ? SW_SHOW : SW_HIDE);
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
      if (reinterpret_cast<HWND>(lParam) == GetDlgItem(window_, MemoComment) ||
          reinterpret_cast<HWND>(lParam) == GetDlgItem(window_, MemoWorkflow)) {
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
