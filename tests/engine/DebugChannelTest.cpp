/*
 * Debug texts reach a target only while one is set; earlier and later ones are dropped, not
 * queued.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/AppUtils.h"

namespace {

TEST(DebugChannelTest, DropsTextsUntilATargetIsSetThenPassesThemOn) {
  ClearDebugTarget();
  std::vector<std::string> received;
  DebugMessage("before");

  SetDebugTarget([&](std::string_view text) { received.emplace_back(text); });
  DebugMessage("one");
  DebugMessage("two");
  // The target refers to the local received and must not outlive it.
  ClearDebugTarget();
  DebugMessage("after");

  EXPECT_EQ(received, (std::vector<std::string>{"one", "two"}));
}

}  // namespace
