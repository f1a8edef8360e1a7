#include "window/WindowWatch.h"

#include <exception>
#include <utility>

#include "engine/AppUtils.h"
#include "engine/Report.h"
#include "engine/text/PathText.h"
#include "engine/watch/FileWatch.h"
#include "engine/watch/TemplateToSkinWatch.h"

namespace {

// Passes a run's report on, but holds its FinishJob back until End, so that the run's summary
// line can join its notes; a run that failed before or after BeginJob is ended all the same.
class HeldFinishReport : public Report {
 public:
  explicit HeldFinishReport(Report& target) : target_(target) {}

  void BeginJob(const std::string& source, const std::string& destination, int total) override {
    begun_ = true;
    processed_ = 0;
    target_.BeginJob(source, destination, total);
  }
  void SetMessage(const std::string& text) override { target_.SetMessage(text); }
  void SetCaptionMessage(const std::string& caption) override {
    target_.SetCaptionMessage(caption);
  }
  void SetProgress(int position) override {
    processed_ = position;
    target_.SetProgress(position);
  }
  void AddFailure(const std::string& name, std::string_view key) override {
    target_.AddFailure(name, key);
  }
  void AddFailureBecause(const std::string& name, std::string_view key,
                         const std::string& reason) override {
    target_.AddFailureBecause(name, key, reason);
  }
  void ShowPreview(const TABitmap& bitmap) override { target_.ShowPreview(bitmap); }
  void ShowPreviewRect(const TABitmap& bitmap, const TRect& rect) override {
    target_.ShowPreviewRect(bitmap, rect);
  }
  void AddNote(const std::string& line) override { target_.AddNote(line); }
  void AddNoteParts(const PartedText& line) override { target_.AddNoteParts(line); }
  void FinishJob(int processed) override { processed_ = processed; }

  // Ends the job with line as its last note; source and destination name a job that never
  // began.
  void End(const std::string& source, const std::string& destination, const PartedText& line) {
    if (!begun_)
      target_.BeginJob(source, destination, 0);
    target_.AddNoteParts(line);
    target_.FinishJob(processed_);
    begun_ = false;
    processed_ = 0;
  }

 private:
  Report& target_;
  bool begun_ = false;
  int processed_ = 0;  // as FinishJob gave it, or the progress reached by a run that failed
};

}  // namespace

struct WindowWatch::Session {
  Session(AppState& state, Report& report, Inputs inputs)
      : State(state),
        Names(std::move(inputs)),
        Files({Names.TemplateFile, Names.FormatFile}),
        RunReport(report),
        Cut(state, RunReport, Names.SkinFolder, Names.TemplateFile, Names.FormatFile,
            Names.PixelChoice, 0, {}, Names.Conversion) {}

  AppState& State;
  const Inputs Names;
  FileWatch Files;
  HeldFinishReport RunReport;
  TemplateToSkinWatch Cut;
  std::thread Waiter;
  // Set by the worker when the waiting failed; the watch then ends.
  std::optional<std::string> WaitError;
};

WindowWatch::WindowWatch(std::function<void()> wake) : wake_(std::move(wake)) {}

WindowWatch::~WindowWatch() {
  Stop();
}

void WindowWatch::Start(AppState& state, Report& report, Inputs inputs) {
  Stop();
  auto session = std::make_unique<Session>(state, report, std::move(inputs));
  // Unlike a re-cut, a first run that fails leaves the watch off, with the error thrown.
  const WatchRunResult first = session->Cut.CutAll();
  const std::string time = TimeOfDay();
  EndJob(*session, WatchRunLine(state.CaptionList, time, first));
  session->Waiter = std::thread([this, &session = *session] { Wait(session); });
  session_ = std::move(session);
  last_ = LastRun{time, first};
}

void WindowWatch::Stop() {
  if (!session_)
    return;
  session_->Files.RequestStop();
  session_->Waiter.join();
  session_.reset();
  last_.reset();
  const std::lock_guard lock(pendingMutex_);
  pending_ = {};
  woken_ = false;
}

