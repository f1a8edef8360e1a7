#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/AppUtils.h"
#include "engine/fs/Fs.h"
#include "tests/window/MainWindowFixture.h"
#include "window/ContextMenus.h"
#include "window/HelpPages.h"

namespace {

constexpr uint32_t kMagentaKey = 0xFF00FF;

constexpr MenuPlace kPlaces[] = {MenuPlace::FormatBox, MenuPlace::PixelFormatBox,
                                 MenuPlace::Thumbnail, MenuPlace::TemplateToSkinButton};

class MenuBarTest : public MainWindowFixture {
 protected:
  // Where the menu bar lists the context menu item item: its menu and index; Help when
  // it lists it nowhere.
  struct Found {
    MenuBarMenu Menu = MenuBarMenu::Help;
    int Index = -1;
  };
  Found OnMenuBar(const ContextMenuItem& item) const {
    for (const MenuBarMenu menu : kMenuBarMenus) {
      const std::vector<ContextMenuItem> items = logic_->MenuBarItems(menu);
      for (size_t i = 0; i < items.size(); ++i) {
        ContextMenuItem shown = items[i];
        shown.SeparatorBefore = false;
        if (shown == item)
          return {menu, static_cast<int>(i)};
      }
    }
    return {};
  }

  std::vector<std::string> Texts(MenuBarMenu menu) const {
    std::vector<std::string> texts;
    for (const ContextMenuItem& item : logic_->MenuBarItems(menu))
      texts.push_back(item.Text);
    return texts;
  }

