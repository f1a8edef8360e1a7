#pragma once

// The main window's watch mode: temp>>skin once, then again after every save of the template
// or the layout, until it is stopped.
//
// A worker thread waits for the saves (it blocks on file events); the re-cuts run on the window
// thread, as every conversion of the window does, so the program state and the report window
// are only ever touched there. The worker hands a save over by calling wake, which a face
// turns into a queued call of RunPending on the window thread (Qt: a queued invocation; Win32:
// a posted message). Saves that come while a re-cut waits for its turn are cut together.
//
//   WindowWatch watch([&face] { face.WakeWindowThread(); });
//   watch.Start(state, report, inputs);  // the first whole run, then the waiting
//   ...                                  // face: watch.RunPending() on the window thread
//   watch.Stop();

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "engine/AppMain.h"
#include "engine/NameValueList.h"
#include "engine/text/PartedText.h"
#include "engine/watch/TemplateToSkinWatch.h"
#include "engine/watch/WatchLoop.h"

class Report;

class WindowWatch {
 public:
  // What a watch cuts, as temp>>skin takes it.
  struct Inputs {
    std::string SkinFolder;
    std::string TemplateFile;
    std::string FormatFile;
    PixelFormat PixelChoice = pfAuto;
    ConversionOptions Conversion;
  };

  // A save counts as complete once its file has not changed for this long.
  static constexpr std::chrono::milliseconds kSettleTime{150};

  // wake is called on the worker thread; it must make the window thread call RunPending.
  explicit WindowWatch(std::function<void()> wake);
  ~WindowWatch();
  WindowWatch(const WindowWatch&) = delete;
  WindowWatch& operator=(const WindowWatch&) = delete;

  // Stops a watch that runs, cuts every file once (with the one backup), reported, then waits
  // for saves. An error of that run, or files whose folders cannot be watched, are thrown, and
  // the watch stays off. state and report must outlive the watch or its Stop.
  void Start(AppState& state, Report& report, Inputs inputs);
  // Ends the waiting and forgets saves not yet cut. A re-cut runs on the window thread, like
  // this call, so it never ends one half-way.
  void Stop();
  bool Running() const { return session_ != nullptr; }

  // How the last run of a watch ended: its time of day (HH:MM:SS) and its result, nothing in
  // Result when it ended with an error (a template saved half-way).
  struct LastRun {
    std::string TimeOfDay;
    std::optional<WatchRunResult> Result;
  };
  // Nothing while no watch runs.
  const std::optional<LastRun>& Last() const { return last_; }

  // On the window thread: one re-cut for the saves handed over since the last call, if the
  // watch still runs. Each re-cut is a job of the report, ended by its summary line; a re-cut
  // that fails (a template saved half-way) is a job with the error's line, and the watch goes
  // on with the next save.
  void RunPending();

 private:
  struct Session;

  void Wait(Session& session);
  void Handover(const WatchChanges& saved);
  // Ends the report's job of a run with line.
  void EndJob(Session& session, const PartedText& line);

  std::function<void()> wake_;
  std::unique_ptr<Session> session_;
  std::optional<LastRun> last_;
  // What the worker hands over; woken_: a wake is on its way that has not been answered.
  std::mutex pendingMutex_;
  WatchChanges pending_;
  bool woken_ = false;
};

// The line that ends a re-cut's report: the time of day (HH:MM:SS), then the files written,
// left unchanged and failed, each count followed by its caption, and the milliseconds taken;
// for a run that found its template or layout missing, the time and the file waited for.
PartedText WatchRunLine(const NameValueList& captions, const std::string& timeOfDay,
                        const WatchRunResult& run);

// The main window's title: "quorvane", and while a watch runs, its state after it (watching,
// then what its last run did at what time, or the file it waits for), so that the run shows on
// the taskbar without a window coming forward.
PartedText MainWindowTitle(const NameValueList& captions, bool watching,
                           const std::optional<WindowWatch::LastRun>& last);
