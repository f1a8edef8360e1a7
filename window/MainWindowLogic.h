#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/AppMain.h"
#include "engine/NameValueList.h"
#include "window/ContextMenus.h"
#include "window/HandlerGuard.h"
#include "window/MainWindowFace.h"
#include "window/WindowPngSetting.h"

class Report;

// What the main window decides, whatever draws it: the start-up order, the settings file, the
// inputs and their change handling, the format box's items, the thumbnail, the two
// conversions and the debug status line. The handlers keep the window's names; a face calls
// them from its events (through Run) and the logic answers through the face.
//
// Its settings (the inputs, the window's position and a root folder per format) are read from
// appFolder + "quorvane.ini" at creation and written there when the window closes.
class MainWindowLogic {
 public:
  // The texts the inputs start with, before any settings file is read.
  static constexpr std::string_view kInitialTemplateFile = "template.bmp";
  static constexpr std::string_view kInitialRootFolder =
      "c:\\program files\\gravity\\ragnarokonline\\skin";
  // The side of the square thumbnail panel, in pixels.
  static constexpr int kThumbnailSide = 113;

  // state and face must outlive the logic; appFolder ends in a separator.
  MainWindowLogic(AppState& state, std::string appFolder, MainWindowFace& face);
  ~MainWindowLogic();
  MainWindowLogic(const MainWindowLogic&) = delete;
  MainWindowLogic& operator=(const MainWindowLogic&) = delete;

  // The window's creation, once its controls exist: the plug-in host loads its plug-ins, then
  // FormCreate runs, guarded (an error shows in the error box and ends the creation there).
  void Create();
  // The report window, which start-up creates after this one and the conversions report to.
  void AttachReport(Report& report) { report_ = &report; }

  // Runs a handler as Run's guard does: errors go to the face's error box.
  template <typename Handler>
  bool Run(Handler&& handler) {
    return RunGuarded(face_, std::forward<Handler>(handler));
  }

  // Closing: the settings stored and written. False, with the error shown and the window to
  // stay open, when they could not be written; closing again tries again.
  bool Close();

  // The handlers of the window's events.
  void Btn_TemplateFileClick();
  void Edit_TemplateFileNameChange();
  void Btn_SkinRootFolderClick();
  void Edit_SkinRootFolderChange();
  void Cmb_qvlFileChange(int index);
  void Cmb_SkinNameChange();
  void Btn_VantrimClick();
  void Btn_Skin2TempClick();
  void Btn_HelpClick();
  // The help window's debug check box was ticked (true) or cleared (false).
  void ShowDebugClicked(bool ticked);
  // The user asked for the context menu of place (a right click on its control): its
  // commands are shown, and the one chosen runs.
  void ContextMenuRequested(MenuPlace place);

  // Where the window's features add their context-menu commands.
  ContextMenus& Menus() { return menus_; }

  // The debug channel's receiver: shows text in the status line while the debug check box is
  // ticked; drops it otherwise.
  void ShowDebugText(std::string_view text);
  // Shows bitmap fitted into the thumbnail panel, framed in black.
  void ShowThumbnail(const TABitmap& bitmap);
  // Lists the skin folders of the root folder in the skin-name box and remembers the root
  // folder for the selected format.
  void RefreshSkinNames();

  // The header parameters of the format box's item index, read when first asked for.
  const NameValueList& FormatParams(int index);
  // What the format box shows for item index: its TITLE, or else its FILENAME.
  std::string FormatItemText(int index);
  // The format box's items as the engine names them.
  const std::vector<std::string>& FormatNames() const { return formatNames_; }

  // The lines of the settings file while the window is open, remembered root folders
  // ("@" + format name) included.
  NameValueList SettingsList;

 private:
  void FormCreate();
  void FormClose();
  void ResetThumbnail();
  void SetOpenDialogFilter();
  void FillFormatBox();
  void ApplyCaptions();

  // Settings file.
  std::string SettingsFileName() const;
  void ReadSettings();
  void DropUnknownRootFolders();
  void StoreSettings();

  // The inputs as the conversions take them.
  std::string SelectedFormat() const;
  std::string FormatFile() const;
  std::string SkinFolder() const;
  PixelFormat PixelChoice() const;

  AppState& state_;
  const std::string appFolder_;
  MainWindowFace& face_;
  Report* report_ = nullptr;
  ContextMenus menus_;
  WindowPngSetting png_;
  bool showDebug_ = false;
  // The format box's items as the engine names them (Shift_JIS), and their header
  // parameters once read.
  std::vector<std::string> formatNames_;
  std::vector<std::optional<NameValueList>> formatParams_;
  // The settings file existed but could not be read: closing leaves it as it is.
  bool settingsUnreadable_ = false;
};
