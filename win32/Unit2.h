#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "engine/NameValueList.h"
#include "imaging/ABitmap.h"
#include "win32/ControlIds.h"
#include "win32/FormWindow.h"
#include "window/ReportSizeSetting.h"
#include "window/ReportWindowLogic.h"

// The progress report window, drawn by the Win32 API: one instance, created hidden at
// start-up and reused by every conversion, which reports to its logic.
class TReportForm : public FormWindow, private ReportWindowFace {
 public:
  enum ControlId {
    WorkedImage = DlgItemId(ReportWindowControl::WorkedImage),
    ReportArea = DlgItemId(ReportWindowControl::ReportArea),
    OkButton = DlgItemId(ReportWindowControl::OkButton),
    MessageLabel = DlgItemId(ReportWindowControl::MessageLabel),
    ProgressBar1 = DlgItemId(ReportWindowControl::ProgressBar1),
  };

  TReportForm(const NameValueList& captions, HWND owner);

  ReportWindowLogic& Logic() { return logic_; }
  // Gives the window this client size at 96 DPI, scaled to its DPI (the described size at the
  // least), and lays it out anew.
  void SetSize(int clientWidth, int clientHeight);
  // The client size now, at 96 DPI: what the settings keep.
  ReportWindowSize SizeAt96Dpi() const;

 protected:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void DpiChanged(int previousDpi, SIZE previousClient) override;

 private:
  HWND Control(ControlId id) const { return GetDlgItem(window_, id); }
  // Places the controls in the client area as it is now (ReportWindowLayout::PlaceIn).
  void LayOut();

  // ReportWindowFace
  void ShowWindow() override;
  void ShowWindowInBackground() override;
  void SetTitle(const std::string& title) override;
  void SetMessage(const PartedText& text) override;
  void SetProgressRange(int maximum) override;
  void SetProgress(int position) override;
  void SetFailureLines(const std::vector<PartedText>& lines) override;
  void ShowFailureList(bool visible) override;
  void ShowOkButton(bool visible) override;
  void FocusOkButton() override;
  int PreviewWidth() const override;
  int PreviewHeight() const override;
  void DrawPreview(const TABitmap& picture) override;
  TColor ButtonFaceColor() const override;

  FontHandle font_;
  TABitmap preview_;
  ReportWindowLogic logic_;
};
