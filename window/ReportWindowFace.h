#pragma once

#include <string>
#include <vector>

#include "engine/text/PartedText.h"
#include "imaging/SystemColors.h"
#include "window/WindowLayout.h"

class TABitmap;

// What only a toolkit can do for the report window. The title is made of names of files, in the
// system's code page; the message and the failure list's lines come in parts (a name, a caption),
// each in its own code page. A conversion runs inside one click without returning to the event
// loop, so a face repaints what each call changed at once.
class ReportWindowFace {
 public:
  virtual ~ReportWindowFace() = default;

  // Shows the window over the others and makes it the active one.
  virtual void ShowWindow() = 0;
  // Shows the window where it lies among the others, without making it the active one, and
  // leaves the focus where it is.
  virtual void ShowWindowInBackground() = 0;
  virtual void SetTitle(const std::string& title) = 0;
  virtual void SetMessage(const PartedText& text) = 0;
  // The progress bar runs from 0 to maximum.
  virtual void SetProgressRange(int maximum) = 0;
  virtual void SetProgress(int position) = 0;
  // The failure list's lines, shown from the first.
  virtual void SetFailureLines(const std::vector<PartedText>& lines) = 0;
  // Either the failure list (true) or the preview (false) is visible.
  virtual void ShowFailureList(bool visible) = 0;
  virtual void ShowOkButton(bool visible) = 0;
  virtual void FocusOkButton() = 0;
  // The preview's size in pixels: the layout's, unless the face scales the window for its
  // display's DPI.
  virtual int PreviewWidth() const { return ReportWindowLayout::kPreviewWidth; }
  virtual int PreviewHeight() const { return ReportWindowLayout::kPreviewHeight; }
  // Shows picture centred in the preview, not scaled; its transparency bytes are ignored.
  virtual void DrawPreview(const TABitmap& picture) = 0;
  // The colour of the window's background, which an empty preview shows.
  virtual TColor ButtonFaceColor() const = 0;
};
