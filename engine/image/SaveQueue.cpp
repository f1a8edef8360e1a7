#include "engine/image/SaveQueue.h"

#include <algorithm>
#include <string>
#include <system_error>
#include <utility>

#include "engine/image/ImageCodecs.h"
#include "engine/image/ImageFiles.h"
#include "imaging/BmpFile.h"
#include "imaging/Errors.h"
#include "imaging/PngEncode.h"
#include "imaging/WorkerThreads.h"

struct SaveQueue::PendingSave {
  std::string key;
  std::string path;
  std::vector<std::shared_ptr<const TABitmap>> contents;
  PixelFormat format = pf32bit;
  SaveOptions options;
  std::function<void(const Result&)> handOn;
  bool hold = false;
  std::unique_ptr<Fs::PreparedFile> prepared;
  // Guarded by mutex_ until done; the caller's thread reads result once done.
  bool done = false;
  Result result;
};

std::jthread SaveQueue::StartThread(std::function<void()> work) {
  return std::jthread(std::move(work));
}

SaveQueue::SaveQueue(size_t workers, bool keepUnchangedFiles, const ThreadStarter& startThread)
    : capacity_(2 * std::max<size_t>(workers, 1) + 2), keepUnchangedFiles_(keepUnchangedFiles) {
  const size_t wanted = std::max<size_t>(workers, 1);
  try {
    workers_.reserve(wanted);
    for (size_t i = 0; i < wanted; ++i) {
      try {
        workers_.push_back(startThread([this] { Work(); }));
      } catch (const std::system_error& error) {
        if (!workers_.empty())
          break;  // the saves go on with the workers started
        throw ThreadStartError(std::string("cannot start a thread to save the files: ") +
                               error.what());
      }
    }
  } catch (...) {
    // The members' destructors would join workers still waiting for work.
    StopWorkers();
    workers_.clear();
    throw;
  }
  capacity_ = 2 * workers_.size() + 2;
}

SaveQueue::~SaveQueue() {
  StopWorkers();
  workers_.clear();  // joins
}

void SaveQueue::StopWorkers() {
  // A plain flag rather than the threads' stop tokens: under the MinGW runtime a wait on a stop
  // token could sleep through the stop request, and the join then never returned.
  {
    const std::lock_guard lock(mutex_);
    todo_.clear();
    stopping_ = true;
  }
  workReady_.notify_all();
}

size_t SaveQueue::DefaultWorkers() {
  return std::clamp<size_t>(WorkerThreads(), 1, 4);
}

void SaveQueue::HandOn(std::function<void()> calls) {
  if (held_.empty())
    calls();
  else
    held_.push_back({std::move(calls), nullptr});
}

std::shared_ptr<const SaveQueue::PendingSave> SaveQueue::Save(
    std::string key, std::string path, std::vector<std::shared_ptr<const TABitmap>> contents,
    PixelFormat format, SaveOptions options, std::function<void(const Result&)> handOn, bool hold,
    std::unique_ptr<Fs::PreparedFile> prepared) {
  while (PendingSaves() >= capacity_)
    HandOnFront();
  for (const Held& item : held_) {
    if (item.save && item.save->key == key)
      Wait(*item.save);
  }
  auto save = std::make_shared<PendingSave>();
  save->key = std::move(key);
  save->path = std::move(path);
  save->contents = std::move(contents);
  save->format = format;
  save->options = options;
  save->handOn = std::move(handOn);
  save->hold = hold && keepUnchangedFiles_;
  if (!keepUnchangedFiles_)
    save->prepared = std::move(prepared);
  held_.push_back({nullptr, save});
  {
    const std::lock_guard lock(mutex_);
    todo_.push_back(save);
  }
  workReady_.notify_one();
  return save;
}

