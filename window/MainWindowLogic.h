#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/AppMain.h"
#include "engine/NameValueList.h"
#include "window/ContextMenus.h"
#include "window/HandlerGuard.h"
#include "window/LayoutTools.h"
#include "window/MainWindowFace.h"
#include "window/ReportSizeSetting.h"
#include "window/WindowCaptionsSetting.h"
#include "window/WindowClientFolder.h"
#include "window/WindowFiles.h"
#include "window/WindowLayout.h"
#include "window/WindowPngSetting.h"
#include "window/WindowWatch.h"

class Report;

// What the main window decides, whatever draws it: the start-up order, the settings file, the
// inputs and their change handling, the format box's items, the thumbnail, the two
// conversions and the debug status line. The handlers keep the window's names; a face calls
// them from its events (through Run) and the logic answers through the face.
//
// Its settings (the inputs, the window's position and a root folder per format) are read from
// "quorvane.ini" at creation and written when the window closes, where WindowFiles puts them:
// beside the program, or in the user's own folder when the program folder is not writable.
// The backups of the conversions follow the same rule.
class MainWindowLogic {
 public:
  // The texts the inputs start with, before any settings file is read.
  static constexpr std::string_view kInitialTemplateFile = "template.bmp";
  static constexpr std::string_view kInitialRootFolder =
      "c:\\program files\\gravity\\ragnarokonline\\skin";
  // The side of the square thumbnail panel, in pixels, as the layout gives it (the face's
  // ThumbnailSide is what the thumbnail fits).
  static constexpr int kThumbnailSide = MainWindowLayout::kThumbnailSide;

  // state and face must outlive the logic; appFolder ends in a separator.
  MainWindowLogic(AppState& state, std::string appFolder, MainWindowFace& face);
  // The same with the folders given: folders.ProgramFolder() is the program's folder.
  MainWindowLogic(AppState& state, UserFolders folders, MainWindowFace& face);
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

  // Closing: the settings stored and written, then the window's lists released; the window
  // closes after it in any case. A write that fails shows its error, then asks whether to try
  // again; false when the user closed without saving.
  bool Close();

  // The handlers of the window's events.
  void Btn_TemplateFileClick();
  void Edit_TemplateFileNameChange();
  // Typing in the template field has paused, or the field was left: the template it names
  // is shown in the thumbnail once it names another existing file (nothing shown when it
  // cannot be read).
  void Edit_TemplateFileNameSettled();
  void Btn_SkinRootFolderClick();
  void Edit_SkinRootFolderChange();
  void Cmb_qvlFileChange(int index);
  void Cmb_SkinNameChange();
  void Btn_VantrimClick();
  void Btn_Skin2TempClick();
  void Btn_HelpClick();
  // The help window's debug check box was ticked (true) or cleared (false).
  void ShowDebugClicked(bool ticked);
  // Files and folders dropped onto the window: a layout (.qvl) is copied beside the program
  // (asking before it replaces one) and chosen, then an image becomes the template, then a
  // folder gives the root folder (its parent) and the skin name (its last part).
  void FilesDropped(const std::vector<std::string>& paths);
  // The face's thumbnail panel changed its side (the display's DPI changed): the thumbnail is
  // made again for it.
  void ThumbnailSideChanged() { RedrawThumbnail(); }
  // The layout tools of the format box's context menu, on the chosen layout and the inputs:
  // check it, save its guide, make a new layout from the skin folder (then listed in the
  // format box and chosen when it was saved beside the program). Without a chosen layout the
  // first two do nothing.
  void Menu_CheckLayoutClick();
  void Menu_SaveLayoutGuideClick();
  // Compares the skin folder with another the folder chooser gives (the chosen layout's files
  // only, with their picture, when a layout is chosen).
  void Menu_DiffSkinsClick();
  void Menu_MakeLayoutClick();
  // Saves the chosen layout's guide on a transparent canvas: a layer to put over the template.
  void Menu_SaveOutlineGuideClick();
  // Adds the skin folder's images that the chosen layout lacks to that layout's file.
  void Menu_UpdateLayoutClick();
  // The thumbnail's context menu: shows or hides the chosen layout's rectangles over the
  // template, read again from the template file when they are shown (where it can be read;
  // else over the template read last).
  void Menu_ShowRectanglesClick();
  // The temp>>skin button's context menu: puts the newest backup of the skin folder back
  // (RestoreWithReport), told in the report window; an error box when there is none.
  void Menu_RestoreClick();
  bool RectanglesShown() const { return layoutTools_.RectanglesShown(); }
  bool LayoutChosen() const;
  // The user asked for the context menu of place (a right click on its control): its
  // commands are shown, and the one chosen runs.
  void ContextMenuRequested(MenuPlace place);
  // The menu bar's menu as it is to be shown now, and the command of its item at index.
  std::vector<ContextMenuItem> MenuBarItems(MenuBarMenu menu) const { return menus_.Items(menu); }
  void MenuBarChosen(MenuBarMenu menu, int index);
  // The menu bar menu's title (Shift_JIS).
  std::string MenuBarTitle(MenuBarMenu menu) const;
  // The help window's workflow page, in the window's captions.
  std::vector<std::string> WorkflowPageLines() const { return WorkflowLines(state_.CaptionList); }

