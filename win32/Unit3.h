#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "win32/ControlIds.h"
#include "win32/FormWindow.h"
#include "window/HelpPages.h"

// The help window, drawn by the Win32 API: title, version, notes, credits and the switch of
// the debug status line on its about page; the first skin's steps on its workflow page. One
// instance, created hidden at start-up; closing it hides it.
class TVersionForm : public FormWindow {
 public:
  enum ControlId {
    LabelAppTitle = DlgItemId(HelpWindowControl::LabelAppTitle),
    LabelVersion = DlgItemId(HelpWindowControl::LabelVersion),
    Bevel1 = DlgItemId(HelpWindowControl::Bevel1),
    CheckBoxShowDebug = DlgItemId(HelpWindowControl::CheckBoxShowDebug),
    MemoComment = DlgItemId(HelpWindowControl::MemoComment),
    // The workflow page's text, after the about page's controls.
    MemoWorkflow = DlgItemId(HelpWindowControl::MemoComment) + 1,
  };

  explicit TVersionForm(HWND owner);

  void SetVisible(bool visible);
  // Shows page; the workflow page shows workflowLines (Shift_JIS), one paragraph each.
  void ShowPage(HelpPage page, const std::vector<std::string>& workflowLines);

  // Told when the user ticks (true) or clears (false) CheckBoxShowDebug.
  std::function<void(bool ticked)> OnShowDebugClicked;

 protected:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void DpiChanged(int previousDpi, SIZE previousClient) override;

 private:
  // Places every control at the window's DPI, in its fonts.
  void LayOutControls();
  void CheckBoxShowDebugClick();

  FontHandle font_;
  FontHandle titleFont_;
};
