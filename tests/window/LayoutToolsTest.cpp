#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/AppMain.h"
#include "engine/AppUtils.h"
#include "engine/tools/LayoutGuide.h"
#include "engine/tools/SkinDiff.h"
#include "imaging/ABitmap.h"
#include "tests/window/MainWindowFixture.h"
#include "window/ReportWindowLogic.h"

namespace {

using Strings = std::vector<std::string>;

TABitmap Filled(int width, int height, TColor colour) {
  TABitmap bitmap;
  bitmap.SetBrushColor(colour);
  bitmap.SetSize(width, height);
  return bitmap;
}

// The colour of a pixel as a TColor (red in the low byte).
TColor ColourAt(const TABitmap& bitmap, int x, int y) {
  const uint8_t* pixel = bitmap.ScanLine(y) + x * 4;
  return pixel[2] | (pixel[1] << 8) | (pixel[0] << 16);
}

constexpr TColor kGrey = 0x808080;

// Writes bitmap as the image file path at pixelFormat, creating its folders.
void WriteImage(const std::string& path, const TABitmap& bitmap, PixelFormat pixelFormat) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  ASSERT_TRUE(SaveImageFile(path, bitmap, pixelFormat));
}

class LayoutToolsTest : public MainWindowFixture {
 protected:
  // A grey template of 8 x 4 and the layout "ui" beside the program: two blocks side by side,
  // the second in a sub-folder.
  void WriteTemplateAndLayout() {
    SaveImageFile(dir_ / "tmpl.png", Filled(8, 4, kGrey), pf32bit);
    dir_.Write("ui.qvl", "left.bmp=0,0,4x4\r\nsub\\right.png=4,0,4x4\r\n");
    face_.TemplateFile = dir_ / "tmpl.png";
  }

  // Chooses the layout named name in the format box.
  void ChooseLayout(const std::string& name) {
    const Strings& names = logic_->FormatNames();
    const auto found = std::find(names.begin(), names.end(), name);
    ASSERT_NE(found, names.end()) << name;
    face_.ChooseFormat(static_cast<int>(found - names.begin()));
  }

  std::string CaptionText(std::string_view key) const {
    return CaptionOrAdded(state_.CaptionList, key);
  }
};

TEST_F(LayoutToolsTest, CheckShowsTheSummaryThenEveryFindingInTheReportWindow) {
  SaveImageFile(dir_ / "tmpl.png", Filled(8, 4, kGrey), pf32bit);
  dir_.Write("ui.qvl",
             "; three blocks\r\n"
             "a.bmp=0,0,4x4\r\n"
             "b.bmp=2,0,4x4\r\n"
             "c.bmp=6,0,4x4\r\n");
  WriteImage(dir_ / "skins/mine/a.bmp", Filled(4, 4, kGrey), 6);
  WriteImage(dir_ / "skins/mine/b.bmp", Filled(4, 4, kGrey), 6);
  WriteImage(dir_ / "skins/mine/extra.png", Filled(2, 2, kGrey), pf32bit);
  face_.TemplateFile = dir_ / "tmpl.png";
  face_.RootFolder = dir_ / "skins";
  Create();
  face_.SkinName = "mine";
  ChooseLayout("ui");
  RecordingReportWindowFace reportFace;
  ReportWindowLogic reportWindow(state_.CaptionList, reportFace);
  logic_->AttachReport(reportWindow);

  logic_->Menu_CheckLayoutClick();
  EXPECT_EQ(reportFace.Title, "ui.qvl >> " + CaptionText(CaptionKey::CheckLayout));
  EXPECT_TRUE(reportFace.FailureListVisible);
  const Strings expected{
      "2" + CaptionText(CaptionKey::LayoutErrors) + " 3" + CaptionText(CaptionKey::LayoutWarnings),
      "ui.qvl:3: warning: rectangle overlaps line 2's (\"a.bmp\") at 2,0,2x4: skin>>temp "
      "pastes this one over it",
      "ui.qvl:4: error: rectangle 6,0,4x4 lies partly outside the template (8x4)",
      "ui.qvl:4: error: skin file \"c.bmp\" is missing",
      "ui.qvl: warning: 1 of the 3 image files of the skin folder are named by no entry:",
      "ui.qvl: warning: \"extra.png\" is named by no entry",
  };
  EXPECT_EQ(reportFace.FailureLines, expected);

  EXPECT_TRUE(face_.Errors.empty());
}

