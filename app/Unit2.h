#pragma once

#include <QWidget>
#include <string>
#include <string_view>

#include "engine/NameValueList.h"
#include "engine/Report.h"

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class PictureBox;

// The progress report window: one instance, created hidden at start-up and reused by every
// conversion. A conversion runs inside one click without returning to the event loop, so
// every operation repaints what it changed at once.
class TReportForm : public QWidget, public Report {
 public:
  // captions: the caption table in force, read for the failure texts and the summary.
  explicit TReportForm(const NameValueList& captions, QWidget* parent = nullptr);

  void BeginJob(const std::string& source, const std::string& destination, int total) override;
  void SetMessage(const std::string& text) override;
  void SetProgress(int position) override;
  void AddFailure(const std::string& name, std::string_view key) override;
  void AddNote(const std::string& line) override;
  void ShowPreview(const TABitmap& bitmap) override;
  void ShowPreviewRect(const TABitmap& bitmap, const TRect& rect) override;
  void FinishJob(int processed) override;
  void ClearFailures();

  // The controls; the window owns them. The preview lies under the failure list and the OK
  // button; after the first BeginJob only one of the list and the preview is visible.
  PictureBox* const WorkedImage;
  QPlainTextEdit* const ReportArea;
  QPushButton* const OkButton;
  QLabel* const MessageLabel;
  QProgressBar* const ProgressBar1;

 private:
  void FormCreate();
  void OkButtonClick();
  void ResetPreview();
  QColor ButtonFace() const;

  const NameValueList& captions_;
  int failureLines_ = 0;
  int noteLines_ = 0;
};
