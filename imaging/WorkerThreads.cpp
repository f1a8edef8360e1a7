/*
 * Takes the thread count from QUORVANE_THREADS if it parses, otherwise from the processors the
 * system reports; a malformed value is ignored without an error.
 */
#include "imaging/WorkerThreads.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <thread>

#ifdef __linux__
#include <sched.h>
#endif

namespace {
constexpr size_t kMostThreads = 256;
}  // namespace

std::optional<size_t> ParseWorkerThreads(std::string_view text) {
  size_t count = 0;
  const char* const end = text.data() + text.size();
  const auto [rest, error] = std::from_chars(text.data(), end, count);
  // from_chars stops at the first non-digit, so "4x" fails on rest != end; "257" parses but is
  // over the limit.
  if (text.empty() || error != std::errc() || rest != end || count < 1 || count > kMostThreads)
    return std::nullopt;
  return count;
}

size_t WorkerThreads() {
  if (const char* text = std::getenv("QUORVANE_THREADS"))
    if (const std::optional<size_t> count = ParseWorkerThreads(text))
      return *count;
#ifdef __linux__
  // The processors this process may run on (taskset, containers), not all the machine has.
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0)
    return static_cast<size_t>(CPU_COUNT(&allowed));
#endif
  // hardware_concurrency may return 0 when the count is unknown, hence the floor of 1.
  return std::max<size_t>(std::thread::hardware_concurrency(), 1);
}