// The game's key colour unless the window has another: the skin's magenta pixel is transparent,
// in a file where it shows the window behind, and the hover image draws over it.
TEST_F(LayoutToolsTest, CheckFindsWhatTheGameDoesWithTheKeyColourOfTheWindow) {
  SaveImageFile(dir_ / "tmpl.png", Filled(4, 1, kGrey), pf32bit);
  dir_.Write("ui.qvl", "btn_ok.bmp=0,0,2x1\r\nbtn_ok_a.bmp=2,0,2x1\r\n");
  TABitmap normal = Filled(2, 1, kGrey);
  normal.FillRect({1, 0, 2, 1}, 0xFF00FF);
  WriteImage(dir_ / "skins/mine/btn_ok.bmp", normal, 6);
  WriteImage(dir_ / "skins/mine/btn_ok_a.bmp", Filled(2, 1, kGrey), 6);
  face_.TemplateFile = dir_ / "tmpl.png";
  face_.RootFolder = dir_ / "skins";
  Create();
  face_.SkinName = "mine";
  ChooseLayout("ui");

  for (const std::optional<uint32_t> key : {std::optional<uint32_t>(), std::optional(0x00FF00u)}) {
    logic_->SetKeyColour(key);
    const size_t before = report_.Calls("AddNote(").size();
    logic_->Menu_CheckLayoutClick();
    const Strings findings =
        key ? Strings{"AddNote(0" + CaptionText(CaptionKey::LayoutErrors) + " 0" +
                      CaptionText(CaptionKey::LayoutWarnings) + ")"}
            : Strings{"AddNote(0" + CaptionText(CaptionKey::LayoutErrors) + " 2" +
                          CaptionText(CaptionKey::LayoutWarnings) + ")",
                      "AddNote(ui.qvl:1: warning: skin file \"btn_ok.bmp\" has the key colour in "
                      "1 pixel within 1,0,1x1: in this file the game shows the window behind "
                      "through them too)",
                      "AddNote(ui.qvl:2: warning: skin file \"btn_ok_a.bmp\" draws 1 pixel within "
                      "1,0,1x1 where \"btn_ok.bmp\" is transparent: the game leaves them drawn "
                      "after the pointer moves away)"};
    const Strings notes = report_.Calls("AddNote(");
    EXPECT_EQ(Strings(notes.begin() + static_cast<std::ptrdiff_t>(before), notes.end()), findings);
  }
}

TEST_F(LayoutToolsTest, DiffAsksForTheOtherSkinAndSavesThePictureWhereTheDialogSays) {
  SaveImageFile(dir_ / "tmpl.png", Filled(2, 1, kGrey), pf32bit);
  dir_.Write("ui.qvl", "btn.bmp=0,0,2x1\r\n");
  TABitmap changed = Filled(2, 1, kGrey);
  changed.FillRect({0, 0, 1, 1}, 0x000000);
  WriteImage(dir_ / "skins/mine/btn.bmp", Filled(2, 1, kGrey), 6);
  WriteImage(dir_ / "other/btn.bmp", changed, 6);
  WriteImage(dir_ / "other/new.png", changed, pf32bit);
  face_.TemplateFile = dir_ / "tmpl.png";
  face_.RootFolder = dir_ / "skins";
  Create();
  face_.SkinName = "mine";

  // Cancelled: nothing runs.
  logic_->Menu_DiffSkinsClick();
  EXPECT_EQ(face_.FolderDialogOpenedOn, dir_ / "skins");  // beside the skin, in its root
  EXPECT_TRUE(report_.Log().empty());

  // Without a layout, every image file of both.
  face_.FolderDialogAnswer = dir_ / "other";
  logic_->Menu_DiffSkinsClick();
  EXPECT_EQ(report_.Calls("AddNote("),
            (Strings{"AddNote(2" + CaptionText(CaptionKey::DiffCount) + ")",
                     "AddNote(changed: btn.bmp (1 pixel))", "AddNote(added: new.png)"}));
  EXPECT_EQ(face_.SaveDialogOpenedOn, "");

  // With one, its files and their picture, saved where the dialog says.
  ChooseLayout("ui");
  face_.SaveDialogAnswer = dir_ / "pictures/d";
  std::filesystem::create_directories(dir_.Path() / "pictures");
  logic_->Menu_DiffSkinsClick();
  const Strings notes = report_.Calls("AddNote(");
  EXPECT_EQ(Strings(notes.begin() + 3, notes.end()),
            (Strings{"AddNote(1" + CaptionText(CaptionKey::DiffCount) + ")",
                     "AddNote(changed: btn.bmp (1 pixel))",
                     "AddNote(" + CaptionText(CaptionKey::DiffSaved) + " " + dir_ / "pictures/d" +
                         ".png (2 x 1))"}));
  EXPECT_EQ(face_.SaveDialogOpenedOn, dir_ / "ui-diff.png");
  TABitmap picture;
  PixelFormat depth = 0;
  ASSERT_TRUE(LoadImageFile(state_, dir_ / "pictures/d.png", picture, depth));
  EXPECT_EQ(ColourAt(picture, 0, 0), kDiffMarkColour);
  EXPECT_NE(ColourAt(picture, 1, 0), kDiffMarkColour);
  EXPECT_TRUE(face_.Errors.empty());

  // The dialog chose "d", so "d.png" is asked for before it is replaced; a no keeps it.
  dir_.Write("pictures/d.png", "mine");
  logic_->Menu_DiffSkinsClick();
  ASSERT_EQ(face_.Questions.size(), 1u);
  EXPECT_NE(face_.Questions[0].find(dir_ / "pictures/d.png"), std::string::npos);
  EXPECT_EQ(dir_.Read("pictures/d.png"), "mine");
}