  std::string CaptionText(std::string_view key) const {
    return CaptionOrAdded(state_.CaptionList, key);
  }
};

TEST_F(MenuBarTest, EveryContextMenuItemIsOnTheMenuBarAsTheContextMenuShowsIt) {
  dir_.Write("ui.qvl", "a.bmp=0,0,4x4\r\n");
  Create();
  face_.ChooseFormat(0);
  face_.SkinName = "mine";
  logic_->SetKeyColour(kMagentaKey);

  size_t contextItems = 0;
  for (const MenuPlace place : kPlaces) {
    for (const ContextMenuItem& item : logic_->Menus().Items(place)) {
      ++contextItems;
      EXPECT_GE(OnMenuBar(item).Index, 0) << item.Text;
    }
  }
  size_t barItems = 0;
  for (const MenuBarMenu menu : {MenuBarMenu::Layout, MenuBarMenu::Conversion})
    barItems += logic_->MenuBarItems(menu).size();
  EXPECT_EQ(barItems, contextItems);

  // The tools the window has, each on the menu bar.
  const std::vector<std::string> layout = Texts(MenuBarMenu::Layout);
  const std::vector<std::string> conversion = Texts(MenuBarMenu::Conversion);
  for (const std::string_view key :
       {CaptionKey::CheckLayout, CaptionKey::SaveLayoutGuide, CaptionKey::SaveOutlineGuide,
        CaptionKey::MakeLayout, CaptionKey::UpdateLayout, CaptionKey::DiffSkins,
        CaptionKey::ClientFolder, CaptionKey::ShowRectangles})
    EXPECT_NE(std::find(layout.begin(), layout.end(), CaptionText(key)), layout.end()) << key;
  for (const std::string_view key :
       {CaptionKey::Watch, CaptionKey::KeyColourMagenta, CaptionKey::MatteColour,
        CaptionKey::MenuRestore, CaptionKey::SmallestPng})
    EXPECT_NE(std::find(conversion.begin(), conversion.end(), CaptionText(key)), conversion.end())
        << key;
}

TEST_F(MenuBarTest, AMenuBarItemRunsTheContextMenusCommandAndSeparatesTheControls) {
  Create();
  const std::vector<ContextMenuItem> button =
      logic_->Menus().Items(MenuPlace::TemplateToSkinButton);
  int magenta = -1;
  for (size_t i = 0; i < button.size(); ++i) {
    if (button[i].Text == CaptionText(CaptionKey::KeyColourMagenta))
      magenta = static_cast<int>(i);
  }
  ASSERT_GE(magenta, 0);
  const Found found = OnMenuBar(button[magenta]);
  ASSERT_EQ(found.Menu, MenuBarMenu::Conversion);

  logic_->Run([&] { logic_->MenuBarChosen(found.Menu, found.Index); });
  EXPECT_EQ(logic_->KeyColour(), kMagentaKey);
  EXPECT_TRUE(logic_->Menus().Items(MenuPlace::TemplateToSkinButton)[magenta].Checked);

  // The pixel-format box's item follows the button's, after a separator; the first item has
  // none.
  const std::vector<ContextMenuItem> items = logic_->MenuBarItems(MenuBarMenu::Conversion);
  const std::vector<ContextMenuItem> box = logic_->Menus().Items(MenuPlace::PixelFormatBox);
  ASSERT_EQ(items.size(), button.size() + box.size());
  EXPECT_FALSE(items.front().SeparatorBefore);
  EXPECT_TRUE(items[button.size()].SeparatorBefore);
  EXPECT_EQ(items[button.size()].Text, CaptionText(CaptionKey::SmallestPng));
  for (size_t i = 1; i < items.size(); ++i) {
    if (i != button.size()) {
      EXPECT_FALSE(items[i].SeparatorBefore) << i;
    }
  }

  // A disabled item runs nothing: the matte without a key colour.
  logic_->SetKeyColour(std::nullopt);
  const std::vector<ContextMenuItem> now = logic_->MenuBarItems(MenuBarMenu::Conversion);
  for (size_t i = 0; i < now.size(); ++i) {
    if (now[i].Text == CaptionText(CaptionKey::MatteColour)) {
      EXPECT_FALSE(now[i].Enabled);
      logic_->Run([&] { logic_->MenuBarChosen(MenuBarMenu::Conversion, static_cast<int>(i)); });
    }
  }
  EXPECT_FALSE(face_.ColourDialogOpenedOn);
}

TEST_F(MenuBarTest, TheHelpMenuShowsTheWorkflowAndTheAboutPage) {
  Create();
  EXPECT_EQ(Texts(MenuBarMenu::Help),
            (std::vector<std::string>{CaptionText(CaptionKey::HelpWorkflow),
                                      CaptionText(CaptionKey::HelpAbout)}));
  logic_->Run([&] { logic_->MenuBarChosen(MenuBarMenu::Help, 0); });
  logic_->Run([&] { logic_->MenuBarChosen(MenuBarMenu::Help, 1); });
  EXPECT_EQ(face_.HelpPagesShown, (std::vector<HelpPage>{HelpPage::Workflow, HelpPage::About}));
  EXPECT_EQ(face_.HelpWindowToggles, 0);
  EXPECT_EQ(logic_->MenuBarTitle(MenuBarMenu::Help), CaptionText(CaptionKey::BarHelp));
}

// The workflow's steps, numbered in order, name the menu items they send the user to, in
// the built-in captions and in the English caption file alike.
TEST(WorkflowPageTest, TheStepsAreNumberedAndNameTheMenuItemsTheyUse) {
  NameValueList english;
  english.SetText(
      Fs::ReadFile(std::string(QUORVANE_PACKAGE_DIR) + "/english/quorvane_cap.ini", 1 << 20));
  NameValueList builtIn;
  builtIn.SetText(DefaultCaptions);
  for (const NameValueList* captions : {&builtIn, &english}) {
    const std::vector<std::string> lines = WorkflowLines(*captions);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], CaptionOrAdded(*captions, CaptionKey::WorkflowTitle));
    for (size_t step = 1; step < lines.size(); ++step)
      EXPECT_EQ(lines[step].rfind(std::to_string(step) + ". ", 0), 0u) << lines[step];
    for (const std::string_view menuItem : {CaptionKey::MakeLayout, CaptionKey::ClientFolder})
      EXPECT_NE(lines[2].find(CaptionOrAdded(*captions, menuItem)), std::string::npos)
          << menuItem << " in " << lines[2];
    EXPECT_NE(lines[3].find("skin>>temp"), std::string::npos);
    EXPECT_NE(lines[5].find("temp>>skin"), std::string::npos);
  }
  const std::vector<std::string> lines = WorkflowLines(english);
  EXPECT_NE(lines[1].find("Skin root folder"), std::string::npos);
  EXPECT_NE(lines[1].find("Skin name"), std::string::npos);
  EXPECT_NE(lines[5].find("watch"), std::string::npos);
}

}  // namespace
