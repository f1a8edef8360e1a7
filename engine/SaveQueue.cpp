#include "engine/SaveQueue.h"

#include <algorithm>
#include <utility>

SaveQueue::SaveQueue(Report& report, size_t workers)
    : report_(report),
      debugTarget_(DebugTarget()),
      capacity_(2 * std::max<size_t>(workers, 1) + 2) {
  if (debugTarget_)
    SetDebugTarget([this](std::string_view text) { SendDebug(text); });
  workers_.reserve(std::max<size_t>(workers, 1));
  for (size_t i = 0; i < std::max<size_t>(workers, 1); ++i)
    workers_.emplace_back([this] { Work(); });
}

SaveQueue::~SaveQueue() {
  // A plain flag rather than the threads' stop tokens: under the MinGW runtime a wait on a stop
  // token could sleep through the stop request, and the join then never returned.
  {
    const std::lock_guard lock(mutex_);
    todo_.clear();
    stopping_ = true;
  }
  workReady_.notify_all();
  workers_.clear();  // joins
  if (debugTarget_)
    SetDebugTarget(debugTarget_);
}

size_t SaveQueue::DefaultWorkers() {
  const size_t processors = std::thread::hardware_concurrency();
  return std::clamp<size_t>(processors, 1, 4);
}

void SaveQueue::SetMessage(const std::string& text) {
  Hold([this, text] { report_.SetMessage(text); });
}

void SaveQueue::SetProgress(int position) {
  Hold([this, position] { report_.SetProgress(position); });
}

void SaveQueue::AddFailure(const std::string& name, std::string_view key) {
  Hold([this, name, key = std::string(key)] { report_.AddFailure(name, key); });
}

void SaveQueue::ShowPreview(std::shared_ptr<const TABitmap> bitmap) {
  Hold([this, bitmap = std::move(bitmap)] { report_.ShowPreview(*bitmap); });
}

void SaveQueue::Hold(std::function<void()> call) {
  if (held_.empty())
    call();
  else
    held_.push_back({std::move(call), nullptr});
}

void SaveQueue::SendDebug(std::string_view text) {
  // A text sent from a call being handed on belongs right there.
  if (held_.empty() || handingOn_)
    debugTarget_(text);
  else
    held_.push_back({[this, text = std::string(text)] { debugTarget_(text); }, nullptr});
}

void SaveQueue::Save(std::string key, std::string path, std::shared_ptr<const TABitmap> bitmap,
                     PixelFormat format, Outcome settled, Outcome handedOn) {
  WaitFor(key);
  while (PendingSaves() >= capacity_)
    HandOn(1, true);
  auto job = std::make_shared<Job>();
  job->key = std::move(key);
  job->path = std::move(path);
  job->bitmap = std::move(bitmap);
  job->format = format;
  job->settled = std::move(settled);
  job->handedOn = std::move(handedOn);
  held_.push_back({nullptr, job});
  {
    const std::lock_guard lock(mutex_);
    todo_.push_back(std::move(job));
  }
  workReady_.notify_one();
}

void SaveQueue::WaitFor(const std::string& key) {
  for (const Held& item : held_) {
    if (item.job && item.job->key == key)
      Settle(item.job);
  }
}

void SaveQueue::Settle(const std::shared_ptr<Job>& job) {
  if (job->isSettled)
    return;
  {
    std::unique_lock lock(mutex_);
    if (const auto queued = std::find(todo_.begin(), todo_.end(), job); queued != todo_.end()) {
      todo_.erase(queued);
      todo_.push_front(job);
    }
    jobDone_.wait(lock, [&] { return job->done; });
  }
  job->isSettled = true;
  job->settled(job->error);
}

void SaveQueue::Finish() {
  HandOn(held_.size(), true);
}

void SaveQueue::HandOnReady() {
  HandOn(0, false);
}

size_t SaveQueue::PendingSaves() const {
  return static_cast<size_t>(
      std::count_if(held_.begin(), held_.end(), [](const Held& item) { return item.job; }));
}

void SaveQueue::HandOn(size_t count, bool wait) {
  handingOn_ = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{handingOn_};
  for (size_t handed = 0; !held_.empty() && (!wait || handed < count); ++handed) {
    if (const std::shared_ptr<Job>& job = held_.front().job) {
      std::unique_lock lock(mutex_);
      if (!job->done) {
        if (!wait)
          return;
        jobDone_.wait(lock, [&] { return job->done; });
      }
    }
    Held item = std::move(held_.front());
    held_.pop_front();
    if (item.job) {
      Settle(item.job);
      item.job->handedOn(item.job->error);
    } else
      item.call();
  }
}

void SaveQueue::Work() {
  for (;;) {
    std::shared_ptr<Job> job;
    {
      std::unique_lock lock(mutex_);
      workReady_.wait(lock, [&] { return stopping_ || !todo_.empty(); });
      if (stopping_)
        return;
      job = std::move(todo_.front());
      todo_.pop_front();
    }
    std::exception_ptr error;
    try {
      SaveImageFile(job->path, *job->bitmap, job->format);
    } catch (...) {
      error = std::current_exception();
    }
    {
      const std::lock_guard lock(mutex_);
      job->done = true;
      job->error = error;
    }
    jobDone_.notify_all();
  }
}