TEST_F(LayoutToolsTest, CheckGoesOnWithoutATemplateOrSkinFolderItCannotRead) {
  dir_.Write("ui.qvl", "a.bmp=0,0,4x4\r\nb.bmp=2,0,4x4\r\n");
  face_.TemplateFile = dir_ / "none.png";
  face_.RootFolder = dir_ / "skins";
  Create();
  face_.SkinName = "gone";
  ChooseLayout("ui");

  logic_->Menu_CheckLayoutClick();
  const std::string notRead = "..." + CaptionText(CaptionKey::NotRead);
  EXPECT_EQ(report_.Calls("AddNote("),
            (Strings{
                "AddNote(0" + CaptionText(CaptionKey::LayoutErrors) + " 1" +
                    CaptionText(CaptionKey::LayoutWarnings) + ")",
                "AddNote(" + face_.TemplateFile + notRead + ")",
                "AddNote(" + dir_ / "skins" + kWindowSeparator + "gone" + notRead + ")",
                "AddNote(ui.qvl:2: warning: rectangle overlaps line 1's (\"a.bmp\") at 2,0,2x4: "
                "skin>>temp pastes this one over it)",
            }));
  // The captions keep their code page apart from the numbers and paths.
  ASSERT_EQ(report_.NoteParts().size(), 4u);
  EXPECT_EQ(report_.NoteParts()[0],
            (PartedText{{"0", CodePage::System},
                        {CaptionText(CaptionKey::LayoutErrors), CodePage::ShiftJis},
                        {" 1", CodePage::System},
                        {CaptionText(CaptionKey::LayoutWarnings), CodePage::ShiftJis}}));
  EXPECT_EQ(report_.NoteParts()[1],
            (PartedText{{face_.TemplateFile + "...", CodePage::System},
                        {CaptionText(CaptionKey::NotRead), CodePage::ShiftJis}}));
  EXPECT_TRUE(report_.Finished());
}

TEST_F(LayoutToolsTest, WithoutAReadableLayoutTheToolsRunNothing) {
  WriteTemplateAndLayout();
  face_.SaveDialogAnswer = dir_ / "guide.png";
  Create();

  // None chosen.
  logic_->Menu_CheckLayoutClick();
  logic_->Menu_SaveLayoutGuideClick();
  EXPECT_TRUE(report_.Log().empty());
  EXPECT_TRUE(face_.Errors.empty());

  // Chosen, then gone: the error box says so and the report stays as it was.
  ChooseLayout("ui");
  std::filesystem::remove(dir_ / "ui.qvl");
  EXPECT_FALSE(logic_->Run([&] { logic_->Menu_CheckLayoutClick(); }));
  EXPECT_FALSE(logic_->Run([&] { logic_->Menu_SaveLayoutGuideClick(); }));
  EXPECT_EQ(face_.Errors.size(), 2u);
  EXPECT_TRUE(report_.Log().empty());
  EXPECT_FALSE(std::filesystem::exists(dir_ / "guide.png"));
}

