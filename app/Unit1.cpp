#include "app/Unit1.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCompleter>
#include <QCoreApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <algorithm>
#include <iterator>

#include "app/ErrorBox.h"
#include "app/OwnerDrawComboBox.h"
#include "app/PictureBox.h"
#include "app/SjisText.h"
#include "app/Unit2.h"
#include "app/Unit3.h"
#include "app/WindowFont.h"
#include "engine/AppUtils.h"
#include "engine/Fs.h"
#include "engine/TextCase.h"

namespace {

constexpr int kClientWidth = 332;
constexpr int kLabelHeight = 12;
constexpr int kThumbnailSide = 113;
constexpr int kStatusBarTop = 230;
constexpr int kStatusBarHeight = 19;
constexpr int kFormatItemHeight = 14;

// A label sizes itself to its text; its height stays that of one line of the window font.
void SizeToText(QLabel* label) {
  label->resize(label->sizeHint().width(), kLabelHeight);
}

}  // namespace

TMainForm::TMainForm(AppState& state, std::string appFolder, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      Lb_TemplateFile(new QLabel(QStringLiteral("Template file"), this)),
      Edit_TemplateFileName(new QLineEdit(QStringLiteral("template.bmp"), this)),
      Btn_TemplateFile(new QPushButton(QStringLiteral("..."), this)),
      Lb_SkinRootFolder(new QLabel(QStringLiteral("Skin root-folder"), this)),
      Edit_SkinRootFolder(
          new QLineEdit(QStringLiteral("c:\\program files\\gravity\\ragnarokonline\\skin"), this)),
      Btn_SkinRootFolder(new QPushButton(QStringLiteral("..."), this)),
      Lb_SkinName(new QLabel(QStringLiteral("Skin name"), this)),
      Chk_AutoSkinName(new QCheckBox(QStringLiteral("Auto"), this)),
      Cmb_SkinName(new QComboBox(this)),
      Lb_qvlFile(new QLabel(QStringLiteral("Format"), this)),
      Cmb_qvlFile(new OwnerDrawComboBox(kFormatItemHeight, this)),
      Lb_PixelFormat(new QLabel(QStringLiteral("Pixel-Format"), this)),
      Cmb_PixelFormat(new QComboBox(this)),
      Pnl_Thumbnail(new QWidget(this)),
      Img_Thumbnail(new PictureBox(Pnl_Thumbnail)),
      Btn_Vantrim(new QPushButton(QStringLiteral("temp>>skin"), this)),
      Btn_Skin2Temp(new QPushButton(QStringLiteral("skin>>temp"), this)),
      Btn_Help(new QPushButton(QStringLiteral("help"), this)),
      StatusBar1(new QStatusBar(this)),
      OpenDialog1(new QFileDialog(this)),
      SaveDialog1(new QFileDialog(this)),
      FolderDialog1(this),
      state_(state),
      appFolder_(std::move(appFolder)),
      statusPanel_(new QLabel(StatusBar1)) {
  BuildControls();
  ConnectHandlers();
  state_.ShowThumbnail = [this] { ShowThumbnail(state_.WorkBitmap); };
  // The window's plug-in host loads its plug-ins once the window is built, before FormCreate.
  LoadPlugins(state_);
  RunHandler(this, [this] { FormCreate(); });
}

TMainForm::~TMainForm() {
  // The channel's callback and the thumbnail callback point at this window.
  ClearDebugTarget();
  state_.ShowThumbnail = nullptr;
}

void TMainForm::BuildControls() {
  setWindowTitle(QStringLiteral("quorvane"));
  setFont(WindowFont());

  Lb_TemplateFile->move(0, 0);
  SizeToText(Lb_TemplateFile);
  Edit_TemplateFileName->setGeometry(0, 16, 313, 20);
  Btn_TemplateFile->setGeometry(312, 16, 20, 20);

  Lb_SkinRootFolder->move(0, 40);
  SizeToText(Lb_SkinRootFolder);
  Edit_SkinRootFolder->setGeometry(0, 56, 313, 20);
  Btn_SkinRootFolder->setGeometry(312, 56, 20, 20);

  Lb_SkinName->move(0, 80);
  SizeToText(Lb_SkinName);
  Chk_AutoSkinName->setGeometry(56, 80, 121, 15);
  Chk_AutoSkinName->setChecked(true);
  Cmb_SkinName->setGeometry(0, 96, 209, 20);
  Cmb_SkinName->setEditable(true);
  Cmb_SkinName->setInsertPolicy(QComboBox::NoInsert);
  // The list opens on the names that begin with what the user types.
  Cmb_SkinName->completer()->setCompletionMode(QCompleter::PopupCompletion);
  Cmb_SkinName->completer()->setCaseSensitivity(Qt::CaseInsensitive);

  Lb_qvlFile->move(0, 120);
  SizeToText(Lb_qvlFile);
  Cmb_qvlFile->setGeometry(0, 136, 209, 20);
  Cmb_qvlFile->SetDrawItem([this](int index, QPainter& painter, const QRect& rect, bool selected) {
    RunHandler(this, [&] { Cmb_qvlFileDrawItem(index, painter, rect, selected); });
  });

  Lb_PixelFormat->move(0, 160);
  SizeToText(Lb_PixelFormat);
  Cmb_PixelFormat->setGeometry(0, 176, 209, 20);
  for (const PixelFormatItem& item : PixelFormatItems)
    Cmb_PixelFormat->addItem(ToQString(item.Text));
  Cmb_PixelFormat->setCurrentIndex(0);

  Pnl_Thumbnail->setGeometry(216, 80, kThumbnailSide, kThumbnailSide);
  Img_Thumbnail->setGeometry(0, 0, kThumbnailSide, kThumbnailSide);

  Btn_Vantrim->setGeometry(0, 200, 153, 25);
  QFont bold = Btn_Vantrim->font();
  bold.setBold(true);
  Btn_Vantrim->setFont(bold);
  Btn_Skin2Temp->setGeometry(160, 200, 89, 25);
  Btn_Help->setGeometry(256, 200, 75, 25);

  StatusBar1->setSizeGripEnabled(false);
  StatusBar1->addWidget(statusPanel_, 1);
  StatusBar1->setGeometry(0, kStatusBarTop, kClientWidth, kStatusBarHeight);
  SetStatusBarVisible(false);

  OpenDialog1->setFileMode(QFileDialog::ExistingFile);
  OpenDialog1->setAcceptMode(QFileDialog::AcceptOpen);
  SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);
  SaveDialog1->setNameFilters({QStringLiteral("BMP (*.bmp)"), QStringLiteral("PNG (*.png)")});
  SaveDialog1->setDefaultSuffix(QStringLiteral("bmp"));
  SaveDialog1->setOption(QFileDialog::DontConfirmOverwrite, false);
  FolderDialog1.Title = QStringLiteral("フォルダーの選択");

  // Keyboard order as designed; the labels and the thumbnail take no focus.
  QWidget* const order[] = {Edit_TemplateFileName, Edit_SkinRootFolder, Btn_TemplateFile,
                            Btn_SkinRootFolder,    Btn_Vantrim,         Btn_Help,
                            Chk_AutoSkinName,      Btn_Skin2Temp,       Cmb_qvlFile,
                            Cmb_SkinName,          Cmb_PixelFormat};
  for (size_t i = 1; i < std::size(order); ++i)
    setTabOrder(order[i - 1], order[i]);
}

