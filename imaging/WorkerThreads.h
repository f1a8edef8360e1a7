#pragma once

// How many threads the program keeps at work at once: the processors the process may run on, or
// the whole number in the environment variable QUORVANE_THREADS (1 to 256) when it is set, so
// that benchmarks can time a run on one, two or four threads. The work done and the bytes
// written never depend on it.

#include <cstddef>
#include <optional>
#include <string_view>

size_t WorkerThreads();

// QUORVANE_THREADS's value read as a thread count; nothing when it is not one.
std::optional<size_t> ParseWorkerThreads(std::string_view text);