TEST_F(LayoutToolsTest, TheGuideIsSavedWhereTheSaveDialogSays) {
  WriteTemplateAndLayout();
  Create();
  ChooseLayout("ui");

  // Cancelled: nothing written, nothing reported.
  logic_->Menu_SaveLayoutGuideClick();
  EXPECT_EQ(face_.SaveDialogOpenedOn, dir_ / "ui-guide.png");
  EXPECT_EQ(face_.SaveDialogFilter.Name, "PNG");
  EXPECT_EQ(face_.SaveDialogFilter.Patterns, Strings{"*.png"});
  EXPECT_TRUE(report_.Log().empty());

  // A name typed without its extension gets it.
  face_.SaveDialogAnswer = dir_ / "guide";
  logic_->Menu_SaveLayoutGuideClick();
  const std::string guideFile = dir_ / "guide.png";
  TABitmap written;
  PixelFormat unused = 0;
  ASSERT_TRUE(LoadImageFile(state_, guideFile, written, unused));
  TABitmap templateImage;
  ASSERT_TRUE(LoadImageFile(state_, face_.TemplateFile, templateImage, unused));
  EXPECT_EQ(written, DrawLayoutGuide(ReadFormatLines(dir_ / "ui.qvl"), &templateImage, false));
  EXPECT_EQ(ColourAt(written, 0, 0), LayoutFolderColour(0));
  EXPECT_EQ(ColourAt(written, 4, 0), LayoutFolderColour(1));
  EXPECT_EQ(report_.Calls("AddNote("), Strings{"AddNote(" + CaptionText(CaptionKey::GuideSaved) +
                                               " " + guideFile + " (8 x 4))"});
  EXPECT_EQ(report_.Calls("BeginJob("), Strings{"BeginJob(ui.qvl, guide.png, 1)"});
}

TEST_F(LayoutToolsTest, TheOutlineOnlyGuideIsDrawnOnATransparentCanvas) {
  WriteTemplateAndLayout();
  Create();
  ChooseLayout("ui");

  face_.SaveDialogAnswer = dir_ / "layer.png";
  logic_->Menu_SaveOutlineGuideClick();
  EXPECT_EQ(face_.SaveDialogOpenedOn, dir_ / "ui-outline.png");
  TABitmap written;
  PixelFormat unused = 0;
  ASSERT_TRUE(LoadImageFile(state_, dir_ / "layer.png", written, unused));
  EXPECT_EQ(written, DrawLayoutGuide(ReadFormatLines(dir_ / "ui.qvl"), nullptr, true));
  EXPECT_EQ(ColourAt(written, 0, 0), LayoutFolderColour(0));
  // Inside a rectangle the template does not show through.
  EXPECT_NE(ColourAt(written, 1, 1), kGrey);
}

TEST_F(LayoutToolsTest, UpdatingALayoutAddsTheSkinsFilesItLacksAndKeepsItsLines) {
  WriteTemplateAndLayout();
  WriteImage(dir_ / "skins/mine/left.bmp", Filled(4, 4, kGrey), 6);  // 24 bits
  WriteImage(dir_ / "skins/mine/new.bmp", Filled(3, 2, kGrey), 6);
  face_.RootFolder = dir_ / "skins";
  Create();
  face_.SkinName = "mine";
  ChooseLayout("ui");
  const std::string before = "left.bmp=0,0,4x4\r\nsub\\right.png=4,0,4x4\r\n";

  logic_->Menu_UpdateLayoutClick();
  const std::string after = dir_.Read("ui.qvl");
  EXPECT_EQ(after.substr(0, before.size()), before);
  EXPECT_NE(after.find("new.bmp="), std::string::npos) << after;
  EXPECT_EQ(after.find("left.bmp=", 1), std::string::npos) << after;
  EXPECT_EQ(report_.Calls("AddNote(")
                .at(1)
                .rfind("AddNote(1" + CaptionText(CaptionKey::LayoutEntries), 0),
            0u);

  // Run again: nothing lacks, the file stays as it is.
  logic_->Menu_UpdateLayoutClick();
  EXPECT_EQ(dir_.Read("ui.qvl"), after);
  EXPECT_TRUE(face_.Errors.empty());
}

