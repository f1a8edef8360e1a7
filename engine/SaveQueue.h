#pragma once

// Saves finished image files on a few worker threads while the caller goes on cutting the next
// entries, yet lets the report see the run exactly as a run that saves each file in turn:
// report calls and debug texts made while a save is pending are held back and handed on, on
// the caller's thread and in the order made, once every save before them has finished. A
// save's outcome reaches the caller twice: settled, for the caller's own record of its files,
// as soon as the caller waits for that file or the save is handed on; and handed on, for what
// the report shows, in its turn.
//
//   SaveQueue saves(report, SaveQueue::DefaultWorkers());
//   saves.SetMessage(target);                     // as report.SetMessage, in turn
//   saves.WaitFor(key);                           // before looking at or reading back a file
//   saves.Save(key, path, bitmap, format, settled, handedOn);
//   saves.Finish();                               // every save done and every call handed on
//   report.FinishJob(n);

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/AppMain.h"
#include "engine/AppUtils.h"
#include "engine/Report.h"
#include "imaging/ABitmap.h"

class SaveQueue {
 public:
  // A save's outcome, given on the caller's thread; error is empty when the save succeeded.
  using Outcome = std::function<void(std::exception_ptr error)>;

  // workers: the number of threads that save, at least 1. While the queue lives, the debug
  // channel's texts pass through it.
  SaveQueue(Report& report, size_t workers);
  // Saves not yet started are dropped; the ones running are waited for.
  ~SaveQueue();
  SaveQueue(const SaveQueue&) = delete;
  SaveQueue& operator=(const SaveQueue&) = delete;

  // The processor count, at least 1, at most 4: the caller's thread mostly waits for them.
  static size_t DefaultWorkers();

  void SetMessage(const std::string& text);
  void SetProgress(int position);
  void AddFailure(const std::string& name, std::string_view key);
  // The bitmap must not change any more: it is shown when the call is handed on.
  void ShowPreview(std::shared_ptr<const TABitmap> bitmap);

  // Saves bitmap (which must not change any more) into path with SaveImageFile. Saves of the
  // same key never overlap, and key must be the same for every path that may name the same
  // file. Blocks while too many saves are pending. settled runs once the save has finished,
  // at the latest just before handedOn, which runs when everything before it was handed on.
  void Save(std::string key, std::string path, std::shared_ptr<const TABitmap> bitmap,
            PixelFormat format, Outcome settled, Outcome handedOn);
  // Returns once no save of key is pending, their outcomes settled. The saves before them go
  // on meanwhile: one waited for is started next.
  void WaitFor(const std::string& key);
  // Returns once every save has finished and every call has been handed on.
  void Finish();
  // Hands on what can be without waiting.
  void HandOnReady();

 private:
  struct Job {
    std::string key;
    std::string path;
    std::shared_ptr<const TABitmap> bitmap;
    PixelFormat format = 0;
    Outcome settled;
    Outcome handedOn;
    bool isSettled = false;  // the caller's thread only
    // Guarded by mutex_.
    bool done = false;
    std::exception_ptr error;
  };
  // A held-back report call or debug text, or a save whose outcome is handed on in its turn.
  struct Held {
    std::function<void()> call;
    std::shared_ptr<Job> job;
  };

  void Hold(std::function<void()> call);
  void SendDebug(std::string_view text);
  // Hands on held items from the front until one is a save still running, or, with wait,
  // until count items were handed on.
  void HandOn(size_t count, bool wait);
  size_t PendingSaves() const;
  // Waits for the job to finish, started next if it has not yet, and settles it.
  void Settle(const std::shared_ptr<Job>& job);
  void Work();

  Report& report_;
  DebugCallback debugTarget_;  // the debug channel's target before the queue took it over
  size_t capacity_;            // the most saves pending at once
  bool handingOn_ = false;
  std::deque<Held> held_;  // the caller's thread only

  std::mutex mutex_;
  std::condition_variable workReady_;
  std::condition_variable jobDone_;
  bool stopping_ = false;                  // guarded by mutex_
  std::deque<std::shared_ptr<Job>> todo_;  // guarded by mutex_
  // Last: the threads are stopped and joined before anything else goes away.
  std::vector<std::jthread> workers_;
};
