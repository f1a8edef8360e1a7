#pragma once

#include <string>
#include <vector>

#include "imaging/SystemColors.h"

class TABitmap;

// One line of the failure list: a path as the engine names files (the system's code page), then
// a text of the caption table (Shift_JIS); a face that converts texts converts each part by
// its own code page.
struct FailureListLine {
  std::string Path;
  std::string CaptionText;
};

// What only a toolkit can do for the report window. Every text is Shift_JIS. A conversion
// runs inside one click without returning to the event loop, so a face repaints what each
// call changed at once.
class ReportWindowFace {
 public:
  virtual ~ReportWindowFace() = default;

  // Shows the window over the others and makes it the active one.
  virtual void ShowWindow() = 0;
  virtual void SetTitle(const std::string& title) = 0;
  virtual void SetMessage(const std::string& text) = 0;
  // The progress bar runs from 0 to maximum.
  virtual void SetProgressRange(int maximum) = 0;
  virtual void SetProgress(int position) = 0;
  // The failure list's lines, shown from the first.
  virtual void SetFailureLines(const std::vector<FailureListLine>& lines) = 0;
  // Either the failure list (true) or the preview (false) is visible.
  virtual void ShowFailureList(bool visible) = 0;
  virtual void ShowOkButton(bool visible) = 0;
  virtual void FocusOkButton() = 0;
  // Shows picture centred in the preview, not scaled; its transparency bytes are ignored.
  virtual void DrawPreview(const TABitmap& picture) = 0;
  // The colour of the window's background, which an empty preview shows.
  virtual TColor ButtonFaceColor() const = 0;
};