TEST_F(LayoutToolsTest, AMadeLayoutIsListedChosenAndChecksClean) {
  WriteTemplateAndLayout();
  WriteImage(dir_ / "skins/mine/a.bmp", Filled(4, 4, kGrey), 3);  // 8-bit palette
  WriteImage(dir_ / "skins/mine/sub/b.png", Filled(3, 2, kGrey), pf32bit);
  dir_.Write("skins/mine/notes.txt", "not an image");
  face_.RootFolder = dir_ / "skins";
  Create();
  face_.SkinName = "mine";
  ChooseLayout("ui");

  const std::string made = ProgramFolder() + "mine.qvl";
  face_.SaveDialogAnswer = made;
  logic_->Menu_MakeLayoutClick();
  EXPECT_EQ(face_.SaveDialogOpenedOn, made);
  EXPECT_EQ(face_.SaveDialogFilter.Patterns, Strings{"*.qvl"});
  ASSERT_TRUE(std::filesystem::exists(made));
  EXPECT_EQ(logic_->FormatNames(), (Strings{"mine", "ui"}));
  EXPECT_EQ(face_.Format, 0);
  EXPECT_NE(face_.FormatHint.find("TITLE=mine"), std::string::npos) << face_.FormatHint;
  EXPECT_EQ(
      report_.Calls("AddNote("),
      (Strings{
          "AddNote(" + CaptionText(CaptionKey::LayoutSaved) + " " + made + ")",
          "AddNote(2" + CaptionText(CaptionKey::LayoutEntries) + " (8 x 4))",
          "AddNote(" + CaptionText(CaptionKey::Skipped) + " notes.txt (not a BMP or PNG file))",
      }));

  // The new layout, checked against the folder it was made of and a template of its extent,
  // finds nothing.
  const size_t notesBefore = report_.Calls("AddNote(").size();
  logic_->Menu_CheckLayoutClick();
  const Strings notes = report_.Calls("AddNote(");
  EXPECT_EQ(Strings(notes.begin() + static_cast<std::ptrdiff_t>(notesBefore), notes.end()),
            Strings{"AddNote(0" + CaptionText(CaptionKey::LayoutErrors) + " 0" +
                    CaptionText(CaptionKey::LayoutWarnings) + ")"});
  EXPECT_TRUE(face_.Errors.empty());
}

TEST_F(LayoutToolsTest, ALayoutMadeElsewhereLeavesTheChoiceAlone) {
  WriteTemplateAndLayout();
  WriteImage(dir_ / "skins/mine/a.bmp", Filled(4, 4, kGrey), 6);
  face_.RootFolder = dir_ / "skins";
  Create();
  face_.SkinName = "mine";
  ChooseLayout("ui");

  face_.SaveDialogAnswer = dir_ / "elsewhere/mine.qvl";
  std::filesystem::create_directories(dir_.Path() / "elsewhere");
  logic_->Menu_MakeLayoutClick();
  EXPECT_TRUE(std::filesystem::exists(*face_.SaveDialogAnswer));
  EXPECT_EQ(logic_->FormatNames(), Strings{"ui"});
  EXPECT_EQ(face_.Format, 0);

  // A skin folder that does not exist: the error box, no dialog.
  face_.SkinName = "gone";
  face_.SaveDialogOpenedOn.clear();
  logic_->Menu_MakeLayoutClick();
  EXPECT_TRUE(face_.SaveDialogOpenedOn.empty());
  EXPECT_EQ(face_.Errors, Strings{CaptionText(CaptionKey::NoSkinFolder) + " " + dir_ / "skins" +
                                  kWindowSeparator + "gone"});
}

