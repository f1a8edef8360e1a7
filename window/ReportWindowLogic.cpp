#include "window/ReportWindowLogic.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "engine/AppUtils.h"

ReportWindowLogic::ReportWindowLogic(const NameValueList& captions, ReportWindowFace& face)
    : captions_(captions), face_(face) {}

void ReportWindowLogic::BeginJob(const std::string& source, const std::string& destination,
                                 int total) {
  face_.SetTitle(source + " >> " + destination);
  face_.ShowOkButton(false);
  face_.ShowFailureList(false);
  ResetPreview();
  // The last run's "Complete!" must not stand over a run that has just begun.
  SetMessage(std::string());
  progress_ = 0;
  progressMaximum_ = std::max(total, 0);
  face_.SetProgress(0);
  face_.SetProgressRange(progressMaximum_);
  failureLines_.clear();
  noteLines_.clear();
  closingLines_.clear();
  face_.SetFailureLines(failureLines_);
  if (inBackground_)
    face_.ShowWindowInBackground();
  else
    face_.ShowWindow();
  running_ = true;
}

void ReportWindowLogic::ResetPreview() {
  preview_ = TABitmap();
  preview_.SetBrushColor(face_.ButtonFaceColor());
  preview_.SetSize(face_.PreviewWidth(), face_.PreviewHeight());
  face_.DrawPreview(preview_);
}

void ReportWindowLogic::SetMessage(const std::string& text) {
  ShowMessage({{text, CodePage::System}});
}

void ReportWindowLogic::SetCaptionMessage(const std::string& caption) {
  ShowMessage({{caption, CodePage::ShiftJis}});
}

void ReportWindowLogic::ShowMessage(PartedText message) {
  message_ = std::move(message);
  face_.SetMessage(message_);
}

void ReportWindowLogic::SetProgress(int position) {
  progress_ = std::clamp(position, 0, progressMaximum_);
  face_.SetProgress(progress_);
}

void ReportWindowLogic::AddFailure(const std::string& name, std::string_view key) {
  // The line is name + FailureLine of an empty name: the path and the caption stay apart.
  failureLines_.push_back(
      {{name, CodePage::System}, {FailureLine(captions_, "", key), CodePage::ShiftJis}});
}

void ReportWindowLogic::AddFailureBecause(const std::string& name, std::string_view key,
                                          const std::string& reason) {
  failureLines_.push_back({{name, CodePage::System},
                           {FailureLine(captions_, "", key), CodePage::ShiftJis},
                           {": " + reason, CodePage::System}});
}

void ReportWindowLogic::SetRunTotals(const RunTotals& totals) {
  closingLines_ = ClosingLines(captions_, totals);
}

void ReportWindowLogic::AddNote(const std::string& line) {
  noteLines_.push_back({{line, CodePage::System}});
}

void ReportWindowLogic::AddNoteParts(const PartedText& line) {
  noteLines_.push_back(line);
}

void ReportWindowLogic::ShowPreview(const TABitmap& bitmap) {
  preview_ = bitmap;
  face_.DrawPreview(preview_);
}

void ReportWindowLogic::ShowPreviewRect(const TABitmap& bitmap, const TRect& rect) {
  // Each target pixel takes the source pixel its position falls on (no smoothing); both
  // directions scale on their own. Source pixels outside the bitmap leave the target as it is.
  const int previewWidth = face_.PreviewWidth();
  const int previewHeight = face_.PreviewHeight();
  const int targetWidth = std::min(previewWidth, preview_.Width());
  const int targetHeight = std::min(previewHeight, preview_.Height());
  const int64_t sourceWidth = rect.Width();
  const int64_t sourceHeight = rect.Height();
  if (sourceWidth > 0 && sourceHeight > 0 && bitmap.HasPixels()) {
    for (int y = 0; y < targetHeight; ++y) {
      const int64_t sourceY = rect.Top + y * sourceHeight / previewHeight;
      if (sourceY < 0 || sourceY >= bitmap.Height())
        continue;
      const uint8_t* source = bitmap.ScanLine(static_cast<int32_t>(sourceY));
      uint8_t* target = preview_.ScanLine(y);
      for (int x = 0; x < targetWidth; ++x) {
        const int64_t sourceX = rect.Left + x * sourceWidth / previewWidth;
        if (sourceX < 0 || sourceX >= bitmap.Width())
          continue;
        std::memcpy(target + x * 4, source + sourceX * 4, 3);
        target[x * 4 + 3] = 0;
      }
    }
  }
  face_.DrawPreview(preview_);
}

void ReportWindowLogic::FinishJob(int processed) {
  running_ = false;
  SetProgress(progressMaximum_);
  SetCaptionMessage(Caption(captions_, CaptionKey::Complete));
  EndJob(failureLines_.empty() ? std::string()
                               : FailureSummary(captions_, failureLines_.size(), processed));
}

void ReportWindowLogic::AbortJob(const std::string& reason) {
  if (!running_)
    return;
  running_ = false;
  SetMessage(reason);
  EndJob(std::string());
}

void ReportWindowLogic::EndJob(const std::string& summary) {
  face_.ShowOkButton(true);
  if (!failureLines_.empty() || !noteLines_.empty()) {
    std::vector<PartedText> lines;
    lines.reserve(failureLines_.size() + noteLines_.size() + closingLines_.size() + 1);
    if (!summary.empty())
      lines.push_back({{summary, CodePage::ShiftJis}});
    lines.insert(lines.end(), failureLines_.begin(), failureLines_.end());
    lines.insert(lines.end(), noteLines_.begin(), noteLines_.end());
    if (!summary.empty())
      lines.insert(lines.end(), closingLines_.begin(), closingLines_.end());
    face_.SetFailureLines(lines);
    face_.ShowFailureList(true);
  }
  // Focus given to a window in the background would bring it forward.
  if (!inBackground_)
    face_.FocusOkButton();
}
