#include "engine/watch/WatchLoop.h"

#include "engine/text/LocalTimeText.h"

void RunWatchLoop(const WaitForChanges& wait, std::chrono::milliseconds settle,
                  const std::function<void(const WatchChanges& saved)>& saved) {
  WatchChanges pending;
  for (;;) {
    const bool inBurst = pending.Template || pending.Layout;
    const WatchChanges changes = wait(inBurst ? std::optional(settle) : std::nullopt);
    if (changes.Stop)
      return;
    if (changes.Template || changes.Layout) {
      pending.Template = pending.Template || changes.Template;
      pending.Layout = pending.Layout || changes.Layout;
    } else if (inBurst) {
      saved(pending);
      pending = {};
    }
  }
}

std::string TimeOfDay() {
  return LocalTimeText("%H:%M:%S");
}