const SaveQueue::Result& SaveQueue::Wait(const PendingSave& save) {
  std::unique_lock lock(mutex_);
  if (const auto queued = std::find_if(todo_.begin(), todo_.end(),
                                       [&](const auto& item) { return item.get() == &save; });
      queued != todo_.end()) {
    std::shared_ptr<PendingSave> next = std::move(*queued);
    todo_.erase(queued);
    todo_.push_front(std::move(next));
  }
  saveDone_.wait(lock, [&] { return save.done; });
  return save.result;
}

void SaveQueue::HandOnReady() {
  HandOnHeld(false);
}

void SaveQueue::Finish() {
  HandOnHeld(true);
}

size_t SaveQueue::PendingSaves() const {
  return static_cast<size_t>(
      std::count_if(held_.begin(), held_.end(), [](const Held& item) { return item.save; }));
}

bool SaveQueue::IsDone(const PendingSave& save) {
  const std::lock_guard lock(mutex_);
  return save.done;
}

void SaveQueue::HandOnHeld(bool wait) {
  while (!held_.empty()) {
    if (!wait && held_.front().save && !IsDone(*held_.front().save))
      return;
    HandOnFront();
  }
}

void SaveQueue::HandOnFront() {
  Held item = std::move(held_.front());
  held_.pop_front();
  if (!item.save) {
    item.call();
    return;
  }
  // Only the result is kept for whoever waits for the save later: the images go now.
  const Result& result = Wait(*item.save);
  const auto handOn = std::move(item.save->handOn);
  item.save->contents.clear();
  handOn(result);
}

SaveQueue::Result SaveQueue::Write(const PendingSave& save) {
  if (save.prepared) {
    try {
      save.prepared->Commit();
      return {save.contents.size(), nullptr, false, nullptr};
    } catch (...) {
      // Written anew as any save, which meets and reports what stands in the way.
    }
  }
  // Writing in turn would have written every content older than one that is written now.
  std::exception_ptr newerError;
  for (size_t k = save.contents.size(); k-- > 0;) {
    try {
      if (keepUnchangedFiles_) {
        Result result = WriteChanged(save, k);
        result.Error = newerError;
        return result;
      }
      SaveImageFile(save.path, *save.contents[k], save.format, &folderNames_, save.options);
      return {k + 1, newerError, false, nullptr};
    } catch (...) {
      newerError = std::current_exception();
    }
  }
  return {0, newerError, false, nullptr};
}

SaveQueue::Result SaveQueue::WriteChanged(const PendingSave& save, size_t k) {
  Result result{k + 1, nullptr, true, nullptr};
  const ImageCodec* codec = FindImageCodec(save.path);
  if (!codec)
    return result;
  auto bytes = std::make_shared<std::string>();
  try {
    // As SaveImageFile writes it.
    *bytes = codec->Write(*save.contents[k], save.format, save.options);
  } catch (const ImageError& error) {
    throw ImageError(save.path + ": " + error.what());
  }
  if (save.hold)
    result.HeldBytes = std::move(bytes);
  else
    result.Unchanged = !WriteIfChanged(save.path, *bytes);
  return result;
}

bool SaveQueue::WriteIfChanged(const std::string& path, const std::string& bytes) {
  try {
    // A larger file cannot hold the same bytes, so it is not read whole.
    if (Fs::FileExists(path) && Fs::ReadFile(path, bytes.size()) == bytes)
      return false;
  } catch (const FileOpenError&) {
    // Unreadable or larger: written anew.
  }
  const std::string_view piece = bytes;
  Fs::WriteFilePieces(path, std::span<const std::string_view>(&piece, 1), &folderNames_);
  return true;
}

void SaveQueue::Work() {
  PngCompressorCache compressors;  // this thread's, while it saves
  for (;;) {
    std::shared_ptr<PendingSave> save;
    {
      std::unique_lock lock(mutex_);
      workReady_.wait(lock, [&] { return stopping_ || !todo_.empty(); });
      if (stopping_)
        return;
      save = std::move(todo_.front());
      todo_.pop_front();
    }
    Result result = Write(*save);
    {
      const std::lock_guard lock(mutex_);
      save->result = std::move(result);
      save->done = true;
    }
    saveDone_.notify_all();
  }
}
