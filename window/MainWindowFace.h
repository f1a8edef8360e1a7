#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/text/PartedText.h"
#include "imaging/Geometry.h"
#include "window/ContextMenus.h"
#include "window/HelpPages.h"
#include "window/ReportSizeSetting.h"
#include "window/WindowLayout.h"

class TABitmap;

// The captions of the main window's labels, check box and buttons (Shift_JIS).
struct MainWindowCaptions {
  std::string TemplateFile;
  std::string RootFolder;
  std::string SkinName;
  std::string Format;
  std::string Auto;
  std::string Vantrim;
  std::string Skin2Temp;
  std::string Property;
};

// One entry of a file dialog's type list: its name and its patterns ("*.bmp").
struct FileDialogFilter {
  std::string Name;
  std::vector<std::string> Patterns;
};

// What only a toolkit can do for the main window: its controls, dialogs, error box and
// thumbnail. Texts are bytes as the engine has them: the captions in Shift_JIS, the names of
// files and folders in the system's code page, the format box's hint in parts of either.
//
// Like the toolkits, a face runs the logic's change handler of a text field
// (Edit_TemplateFileNameChange, Edit_SkinRootFolderChange) whenever the field's text changes,
// whoever changes it; the boxes' handlers run on the user's choice only.
class MainWindowFace {
 public:
  virtual ~MainWindowFace() = default;

  virtual std::string TemplateFileText() const = 0;
  virtual void SetTemplateFileText(const std::string& text) = 0;
  // Starts again the pause after typing in the template field; once it passes without another
  // start, the face calls Edit_TemplateFileNameSettled (as it does when the field is left).
  virtual void StartTemplatePause() = 0;
  virtual std::string RootFolderText() const = 0;
  virtual void SetRootFolderText(const std::string& text) = 0;

  virtual bool AutoSkinName() const = 0;
  // The editable skin-name box: its text, and its items, replaced with the text kept.
  virtual std::string SkinNameText() const = 0;
  virtual void SetSkinNameText(const std::string& text) = 0;
  virtual void SetSkinNameItems(const std::vector<std::string>& items) = 0;

  // The format box: its items replaced (none selected), the selected index (-1: none), and
  // the hint shown over it.
  virtual void SetFormatItems(const std::vector<std::string>& items) = 0;
  virtual int FormatIndex() const = 0;
  virtual void SetFormatIndex(int index) = 0;
  virtual void SetFormatHint(const PartedText& hint) = 0;

  // The pixel-format box, whose items are PixelFormatItems.
  virtual int PixelFormatIndex() const = 0;
  virtual void SetPixelFormatIndex(int index) = 0;

  virtual void SetCaptions(const MainWindowCaptions& captions) = 0;

  // The window's top-left corner on the screen.
  virtual TPoint Position() const = 0;
  virtual void SetPosition(TPoint position) = 0;

  // The report window's client size now; nothing while there is no report window.
  virtual std::optional<ReportWindowSize> ReportWindowSizeNow() const = 0;

  // The side of the square thumbnail panel in pixels: the layout's, unless the face scales the
  // window for its display's DPI.
  virtual int ThumbnailSide() const { return MainWindowLayout::kThumbnailSide; }
  // Shows thumbnail with its top-left corner at (left, top) of the thumbnail panel.
  virtual void ShowThumbnail(const TABitmap& thumbnail, int left, int top) = 0;

  virtual void SetStatusBarVisible(bool visible) = 0;
  virtual void SetStatusText(const std::string& text) = 0;

  virtual void ToggleHelpWindow() = 0;
  // Shows the help window on page, over the other windows.
  virtual void ShowHelpPage(HelpPage page) = 0;

  // The open dialog: its type list and the folder it opens at; running it gives the chosen
  // file, nothing when cancelled.
  virtual void SetOpenDialogFilter(const FileDialogFilter& filter) = 0;
  virtual void SetOpenDialogFolder(const std::string& folder) = 0;
  virtual std::optional<std::string> RunOpenDialog() = 0;
  // The save dialog opening on fileName; gives the chosen file, nothing when cancelled.
  virtual std::optional<std::string> RunSaveDialog(const std::string& fileName) = 0;
  // The save dialog opening on fileName and offering the one file type of filter, whose first
  // pattern gives the extension a name typed without one gets.
  virtual std::optional<std::string> RunSaveDialogFor(const std::string& fileName,
                                                      const FileDialogFilter& filter) = 0;
  // The folder chooser opening at folder; gives the chosen folder, nothing when cancelled.
  virtual std::optional<std::string> RunFolderDialog(const std::string& folder) = 0;

  // The program's modal error box.
  virtual void ShowError(const std::string& message) = 0;

  // Shows a context menu of items at the mouse pointer; gives the index of the item chosen,
  // nothing when the menu was dismissed.
  virtual std::optional<int> RunContextMenu(const std::vector<ContextMenuItem>& items) = 0;
  // The temp>>skin button's caption alone, which also tells whether the watch runs.
  virtual void SetVantrimCaption(const std::string& text) = 0;
  // The window's title (and so its taskbar button's text); setting it never brings the window
  // forward.
  virtual void SetWindowTitle(const PartedText& title) = 0;
  // The colour dialog opening on colour (0xRRGGBB); gives the chosen colour, nothing when
  // cancelled.
  virtual std::optional<uint32_t> RunColourDialog(uint32_t colour) = 0;
  // Called on another thread: makes the window thread call the logic's RunWatchPending (through
  // Run) once the event it handles now is done. Calls that come before it did may be answered
  // by one.
  virtual void WakeWindowThread() = 0;
  // A modal question box with the two answers Yes (true) and No (false).
  virtual bool AskYesNo(const std::string& question) = 0;
  // A Retry / Cancel box with the message; true for Retry.
  virtual bool AskRetryCancel(const std::string& message) = 0;
};
