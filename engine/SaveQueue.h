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
//
// A file built from several entries in a row is written once, not once an entry: a save made
// with mayBeContinued waits (is parked) until the next entry, which, continuing it inside a
// Continuation, saves the later content in its place. Only when writing the later content fails
// is the earlier one written, so every outcome and the file on disk are those of writing each
// in turn; the report calls of the continuing entry are handed on only if the earlier save
// succeeded, as a run writing in turn would have made them.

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
#include "engine/Fs.h"
#include "engine/Report.h"
#include "imaging/ABitmap.h"

class SaveQueue {
 public:
  // A save's outcome, given on the caller's thread; error is empty when the save succeeded.
  using Outcome = std::function<void(std::exception_ptr error)>;

  // workers: the number of threads that save, at least 1. While the queue lives, the debug
  // channel's texts pass through it.
  SaveQueue(Report& report, size_t workers);
  // Saves not yet started (parked ones too) are dropped; the ones running are waited for.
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
  // A save that may be continued by the next entry is parked (see above); anything else that
  // needs it starts it. Inside a Continuation whose earlier save failed, nothing is saved and
  // neither outcome runs: a run writing in turn would not have got here.
  void Save(std::string key, std::string path, std::shared_ptr<const TABitmap> bitmap,
            PixelFormat format, Outcome settled, Outcome handedOn, bool mayBeContinued = false);
  // Whether the last save is parked, its key being key.
  bool IsParked(const std::string& key) const;
  // Returns once no save of key is pending, their outcomes settled. The saves before them go
  // on meanwhile: one waited for is started next.
  void WaitFor(const std::string& key);
  // Returns once every save has finished and every call has been handed on.
  void Finish();
  // Hands on what can be without waiting.
  void HandOnReady();

  // The part of an entry that continues the file of the parked save, in place of waiting for
  // that save: from here to its end, the entry's calls and its save count only if the parked
  // save succeeds; if it fails, the report gets ifFailed's calls instead.
  class Continuation {
   public:
    Continuation(SaveQueue& queue, std::function<void()> ifFailed);
    ~Continuation();
    Continuation(const Continuation&) = delete;
    Continuation& operator=(const Continuation&) = delete;

   private:
    SaveQueue& queue_;
  };

 private:
  struct Job {
    std::string key;
    std::string path;
    std::shared_ptr<const TABitmap> bitmap;
    PixelFormat format = 0;
    Outcome settled;
    Outcome handedOn;
    // The parked save of the same file that this one continues: written only when writing
    // this one fails.
    std::shared_ptr<Job> earlier;
    bool isSettled = false;  // the caller's thread only
    // Guarded by mutex_.
    bool done = false;
    bool reached = true;  // false: a run writing in turn would not have made this save
    std::exception_ptr error;
  };
  // The calls of a continuing entry, handed on if condition succeeded.
  struct Group {
    std::shared_ptr<Job> condition;
    std::function<void()> ifFailed;
    bool dropped = false;  // condition failed: the group's calls are left out
  };
  // A held-back report call or debug text, a save whose outcome is handed on in its turn, or
  // where a group begins or ends.
  struct Held {
    std::function<void()> call = nullptr;
    std::shared_ptr<Job> job = nullptr;
    std::shared_ptr<Group> begins = nullptr;
    std::shared_ptr<Group> ends = nullptr;
  };

  void Hold(std::function<void()> call);
  void SendDebug(std::string_view text);
  // Hands on held items from the front until one is a save still running, or, with wait,
  // until count items were handed on.
  void HandOn(size_t count, bool wait);
  size_t PendingSaves() const;
  // Waits for the job to finish, started next if it has not yet, and settles it.
  void Settle(const std::shared_ptr<Job>& job);
  // Starts the parked save, if any.
  void Unpark();
  void Dispatch(std::shared_ptr<Job> job);
  bool Succeeded(const Job& job);
  struct Written {
    std::exception_ptr error;
    bool reached = true;
  };
  // Writes the job's file, and on failure the earlier contents it continues, newest first; the
  // outcome of each, newest first.
  std::vector<Written> Write(const Job& job);
  void Work();

  Report& report_;
  DebugCallback debugTarget_;  // the debug channel's target before the queue took it over
  size_t capacity_;            // the most saves pending at once
  bool handingOn_ = false;
  // The caller's thread only:
  std::deque<Held> held_;
  std::shared_ptr<Job> parked_;
  std::shared_ptr<Group> openGroup_;  // the group of the Continuation alive

  std::mutex mutex_;
  std::condition_variable workReady_;
  std::condition_variable jobDone_;
  bool stopping_ = false;                  // guarded by mutex_
  std::deque<std::shared_ptr<Job>> todo_;  // guarded by mutex_
  // The skin's folders, read once for all the new files the workers make in them.
  Fs::FolderNames folderNames_;
  // Last: the threads are stopped and joined before anything else goes away.
  std::vector<std::jthread> workers_;
};
