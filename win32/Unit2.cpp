#include "win32/Unit2.h"

#include <commctrl.h>

#include "win32/PictureBox.h"
#include "win32/WideText.h"

namespace {

constexpr int kClientWidth = 224;
constexpr int kClientHeight = 160;
constexpr int kReportAreaHeight = 97;
constexpr int kProgressBarHeight = 16;
constexpr int kMessageLabelHeight = 12;
constexpr int kProgressBarTop = kClientHeight - kProgressBarHeight;
constexpr int kMessageLabelTop = kProgressBarTop - kMessageLabelHeight;

// Centres a window on the work area of the screen.
void CentreOnScreen(HWND window) {
  RECT work;
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  RECT frame;
  GetWindowRect(window, &frame);
  SetWindowPos(window, nullptr,
               work.left + (work.right - work.left - (frame.right - frame.left)) / 2,
               work.top + (work.bottom - work.top - (frame.bottom - frame.top)) / 2, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

TReportForm::TReportForm(const NameValueList& captions, HWND owner)
    : font_(CreateWindowFont()), logic_(captions, *this) {
  CreateForm(L"TReportForm", L"ReportForm", WS_POPUP | WS_CAPTION | WS_SYSMENU, kClientWidth,
             kClientHeight, owner);
  const HFONT font = font_.get();
  // Created bottom-most first: where they overlap, the list and the OK button lie over the
  // preview.
  CreateControl(L"BUTTON", L"OK", WS_TABSTOP | BS_DEFPUSHBUTTON, 75, 104, 73, 25, OkButton, font);
  CreateControl(L"EDIT", L"",
                WS_VISIBLE | ES_MULTILINE | ES_READONLY | ES_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP,
                0, 0, kClientWidth, kReportAreaHeight, ReportArea, font, WS_EX_CLIENTEDGE);
  HWND image = PictureBox::Create(window_, 0, 1, ReportWindowLogic::kPreviewWidth,
                                  ReportWindowLogic::kPreviewHeight, preview_);
  SetWindowLongPtrW(image, GWLP_ID, WorkedImage);
  SetWindowPos(image, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  CreateControl(L"STATIC", L"", WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 0, kMessageLabelTop,
                kClientWidth, kMessageLabelHeight, MessageLabel, font);
  HWND progress = CreateControl(PROGRESS_CLASSW, L"", WS_VISIBLE, 0, kProgressBarTop, kClientWidth,
                                kProgressBarHeight, ProgressBar1, font);
  SendMessageW(progress, PBM_SETRANGE32, 0, 100);
  CentreOnScreen(window_);
}

LRESULT TReportForm::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      if (LOWORD(wParam) == OkButton && HIWORD(wParam) == BN_CLICKED) {
        ::ShowWindow(window_, SW_HIDE);
        return 0;
      }
      break;
    case WM_CTLCOLORSTATIC:
      // The read-only list has the window's colour.
      if (reinterpret_cast<HWND>(lParam) == Control(ReportArea)) {
        SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_BTNFACE));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
      }
      break;
    case WM_CLOSE:
      ::ShowWindow(window_, SW_HIDE);
      return 0;
  }
  return FormWindow::HandleMessage(message, wParam, lParam);
}

void TReportForm::ShowWindow() {
  ::ShowWindow(window_, SW_SHOW);
  SetForegroundWindow(window_);
  UpdateWindow(window_);
}

void TReportForm::SetTitle(const std::string& title) {
  SetWindowTextW(window_, FromAnsi(title).c_str());
}

void TReportForm::SetMessage(const std::string& text) {
  HWND label = Control(MessageLabel);
  SetWindowTextW(label, FromAnsi(text).c_str());
  UpdateWindow(label);
}

void TReportForm::SetProgressRange(int maximum) {
  SendMessageW(Control(ProgressBar1), PBM_SETRANGE32, 0, maximum);
}

void TReportForm::SetProgress(int position) {
  HWND bar = Control(ProgressBar1);
  SendMessageW(bar, PBM_SETPOS, static_cast<WPARAM>(position), 0);
  UpdateWindow(bar);
}

void TReportForm::SetFailureLines(const std::vector<FailureListLine>& lines) {
  // Each part in its own code page, so that the captions read right on any Windows.
  std::wstring text;
  for (const FailureListLine& line : lines)
    text += (text.empty() ? L"" : L"\r\n") + FromAnsi(line.Path) + FromSjis(line.CaptionText);
  SetWindowTextW(Control(ReportArea), text.c_str());
}

void TReportForm::ShowFailureList(bool visible) {
  ::ShowWindow(Control(ReportArea), visible ? SW_SHOW : SW_HIDE);
  ::ShowWindow(Control(WorkedImage), visible ? SW_HIDE : SW_SHOW);
}

void TReportForm::ShowOkButton(bool visible) {
  ::ShowWindow(Control(OkButton), visible ? SW_SHOW : SW_HIDE);
}

void TReportForm::FocusOkButton() {
  SetFocus(Control(OkButton));
}

void TReportForm::DrawPreview(const TABitmap& picture) {
  preview_ = picture;
  PictureBox::Refresh(Control(WorkedImage));
}

TColor TReportForm::ButtonFaceColor() const {
  return static_cast<TColor>(GetSysColor(COLOR_BTNFACE));
}
