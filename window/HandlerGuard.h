#pragma once

#include <exception>
#include <string>
#include <utility>

// Runs one event handler of a window. An error escaping it is shown in the face's error box
// with its own message (Shift_JIS, as the engine wrote it), and the program carries on. True
// when the handler ran to its end.
template <typename Face, typename Handler>
bool RunGuarded(Face& face, Handler&& handler) {
  try {
    std::forward<Handler>(handler)();
    return true;
  } catch (const std::exception& error) {
    face.ShowError(error.what());
  } catch (...) {
    face.ShowError("Unknown error.");
  }
  return false;
}