void TMainForm::ConnectHandlers() {
  // A text field's handler runs whenever its text changes, whoever changes it.
  connect(Edit_TemplateFileName, &QLineEdit::textChanged, this,
          [this] { RunHandler(this, [this] { Edit_TemplateFileNameChange(); }); });
  connect(Edit_SkinRootFolder, &QLineEdit::textChanged, this,
          [this] { RunHandler(this, [this] { Edit_SkinRootFolderChange(); }); });
  // The boxes' handlers run on the user's choice only, never on the program's.
  connect(Cmb_qvlFile, &QComboBox::activated, this,
          [this](int index) { RunHandler(this, [&] { Cmb_qvlFileChange(index); }); });
  connect(Cmb_SkinName->lineEdit(), &QLineEdit::textEdited, this,
          [this] { RunHandler(this, [this] { Cmb_SkinNameChange(); }); });
  connect(Cmb_SkinName, &QComboBox::activated, this,
          [this] { RunHandler(this, [this] { Cmb_SkinNameChange(); }); });

  const auto onClick = [this](QPushButton* button, void (TMainForm::*handler)()) {
    connect(button, &QPushButton::clicked, this,
            [this, handler] { RunHandler(this, [this, handler] { (this->*handler)(); }); });
  };
  onClick(Btn_TemplateFile, &TMainForm::Btn_TemplateFileClick);
  onClick(Btn_SkinRootFolder, &TMainForm::Btn_SkinRootFolderClick);
  onClick(Btn_Vantrim, &TMainForm::Btn_VantrimClick);
  onClick(Btn_Skin2Temp, &TMainForm::Btn_Skin2TempClick);
  onClick(Btn_Help, &TMainForm::Btn_HelpClick);
}

