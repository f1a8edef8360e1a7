#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "tests/window/MainWindowFixture.h"
#include "window/ContextMenus.h"

namespace {

class ContextMenusTest : public MainWindowFixture {
 protected:
  // Adds a command to place that writes name into ran_ when run.
  void AddCommand(MenuPlace place, const std::string& name, bool* ticked = nullptr,
                  bool* enabled = nullptr) {
    NoteFeatureCommands(place);
    ContextMenus::Command command{place, [name] { return name; },
                                  [this, name] { ran_.push_back(name); }};
    if (ticked)
      command.Checked = [ticked] { return *ticked; };
    if (enabled)
      command.Enabled = [enabled] { return *enabled; };
    logic_->Menus().Add(std::move(command));
  }

  void RightClick(MenuPlace place) {
    logic_->Run([&] { logic_->ContextMenuRequested(place); });
  }

  // The window's own features have commands in the menus too, listed before the test's: how
  // many, the items of the last menu shown after them, and the index of the test's index-th.
  void NoteFeatureCommands(MenuPlace place) {
    featureCommands_.try_emplace(place, logic_->Menus().Items(place).size());
  }
  std::vector<ContextMenuItem> TestItems(MenuPlace place) const {
    const std::vector<ContextMenuItem>& shown = face_.ContextMenusShown.back();
    return {shown.begin() + static_cast<std::ptrdiff_t>(featureCommands_.at(place)), shown.end()};
  }
  int TestCommand(MenuPlace place, int index) const {
    return static_cast<int>(featureCommands_.at(place)) + index;
  }

  std::vector<std::string> ran_;
  std::map<MenuPlace, size_t> featureCommands_;
};

TEST_F(ContextMenusTest, ARightClickShowsThePlacesCommandsInOrderAndRunsTheOneChosen) {
  Create();
  bool ticked = false;
  bool enabled = true;
  AddCommand(MenuPlace::FormatBox, "first");
  AddCommand(MenuPlace::Thumbnail, "elsewhere");
  AddCommand(MenuPlace::FormatBox, "second", &ticked, &enabled);

  face_.ContextMenuAnswer = TestCommand(MenuPlace::FormatBox, 1);
  RightClick(MenuPlace::FormatBox);
  ASSERT_EQ(face_.ContextMenusShown.size(), 1u);
  EXPECT_EQ(TestItems(MenuPlace::FormatBox),
            (std::vector<ContextMenuItem>{{"first", false, true}, {"second", false, true}}));
  EXPECT_EQ(ran_, std::vector<std::string>{"second"});

  // Ticks and greying are asked for each time the menu opens.
  ticked = true;
  enabled = false;
  RightClick(MenuPlace::FormatBox);
  EXPECT_EQ(TestItems(MenuPlace::FormatBox)[1], (ContextMenuItem{"second", true, false}));
  EXPECT_EQ(ran_, std::vector<std::string>{"second"}) << "a disabled command ran";

  face_.ContextMenuAnswer = TestCommand(MenuPlace::Thumbnail, 0);
  RightClick(MenuPlace::Thumbnail);
  EXPECT_EQ(ran_, (std::vector<std::string>{"second", "elsewhere"}));
}

TEST_F(ContextMenusTest, NothingRunsWhenTheMenuIsDismissedOrAnswersPastItsEnd) {
  Create();
  AddCommand(MenuPlace::FormatBox, "only");

  face_.ContextMenuAnswer.reset();
  RightClick(MenuPlace::FormatBox);
  EXPECT_EQ(face_.ContextMenusShown.size(), 1u);

  face_.ContextMenuAnswer = TestCommand(MenuPlace::FormatBox, 5);
  RightClick(MenuPlace::FormatBox);
  EXPECT_TRUE(ran_.empty());
}

TEST(ContextMenusWithoutCommands, ListNothingAndRunNothing) {
  ContextMenus menus;
  int ran = 0;
  menus.Add({MenuPlace::FormatBox, [] { return std::string("elsewhere"); }, [&] { ++ran; }});
  EXPECT_TRUE(menus.Items(MenuPlace::Thumbnail).empty());
  menus.Run(MenuPlace::Thumbnail, 0);
  menus.Run(MenuPlace::FormatBox, -1);
  EXPECT_EQ(ran, 0);
}

TEST_F(ContextMenusTest, ACommandThatFailsShowsItsErrorLikeAnyHandler) {
  Create();
  NoteFeatureCommands(MenuPlace::Thumbnail);
  logic_->Menus().Add({MenuPlace::Thumbnail, [] { return std::string("fails"); },
                       [] { throw std::runtime_error("cannot do it"); }});
  face_.ContextMenuAnswer = TestCommand(MenuPlace::Thumbnail, 0);
  RightClick(MenuPlace::Thumbnail);
  ASSERT_EQ(face_.Errors.size(), 1u);
  EXPECT_NE(face_.Errors[0].find("cannot do it"), std::string::npos);
}

}  // namespace