TEST_F(LayoutToolsTest, TheContextMenusOfferTheToolsWhenTheyCanRun) {
  WriteTemplateAndLayout();
  Create();
  // The menu last shown: each tool's item as (checked, enabled), and picking one.
  const auto item = [&](std::string_view key) {
    for (const ContextMenuItem& shown : face_.ContextMenusShown.back()) {
      if (shown.Text == CaptionText(key))
        return std::pair{shown.Checked, shown.Enabled};
    }
    ADD_FAILURE() << key << " is not in the menu";
    return std::pair{false, false};
  };
  const auto indexOf = [&](MenuPlace place, std::string_view key) {
    const std::vector<ContextMenuItem> items = logic_->Menus().Items(place);
    for (size_t i = 0; i < items.size(); ++i) {
      if (items[i].Text == CaptionText(key))
        return static_cast<int>(i);
    }
    return -1;
  };
  const auto rightClick = [&](MenuPlace place) {
    logic_->Run([&] { logic_->ContextMenuRequested(place); });
  };
  using State = std::pair<bool, bool>;

  // No layout chosen, no skin name: nothing to run.
  rightClick(MenuPlace::FormatBox);
  EXPECT_EQ(item(CaptionKey::CheckLayout), State(false, false));
  EXPECT_EQ(item(CaptionKey::SaveLayoutGuide), State(false, false));
  EXPECT_EQ(item(CaptionKey::MakeLayout), State(false, false));
  rightClick(MenuPlace::Thumbnail);
  EXPECT_EQ(item(CaptionKey::ShowRectangles), State(false, false));

  ChooseLayout("ui");
  face_.SkinName = "mine";
  rightClick(MenuPlace::FormatBox);
  EXPECT_EQ(item(CaptionKey::CheckLayout), State(false, true));
  EXPECT_EQ(item(CaptionKey::SaveLayoutGuide), State(false, true));
  EXPECT_EQ(item(CaptionKey::MakeLayout), State(false, true));

  // Picking an item runs its tool.
  face_.ContextMenuAnswer = indexOf(MenuPlace::FormatBox, CaptionKey::CheckLayout);
  rightClick(MenuPlace::FormatBox);
  EXPECT_EQ(report_.Calls("BeginJob("),
            Strings{"BeginJob(ui.qvl, " + CaptionText(CaptionKey::CheckLayout) + ", 1)"});
  face_.ContextMenuAnswer = indexOf(MenuPlace::Thumbnail, CaptionKey::ShowRectangles);
  rightClick(MenuPlace::Thumbnail);
  EXPECT_TRUE(logic_->RectanglesShown());
  EXPECT_EQ(item(CaptionKey::ShowRectangles), State(false, true));  // as it was when shown

  // Ticked while shown, and still switchable off without a chosen layout.
  face_.ContextMenuAnswer.reset();
  face_.SetFormatItems(face_.FormatItems);
  rightClick(MenuPlace::Thumbnail);
  EXPECT_EQ(item(CaptionKey::ShowRectangles), State(true, true));
  EXPECT_TRUE(face_.Errors.empty());
}

TEST_F(LayoutToolsTest, TheThumbnailShowsTheChosenLayoutsRectangles) {
  WriteTemplateAndLayout();
  dir_.Write("wide.qvl", "all.bmp=0,0,8x4\r\n");
  Create();
  ChooseLayout("ui");
  EXPECT_FALSE(logic_->RectanglesShown());

  // Shown: the template is read from its file; the thumbnail (113 x 56) gets a frame per
  // block in its sub-folder's colour, the second starting on the first one's last column.
  logic_->Menu_ShowRectanglesClick();
  EXPECT_TRUE(logic_->RectanglesShown());
  const TABitmap& thumbnail = face_.Thumbnail;
  ASSERT_EQ(thumbnail.Width(), 113);
  ASSERT_EQ(thumbnail.Height(), 56);
  const TColor inside = ColourAt(thumbnail, 28, 28);  // the stretched template
  EXPECT_NE(inside, LayoutFolderColour(0));
  EXPECT_EQ(ColourAt(thumbnail, 0, 28), LayoutFolderColour(0));
  EXPECT_EQ(ColourAt(thumbnail, 55, 28), inside);
  EXPECT_EQ(ColourAt(thumbnail, 56, 28), LayoutFolderColour(1));
  EXPECT_EQ(ColourAt(thumbnail, 112, 28), LayoutFolderColour(1));

  // Another layout redraws them.
  ChooseLayout("wide");
  EXPECT_EQ(ColourAt(face_.Thumbnail, 56, 28), inside);
  EXPECT_EQ(ColourAt(face_.Thumbnail, 112, 28), LayoutFolderColour(0));

  // Hidden: the black frame of the plain thumbnail is back.
  logic_->Menu_ShowRectanglesClick();
  EXPECT_FALSE(logic_->RectanglesShown());
  EXPECT_EQ(ColourAt(face_.Thumbnail, 0, 28), clBlack);
  EXPECT_EQ(ColourAt(face_.Thumbnail, 112, 28), clBlack);
}

}  // namespace
