// The main window as MainWindowLogic's face: its controls' texts and items, its dialogs, its
// thumbnail and its error box.

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMetaObject>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QStatusBar>

#include "app/ErrorBox.h"
#include "app/FileDialogFilterText.h"
#include "app/OwnerDrawComboBox.h"
#include "app/PictureBox.h"
#include "app/SjisText.h"
#include "app/Unit1.h"
#include "app/Unit2.h"
#include "app/Unit3.h"
#include "engine/AppMain.h"
#include "window/TemplateSaveFilters.h"

namespace {

// A label sizes itself to its text; its height stays that of one line of the window font.
void SetLabelText(QLabel* label, const std::string& text) {
  label->setText(ToQString(text));
  label->resize(label->sizeHint().width(), MainWindowLayout::kLabelHeight);
}

}  // namespace

std::string TMainForm::TemplateFileText() const {
  return ToSjis(Edit_TemplateFileName->text());
}

void TMainForm::SetTemplateFileText(const std::string& text) {
  Edit_TemplateFileName->setText(ToQString(text));
}

std::string TMainForm::RootFolderText() const {
  return ToSjis(Edit_SkinRootFolder->text());
}

void TMainForm::SetRootFolderText(const std::string& text) {
  Edit_SkinRootFolder->setText(ToQString(text));
}

bool TMainForm::AutoSkinName() const {
  return Chk_AutoSkinName->isChecked();
}

std::string TMainForm::SkinNameText() const {
  return ToSjis(Cmb_SkinName->currentText());
}

void TMainForm::SetSkinNameText(const std::string& text) {
  Cmb_SkinName->setEditText(ToQString(text));
}

void TMainForm::SetSkinNameItems(const std::vector<std::string>& items) {
  const QString text = Cmb_SkinName->currentText();
  Cmb_SkinName->clear();
  for (const std::string& item : items)
    Cmb_SkinName->addItem(ToQString(item));
  Cmb_SkinName->setCurrentIndex(-1);
  Cmb_SkinName->setEditText(text);
}

void TMainForm::SetFormatItems(const std::vector<std::string>& items) {
  Cmb_qvlFile->clear();
  for (const std::string& item : items)
    Cmb_qvlFile->addItem(ToQString(item));
  Cmb_qvlFile->setCurrentIndex(-1);
}

int TMainForm::FormatIndex() const {
  return Cmb_qvlFile->currentIndex();
}

void TMainForm::SetFormatIndex(int index) {
  Cmb_qvlFile->setCurrentIndex(index);
}

void TMainForm::SetFormatHint(const PartedText& hint) {
  Cmb_qvlFile->setToolTip(ToQString(Joined(hint)));
}

