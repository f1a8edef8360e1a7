#include "imaging/WorkerThreads.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <thread>

namespace {
constexpr size_t kMostThreads = 256;
}  // namespace

std::optional<size_t> ParseWorkerThreads(std::string_view text) {
  size_t count = 0;
  const char* const end = text.data() + text.size();
  const auto [rest, error] = std::from_chars(text.data(), end, count);
  if (text.empty() || error != std::errc() || rest != end || count < 1 || count > kMostThreads)
    return std::nullopt;
  return count;
}

size_t WorkerThreads() {
  if (const char* text = std::getenv("QUORVANE_THREADS"))
    if (const std::optional<size_t> count = ParseWorkerThreads(text))
      return *count;
  return std::max<size_t>(std::thread::hardware_concurrency(), 1);
}
