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
#include <iterator>

#include "app/ErrorBox.h"
#include "app/OwnerDrawComboBox.h"
#include "app/PictureBox.h"
#include "app/SjisText.h"
#include "app/Unit2.h"
#include "app/Unit3.h"
#include "app/WindowFont.h"

namespace {

constexpr int kClientWidth = 332;
constexpr int kLabelHeight = 12;
constexpr int kThumbnailSide = MainWindowLogic::kThumbnailSide;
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
      Edit_TemplateFileName(new QLineEdit(ToQString(MainWindowLogic::kInitialTemplateFile), this)),
      Btn_TemplateFile(new QPushButton(QStringLiteral("..."), this)),
      Lb_SkinRootFolder(new QLabel(QStringLiteral("Skin root-folder"), this)),
      Edit_SkinRootFolder(new QLineEdit(ToQString(MainWindowLogic::kInitialRootFolder), this)),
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
      SettingsList(logic_.SettingsList),
      statusPanel_(new QLabel(StatusBar1)),
      logic_(state, std::move(appFolder), *this) {
  BuildControls();
  ConnectHandlers();
  logic_.Create();
}

TMainForm::~TMainForm() = default;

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
    logic_.Run([&] { Cmb_qvlFileDrawItem(index, painter, rect, selected); });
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
          [this] { logic_.Run([this] { logic_.Edit_TemplateFileNameChange(); }); });
  connect(Edit_SkinRootFolder, &QLineEdit::textChanged, this,
          [this] { logic_.Run([this] { logic_.Edit_SkinRootFolderChange(); }); });
  // The boxes' handlers run on the user's choice only, never on the program's.
  connect(Cmb_qvlFile, &QComboBox::activated, this,
          [this](int index) { logic_.Run([&] { logic_.Cmb_qvlFileChange(index); }); });
  connect(Cmb_SkinName->lineEdit(), &QLineEdit::textEdited, this,
          [this] { logic_.Run([this] { logic_.Cmb_SkinNameChange(); }); });
  connect(Cmb_SkinName, &QComboBox::activated, this,
          [this] { logic_.Run([this] { logic_.Cmb_SkinNameChange(); }); });

  const auto onClick = [this](QPushButton* button, void (MainWindowLogic::*handler)()) {
    connect(button, &QPushButton::clicked, this,
            [this, handler] { logic_.Run([this, handler] { (logic_.*handler)(); }); });
  };
  onClick(Btn_TemplateFile, &MainWindowLogic::Btn_TemplateFileClick);
  onClick(Btn_SkinRootFolder, &MainWindowLogic::Btn_SkinRootFolderClick);
  onClick(Btn_Vantrim, &MainWindowLogic::Btn_VantrimClick);
  onClick(Btn_Skin2Temp, &MainWindowLogic::Btn_Skin2TempClick);
  onClick(Btn_Help, &MainWindowLogic::Btn_HelpClick);

  const auto onContextMenu = [this](QWidget* control, MenuPlace place) {
    control->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(control, &QWidget::customContextMenuRequested, this,
            [this, place] { logic_.Run([&] { logic_.ContextMenuRequested(place); }); });
  };
  onContextMenu(Cmb_qvlFile, MenuPlace::FormatBox);
  onContextMenu(Cmb_PixelFormat, MenuPlace::PixelFormatBox);
  onContextMenu(Img_Thumbnail, MenuPlace::Thumbnail);
  onContextMenu(Btn_Vantrim, MenuPlace::TemplateToSkinButton);
}

void TMainForm::AttachWindows(TReportForm& report, TVersionForm& help) {
  logic_.AttachReport(report.Logic());
  versionForm_ = &help;
  connect(&help, &TVersionForm::ShowDebugClicked, this,
          [this](bool ticked) { logic_.ShowDebugClicked(ticked); });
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
  if (!logic_.Close()) {
    event->ignore();
    return;
  }
  event->accept();
  // Closing the main window ends the program, whatever other window is still open.
  QCoreApplication::quit();
}

void TMainForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  logic_.Run([this] { FormResize(); });
}

void TMainForm::FormResize() {
  StatusBar1->setGeometry(0, kStatusBarTop, width(), kStatusBarHeight);
}
