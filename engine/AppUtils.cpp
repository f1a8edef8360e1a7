#include "engine/AppUtils.h"

#include <utility>

namespace {

// The debug channel is the program's one global: the parsers send texts without any state.
struct DebugChannel {
  bool enabled = false;
  DebugCallback callback;
};

DebugChannel& Channel() {
  static DebugChannel channel;
  return channel;
}

}  // namespace

void SetDebugTarget(DebugCallback callback) {
  Channel().callback = std::move(callback);
  Channel().enabled = static_cast<bool>(Channel().callback);
}

void ClearDebugTarget() {
  Channel().enabled = false;
  Channel().callback = nullptr;
}

void DebugMessage(std::string_view text) {
  if (Channel().enabled)
    Channel().callback(text);
}

DebugCallback DebugTarget() {
  return Channel().enabled ? Channel().callback : DebugCallback();
}
