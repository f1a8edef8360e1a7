#include "window/MainWindowLogic.h"

#include <algorithm>

#include "engine/AppUtils.h"
#include "engine/fs/Fs.h"
#include "engine/text/TextCase.h"
#include "imaging/SystemColors.h"

MainWindowLogic::MainWindowLogic(AppState& state, std::string appFolder, MainWindowFace& face)
    : MainWindowLogic(state, UserFoldersFor(std::move(appFolder)), face) {}

MainWindowLogic::MainWindowLogic(AppState& state, UserFolders folders, MainWindowFace& face)
    : state_(state),
      appFolder_(folders.ProgramFolder()),
      files_(std::move(folders)),
      face_(face),
      layoutTools_(state, face),
      watch_([&face] { face.WakeWindowThread(); }) {
  state_.ShowThumbnail = [this] { ShowThumbnail(state_.WorkBitmap); };
  AddLayoutToolCommands();
  clientFolder_.AddTo(menus_, state_.CaptionList, face_);
  AddWatchAndKeyColourCommands();
  AddRestoreCommand();
  png_.AddTo(menus_, state_.CaptionList);
  captions_.AddTo(menus_, state_.CaptionList, [this] {
    ApplyCaptions();
    ShowWatchState();
  });
  AddHelpCommands();
}

MainWindowLogic::~MainWindowLogic() {
  // The channel's callback and the thumbnail callback point at this window.
  ClearDebugTarget();
  state_.ShowThumbnail = nullptr;
}

void MainWindowLogic::Create() {
  // The window's plug-in host loads its plug-ins once the window is built, before FormCreate.
  LoadPlugins(state_);
  Run([this] { FormCreate(); });
}

void MainWindowLogic::FormCreate() {
  SetDebugTarget([this](std::string_view text) { ShowDebugText(text); });
  state_.AppFolder = appFolder_;
  state_.BackupDone = false;
  ResetThumbnail();
  SetOpenDialogFilter();
  FillFormatBox();
  ApplyCaptions();
  ReadSettings();
  DropUnknownRootFolders();
}

void MainWindowLogic::ResetThumbnail() {
  TABitmap white;
  white.SetBrushColor(clWhite);
  white.SetSize(face_.ThumbnailSide(), face_.ThumbnailSide());
  face_.ShowThumbnail(white, 0, 0);
}

void MainWindowLogic::SetOpenDialogFilter() {
  // One entry, "AllImageType", for BMP, PNG, the layered templates (OpenRaster, an addition to
  // the two the window always offered) and every pattern the plug-ins read.
  FileDialogFilter filter{"AllImageType", {"*.BMP", "*PNG", "*.ORA"}};
  const TSusiePlugIn& host = state_.SusiePlugIn1;
  for (int i = 0; i < host.PlugCount(); ++i) {
    const std::string& extensions = host.GetPlug(i)->Extension;
    size_t start = 0;
    while (start <= extensions.size()) {
      const size_t end = std::min(extensions.find(';', start), extensions.size());
      if (end > start)
        filter.Patterns.push_back(extensions.substr(start, end - start));
      start = end + 1;
    }
  }
  imagePatterns_ = filter.Patterns;
  face_.SetOpenDialogFilter(filter);
}

void MainWindowLogic::FillFormatBox() {
  formatNames_ = ListFormatNames(appFolder_);
  formatParams_.assign(formatNames_.size(), std::nullopt);
  face_.SetFormatItems(formatNames_);
}

void MainWindowLogic::ApplyCaptions() {
  const NameValueList& captions = state_.CaptionList;
  face_.SetCaptions(MainWindowCaptions{
      .TemplateFile = Caption(captions, CaptionKey::TemplateFile),
      .RootFolder = Caption(captions, CaptionKey::RootFolder),
      .SkinName = Caption(captions, CaptionKey::SkinName),
      .Format = Caption(captions, CaptionKey::Format),
      .Auto = Caption(captions, CaptionKey::Auto),
      .Vantrim = Caption(captions, CaptionKey::Vantrim),
      .Skin2Temp = Caption(captions, CaptionKey::Skin2Temp),
      .Property = Caption(captions, CaptionKey::Property),
  });
}

void MainWindowLogic::ShowDebugClicked(bool ticked) {
  showDebug_ = ticked;
  face_.SetStatusBarVisible(ticked);
}

void MainWindowLogic::ShowDebugText(std::string_view text) {
  if (showDebug_)
    face_.SetStatusText(std::string(text));
}

bool MainWindowLogic::Close() {
  if (watch_.Running()) {
    watch_.Stop();
    ShowWatchState();
  }
  bool written = true;
  while (!Run([this] { WriteSettings(); })) {
    // A program folder and a user's folder that both refuse the file must not keep the user
    // from leaving.
    if (!face_.AskYesNo(CaptionOrAdded(state_.CaptionList, CaptionKey::SettingsRetry))) {
      written = false;
      break;
    }
  }
  ReleaseAtClose();
  return written;
}

void MainWindowLogic::WriteSettings() {
  StoreSettings();
  if (!settingsUnreadable_)
    SettingsList.SaveToFile(files_.SettingsToWrite());
}

void MainWindowLogic::ReleaseAtClose() {
  SettingsList.Clear();
  state_.CaptionList.Clear();
  formatParams_.assign(formatNames_.size(), std::nullopt);
}