  // Where the window's features add their context-menu commands.
  ContextMenus& Menus() { return menus_; }

  // The watch toggle: starts temp>>skin's watch mode with the inputs as they are now (a first
  // whole run, then a re-cut after each save of the template or the layout), or stops it.
  void WatchClicked();
  bool Watching() const { return watch_.Running(); }
  // The face's answer to WakeWindowThread: the watch's re-cut of the saves since the last one.
  void RunWatchPending();
  // The key colour of both conversions (0xRRGGBB, none: no key colour), kept in the settings.
  std::optional<uint32_t> KeyColour() const { return keyColour_; }
  void SetKeyColour(std::optional<uint32_t> colour) { keyColour_ = colour; }
  // The game's folder skin>>temp, the check and make-layout take the game's own files from.
  const std::string& ClientFolder() const { return clientFolder_.Folder(); }
  void SetClientFolder(std::string folder) { clientFolder_.SetFolder(std::move(folder)); }
  // Another key colour, picked in the colour dialog; a cancelled dialog changes nothing.
  void ChooseKeyColour();
  // The colour temp>>skin blends the kept pixels of keyed BMP files over (0xRRGGBB, none: no
  // blend), kept in the settings; it takes effect only with a key colour.
  std::optional<uint32_t> Matte() const { return matte_; }
  void SetMatte(std::optional<uint32_t> colour) { matte_ = colour; }
  // A matte picked in the colour dialog; a cancelled dialog changes nothing.
  void ChooseMatte();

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
  // What the format box shows for item index: its TITLE (Shift_JIS, as the layout's header is
  // written), or else its FILENAME (a name of a file).
  PartedText FormatItemText(int index);
  // The format box's items as the engine names them.
  const std::vector<std::string>& FormatNames() const { return formatNames_; }

  // Where a first start looks for the user's home and Wine prefix; the process's own
  // environment unless set before Create.
  // The report window's size as the settings keep it, for the face to give the window.
  ReportWindowSize ReportSize() const { return reportSize_; }

  void SetEnvironment(EnvironmentLookup environment) { environment_ = std::move(environment); }

  // The lines of the settings file while the window is open, remembered root folders
  // ("@" + format name) included.
  NameValueList SettingsList;

 private:
  void FormCreate();
  void WriteSettings();
  void ReleaseAtClose();
  void ResetThumbnail();
  void SetOpenDialogFilter();
  void FillFormatBox();
  void ApplyCaptions();
  // The temp>>skin button's caption and the window's title for the watch running or not.
  void ShowWatchState();
  // The watch toggle and the key colours, in the temp>>skin button's context menu.
  void AddWatchAndKeyColourCommands();

  // Settings file.
  void ReadSettings();
  // The first start's root folder, where the system has no drive letters to name one.
  void ApplyFirstStartRootFolder();
  // The sample layout and template beside the program, where the settings name none; true
  // when the sample template was put in the template field.
  bool ChooseSamplesWhereUnnamed(bool templateNamed, bool formatNamed);
  void DropLayout(const std::string& path);
  void DropSkinFolder(const std::string& path);
  void DropUnknownRootFolders();
  void StoreSettings();

  // The inputs as the conversions take them.
  std::string SelectedFormat() const;
  std::string FormatFile() const;
  std::string SkinFolder() const;
  PixelFormat PixelChoice() const;
  // The key colour and PNG settings as both conversions and the watch take them.
  ConversionOptions ConversionSettings() const;
  // Runs a conversion with its backups where WindowFiles puts them; an error escaping it ends
  // the report's job before it goes on to the error box.
  template <typename Conversion>
  void RunConversion(Conversion&& conversion);
  void AddLayoutToolCommands();
  void AddRestoreCommand();
  // The help menu: the help window's workflow page and its about page.
  void AddHelpCommands();
  LayoutTools::Inputs LayoutToolInputs() const;
  void RedrawThumbnail();

  AppState& state_;
  const std::string appFolder_;
  const WindowFiles files_;
  MainWindowFace& face_;
  Report* report_ = nullptr;
  ContextMenus menus_;
  WindowPngSetting png_;
  WindowCaptionsSetting captions_;
  WindowClientFolder clientFolder_;
  bool showDebug_ = false;
  // The format box's items as the engine names them (Shift_JIS), and their header
  // parameters once read.
  std::vector<std::string> formatNames_;
  std::vector<std::optional<NameValueList>> formatParams_;
  // The settings file existed but could not be read: closing leaves it as it is.
  bool settingsUnreadable_ = false;
  // The template field's text when the thumbnail last followed it.
  std::string settledTemplate_;
  ReportWindowSize reportSize_ = ReadReportSizeSetting(NameValueList());
  // The patterns of the open dialog's one type: the images the window reads.
  std::vector<std::string> imagePatterns_;
  EnvironmentLookup environment_ = ProcessEnvironment;
  LayoutTools layoutTools_;
  std::optional<uint32_t> keyColour_;
  std::optional<uint32_t> matte_;
  // Last, so that it ends before anything its re-cuts use.
  WindowWatch watch_;
};
