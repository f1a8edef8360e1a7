/*
 * Follows the smallest-PNG setting through the main window: from the settings file into the
 * context menu's tick, back to the file on closing, and into the PNG files that both conversions
 * write. Each Create stands for a program start and each Close for its end, so a setting seen
 * after the next Create has passed through the file. The menu is the tests' only view of the
 * setting in the window.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/AppMain.h"
#include "engine/AppUtils.h"
#include "imaging/ABitmap.h"
#include "imaging/PngEncode.h"
#include "tests/window/MainWindowFixture.h"
#include "window/WindowPngSetting.h"

namespace {

class WindowPngSettingTest : public MainWindowFixture {
 protected:
  // The pixel-format box's context menu as it opens now; the item at pick, if any, is chosen.
  std::vector<ContextMenuItem> PixelFormatMenu(std::optional<int> pick = std::nullopt) {
    // Set on every call, so an earlier pick is not repeated: a call without one only looks at the
    // menu.
    face_.ContextMenuAnswer = pick;
    logic_->Run([&] { logic_->ContextMenuRequested(MenuPlace::PixelFormatBox); });
    return face_.ContextMenusShown.back();
  }

  bool Ticked() {
    for (const ContextMenuItem& item : PixelFormatMenu()) {
      if (item.Text == CaptionOrAdded(state_.CaptionList, CaptionKey::SmallestPng))
        return item.Checked;
    }
    // Recorded as a failure, since a bare false would satisfy the tests that expect no tick.
    ADD_FAILURE() << "no PNG item in the menu";
    return false;
  }

  int ItemIndex() {
    const std::vector<ContextMenuItem> items = PixelFormatMenu();
    for (size_t i = 0; i < items.size(); ++i) {
      if (items[i].Text == CaptionOrAdded(state_.CaptionList, CaptionKey::SmallestPng))
        return static_cast<int>(i);
    }
    // No failure is recorded here; the Ticked() that follows in the tests reports a missing item.
    return -1;
  }

  std::vector<std::string> SettingsLines() {
    return NameValueList::SplitLines(dir_.Read("quorvane.ini"));
  }
};

bool HasPngLine(const std::vector<std::string>& lines) {
  // Searching backwards from position 0 can match only at the start of the line, whatever value
  // follows.
  return std::any_of(lines.begin(), lines.end(),
                     [](const std::string& line) { return line.rfind("png=", 0) == 0; });
}

TEST_F(WindowPngSettingTest, TheMenuItemTogglesTheSettingThatTheFileKeepsOnlyWhileTicked) {
  Create();
  EXPECT_FALSE(Ticked());
  ASSERT_TRUE(logic_->Close());
  EXPECT_FALSE(HasPngLine(SettingsLines()));

  Create();
  PixelFormatMenu(ItemIndex());
  EXPECT_TRUE(Ticked());
  ASSERT_TRUE(logic_->Close());
  const std::vector<std::string> lines = SettingsLines();
  // Exactly one line: saving must not add a second.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "png=best"), 1);

  // Read back at the next start; unticked, the line goes.
  Create();
  EXPECT_TRUE(Ticked());
  PixelFormatMenu(ItemIndex());
  EXPECT_FALSE(Ticked());
  ASSERT_TRUE(logic_->Close());
  EXPECT_FALSE(HasPngLine(SettingsLines()));
}

TEST_F(WindowPngSettingTest, BothConversionsWriteTheirPngFilesWithTheSetting) {
  // Noise, so that the best effort's file differs from the default's.
  TABitmap picture(40, 20);
  uint32_t seed = 1;
  for (size_t i = 0; i < picture.Stride() * 20; ++i) {
    // Unsigned arithmetic wraps, and the fixed seed gives the same picture on every run.
    seed = seed * 1103515245 + 12345;
    picture.Bits()[i] = static_cast<uint8_t>(i % 7 == 0 ? seed >> 16 : i / 40);
  }
  SaveImageFile(dir_ / "tmpl.png", picture, 7);
  // The single piece covers the whole 40 x 20 picture, so its file must equal the encoding of the
  // picture itself.
  dir_.Write("ui.qvl", "piece.png=0,0,40x20\r\n");
  // Written before Create, which reads it; the capitals check that the value's case does not
  // matter.
  dir_.Write("quorvane.ini", "[Quorvane]\r\npng=BEST\r\nposition=0,0,0x0\r\n");
  std::filesystem::create_directories(dir_.Path() / "skins" / "tmpl");
  Create();
  face_.SetRootFolderText(dir_ / "skins");
  face_.OpenDialogAnswer = dir_ / "tmpl.png";
  logic_->Btn_TemplateFileClick();
  face_.ChooseFormat(0);
  ASSERT_TRUE(Ticked());

  const auto bestFile = [](const TABitmap& bitmap) {
    return EncodePng(bitmap, PngEffort::Best).File();
  };
  // If both encodings gave the same bytes, the comparisons below would pass without the setting.
  ASSERT_NE(bestFile(picture), WritePngWith(picture, kPngWriteFilter, kPngWriteLevel));
  logic_->Btn_VantrimClick();
  EXPECT_EQ(dir_.Read("skins/tmpl/piece.png"), bestFile(picture));

  face_.SaveDialogAnswer = dir_ / "back.png";
  // Assembles the template from the piece just written, so it has to follow the first conversion.
  logic_->Btn_Skin2TempClick();
  EXPECT_EQ(dir_.Read("back.png"), bestFile(picture));
  EXPECT_TRUE(face_.Errors.empty());
}

}  // namespace
