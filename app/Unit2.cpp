#include "app/Unit2.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTextCursor>

#include "app/ErrorBox.h"
#include "app/PictureBox.h"
#include "app/SjisText.h"
#include "app/WindowFont.h"

namespace {

constexpr int kClientWidth = 224;
constexpr int kClientHeight = 160;
constexpr int kReportAreaHeight = 97;
constexpr int kProgressBarHeight = 16;
constexpr int kMessageLabelHeight = 12;
constexpr int kProgressBarTop = kClientHeight - kProgressBarHeight;
constexpr int kMessageLabelTop = kProgressBarTop - kMessageLabelHeight;

}  // namespace

TReportForm::TReportForm(const NameValueList& captions, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint),
      WorkedImage(new PictureBox(this)),
      ReportArea(new QPlainTextEdit(this)),
      OkButton(new QPushButton(QStringLiteral("OK"), this)),
      MessageLabel(new QLabel(this)),
      ProgressBar1(new QProgressBar(this)),
      logic_(captions, *this) {
  setWindowTitle(QStringLiteral("ReportForm"));
  setFont(WindowFont());
  setFixedSize(kClientWidth, kClientHeight);
  setBackgroundRole(QPalette::Button);
  setAutoFillBackground(true);

  ReportArea->setGeometry(0, 0, kClientWidth, kReportAreaHeight);
  ReportArea->setReadOnly(true);
  ReportArea->setLineWrapMode(QPlainTextEdit::NoWrap);
  ReportArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  ReportArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  QPalette listPalette = ReportArea->palette();
  listPalette.setColor(QPalette::Base, palette().color(QPalette::Button));
  ReportArea->setPalette(listPalette);

  WorkedImage->move(0, 1);
  OkButton->setGeometry(75, 104, 73, 25);
  OkButton->hide();
  MessageLabel->setGeometry(0, kMessageLabelTop, kClientWidth, kMessageLabelHeight);
  ProgressBar1->setGeometry(0, kProgressBarTop, kClientWidth, kProgressBarHeight);
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setValue(0);
  ProgressBar1->setTextVisible(false);

  // Where they overlap, the list and the OK button lie over the preview.
  ReportArea->raise();
  OkButton->raise();

  connect(OkButton, &QPushButton::clicked, this,
          [this] { RunHandler(this, [this] { OkButtonClick(); }); });
  FormCreate();

  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

void TReportForm::FormCreate() {
  WorkedImage->resize(ReportWindowLogic::kPreviewWidth, ReportWindowLogic::kPreviewHeight);
}

void TReportForm::OkButtonClick() {
  close();
}

void TReportForm::ShowWindow() {
  show();
  raise();
  activateWindow();
  repaint();
}

void TReportForm::SetTitle(const std::string& title) {
  setWindowTitle(ToQString(title));
}

void TReportForm::SetMessage(const std::string& text) {
  MessageLabel->setText(ToQString(text));
  MessageLabel->repaint();
}

void TReportForm::SetProgressRange(int maximum) {
  ProgressBar1->setRange(0, maximum);
}

void TReportForm::SetProgress(int position) {
  ProgressBar1->setValue(position);
  ProgressBar1->repaint();
}

void TReportForm::SetFailureLines(const std::vector<FailureListLine>& lines) {
  QStringList text;
  for (const FailureListLine& line : lines)
    text << ToQString(line.Path + line.CaptionText);
  ReportArea->setPlainText(text.join(u'\n'));
  // The list reads from its start.
  ReportArea->moveCursor(QTextCursor::Start);
  ReportArea->ensureCursorVisible();
}

void TReportForm::ShowFailureList(bool visible) {
  ReportArea->setVisible(visible);
  WorkedImage->setVisible(!visible);
}

void TReportForm::ShowOkButton(bool visible) {
  OkButton->setVisible(visible);
}

void TReportForm::FocusOkButton() {
  OkButton->setFocus();
}

void TReportForm::DrawPreview(const TABitmap& picture) {
  WorkedImage->SetPicture(ToQImage(picture));
  WorkedImage->repaint();
}

TColor TReportForm::ButtonFaceColor() const {
  const QColor face = palette().color(QPalette::Button);
  return face.red() | face.green() << 8 | face.blue() << 16;
}
