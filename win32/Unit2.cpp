#include "win32/Unit2.h"

#include <commctrl.h>

#include <algorithm>

#include "win32/PictureBox.h"
#include "win32/WideText.h"

using ReportWindowLayout::Place;

TReportForm::TReportForm(const NameValueList& captions, HWND owner) : logic_(captions, *this) {
  // Resizable: the described size is the smallest, the controls follow the frame.
  CreateForm(L"TReportForm", L"ReportForm", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
             ReportWindowLayout::kClientWidth, ReportWindowLayout::kClientHeight, owner);
  font_ = ScaledFont(kWindowFont);
  const HFONT font = font_.get();
  // Created bottom-most first: where they overlap, the list and the OK button lie over the
  // preview.
  using C = ReportWindowControl;
  CreateControl(L"BUTTON", L"OK", WS_TABSTOP | BS_DEFPUSHBUTTON, Place(C::OkButton), OkButton,
                font);
  CreateControl(L"EDIT", L"",
                WS_VISIBLE | ES_MULTILINE | ES_READONLY | ES_AUTOHSCROLL | WS_VSCROLL | WS_HSCROLL |
                    WS_TABSTOP,
                Place(C::ReportArea), ReportArea, font, WS_EX_CLIENTEDGE);
  const ControlPlace preview = Place(C::WorkedImage);
  HWND image = PictureBox::Create(window_, preview.Left, preview.Top, preview.Width, preview.Height,
                                  preview_);
  SetWindowLongPtrW(image, GWLP_ID, WorkedImage);
  SetWindowPos(image, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  CreateControl(L"STATIC", L"", WS_VISIBLE | SS_LEFT | SS_NOPREFIX, Place(C::MessageLabel),
                MessageLabel, font);
  HWND progress =
      CreateControl(PROGRESS_CLASSW, L"", WS_VISIBLE, Place(C::ProgressBar1), ProgressBar1, font);
  SendMessageW(progress, PBM_SETRANGE32, 0, 100);
  LayOut();
  CentreOnScreen();
}

void TReportForm::SetSize(int clientWidth, int clientHeight) {
  SetClientSize(Scaled(clientWidth), Scaled(clientHeight));
  LayOut();
}

ReportWindowSize TReportForm::SizeAt96Dpi() const {
  RECT client{};
  GetClientRect(window_, &client);
  return ReportWindowSize{UnscaleFromDpi(client.right, Dpi()),
                          UnscaleFromDpi(client.bottom, Dpi())};
}

void TReportForm::LayOut() {
  RECT client{};
  GetClientRect(window_, &client);
  for (const ReportWindowControl control :
       {ReportWindowControl::WorkedImage, ReportWindowControl::ReportArea,
        ReportWindowControl::OkButton, ReportWindowControl::MessageLabel,
        ReportWindowControl::ProgressBar1}) {
    const ControlPlace place =
        ReportWindowLayout::PlaceIn(control, client.right, client.bottom, Dpi());
    SetWindowPos(GetDlgItem(window_, DlgItemId(control)), nullptr, place.Left, place.Top,
                 place.Width, place.Height, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  InvalidateRect(window_, nullptr, TRUE);
}

void TReportForm::DpiChanged(int previousDpi, SIZE previousClient) {
  // The client area scaled, as the size given for the suggestion (WM_GETDPISCALEDSIZE) had it,
  // whatever frame the system draws; never smaller than the designed size at the new DPI.
  SetClientSize(std::max(MulDiv(previousClient.cx, Dpi(), previousDpi),
                         Scaled(ReportWindowLayout::kClientWidth)),
                std::max(MulDiv(previousClient.cy, Dpi(), previousDpi),
                         Scaled(ReportWindowLayout::kClientHeight)));
  // The controls let go of the old font before it is deleted.
  const FontHandle previousFont = std::move(font_);
  font_ = ScaledFont(kWindowFont);
  for (const ReportWindowControl control :
       {ReportWindowControl::ReportArea, ReportWindowControl::OkButton,
        ReportWindowControl::MessageLabel, ReportWindowControl::ProgressBar1})
    SendMessageW(GetDlgItem(window_, DlgItemId(control)), WM_SETFONT,
                 reinterpret_cast<WPARAM>(font_.get()), FALSE);
  LayOut();
}

LRESULT TReportForm::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_GETMINMAXINFO: {
      // The designed client area at the window's DPI, in the frame the window has.
      RECT frame{};
      RECT client{};
      GetWindowRect(window_, &frame);
      GetClientRect(window_, &client);
      auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
      limits->ptMinTrackSize = {
          Scaled(ReportWindowLayout::kClientWidth) + frame.right - frame.left - client.right,
          Scaled(ReportWindowLayout::kClientHeight) + frame.bottom - frame.top - client.bottom};
      return 0;
    }
    case WM_SIZE:
      if (wParam != SIZE_MINIMIZED)
        LayOut();
      return 0;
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

void TReportForm::ShowWindowInBackground() {
  // A window already on screen stays where it lies among the others.
  if (!IsWindowVisible(window_))
    ::ShowWindow(window_, SW_SHOWNOACTIVATE);
  UpdateWindow(window_);
}

void TReportForm::SetTitle(const std::string& title) {
  SetWindowTextW(window_, FromAnsi(title).c_str());
}

void TReportForm::SetMessage(const PartedText& text) {
  HWND label = Control(MessageLabel);
  SetWindowTextW(label, FromParts(text).c_str());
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

void TReportForm::SetFailureLines(const std::vector<PartedText>& lines) {
  std::wstring text;
  for (const PartedText& line : lines)
    text += (text.empty() ? L"" : L"\r\n") + FromParts(line);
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

int TReportForm::PreviewWidth() const {
  return ReportWindowLayout::PlaceIn(ReportWindowControl::WorkedImage, 0, 0, Dpi()).Width;
}

int TReportForm::PreviewHeight() const {
  return ReportWindowLayout::PlaceIn(ReportWindowControl::WorkedImage, 0, 0, Dpi()).Height;
}

void TReportForm::DrawPreview(const TABitmap& picture) {
  preview_ = picture;
  PictureBox::Refresh(Control(WorkedImage));
}

TColor TReportForm::ButtonFaceColor() const {
  return static_cast<TColor>(GetSysColor(COLOR_BTNFACE));
}
