#include <gtest/gtest.h>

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

  std::vector<std::string> ran_;
};

TEST_F(ContextMenusTest, ARightClickShowsThePlacesCommandsInOrderAndRunsTheOneChosen) {
  Create();
  bool ticked = false;
  bool enabled = true;
  AddCommand(MenuPlace::FormatBox, "first");
  AddCommand(MenuPlace::Thumbnail, "elsewhere");
  AddCommand(MenuPlace::FormatBox, "second", &ticked, &enabled);

  face_.ContextMenuAnswer = 1;
  RightClick(MenuPlace::FormatBox);
  ASSERT_EQ(face_.ContextMenusShown.size(), 1u);
  EXPECT_EQ(face_.ContextMenusShown[0],
            (std::vector<ContextMenuItem>{{"first", false, true}, {"second", false, true}}));
  EXPECT_EQ(ran_, std::vector<std::string>{"second"});

  // Ticks and greying are asked for each time the menu opens.
  ticked = true;
  enabled = false;
  RightClick(MenuPlace::FormatBox);
  EXPECT_EQ(face_.ContextMenusShown.back()[1], (ContextMenuItem{"second", true, false}));
  EXPECT_EQ(ran_, std::vector<std::string>{"second"}) << "a disabled command ran";

  face_.ContextMenuAnswer = 0;
  RightClick(MenuPlace::Thumbnail);
  EXPECT_EQ(ran_, (std::vector<std::string>{"second", "elsewhere"}));
}

TEST_F(ContextMenusTest, NothingRunsWhenTheMenuIsDismissedOrThePlaceHasNoCommands) {
  Create();
  AddCommand(MenuPlace::FormatBox, "only");

  face_.ContextMenuAnswer.reset();
  RightClick(MenuPlace::FormatBox);
  EXPECT_EQ(face_.ContextMenusShown.size(), 1u);

  face_.ContextMenuAnswer = 0;
  RightClick(MenuPlace::TemplateToSkinButton);
  EXPECT_EQ(face_.ContextMenusShown.size(), 1u) << "an empty menu was shown";

  face_.ContextMenuAnswer = 5;
  RightClick(MenuPlace::FormatBox);
  EXPECT_TRUE(ran_.empty());
}

TEST_F(ContextMenusTest, ACommandThatFailsShowsItsErrorLikeAnyHandler) {
  Create();
  logic_->Menus().Add({MenuPlace::Thumbnail, [] { return std::string("fails"); },
                       [] { throw std::runtime_error("cannot do it"); }});
  face_.ContextMenuAnswer = 0;
  RightClick(MenuPlace::Thumbnail);
  ASSERT_EQ(face_.Errors.size(), 1u);
  EXPECT_NE(face_.Errors[0].find("cannot do it"), std::string::npos);
}

}  // namespace
