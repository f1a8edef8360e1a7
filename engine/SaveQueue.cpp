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
  if (openGroup_ && openGroup_->dropped)
    return;
  if (held_.empty())
    call();
  else
    held_.push_back({.call = std::move(call)});
}

void SaveQueue::SendDebug(std::string_view text) {
  // A text sent from a call being handed on belongs right there.
  if (handingOn_)
    debugTarget_(text);
  else if (openGroup_ && openGroup_->dropped)
    return;
  else if (held_.empty())
    debugTarget_(text);
  else
    held_.push_back({.call = [this, text = std::string(text)] { debugTarget_(text); }});
}

void SaveQueue::Save(std::string key, std::string path, std::shared_ptr<const TABitmap> bitmap,
                     PixelFormat format, Outcome settled, Outcome handedOn, bool mayBeContinued) {
  while (PendingSaves() >= capacity_)
    HandOn(1, true);
  std::shared_ptr<Job> earlier;
  if (openGroup_) {
    if (parked_ && parked_ == openGroup_->condition && parked_->key == key) {
      earlier = std::move(parked_);
    } else {
      // The earlier save was started meanwhile: this one waits for its outcome.
      Settle(openGroup_->condition);
      if (!Succeeded(*openGroup_->condition))
        return;
    }
  }
  if (!earlier)
    WaitFor(key);  // which starts a parked save of another entry too
  auto job = std::make_shared<Job>();
  job->key = std::move(key);
  job->path = std::move(path);
  job->bitmap = std::move(bitmap);
  job->format = format;
  job->settled = std::move(settled);
  job->handedOn = std::move(handedOn);
  job->earlier = std::move(earlier);
  held_.push_back({.job = job});
  if (mayBeContinued)
    parked_ = std::move(job);
  else
    Dispatch(std::move(job));
}

bool SaveQueue::IsParked(const std::string& key) const {
  return parked_ && parked_->key == key;
}

void SaveQueue::WaitFor(const std::string& key) {
  // An entry that waits does not continue the parked save.
  Unpark();
  for (const Held& item : held_) {
    if (item.job && item.job->key == key)
      Settle(item.job);
  }
}

void SaveQueue::Finish() {
  Unpark();
  HandOn(held_.size(), true);
}

void SaveQueue::HandOnReady() {
  HandOn(0, false);
}

SaveQueue::Continuation::Continuation(SaveQueue& queue, std::function<void()> ifFailed)
    : queue_(queue) {
  auto group = std::make_shared<Group>();
  group->condition = queue_.parked_;
  group->ifFailed = std::move(ifFailed);
  // The parked save is held, so the group's calls are held behind it.
  queue_.held_.push_back({.begins = group});
  queue_.openGroup_ = std::move(group);
}

SaveQueue::Continuation::~Continuation() {
  // Once the group was handed on or left out, nothing marks its end.
  if (!queue_.openGroup_->dropped && !queue_.held_.empty())
    queue_.held_.push_back({.ends = queue_.openGroup_});
  queue_.openGroup_ = nullptr;
}

size_t SaveQueue::PendingSaves() const {
  return static_cast<size_t>(
      std::count_if(held_.begin(), held_.end(), [](const Held& item) { return item.job; }));
}

bool SaveQueue::Succeeded(const Job& job) {
  const std::lock_guard lock(mutex_);
  return job.done && job.reached && !job.error;
}

void SaveQueue::Unpark() {
  if (parked_)
    Dispatch(std::move(parked_));
}

void SaveQueue::Dispatch(std::shared_ptr<Job> job) {
  {
    const std::lock_guard lock(mutex_);
    todo_.push_back(std::move(job));
  }
  workReady_.notify_one();
}

void SaveQueue::Settle(const std::shared_ptr<Job>& job) {
  if (job->isSettled)
    return;
  const auto writes = [&job](const std::shared_ptr<Job>& head) {
    for (const Job* j = head.get(); j; j = j->earlier.get()) {
      if (j == job.get())
        return true;
    }
    return false;
  };
  if (parked_ && writes(parked_))
    Unpark();
  {
    std::unique_lock lock(mutex_);
    if (const auto queued = std::find_if(todo_.begin(), todo_.end(), writes);
        queued != todo_.end()) {
      std::shared_ptr<Job> head = *queued;
      todo_.erase(queued);
      todo_.push_front(std::move(head));
    }
    jobDone_.wait(lock, [&] { return job->done; });
  }
  job->isSettled = true;
  if (job->reached)
    job->settled(job->error);
}

void SaveQueue::HandOn(size_t count, bool wait) {
  handingOn_ = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{handingOn_};
  for (size_t handed = 0; !held_.empty() && (!wait || handed < count); ++handed) {
    if (const std::shared_ptr<Job> job = held_.front().job) {
      bool done;
      {
        const std::lock_guard lock(mutex_);
        done = job->done;
      }
      if (!done && !wait)
        return;
      Settle(job);
    }
    Held item = std::move(held_.front());
    held_.pop_front();
    if (item.job) {
      if (item.job->reached)
        item.job->handedOn(item.job->error);
    } else if (item.begins) {
      // Its condition came before it, so its outcome is known.
      if (!Succeeded(*item.begins->condition)) {
        item.begins->dropped = true;
        item.begins->ifFailed();
        while (!held_.empty()) {
          const bool end = held_.front().ends == item.begins;
          held_.pop_front();
          if (end)
            break;
        }
      }
    } else if (item.call) {
      item.call();
    }
  }
}

std::vector<SaveQueue::Written> SaveQueue::Write(const Job& job) {
  // A run writing in turn writes the oldest content first and stops at its first failure; the
  // newest content written means every earlier one would have been.
  std::vector<const Job*> chain;  // newest first
  for (const Job* j = &job; j; j = j->earlier.get())
    chain.push_back(j);
  std::vector<Written> outcomes(chain.size());
  size_t written = chain.size();  // the newest content written, if any
  for (size_t k = 0; k < chain.size() && written == chain.size(); ++k) {
    try {
      SaveImageFile(chain[k]->path, *chain[k]->bitmap, chain[k]->format, &folderNames_);
      written = k;
    } catch (...) {
      outcomes[k].error = std::current_exception();
    }
  }
  // Contents older than the written one count as written; the one after it failed; newer ones
  // were never reached. With nothing written, the oldest failed.
  for (size_t k = 0; k < chain.size(); ++k) {
    if (k >= written)
      outcomes[k].error = nullptr;
    else if (k + 1 < written)
      outcomes[k] = {nullptr, false};
  }
  return outcomes;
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
    const std::vector<Written> outcomes = Write(*job);
    {
      const std::lock_guard lock(mutex_);
      Job* j = job.get();
      for (const Written& outcome : outcomes) {
        j->done = true;
        j->error = outcome.error;
        j->reached = outcome.reached;
        j = j->earlier.get();
      }
    }
    jobDone_.notify_all();
  }
}
