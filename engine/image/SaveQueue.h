#pragma once

// Saves finished image files on a few worker threads while the caller goes on building the
// next ones, yet lets the report see the run exactly as a run that saves each file in turn:
// calls handed to the queue while a save is pending wait, and run on the caller's thread in
// the order given, once every save before them has finished.
//
//   SaveQueue saves(SaveQueue::DefaultWorkers());
//   saves.HandOn([&] { report.SetMessage(target); });        // now, or in turn
//   const auto save = saves.Save(key, path, {image}, format,   // the report calls that
//                                [&](const SaveQueue::Result& result) { ... });  // follow it
//   saves.Wait(*save);                                         // before reading the file back
//   saves.Finish();                                            // everything saved and handed on
//
// A save may carry several contents of one file, oldest first: what the file held after each
// step of building it. Only the newest is written, unless writing it fails; then the one before
// it is tried, and so on, so that the file and the result are those of writing each content in
// turn and stopping at the first failure, with one write where nothing fails.
//
// A queue that keeps unchanged files encodes each content in memory first and leaves a file
// that already holds exactly those bytes alone, so that its times stay. There a save may also
// be held: encoded, kept with its result and not written, for a file whose building goes on.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/fs/Fs.h"
#include "engine/image/ImageCodecs.h"
#include "imaging/ABitmap.h"
#include "imaging/Errors.h"

// No thread could be started to save with.
class ThreadStartError : public QuorvaneError {
 public:
  using QuorvaneError::QuorvaneError;
};

class SaveQueue {
 public:
  struct Result {
    size_t Written = 0;        // how many of the contents, oldest first, count as written
    std::exception_ptr Error;  // why the next one was not, when not all were
    // The newest content counted as written is what the file already held: nothing was written.
    bool Unchanged = false;
    // A held save: the bytes the newest content would have been written as.
    std::shared_ptr<const std::string> HeldBytes;
  };
  struct PendingSave;

  // Starts a thread running work; throws std::system_error when the system cannot.
  using ThreadStarter = std::function<std::jthread(std::function<void()> work)>;
  static std::jthread StartThread(std::function<void()> work);

  // workers: the number of threads that save, at least 1. Where the system cannot start them
  // all (a thread or address-space limit), the queue saves with those it got; where it cannot
  // start one, the constructor throws ThreadStartError.
  explicit SaveQueue(size_t workers, bool keepUnchangedFiles = false,
                     const ThreadStarter& startThread = StartThread);
  // Saves not yet started are dropped; the ones running are waited for.
  ~SaveQueue();
  SaveQueue(const SaveQueue&) = delete;
  SaveQueue& operator=(const SaveQueue&) = delete;

  // The processor count, at least 1, at most 4: the caller's thread mostly waits for them.
  static size_t DefaultWorkers();

  // Runs calls now if nothing is waiting to be handed on, else once everything before is.
  void HandOn(std::function<void()> calls);
  // Saves contents (which must not change any more) into path with SaveImageFile, and hands
  // on handOn with the result in turn. Saves of one key never overlap; key must be the same
  // for every path that may name the same file. Blocks while too many saves are pending. hold:
  // see above; only in a queue that keeps unchanged files. prepared: the newest content
  // already written to its temporary name, which is then only renamed into place (in a queue
  // that keeps unchanged files it is dropped).
  std::shared_ptr<const PendingSave> Save(std::string key, std::string path,
                                          std::vector<std::shared_ptr<const TABitmap>> contents,
                                          PixelFormat format, SaveOptions options,
                                          std::function<void(const Result&)> handOn,
                                          bool hold = false,
                                          std::unique_ptr<Fs::PreparedFile> prepared = nullptr);
  // The save's result, once it has finished; one not started yet is started next, while the
  // saves before it go on.
  const Result& Wait(const PendingSave& save);
  // Writes the bytes of a held save to path now, unless the file holds them already; true when
  // it did. Throws FileCreateError.
  bool WriteIfChanged(const std::string& path, const std::string& bytes);
  // Hands on what can be without waiting.
  void HandOnReady();
  // Returns once every save has finished and everything has been handed on.
  void Finish();

 private:
  // A call, or a save whose result is handed on in its turn.
  struct Held {
    std::function<void()> call;
    std::shared_ptr<PendingSave> save;
  };

  // Hands on held items from the front: all of them, waiting for their saves, or with wait
  // false until one is a save still running.
  void HandOnHeld(bool wait);
  void HandOnFront();
  size_t PendingSaves() const;
  bool IsDone(const PendingSave& save);
  Result Write(const PendingSave& save);
  // Writes content unless the file holds its bytes already (or the save is held).
  Result WriteChanged(const PendingSave& save, size_t k);
  void Work();
  // Ends the workers' waits; the caller joins them.
  void StopWorkers();

  size_t capacity_;  // the most saves pending at once
  bool keepUnchangedFiles_;
  // The caller's thread only.
  std::deque<Held> held_;

  std::mutex mutex_;
  std::condition_variable workReady_;
  std::condition_variable saveDone_;
  bool stopping_ = false;                          // guarded by mutex_
  std::deque<std::shared_ptr<PendingSave>> todo_;  // guarded by mutex_
  // The skin's folders, read once for all the new files the workers make in them.
  Fs::FolderNames folderNames_;
  // Last: the threads are stopped and joined before anything else goes away.
  std::vector<std::jthread> workers_;
};
