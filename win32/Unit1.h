#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/AppMain.h"
#include "imaging/ABitmap.h"
#include "win32/ControlIds.h"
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
    Lb_TemplateFile = DlgItemId(MainWindowControl::Lb_TemplateFile),
    Edit_TemplateFileName = DlgItemId(MainWindowControl::Edit_TemplateFileName),
    Btn_TemplateFile = DlgItemId(MainWindowControl::Btn_TemplateFile),
    Lb_SkinRootFolder = DlgItemId(MainWindowControl::Lb_SkinRootFolder),
    Edit_SkinRootFolder = DlgItemId(MainWindowControl::Edit_SkinRootFolder),
    Btn_SkinRootFolder = DlgItemId(MainWindowControl::Btn_SkinRootFolder),
    Lb_SkinName = DlgItemId(MainWindowControl::Lb_SkinName),
    Chk_AutoSkinName = DlgItemId(MainWindowControl::Chk_AutoSkinName),
    Cmb_SkinName = DlgItemId(MainWindowControl::Cmb_SkinName),
    Lb_qvlFile = DlgItemId(MainWindowControl::Lb_qvlFile),
    Cmb_qvlFile = DlgItemId(MainWindowControl::Cmb_qvlFile),
    Lb_PixelFormat = DlgItemId(MainWindowControl::Lb_PixelFormat),
    Cmb_PixelFormat = DlgItemId(MainWindowControl::Cmb_PixelFormat),
    Pnl_Thumbnail = DlgItemId(MainWindowControl::Pnl_Thumbnail),
    Img_Thumbnail = DlgItemId(MainWindowControl::Img_Thumbnail),
    Btn_Vantrim = DlgItemId(MainWindowControl::Btn_Vantrim),
    Btn_Skin2Temp = DlgItemId(MainWindowControl::Btn_Skin2Temp),
    Btn_Help = DlgItemId(MainWindowControl::Btn_Help),
    StatusBar1 = DlgItemId(MainWindowControl::StatusBar1),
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

  void DpiChanged(int previousDpi, SIZE previousClient) override;

 private:
  void CreateFonts();
  void BuildControls();
  // Places every control at the window's DPI, in its fonts, and sizes the window to them.
  void LayOutControls();
  // The window's client size: the controls', the status line's height added while it shows.
  void SizeToControls();
  // The menu bar: one popup a menu of kMenuBarMenus, filled from the logic when it opens.
  void BuildMenuBar();
  void ShowMenuBarTitles();
  // Fills popup when it is one of the menu bar's; false when it is not.
  bool FillMenuBarMenu(HMENU popup);
  // Runs the menu bar item of command id; false when id is not one of the menu bar's.
  bool RunMenuBarCommand(int id);
  HWND Control(ControlId id) const { return GetDlgItem(window_, id); }
  HWND Control(MainWindowControl control) const { return GetDlgItem(window_, DlgItemId(control)); }
  void OnCommand(int id, int code);
  // The control a context menu was asked for (the window itself when a right click fell on a
  // control that lets clicks through, such as the thumbnail), and where.
  std::optional<MenuPlace> ContextMenuPlace(HWND control, LPARAM screenPoint) const;
  void Cmb_qvlFileDrawItem(const DRAWITEMSTRUCT& item);
  void SetLabel(ControlId id, const std::string& sjisText);
  // A label as wide as its text in the window font.
  void FitLabel(ControlId id);
  void PlaceAutoCheckBox();
  // The save dialog with filter (pairs of name and patterns, each ended by a zero, then a
  // zero) and the extension a name typed without one gets (nullptr: none).
  std::optional<std::string> RunSaveFileDialog(const std::string& fileName,
                                               const std::wstring& filter,
                                               const wchar_t* defaultExtension);
  // The save dialog listing filters, the first one's extension the default.
  std::optional<std::string> RunSaveDialogWith(const std::string& fileName,
                                               const std::vector<FileDialogFilter>& filters);

  // MainWindowFace
  std::string TemplateFileText() const override;
  void SetTemplateFileText(const std::string& text) override;
  void StartTemplatePause() override;
  std::optional<ReportWindowSize> ReportWindowSizeNow() const override;
  std::string RootFolderText() const override;
  void SetRootFolderText(const std::string& text) override;
  bool AutoSkinName() const override;
  std::string SkinNameText() const override;
  void SetSkinNameText(const std::string& text) override;
  void SetSkinNameItems(const std::vector<std::string>& items) override;
  void SetFormatItems(const std::vector<std::string>& items) override;
  int FormatIndex() const override;
  void SetFormatIndex(int index) override;
  void SetFormatHint(const PartedText& hint) override;
  int PixelFormatIndex() const override;
  void SetPixelFormatIndex(int index) override;
  void SetCaptions(const MainWindowCaptions& captions) override;
  TPoint Position() const override;
  void SetPosition(TPoint position) override;
  int ThumbnailSide() const override;
  void ShowThumbnail(const TABitmap& thumbnail, int left, int top) override;
  void SetStatusBarVisible(bool visible) override;
  void SetStatusText(const std::string& text) override;
  void ToggleHelpWindow() override;
  void ShowHelpPage(HelpPage page) override;
  void SetOpenDialogFilter(const FileDialogFilter& filter) override;
  void SetOpenDialogFolder(const std::string& folder) override;
  std::optional<std::string> RunOpenDialog() override;
  std::optional<std::string> RunSaveDialog(const std::string& fileName) override;
  std::optional<std::string> RunSaveDialogFor(const std::string& fileName,
                                              const FileDialogFilter& filter) override;
  std::optional<std::string> RunFolderDialog(const std::string& folder) override;
  void ShowError(const std::string& message) override;
  std::optional<int> RunContextMenu(const std::vector<ContextMenuItem>& items) override;
  void SetVantrimCaption(const std::string& text) override;
  void SetWindowTitle(const PartedText& title) override;
  std::optional<uint32_t> RunColourDialog(uint32_t colour) override;
  void WakeWindowThread() override;
  bool AskYesNo(const std::string& question) override;
  bool AskRetryCancel(const std::string& message) override;

  FontHandle font_;
  FontHandle boldFont_;
  HWND formatHint_ = nullptr;
  std::wstring formatHintText_;
  TABitmap thumbnail_;
  // The open dialog's type list ("name", NUL, "patterns", NUL, NUL) and starting folder.
  std::wstring openFilter_;
  std::wstring openFolder_;
  // The colour dialog's custom colours, kept while the window lives.
  std::array<COLORREF, 16> customColours_{};
  TVersionForm* versionForm_ = nullptr;
  // The menu bar's popups in the order of kMenuBarMenus; the window's menu owns them.
  std::vector<HMENU> barMenus_;
  TReportForm* reportForm_ = nullptr;
  MainWindowLogic logic_;
};