void TMainForm::FormCreate() {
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

void TMainForm::ResetThumbnail() {
  QImage white(kThumbnailSide, kThumbnailSide, QImage::Format_RGB32);
  white.fill(Qt::white);
  Img_Thumbnail->SetPicture(std::move(white));
  Img_Thumbnail->FitToPicture();
}

void TMainForm::SetOpenDialogFilter() {
  // One entry, "AllImageType", for BMP, PNG and every pattern the plug-ins read.
  QStringList patterns{QStringLiteral("*.BMP"), QStringLiteral("*PNG")};
  const TSusiePlugIn& host = state_.SusiePlugIn1;
  for (int i = 0; i < host.PlugCount(); ++i) {
    for (const QString& pattern :
         ToQString(host.GetPlug(i)->Extension).split(u';', Qt::SkipEmptyParts))
      patterns << pattern;
  }
  OpenDialog1->setNameFilter(QStringLiteral("AllImageType (%1)").arg(patterns.join(u' ')));
}

void TMainForm::FillFormatBox() {
  formatNames_ = ListFormatNames(appFolder_);
  formatParams_.assign(formatNames_.size(), std::nullopt);
  Cmb_qvlFile->clear();
  for (const std::string& name : formatNames_)
    Cmb_qvlFile->addItem(ToQString(name));
  Cmb_qvlFile->setCurrentIndex(-1);
}

void TMainForm::ApplyCaptions() {
  const NameValueList& captions = state_.CaptionList;
  Lb_TemplateFile->setText(ToQString(Caption(captions, CaptionKey::TemplateFile)));
  SizeToText(Lb_TemplateFile);
  Lb_SkinRootFolder->setText(ToQString(Caption(captions, CaptionKey::RootFolder)));
  SizeToText(Lb_SkinRootFolder);
  Lb_SkinName->setText(ToQString(Caption(captions, CaptionKey::SkinName)));
  SizeToText(Lb_SkinName);
  Lb_qvlFile->setText(ToQString(Caption(captions, CaptionKey::Format)));
  SizeToText(Lb_qvlFile);
  Chk_AutoSkinName->setText(ToQString(Caption(captions, CaptionKey::Auto)));
  // The check box stands 8 pixels right of the skin-name label's text.
  Chk_AutoSkinName->move(Lb_SkinName->width() + 8, Chk_AutoSkinName->y());
  Btn_Vantrim->setText(ToQString(Caption(captions, CaptionKey::Vantrim)));
  Btn_Skin2Temp->setText(ToQString(Caption(captions, CaptionKey::Skin2Temp)));
  Btn_Help->setText(ToQString(Caption(captions, CaptionKey::Property)));
}

void TMainForm::AttachWindows(TReportForm& report, TVersionForm& help) {
  reportForm_ = &report;
  versionForm_ = &help;
  connect(&help, &TVersionForm::ShowDebugClicked, this,
          [this](bool ticked) { SetStatusBarVisible(ticked); });
}

void TMainForm::ShowDebugText(std::string_view text) {
  if (!versionForm_ || !versionForm_->CheckBoxShowDebug->isChecked())
    return;
  statusPanel_->setText(ToQString(text));
  StatusBar1->repaint();
}

void TMainForm::SetStatusBarVisible(bool visible) {
  StatusBar1->setVisible(visible);
  // The window encloses its visible controls: the status line adds its height below them.
  setFixedSize(kClientWidth, visible ? kStatusBarTop + kStatusBarHeight : kStatusBarTop);
}

QString TMainForm::StatusText() const {
  return statusPanel_->text();
}

void TMainForm::closeEvent(QCloseEvent* event) {
  // A window whose settings could not be written stays open; closing again tries again.
  if (!RunHandler(this, [this] { FormClose(); })) {
    event->ignore();
    return;
  }
  event->accept();
  // Closing the main window ends the program, whatever other window is still open.
  QCoreApplication::quit();
}

void TMainForm::FormClose() {
  StoreSettings();
  if (!settingsUnreadable_)
    SettingsList.SaveToFile(SettingsFileName());
  SettingsList.Clear();
  state_.CaptionList.Clear();
  formatParams_.assign(formatNames_.size(), std::nullopt);
}

void TMainForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  RunHandler(this, [this] { FormResize(); });
}

void TMainForm::FormResize() {
  StatusBar1->setGeometry(0, kStatusBarTop, width(), kStatusBarHeight);
}
