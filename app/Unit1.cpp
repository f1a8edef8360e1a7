#include "app/Unit1.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <iterator>

#include "app/ErrorBox.h"
#include "app/PictureBox.h"
#include "app/SjisText.h"
#include "app/Unit2.h"
#include "app/Unit3.h"
#include "app/WindowFont.h"
#include "engine/AppMain.h"
#include "engine/AppUtils.h"

namespace {

constexpr int kClientWidth = 332;
constexpr int kLabelHeight = 12;
constexpr int kThumbnailSide = 113;
constexpr int kStatusBarTop = 230;
constexpr int kStatusBarHeight = 19;

// A label sizes itself to its text; its height stays that of one line of the window font.
void SizeToText(QLabel* label) {
  label->resize(label->sizeHint().width(), kLabelHeight);
}

}  // namespace

TMainForm::TMainForm(AppState& state, QWidget* parent)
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
      Cmb_qvlFile(new QComboBox(this)),
      Lb_PixelFormat(new QLabel(QStringLiteral("Pixel-Format"), this)),
      Cmb_PixelFormat(new QComboBox(this)),
      Pnl_Thumbnail(new QWidget(this)),
      Img_Thumbnail(new PictureBox(Pnl_Thumbnail)),
      Btn_Vantrim(new QPushButton(QStringLiteral("temp>>skin"), this)),
      Btn_Skin2Temp(new QPushButton(QStringLiteral("skin>>temp"), this)),
      Btn_Help(new QPushButton(QStringLiteral("help"), this)),
      StatusBar1(new QStatusBar(this)),
      FolderDialog1(this),
      state_(state),
      statusPanel_(new QLabel(StatusBar1)) {
  BuildControls();
  // The window's plug-in host loads its plug-ins once the window is built, before FormCreate.
  LoadPlugins(state_);
  RunHandler(this, [this] { FormCreate(); });
}

TMainForm::~TMainForm() {
  // The channel's callback points at this window.
  ClearDebugTarget();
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

  Lb_qvlFile->move(0, 120);
  SizeToText(Lb_qvlFile);
  Cmb_qvlFile->setGeometry(0, 136, 209, 20);

  Lb_PixelFormat->move(0, 160);
  SizeToText(Lb_PixelFormat);
  Cmb_PixelFormat->setGeometry(0, 176, 209, 20);
  Cmb_PixelFormat->addItems({QStringLiteral("auto"), QStringLiteral("32bit"),
                             QStringLiteral("24bit"), QStringLiteral("16bit"),
                             QStringLiteral("8bit"), QStringLiteral("4bit"),
                             QStringLiteral("1bit")});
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

  FolderDialog1.Title = QStringLiteral("フォルダーの選択");

  // Keyboard order as designed; the labels and the thumbnail take no focus.
  QWidget* const order[] = {Edit_TemplateFileName, Edit_SkinRootFolder, Btn_TemplateFile,
                            Btn_SkinRootFolder,    Btn_Vantrim,         Btn_Help,
                            Chk_AutoSkinName,      Btn_Skin2Temp,       Cmb_qvlFile,
                            Cmb_SkinName,          Cmb_PixelFormat};
  for (size_t i = 1; i < std::size(order); ++i)
    setTabOrder(order[i - 1], order[i]);

  connect(Btn_Help, &QPushButton::clicked, this,
          [this] { RunHandler(this, [this] { Btn_HelpClick(); }); });
}

void TMainForm::FormCreate() {
  SetDebugTarget([this](std::string_view text) { ShowDebugText(text); });
  state_.AppFolder = ExecutableFolder();
  state_.BackupDone = false;
  ResetThumbnail();
  ApplyCaptions();
}

void TMainForm::ResetThumbnail() {
  QImage white(kThumbnailSide, kThumbnailSide, QImage::Format_RGB32);
  white.fill(Qt::white);
  Img_Thumbnail->SetPicture(std::move(white));
  Img_Thumbnail->FitToPicture();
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

void TMainForm::Btn_HelpClick() {
  if (!versionForm_)
    return;
  versionForm_->setVisible(!versionForm_->isVisible());
}

void TMainForm::closeEvent(QCloseEvent* event) {
  RunHandler(this, [this] { FormClose(); });
  event->accept();
  // Closing the main window ends the program, whatever other window is still open.
  QCoreApplication::quit();
}

void TMainForm::FormClose() {
  state_.CaptionList.Clear();
}

void TMainForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  RunHandler(this, [this] { FormResize(); });
}

void TMainForm::FormResize() {
  StatusBar1->setGeometry(0, kStatusBarTop, width(), kStatusBarHeight);
}
