// The main window's settings file: read once when the window is created, written once when
// it closes.

#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <algorithm>
#include <optional>

#include "app/OwnerDrawComboBox.h"
#include "app/SjisText.h"
#include "app/Unit1.h"
#include "engine/AppUtils.h"
#include "engine/Fs.h"
#include "engine/PathText.h"

namespace {

// A settings file is a few lines; a larger one is refused as unreadable rather than read into
// memory whole.
constexpr size_t kMaxSettingsFileBytes = 16 * 1024 * 1024;

}  // namespace

std::string TMainForm::SettingsFileName() const {
  return state_.AppFolder + "quorvane.ini";
}

void TMainForm::ReadSettings() {
  SettingsList.Clear();
  const std::string fileName = SettingsFileName();
  if (!Fs::FileExists(fileName)) {
    SettingsList.Add("[Quorvane]");
    return;
  }
  try {
    SettingsList.LoadFromFile(fileName, kMaxSettingsFileBytes);
  } catch (...) {
    // Writing this window's settings over a file it could not read would lose the file's
    // remembered root folders.
    settingsUnreadable_ = true;
    throw;
  }

  Edit_TemplateFileName->setText(ToQString(SettingsList.Value("templatefile")));
  Edit_SkinRootFolder->setText(ToQString(SettingsList.Value("rootfolder")));
  Cmb_SkinName->setEditText(ToQString(SettingsList.Value("skinname")));

  // The box lists PixelFormatItems in order; an unknown text selects the first item.
  const std::optional<PixelFormat> choice = PixelFormatChoice(SettingsList.Value("pixelformat"));
  const auto pixelItem =
      std::find_if(PixelFormatItems.begin(), PixelFormatItems.end(),
                   [&](const PixelFormatItem& item) { return item.Choice == choice; });
  Cmb_PixelFormat->setCurrentIndex(pixelItem == PixelFormatItems.end()
                                       ? 0
                                       : static_cast<int>(pixelItem - PixelFormatItems.begin()));

  const QString dialogFolder = ToQString(PathText::FileFolder(TemplateFileText()));
  if (!dialogFolder.isEmpty())
    OpenDialog1->setDirectory(dialogFolder);

  const TRect position = ParseRect(SettingsList.Value("position"));
  move(position.Left, position.Top);

  const std::string format = SettingsList.Value("format");
  const auto item = std::find(formatNames_.begin(), formatNames_.end(), format);
  Cmb_qvlFile->setCurrentIndex(
      item == formatNames_.end() ? -1 : static_cast<int>(item - formatNames_.begin()));

  if (Fs::FileExists(TemplateFileText()))
    LoadTemplate(state_, TemplateFileText());
}

void TMainForm::DropUnknownRootFolders() {
  std::vector<std::string>& lines = SettingsList.Lines();
  std::erase_if(lines, [this](const std::string& line) {
    std::string_view name;
    if (!LineName(line, name) || name.empty() || name.front() != '@')
      return false;
    name.remove_prefix(1);
    return std::find(formatNames_.begin(), formatNames_.end(), name) == formatNames_.end();
  });
}

void TMainForm::StoreSettings() {
  SettingsList.SetValue("templatefile", TemplateFileText());
  SettingsList.SetValue("rootfolder", RootFolderText());
  SettingsList.SetValue("skinname", SkinNameText());
  SettingsList.SetValue("format", SelectedFormat());
  SettingsList.SetValue("pixelformat", ToSjis(Cmb_PixelFormat->currentText()));
  const QPoint position = pos();
  SettingsList.SetValue("position",
                        std::to_string(position.x()) + "," + std::to_string(position.y()) + ",0x0");
}