void WindowWatch::Wait(Session& session) {
  const auto wait = [&session](std::optional<std::chrono::milliseconds> timeout) {
    const FileWatch::Changes changes = session.Files.Wait(timeout);
    return WatchChanges{changes.Files[0], changes.Files[1], changes.Stop};
  };
  try {
    RunWatchLoop(wait, kSettleTime, [this](const WatchChanges& saved) { Handover(saved); });
  } catch (const std::exception& error) {
    {
      const std::lock_guard lock(pendingMutex_);
      session.WaitError = error.what();
    }
    Handover(WatchChanges{.Stop = true});
  }
}

void WindowWatch::Handover(const WatchChanges& saved) {
  bool wake = false;
  {
    const std::lock_guard lock(pendingMutex_);
    pending_.Template = pending_.Template || saved.Template;
    pending_.Layout = pending_.Layout || saved.Layout;
    pending_.Stop = pending_.Stop || saved.Stop;
    wake = !woken_;
    woken_ = true;
  }
  if (wake)
    wake_();
}

void WindowWatch::RunPending() {
  WatchChanges saved;
  std::optional<std::string> waitError;
  {
    const std::lock_guard lock(pendingMutex_);
    saved = std::exchange(pending_, {});
    woken_ = false;
    if (session_)
      waitError = session_->WaitError;
  }
  if (!session_)
    return;
  if (saved.Template || saved.Layout) {
    Session& session = *session_;
    PartedText line;
    try {
      const WatchRunResult run =
          saved.Layout ? session.Cut.LayoutSaved() : session.Cut.TemplateSaved();
      const std::string time = TimeOfDay();
      line = WatchRunLine(session.State.CaptionList, time, run);
      last_ = LastRun{time, run};
    } catch (const std::exception& error) {
      const std::string time = TimeOfDay();
      line = {{time + "  " + error.what(), CodePage::System}};
      last_ = LastRun{time, std::nullopt};
    }
    EndJob(session, line);
  }
  if (waitError) {
    EndJob(*session_, {{TimeOfDay() + "  " + *waitError, CodePage::System}});
    Stop();
  }
}

void WindowWatch::EndJob(Session& session, const PartedText& line) {
  session.RunReport.End(PathText::FileNamePart(session.Names.TemplateFile),
                        PathText::FileNamePart(session.Names.SkinFolder), line);
}

PartedText WatchRunLine(const NameValueList& captions, const std::string& timeOfDay,
                        const WatchRunResult& run) {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(run.Total).count();
  const auto caption = [&](std::string_view key) {
    return TextPart{CaptionOrAdded(captions, key), CodePage::ShiftJis};
  };
  const auto plain = [](std::string text) { return TextPart{std::move(text), CodePage::System}; };
  if (!run.Missing.empty()) {
    return {plain(timeOfDay + "  "), caption(CaptionKey::WatchWaiting),
            plain(" " + PathText::FileNamePart(run.Missing))};
  }
  return {plain(timeOfDay + "  " + std::to_string(run.Written)),
          caption(CaptionKey::WatchWritten),
          plain(", " + std::to_string(run.Unchanged)),
          caption(CaptionKey::WatchUnchanged),
          plain(", " + std::to_string(run.Failed)),
          caption(CaptionKey::WatchFailed),
          plain("  (" + std::to_string(ms) + " ms)")};
}

PartedText MainWindowTitle(const NameValueList& captions, bool watching,
                           const std::optional<WindowWatch::LastRun>& last) {
  PartedText title{{"quorvane", CodePage::ShiftJis}};
  if (!watching)
    return title;
  const auto caption = [&](std::string_view key) {
    title.push_back({CaptionOrAdded(captions, key), CodePage::ShiftJis});
  };
  const auto plain = [&](std::string text) {
    title.push_back({std::move(text), CodePage::System});
  };
  plain(" - ");
  caption(CaptionKey::TitleWatching);
  if (!last)
    return title;
  plain(" (" + last->TimeOfDay + " ");
  if (!last->Result) {
    caption(CaptionKey::TitleWatchError);
  } else if (!last->Result->Missing.empty()) {
    caption(CaptionKey::WatchWaiting);
    plain(" " + PathText::FileNamePart(last->Result->Missing));
  } else {
    plain(std::to_string(last->Result->Written));
    caption(CaptionKey::WatchWritten);
    if (last->Result->Failed > 0) {
      plain(", " + std::to_string(last->Result->Failed));
      caption(CaptionKey::WatchFailed);
    }
  }
  plain(")");
  return title;
}
