#include "app/Unit2.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTextCursor>
#include <algorithm>
#include <cstdint>

#include "app/ErrorBox.h"
#include "app/PictureBox.h"
#include "app/SjisText.h"
#include "app/WindowFont.h"
#include "engine/AppUtils.h"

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
      captions_(captions) {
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
  listPalette.setColor(QPalette::Base, ButtonFace());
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
  WorkedImage->resize(width(), MessageLabel->y() - 1);
}

QColor TReportForm::ButtonFace() const {
  return palette().color(QPalette::Button);
}

void TReportForm::OkButtonClick() {
  close();
}

void TReportForm::BeginJob(const std::string& source, const std::string& destination, int total) {
  setWindowTitle(ToQString(source + " >> " + destination));
  OkButton->hide();
  ReportArea->hide();
  WorkedImage->show();
  ResetPreview();
  // The last run's "Complete!" must not stand over a run that has just begun.
  MessageLabel->clear();
  ProgressBar1->setValue(0);
  ProgressBar1->setRange(0, std::max(total, 0));
  ClearFailures();
  show();
  raise();
  activateWindow();
  repaint();
}

void TReportForm::ResetPreview() {
  QImage picture(WorkedImage->size(), QImage::Format_RGB32);
  picture.fill(ButtonFace());
  WorkedImage->SetPicture(std::move(picture));
}

void TReportForm::SetMessage(const std::string& text) {
  MessageLabel->setText(ToQString(text));
  MessageLabel->repaint();
}

void TReportForm::SetProgress(int position) {
  ProgressBar1->setValue(std::clamp(position, ProgressBar1->minimum(), ProgressBar1->maximum()));
  ProgressBar1->repaint();
}

void TReportForm::ClearFailures() {
  ReportArea->clear();
  failureLines_ = 0;
  noteLines_ = 0;
}

void TReportForm::AddFailure(const std::string& name, std::string_view key) {
  ReportArea->appendPlainText(ToQString(FailureLine(captions_, name, key)));
  ++failureLines_;
}

void TReportForm::AddNote(const std::string& line) {
  ReportArea->appendPlainText(ToQString(line));
  ++noteLines_;
}

void TReportForm::ShowPreview(const TABitmap& bitmap) {
  WorkedImage->SetPicture(ToQImage(bitmap));
  WorkedImage->repaint();
}

void TReportForm::ShowPreviewRect(const TABitmap& bitmap, const TRect& rect) {
  // Each target pixel takes the source pixel its position falls on (no smoothing); both
  // directions scale on their own. Source pixels outside the bitmap leave the target as it is.
  QImage& picture = WorkedImage->Picture();
  const int targetWidth = std::min(WorkedImage->width(), picture.width());
  const int targetHeight = std::min(WorkedImage->height(), picture.height());
  const int64_t sourceWidth = rect.Width();
  const int64_t sourceHeight = rect.Height();
  if (sourceWidth > 0 && sourceHeight > 0 && bitmap.HasPixels()) {
    const int64_t controlWidth = WorkedImage->width();
    const int64_t controlHeight = WorkedImage->height();
    for (int y = 0; y < targetHeight; ++y) {
      const int64_t sourceY = rect.Top + y * sourceHeight / controlHeight;
      if (sourceY < 0 || sourceY >= bitmap.Height())
        continue;
      const uint8_t* source = bitmap.ScanLine(static_cast<int32_t>(sourceY));
      auto* target = reinterpret_cast<QRgb*>(picture.scanLine(y));
      for (int x = 0; x < targetWidth; ++x) {
        const int64_t sourceX = rect.Left + x * sourceWidth / controlWidth;
        if (sourceX < 0 || sourceX >= bitmap.Width())
          continue;
        const uint8_t* pixel = source + sourceX * 4;
        target[x] = qRgb(pixel[2], pixel[1], pixel[0]);
      }
    }
  }
  WorkedImage->repaint();
}

void TReportForm::FinishJob(int processed) {
  ProgressBar1->setValue(ProgressBar1->maximum());
  SetMessage(Caption(captions_, CaptionKey::Complete));
  OkButton->show();
  if (failureLines_ > 0 || noteLines_ > 0) {
    if (failureLines_ > 0) {
      QTextCursor cursor(ReportArea->document());
      cursor.movePosition(QTextCursor::Start);
      cursor.insertText(
          ToQString(FailureSummary(captions_, static_cast<size_t>(failureLines_), processed)) +
          QLatin1Char('\n'));
    }
    // Appending left the view at the end of the last line; the list reads from its start.
    ReportArea->moveCursor(QTextCursor::Start);
    ReportArea->ensureCursorVisible();
    ReportArea->show();
    WorkedImage->hide();
  }
  OkButton->setFocus();
}
