// The main window's handlers: the inputs, the format box, the two conversions.

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <algorithm>

#include "app/OwnerDrawComboBox.h"
#include "app/SjisText.h"
#include "app/Unit1.h"
#include "app/Unit2.h"
#include "app/Unit3.h"
#include "engine/AppUtils.h"
#include "engine/Fs.h"
#include "engine/PathText.h"
#include "engine/TextCase.h"

namespace {

// The name with its last extension removed: what follows its last "." goes, with the ".".
std::string WithoutExtension(const std::string& name) {
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

// Replaces the items of an editable box and keeps the text typed in it.
void ReplaceItems(QComboBox& box, const std::vector<std::string>& items) {
  const QString text = box.currentText();
  box.clear();
  for (const std::string& item : items)
    box.addItem(ToQString(item));
  box.setCurrentIndex(-1);
  box.setEditText(text);
}

}  // namespace

std::string TMainForm::TemplateFileText() const {
  return ToSjis(Edit_TemplateFileName->text());
}

std::string TMainForm::RootFolderText() const {
  return ToSjis(Edit_SkinRootFolder->text());
}

std::string TMainForm::SkinNameText() const {
  return ToSjis(Cmb_SkinName->currentText());
}

std::string TMainForm::SelectedFormat() const {
  const int index = Cmb_qvlFile->currentIndex();
  return index >= 0 && index < static_cast<int>(formatNames_.size()) ? formatNames_[index]
                                                                     : std::string();
}

std::string TMainForm::FormatFile() const {
  return state_.AppFolder + SelectedFormat() + ".qvl";
}

std::string TMainForm::SkinFolder() const {
  // Joined as they stand: an empty skin name still gets its separator.
  return RootFolderText() + "\\" + SkinNameText();
}

int TMainForm::RunFileDialog(QFileDialog& dialog) {
  return fileDialogRunner_ ? fileDialogRunner_(dialog) : dialog.exec();
}

void TMainForm::Btn_TemplateFileClick() {
  if (RunFileDialog(*OpenDialog1) != QDialog::Accepted || OpenDialog1->selectedFiles().isEmpty())
    return;
  Edit_TemplateFileName->setText(QDir::toNativeSeparators(OpenDialog1->selectedFiles().front()));
  LoadTemplate(state_, TemplateFileText());
}

void TMainForm::Edit_TemplateFileNameChange() {
  state_.BackupDone = false;
  if (Chk_AutoSkinName->isChecked())
    Cmb_SkinName->setEditText(
        ToQString(WithoutExtension(PathText::FileNamePart(TemplateFileText()))));
}

void TMainForm::Btn_SkinRootFolderClick() {
  FolderDialog1.Folder = Edit_SkinRootFolder->text();
  if (FolderDialog1.Execute())
    Edit_SkinRootFolder->setText(FolderDialog1.Folder);
}

void TMainForm::Edit_SkinRootFolderChange() {
  state_.BackupDone = false;
  RefreshSkinNames();
}

void TMainForm::RefreshSkinNames() {
  DebugMessage("Serach SkinNameComboboxItems...");
  const std::string rootFolder = RootFolderText();
  SettingsList.SetValue("@" + SelectedFormat(), rootFolder);
  std::vector<std::string> names;
  for (std::string& name : Fs::ListFolders(rootFolder + "\\")) {
    if (name != "." && name != "..")
      names.push_back(std::move(name));
  }
  std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return UpperCaseText(a) < UpperCaseText(b);
  });
  ReplaceItems(*Cmb_SkinName, names);
  DebugMessage("Ok.");
}

const NameValueList& TMainForm::FormatParams(int index) {
  std::optional<NameValueList>& params = formatParams_.at(static_cast<size_t>(index));
  if (!params)
    params = ReadFormatHeader(state_.AppFolder, formatNames_[static_cast<size_t>(index)]);
  return *params;
}

std::string TMainForm::FormatItemText(int index) {
  return FormatTitle(FormatParams(index));
}

void TMainForm::Cmb_qvlFileChange(int index) {
  if (index < 0)
    return;
  QString hint;
  for (const std::string& line : FormatParams(index).Lines())
    hint += ToQString(line) + u'\n';
  Cmb_qvlFile->setToolTip(hint);
  const std::string rootFolder = SettingsList.Value("@" + formatNames_[index]);
  if (!rootFolder.empty())
    Edit_SkinRootFolder->setText(ToQString(rootFolder));
}

void TMainForm::Cmb_qvlFileDrawItem(int index, QPainter& painter, const QRect& rect,
                                    bool selected) {
  if (index < 0 || index >= static_cast<int>(formatNames_.size()))
    return;
  const QPalette& palette = Cmb_qvlFile->palette();
  painter.fillRect(rect, palette.brush(selected ? QPalette::Highlight : QPalette::Base));
  painter.setPen(palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
  painter.setFont(Cmb_qvlFile->font());
  painter.drawText(rect.adjusted(1, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                   ToQString(FormatItemText(index)));
}

void TMainForm::Cmb_SkinNameChange() {
  state_.BackupDone = false;
}

void TMainForm::Btn_VantrimClick() {
  if (!reportForm_)
    return;
  const PixelFormat choice = PixelFormatChoice(Cmb_PixelFormat->currentIndex()).value_or(pfAuto);
  TemplateToSkin(state_, *reportForm_, SkinFolder(), TemplateFileText(), FormatFile(), choice);
  RefreshSkinNames();
}

void TMainForm::Btn_Skin2TempClick() {
  if (!reportForm_)
    return;
  SaveDialog1->selectFile(Edit_TemplateFileName->text());
  if (RunFileDialog(*SaveDialog1) != QDialog::Accepted || SaveDialog1->selectedFiles().isEmpty())
    return;
  const std::string templateFile =
      ToSjis(QDir::toNativeSeparators(SaveDialog1->selectedFiles().front()));
  const PixelFormat choice = PixelFormatChoice(Cmb_PixelFormat->currentIndex()).value_or(pfAuto);
  SkinToTemplate(state_, *reportForm_, templateFile, SkinFolder(), FormatFile(), choice);
}

void TMainForm::Btn_HelpClick() {
  if (!versionForm_)
    return;
  versionForm_->setVisible(!versionForm_->isVisible());
}
