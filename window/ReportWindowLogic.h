#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/NameValueList.h"
#include "engine/Report.h"
#include "imaging/ABitmap.h"
#include "window/ReportWindowFace.h"
#include "window/WindowLayout.h"

// What the progress report window decides, whatever draws it: its title, message, progress,
// the failure lines and their summary, and the preview's pixels. One instance, reused by
// every conversion.
class ReportWindowLogic : public Report {
 public:
  // The preview's size as the layout gives it: the window's width, and its height above the
  // message line (the face's PreviewWidth and PreviewHeight are what the preview takes).
  static constexpr int kPreviewWidth = ReportWindowLayout::kPreviewWidth;
  static constexpr int kPreviewHeight = ReportWindowLayout::kPreviewHeight;

  // captions: the caption table in force, read for the failure texts and the summary; it and
  // face must outlive the logic.
  ReportWindowLogic(const NameValueList& captions, ReportWindowFace& face);

  void BeginJob(const std::string& source, const std::string& destination, int total) override;
  void SetMessage(const std::string& text) override;
  void SetCaptionMessage(const std::string& caption) override;
  void SetProgress(int position) override;
  void AddFailure(const std::string& name, std::string_view key) override;
  void AddFailureBecause(const std::string& name, std::string_view key,
                         const std::string& reason) override;
  void AddNote(const std::string& line) override;
  void AddNoteParts(const PartedText& line) override;
  void ShowPreview(const TABitmap& bitmap) override;
  void ShowPreviewRect(const TABitmap& bitmap, const TRect& rect) override;
  // Its closing lines end the list of a run with failures; a run without any ends without them.
  void SetRunTotals(const RunTotals& totals) override;
  void FinishJob(int processed) override;
  // The window ends as FinishJob ends it, without the completion and the summary: the message
  // line shows reason, the progress stays where the run stopped, the lines added so far are
  // listed. Only a job that has begun and not finished ends so.
  void AbortJob(const std::string& reason) override;
  void StayInBackground(bool inBackground) override { inBackground_ = inBackground; }

  // What the window shows now.
  std::string Message() const { return Joined(message_); }
  int Progress() const { return progress_; }
  int ProgressMaximum() const { return progressMaximum_; }
  // The preview's picture: the preview's size after BeginJob, the bitmap's after ShowPreview.
  const TABitmap& Preview() const { return preview_; }

 private:
  void ResetPreview();
  // Shows the OK button and, when there are lines, the list of them after summary (none when
  // empty) in place of the preview; closing lines end it when there is a summary.
  void EndJob(const std::string& summary);

  const NameValueList& captions_;
  ReportWindowFace& face_;
  void ShowMessage(PartedText message);

  PartedText message_;
  int progress_ = 0;
  int progressMaximum_ = 100;
  std::vector<PartedText> failureLines_;
  std::vector<PartedText> noteLines_;     // listed after the failures
  std::vector<PartedText> closingLines_;  // listed last, after a run with failures
  TABitmap preview_;
  bool running_ = false;  // from BeginJob to FinishJob or AbortJob
  bool inBackground_ = false;
};
