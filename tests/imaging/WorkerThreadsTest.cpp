#include "imaging/WorkerThreads.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

TEST(WorkerThreadsTest, TheVariableIsTakenOnlyAsAWholeNumberFromOneTo256) {
  const struct {
    std::string_view text;
    std::optional<size_t> count;
  } cases[] = {
      {"1", 1},
      {"4", 4},
      {"256", 256},
      {"0", std::nullopt},
      {"257", std::nullopt},
      {"", std::nullopt},
      {"-2", std::nullopt},
      {"4x", std::nullopt},
      {" 4", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ParseWorkerThreads(c.text), c.count) << '"' << c.text << '"';
}