void TMainForm::Cmb_qvlFileDrawItem(int index, QPainter& painter, const QRect& rect,
                                    bool selected) {
  if (index < 0 || index >= static_cast<int>(logic_.FormatNames().size()))
    return;
  const QPalette& palette = Cmb_qvlFile->palette();
  painter.fillRect(rect, palette.brush(selected ? QPalette::Highlight : QPalette::Base));
  painter.setPen(palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
  painter.setFont(Cmb_qvlFile->font());
  painter.drawText(rect.adjusted(1, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                   ToQString(Joined(logic_.FormatItemText(index))));
}

int TMainForm::PixelFormatIndex() const {
  return Cmb_PixelFormat->currentIndex();
}

void TMainForm::SetPixelFormatIndex(int index) {
  Cmb_PixelFormat->setCurrentIndex(index);
}

void TMainForm::SetCaptions(const MainWindowCaptions& captions) {
  SetLabelText(Lb_TemplateFile, captions.TemplateFile);
  SetLabelText(Lb_SkinRootFolder, captions.RootFolder);
  SetLabelText(Lb_SkinName, captions.SkinName);
  SetLabelText(Lb_qvlFile, captions.Format);
  Chk_AutoSkinName->setText(ToQString(captions.Auto));
  // The check box stands 8 pixels right of the skin-name label's text.
  Chk_AutoSkinName->move(Lb_SkinName->width() + MainWindowLayout::kAutoCheckBoxGap,
                         Chk_AutoSkinName->y());
  Btn_Vantrim->setText(ToQString(captions.Vantrim));
  Btn_Skin2Temp->setText(ToQString(captions.Skin2Temp));
  Btn_Help->setText(ToQString(captions.Property));
  ShowMenuBarTitles();
}

TPoint TMainForm::Position() const {
  return TPoint{pos().x(), pos().y()};
}

void TMainForm::SetPosition(TPoint position) {
  move(position.X, position.Y);
}

void TMainForm::ShowThumbnail(const TABitmap& thumbnail, int left, int top) {
  Img_Thumbnail->move(left, top);
  Img_Thumbnail->SetPicture(ToQImage(thumbnail));
  Img_Thumbnail->FitToPicture();
}

void TMainForm::SetStatusText(const std::string& text) {
  statusPanel_->setText(ToQString(text));
  StatusBar1->repaint();
}

void TMainForm::StartTemplatePause() {
  templatePause_->start();
}

std::optional<ReportWindowSize> TMainForm::ReportWindowSizeNow() const {
  if (!reportForm_)
    return std::nullopt;
  return ReportWindowSize{reportForm_->width(), reportForm_->height()};
}

void TMainForm::ToggleHelpWindow() {
  if (!versionForm_)
    return;
  if (versionForm_->isVisible()) {
    versionForm_->hide();
    return;
  }
  // The help button opens the about page, whichever page the window showed last.
  versionForm_->ShowPage(HelpPage::About, {});
  versionForm_->show();
}

void TMainForm::SetOpenDialogFilter(const FileDialogFilter& filter) {
  OpenDialog1->setNameFilter(QtFilterText(filter));
}

void TMainForm::SetOpenDialogFolder(const std::string& folder) {
  OpenDialog1->setDirectory(ToQString(folder));
}

int TMainForm::RunFileDialog(QFileDialog& dialog) {
  return fileDialogRunner_ ? fileDialogRunner_(dialog) : dialog.exec();
}

std::optional<std::string> TMainForm::RunOpenDialog() {
  if (RunFileDialog(*OpenDialog1) != QDialog::Accepted || OpenDialog1->selectedFiles().isEmpty())
    return std::nullopt;
  return ToSjis(QDir::toNativeSeparators(OpenDialog1->selectedFiles().front()));
}

std::optional<std::string> TMainForm::RunSaveDialog(const std::string& fileName) {
  SaveDialog1->selectFile(ToQString(fileName));
  if (RunFileDialog(*SaveDialog1) != QDialog::Accepted || SaveDialog1->selectedFiles().isEmpty())
    return std::nullopt;
  return ToSjis(QDir::toNativeSeparators(SaveDialog1->selectedFiles().front()));
}

std::optional<std::string> TMainForm::RunSaveDialogFor(const std::string& fileName,
                                                       const FileDialogFilter& filter) {
  QFileDialog dialog(this);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilter(QtFilterText(filter));
  if (!filter.Patterns.empty())
    dialog.setDefaultSuffix(ToQString(DefaultSaveExtension({filter})));
  dialog.selectFile(ToQString(fileName));
  if (RunFileDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return std::nullopt;
  return ToSjis(QDir::toNativeSeparators(dialog.selectedFiles().front()));
}

std::optional<std::string> TMainForm::RunFolderDialog(const std::string& folder) {
  FolderDialog1.Folder = ToQString(folder);
  if (!FolderDialog1.Execute())
    return std::nullopt;
  return ToSjis(FolderDialog1.Folder);
}

void TMainForm::ShowError(const std::string& message) {
  ShowErrorBox(this, ToQString(message));
}

std::optional<int> TMainForm::RunContextMenu(const std::vector<ContextMenuItem>& items) {
  QMenu menu(this);
  for (const ContextMenuItem& item : items) {
    QAction* action = menu.addAction(ToQString(item.Text));
    action->setCheckable(item.Checked);
    action->setChecked(item.Checked);
    action->setEnabled(item.Enabled);
  }
  QAction* chosen = contextMenuRunner_ ? contextMenuRunner_(menu) : menu.exec(QCursor::pos());
  const int index = chosen ? static_cast<int>(menu.actions().indexOf(chosen)) : -1;
  if (index < 0)
    return std::nullopt;
  return index;
}

void TMainForm::SetVantrimCaption(const std::string& text) {
  Btn_Vantrim->setText(ToQString(text));
}

void TMainForm::SetWindowTitle(const PartedText& title) {
  setWindowTitle(ToQString(Joined(title)));
}

std::optional<uint32_t> TMainForm::RunColourDialog(uint32_t colour) {
  const QColor chosen = QColorDialog::getColor(
      QColor(static_cast<int>(colour >> 16 & 0xFF), static_cast<int>(colour >> 8 & 0xFF),
             static_cast<int>(colour & 0xFF)),
      this);
  if (!chosen.isValid())
    return std::nullopt;
  return static_cast<uint32_t>(chosen.red()) << 16 | static_cast<uint32_t>(chosen.green()) << 8 |
         static_cast<uint32_t>(chosen.blue());
}

void TMainForm::WakeWindowThread() {
  // Queued to this window's thread; dropped if the window is gone by then.
  QMetaObject::invokeMethod(
      this, [this] { logic_.Run([this] { logic_.RunWatchPending(); }); }, Qt::QueuedConnection);
}

bool TMainForm::AskYesNo(const std::string& question) {
  return AskYesNoBox(this, ToQString(question));
}

bool TMainForm::AskRetryCancel(const std::string& message) {
  return AskRetryCancelBox(this, ToQString(message));
}
