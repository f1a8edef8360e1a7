#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/AppMain.h"
#include "imaging/ABitmap.h"
#include "win32/FormWindow.h"
#include "window/MainWindowFace.h"
#include "window/MainWindowLogic.h"

class TReportForm;
class TVersionForm;

// The main window, drawn by the Win32 API: the inputs of a conversion, the two conversion
// buttons, the thumbnail of the template, the help button and the debug status line. The face
// of MainWindowLogic, which decides what the window does. Closing it ends the program.
class TMainForm : public FormWindow, private MainWindowFace {
 public:
  // The controls' identifiers, by which a test finds them (GetDlgItem).
  enum ControlId {
    Lb_TemplateFile = 100,
    Edit_TemplateFileName,
    Btn_TemplateFile,
    Lb_SkinRootFolder,
    Edit_SkinRootFolder,
    Btn_SkinRootFolder,
    Lb_SkinName,
    Chk_AutoSkinName,
    Cmb_SkinName,
    Lb_qvlFile,
    Cmb_qvlFile,
    Lb_PixelFormat,
    Cmb_PixelFormat,
    Pnl_Thumbnail,
    Img_Thumbnail,
    Btn_Vantrim,
    Btn_Skin2Temp,
    Btn_Help,
    StatusBar1,
  };

  // Builds the window and its controls and runs the logic's creation. state must outlive the
  // window.
  TMainForm(AppState& state, std::string appFolder);
  ~TMainForm() override;

  // The report and help windows, which start-up creates after this one.
  void AttachWindows(TReportForm& report, TVersionForm& help);
  MainWindowLogic& Logic() { return logic_; }

 protected:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void BuildControls();
  HWND Control(ControlId id) const { return GetDlgItem(window_, id); }
  void OnCommand(int id, int code);
  // The control a context menu was asked for (the window itself when a right click fell on a
  // control that lets clicks through, such as the thumbnail), and where.
  std::optional<MenuPlace> ContextMenuPlace(HWND control, LPARAM screenPoint) const;
  void Cmb_qvlFileDrawItem(const DRAWITEMSTRUCT& item);
  void SetLabel(ControlId id, const std::string& sjisText);

  // MainWindowFace
  std::string TemplateFileText() const override;
  void SetTemplateFileText(const std::string& text) override;
  std::string RootFolderText() const override;
  void SetRootFolderText(const std::string& text) override;
  bool AutoSkinName() const override;
  std::string SkinNameText() const override;
  void SetSkinNameText(const std::string& text) override;
  void SetSkinNameItems(const std::vector<std::string>& items) override;
  void SetFormatItems(const std::vector<std::string>& items) override;
  int FormatIndex() const override;
  void SetFormatIndex(int index) override;
  void SetFormatHint(const std::string& hint) override;
  int PixelFormatIndex() const override;
  void SetPixelFormatIndex(int index) override;
  void SetCaptions(const MainWindowCaptions& captions) override;
  TPoint Position() const override;
  void SetPosition(TPoint position) override;
  void ShowThumbnail(const TABitmap& thumbnail, int left, int top) override;
  void SetStatusBarVisible(bool visible) override;
  void SetStatusText(const std::string& text) override;
  void ToggleHelpWindow() override;
  void SetOpenDialogFilter(const FileDialogFilter& filter) override;
  void SetOpenDialogFolder(const std::string& folder) override;
  std::optional<std::string> RunOpenDialog() override;
  std::optional<std::string> RunSaveDialog(const std::string& fileName) override;
  std::optional<std::string> RunFolderDialog(const std::string& folder) override;
  void ShowError(const std::string& message) override;
  std::optional<int> RunContextMenu(const std::vector<ContextMenuItem>& items) override;

  FontHandle font_;
  FontHandle boldFont_;
  HWND formatHint_ = nullptr;
  std::wstring formatHintText_;
  TABitmap thumbnail_;
  // The open dialog's type list ("name", NUL, "patterns", NUL, NUL) and starting folder.
  std::wstring openFilter_;
  std::wstring openFolder_;
  TVersionForm* versionForm_ = nullptr;
  MainWindowLogic logic_;
};
