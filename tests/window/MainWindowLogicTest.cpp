#include <gtest/gtest.h>

#ifdef __linux__
#include <sys/resource.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/AppMain.h"
#include "engine/AppUtils.h"
#include "imaging/ABitmap.h"
#include "tests/support/PngChunks.h"
#include "tests/support/WindowTestPictures.h"
#include "tests/window/MainWindowFixture.h"

namespace {

using Strings = std::vector<std::string>;

class MainWindowLogicTest : public MainWindowFixture {};

// The window tests' template and its layout.
void WriteTemplateAndLayout(const TempDir& dir) {
  // The stem tmpl matters: the automatic skin name is taken from it, so the pieces are expected
  // under skins/tmpl.
  SaveImageFile(dir / "tmpl.png", TemplatePicture(), 7);
  dir.Write("ui.qvl", kTemplateLayout);
}

TEST_F(MainWindowLogicTest, CreationSetsUpTheStateAndTheFace) {
  state_.BackupDone = true;
  Create();

  EXPECT_EQ(state_.AppFolder, ProgramFolder());
  EXPECT_FALSE(state_.BackupDone);
  EXPECT_EQ(face_.Thumbnail.Width(), 113);
  EXPECT_EQ(face_.Thumbnail.Height(), 113);
  EXPECT_EQ(face_.ThumbnailPlace, (TPoint{0, 0}));
  const uint8_t* middle = face_.Thumbnail.ScanLine(56) + 56 * 4;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(middle), 3), "\xFF\xFF\xFF");
  // One type entry for BMP, PNG, OpenRaster and the plug-ins' patterns.
  EXPECT_EQ(face_.OpenDialogFilter.Name, "AllImageType");
  ASSERT_GE(face_.OpenDialogFilter.Patterns.size(), 3u);
  EXPECT_EQ(face_.OpenDialogFilter.Patterns[0], "*.BMP");
  EXPECT_EQ(face_.OpenDialogFilter.Patterns[1], "*PNG");
  EXPECT_EQ(face_.OpenDialogFilter.Patterns[2], "*.ORA");
  // No settings file: the inputs keep their first texts.
  EXPECT_EQ(face_.TemplateFile, "template.bmp");
  EXPECT_EQ(face_.RootFolder, "c:\\program files\\gravity\\ragnarokonline\\skin");
  EXPECT_TRUE(face_.Errors.empty());
}

TEST_F(MainWindowLogicTest, CaptionsReplaceTheBuiltInTexts) {
  struct Case {
    const char* captionFile;  // nullptr: the built-in captions
    std::string skinName;
    std::string property;
  };
  const Case cases[] = {
      {nullptr, "\x83\x58\x83\x4C\x83\x93\x96\xBC", "\x90\xDD\x92\xE8"},  // スキン名, 設定
      {"Label.SkinName=The name of the skin folder\nButton.property=Help",
       "The name of the skin folder", "Help"},
      // A key missing from the table gives the empty text, applied as it stands.
      {"Other=x", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.captionFile ? c.captionFile : "defaults");
    // Create() applies the captions, so the table has to be replaced before it. The face lives on
    // through the cases, which makes the last one prove that an empty text overwrites Help.
    state_.CaptionList.SetText(c.captionFile ? std::string_view(c.captionFile) : DefaultCaptions);
    Create();
    EXPECT_EQ(face_.Captions.SkinName, c.skinName);
    EXPECT_EQ(face_.Captions.Property, c.property);
  }
}

TEST_F(MainWindowLogicTest, TheFormatBoxListsTheLayoutsByTitle) {
  dir_.Write("b.qvl", "x.bmp=0,0,1x1\r\n");
  dir_.Write("A.qvl", "$TITLE=Alpha\r\n$NOTE=two words\r\n");
  dir_.Write("c.QVL", "$FILENAME=x\r\n");
  dir_.Write("a.b.qvl", "");
  dir_.Write("notes.txt", "");
  MainWindowLogic& logic = Create();

  // The extension is matched in upper case too, a.b.qvl loses just its last part, and notes.txt is
  // left out. An empty layout file is still listed.
  EXPECT_EQ(face_.FormatItems, (Strings{"A", "a.b", "b", "c"}));
  EXPECT_EQ(face_.Format, -1);
  // A title is the layout's own text (Shift_JIS); without one, the box names the file.
  const auto title = [](const char* text) { return PartedText{{text, CodePage::ShiftJis}}; };
  const auto name = [](const char* text) { return PartedText{{text, CodePage::System}}; };
  // A has a title. c.QVL has none but names itself through $FILENAME=x, and the other two fall
  // back on their file names.
  EXPECT_EQ(logic.FormatItemText(0), title("Alpha"));
  EXPECT_EQ(logic.FormatItemText(1), name("a.b.qvl"));
  EXPECT_EQ(logic.FormatItemText(2), name("b.qvl"));
  EXPECT_EQ(logic.FormatItemText(3), name("x"));

  face_.ChooseFormat(0);
  // The layout gives no $FILENAME, so the hint fills in the name of the file. The dollar signs are
  // dropped.
  EXPECT_EQ(face_.FormatHint, "\nFILENAME=A.qvl\nTITLE=Alpha\nNOTE=two words\n");
  ASSERT_EQ(face_.FormatHintParts.size(), 4u);
  EXPECT_EQ(face_.FormatHintParts[1], (TextPart{"FILENAME=A.qvl\n", CodePage::System}));
  EXPECT_EQ(face_.FormatHintParts[3], (TextPart{"NOTE=two words\n", CodePage::ShiftJis}));
  // Read once: a layout changed while the program runs keeps its first title.
  dir_.Write("A.qvl", "$TITLE=Changed\r\n");
  EXPECT_EQ(logic.FormatItemText(0), title("Alpha"));
}

TEST_F(MainWindowLogicTest, TheTemplateNameGivesTheSkinName) {
  struct Case {
    bool automatic;
    std::string templateFile;
    std::string skinName;
  };
  const Case cases[] = {
      {true, "C:\\work\\my.skin.bmp", "my.skin"},  // extension dropped
      {true, "template", "template"},              // no extension
      {true, "C:x.png", "x"},                      // drive only
      {true, "/home/u/ui.png", "ui"},              // POSIX path
      {false, "C:\\work\\my.skin.bmp", "kept"},
  };
  Create();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.templateFile);
    face_.Auto = c.automatic;
    face_.SkinName = "kept";
    // Set to true for each case, so the check below shows that a new template asks for a new
    // backup even when the skin name is not automatic.
    state_.BackupDone = true;
    face_.SetTemplateFileText(c.templateFile);
    EXPECT_EQ(face_.SkinName, c.skinName);
    EXPECT_FALSE(state_.BackupDone);
    // Empties the box so that the next case begins with a real change of text.
    face_.SetTemplateFileText("");
  }
}

TEST_F(MainWindowLogicTest, AFormatBringsBackItsRootFolder) {
  dir_.Write("a.qvl", "");
  dir_.Write("b.qvl", "");
  const std::string skins = dir_ / "skins";
  for (const char* skin : {"zeta", "Alpha", ".hidden", "beta"})
    std::filesystem::create_directories(std::filesystem::path(skins) / skin);
  dir_.Write("skins/file.bmp", "");
  dir_.Write("quorvane.ini", "@a=" + skins + "\r\nposition=0,0,0x0\r\nrootfolder=c:\\other\r\n");
  MainWindowLogic& logic = Create();
  face_.SkinName = "typed";
  state_.BackupDone = true;

  face_.ChooseFormat(1);  // b: nothing remembered
  EXPECT_EQ(face_.RootFolder, kWindowShowsSlashes ? "c:/other" : "c:\\other");
  EXPECT_TRUE(state_.BackupDone);

  face_.ChooseFormat(0);
  EXPECT_EQ(face_.RootFolder, skins);
  EXPECT_EQ(face_.SkinNameItems, (Strings{".hidden", "Alpha", "beta", "zeta"}));
  EXPECT_EQ(face_.SkinName, "typed");
  EXPECT_FALSE(state_.BackupDone);

  // A root folder that does not exist lists nothing.
  face_.SetRootFolderText(skins + "/missing");
  EXPECT_TRUE(face_.SkinNameItems.empty());
  EXPECT_EQ(logic.SettingsList.Value("@a"), skins + "/missing");

  // The folder chooser opens at the root folder; cancelled, it changes nothing.
  logic.Btn_SkinRootFolderClick();
  EXPECT_EQ(face_.FolderDialogOpenedOn, skins + "/missing");
  EXPECT_EQ(face_.RootFolder, skins + "/missing");
  face_.FolderDialogAnswer = skins;
  logic.Btn_SkinRootFolderClick();
  EXPECT_EQ(face_.RootFolder, skins);
  EXPECT_EQ(face_.SkinNameItems.size(), 4u);
  EXPECT_EQ(logic.SettingsList.Value("@a"), skins);
}

TEST_F(MainWindowLogicTest, TheThumbnailFitsThePanel) {
  struct Case {
    int templateWidth, templateHeight;
    int left, top, width, height;
  };
  // The longer side becomes 113, small pictures included, the other is scaled and cut to a whole
  // number, and half the space left over is the offset. 640 x 480 gives 480 * 113 / 640 = 84.75,
  // so 84 high, and (113 - 84) / 2 = 14.5, so 14 down. For 1 x 200 the width comes to 0.565 and is
  // cut to 0.
  const Case cases[] = {
      {640, 480, 0, 14, 113, 84},  // wide
      {200, 100, 0, 28, 113, 56},  // wider
      {100, 200, 28, 0, 56, 113},  // tall
      {50, 50, 0, 0, 113, 113},    // small square
      {1, 200, 56, 0, 0, 113},     // thin: nothing to draw
      {0, 0, 56, 56, 0, 0},        // empty
  };
  MainWindowLogic& logic = Create();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.templateWidth) + "x" + std::to_string(c.templateHeight));
    TABitmap bitmap;
    bitmap.SetBrushColor(0x00FF00);
    bitmap.SetSize(c.templateWidth, c.templateHeight);

    logic.ShowThumbnail(bitmap);
    const TABitmap& thumbnail = face_.Thumbnail;
    EXPECT_EQ(face_.ThumbnailPlace, (TPoint{c.left, c.top}));
    EXPECT_EQ(thumbnail.Width(), c.width);
    EXPECT_EQ(thumbnail.Height(), c.height);
    // The last two cases have no pixels to read, so the colour checks would reach outside the
    // bitmap.
    if (c.width > 1 && c.height > 1) {
      // Framed in black, stretched inside.
      EXPECT_EQ(thumbnail.ScanLine(0)[1], 0);
      EXPECT_EQ(thumbnail.ScanLine(c.height - 1)[(c.width - 1) * 4 + 1], 0);
      // Offset 1 in a pixel is green, the one channel the template has. It was painted as 255 and
      // reads 253 once stretched, against 0 in the frame.
      EXPECT_EQ(thumbnail.ScanLine(c.height / 2)[c.width / 2 * 4 + 1], 253);
    }
  }
}

// A face that scales its window for the display's DPI has a larger panel: the thumbnail fits it
// by the same rule, and is made again when the panel changes its side.
TEST_F(MainWindowLogicTest, TheThumbnailFitsThePanelAsTheFaceScalesIt) {
  face_.PanelSide = 170;  // 113 at 144 DPI
  MainWindowLogic& logic = Create();
  EXPECT_EQ(face_.Thumbnail.Width(), 170);  // the white picture of the panel's size
  EXPECT_EQ(face_.Thumbnail.Height(), 170);
  TABitmap bitmap;
  bitmap.SetSize(640, 480);
  logic.ShowThumbnail(bitmap);
  EXPECT_EQ(face_.Thumbnail.Width(), 170);
  EXPECT_EQ(face_.Thumbnail.Height(), 127);  // 480 x 170 div 640
  EXPECT_EQ(face_.ThumbnailPlace, (TPoint{0, 21}));

  SaveImageFile(dir_ / "tall.png", TABitmap(100, 200), 7);
  face_.SetTemplateFileText(dir_ / "tall.png");
  logic.Run([&] { logic.Edit_TemplateFileNameSettled(); });
  ASSERT_EQ(face_.Thumbnail.Width(), 85);
  face_.PanelSide = 226;  // 192 DPI
  logic.ThumbnailSideChanged();
  EXPECT_EQ(face_.Thumbnail.Width(), 113);
  EXPECT_EQ(face_.Thumbnail.Height(), 226);
  EXPECT_EQ(face_.ThumbnailPlace, (TPoint{56, 0}));
}

TEST_F(MainWindowLogicTest, TheButtonsRunTheConversionsOnTheInputs) {
  WriteTemplateAndLayout(dir_);
  const std::string root = dir_ / "skins";
  std::filesystem::create_directories(std::filesystem::path(root) / "tmpl");
  MainWindowLogic& logic = Create();
  face_.SetRootFolderText(root);
  const std::string chosen = dir_ / "tmpl.png";
  face_.OpenDialogAnswer = chosen;

  // One click feeds four places: the template box, the skin name taken from it, the work bitmap
  // and the thumbnail.
  logic.Btn_TemplateFileClick();
  EXPECT_EQ(face_.TemplateFile, chosen);
  EXPECT_EQ(face_.SkinName, "tmpl");
  EXPECT_EQ(state_.WorkBitmap.Width(), 8);
  EXPECT_EQ(face_.Thumbnail.Width(), 113);
  EXPECT_EQ(face_.Thumbnail.Height(), 56);
  face_.ChooseFormat(0);
  face_.PixelFormat = 1;  // 32bit

  logic.Btn_VantrimClick();
  EXPECT_TRUE(report_.Finished());
  EXPECT_TRUE(std::filesystem::exists(root + "/tmpl/left.bmp"));
  EXPECT_TRUE(std::filesystem::exists(root + "/tmpl/sub/right.png"));
  EXPECT_TRUE(std::filesystem::exists(dir_ / "__backup"));
  EXPECT_TRUE(state_.BackupDone);
  EXPECT_EQ(face_.SkinNameItems, Strings{"tmpl"});

  // Same inputs: no second backup. The user's change of the skin name asks for one again.
  std::filesystem::remove_all(dir_ / "__backup");
  // The first backup was deleted just before, so a folder found after this run could come from a
  // second backup alone.
  logic.Btn_VantrimClick();
  EXPECT_FALSE(std::filesystem::exists(dir_ / "__backup"));
  face_.TypeSkinName("tmpl2");
  EXPECT_FALSE(state_.BackupDone);
  // Puts the name back, since the pieces that skin>>temp is about to read lie under skins/tmpl.
  face_.TypeSkinName("tmpl");

  // skin>>temp puts the pieces back together in the file chosen in the save dialog, which
  // opened on the template file.
  face_.SaveDialogAnswer = dir_ / "back.png";
  logic.Btn_Skin2TempClick();
  EXPECT_EQ(face_.SaveDialogOpenedOn, chosen);
  TABitmap original;
  TABitmap assembled;
  PixelFormat unused = 0;
  ASSERT_TRUE(LoadImageFile(state_, chosen, original, unused));
  ASSERT_TRUE(LoadImageFile(state_, *face_.SaveDialogAnswer, assembled, unused));
  // Compares whole pictures: cutting at 32 bits and assembling again must lose nothing.
  EXPECT_EQ(assembled, original);

  // Cancelled dialogs change nothing.
  const std::string written = dir_.Read("back.png");
  face_.OpenDialogAnswer.reset();
  face_.SaveDialogAnswer.reset();
  logic.Btn_TemplateFileClick();
  logic.Btn_Skin2TempClick();
  EXPECT_EQ(face_.TemplateFile, chosen);
  EXPECT_EQ(dir_.Read("back.png"), written);
  EXPECT_TRUE(face_.Errors.empty());
}

// An install the user may not write to: both backups go to the user's folder, and the report
// says where.
TEST_F(MainWindowLogicTest, AReadOnlyProgramFolderSendsTheBackupsToTheUsersFolder) {
  WriteTemplateAndLayout(dir_);
  const std::string root = dir_ / "skins";
  dir_.Write("skins/tmpl/old.bmp", "the skin before");
  // The fixture hands the window a callback that reads this flag when asked, so it can be switched
  // later in the test without another Create().
  programFolderWritable_ = false;
  MainWindowLogic& logic = Create();
  face_.SetRootFolderText(root);
  face_.SetTemplateFileText(dir_ / "tmpl.png");
  face_.ChooseFormat(0);
  const std::string note = CaptionOrAdded(state_.CaptionList, CaptionKey::BackupElsewhere);

  logic.Btn_VantrimClick();
  EXPECT_EQ(dir_.Read("config/quorvane/__backup/old.bmp"), "the skin before");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "__backup"));
  EXPECT_EQ(report_.Calls("AddNote("),
            Strings{"AddNote(" + note + " " + UserFolder() + "__backup)"});

  // Read before the run, because the save dialog's answer is the template itself and the
  // conversion overwrites it. The backup has to hold these old bytes, although its name ends in
  // .bmp.
  const std::string templateBefore = dir_.Read("tmpl.png");
  face_.SaveDialogAnswer = dir_ / "tmpl.png";
  logic.Btn_Skin2TempClick();
  EXPECT_EQ(dir_.Read("config/quorvane/__backup.bmp"), templateBefore);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "__backup.bmp"));
  EXPECT_EQ(report_.Calls("AddNote(").back(),
            "AddNote(" + note + " " + UserFolder() + "__backup.bmp)");
  EXPECT_TRUE(face_.Errors.empty());

  // Beside a writable program folder, as ever, without a note.
  programFolderWritable_ = true;
  // The first conversion set BackupDone; typing the skin name clears it, without which no backup
  // would be made here.
  face_.TypeSkinName("tmpl");
  logic.Btn_VantrimClick();
  EXPECT_EQ(dir_.Read("__backup/old.bmp"), "the skin before");
  EXPECT_EQ(report_.Calls("AddNote(").size(), 2u);
}

#ifndef QUORVANE_SANITIZER_BUILD
#ifdef __linux__
// A 16384 x 16384 template needs 1 GiB for its pixels alone; the window's process gets less
// than that. Each way of meeting it shows the clear message in the error box, ends the report
// window's run, writes nothing, and leaves a window that still converts a small template.
TEST_F(MainWindowLogicTest, RunningOutOfMemoryShowsAnErrorAndTheWindowGoesOn) {
  const std::string png = PngWithoutPixels(16384, 16384);
  WriteTemplateAndLayout(dir_);
  dir_.Write("large.png", png);
  dir_.Write("large.qvl", "a.bmp=0,0,16384x16384\r\n");
  dir_.Write("skins/large/a.bmp", "the old skin file");
  std::filesystem::create_directories(dir_.Path() / "skins/tmpl");
  const std::string message = "not enough memory for the 16384 x 16384 template (1 GiB)";

  enum class Way { OpenDialog, TempToSkin, SkinToTemp };
  for (const Way way : {Way::OpenDialog, Way::TempToSkin, Way::SkinToTemp}) {
    SCOPED_TRACE(static_cast<int>(way));
    // Each line the child prints is one check that held.
    const auto run = [&] {
      // This lambda runs in the child process that EXPECT_EXIT starts. Its changes to the face,
      // the state and the report are lost with the child, so it reports over stderr; its files
      // remain for the parent to check.
      MainWindowLogic& logic = Create();
      face_.SetRootFolderText(dir_ / "skins");
      const auto format = [&](const std::string& name) {
        return static_cast<int>(
            std::find(face_.FormatItems.begin(), face_.FormatItems.end(), name) -
            face_.FormatItems.begin());
      };
      face_.ChooseFormat(format("large"));
      face_.TemplateFile = dir_ / "large.png";
      face_.SkinName = "large";
      face_.OpenDialogAnswer = dir_ / "large.png";
      face_.SaveDialogAnswer = dir_ / "large.png";
      // 768 << 20 is 805306368 bytes, below the 16384 * 16384 * 4 = 1073741824 the pixels need.
      // The hard limit is lowered along with the soft one, which an ordinary process cannot undo,
      // so this must stay in the child.
      const rlimit limit{rlim_t{768} << 20, rlim_t{768} << 20};
      const TABitmap templateBefore = state_.WorkBitmap;
      if (::setrlimit(RLIMIT_AS, &limit) != 0)
        std::_Exit(3);
      logic.Run([&] {
        switch (way) {
          case Way::OpenDialog:
            return logic.Btn_TemplateFileClick();
          case Way::TempToSkin:
            return logic.Btn_VantrimClick();
          case Way::SkinToTemp:
            return logic.Btn_Skin2TempClick();
        }
      });
      if (face_.Errors == Strings{message})
        std::fprintf(stderr, "error box\n");
      const std::vector<std::string>& log = report_.Log();
      // Opening a template begins no report job, so its log stays empty. The two conversions have
      // begun one, and it has to end with the same message as the error box.
      if (way == Way::OpenDialog ? log.empty() : log.back() == "AbortJob(" + message + ")")
        std::fprintf(stderr, "report ended\n");
      if (state_.WorkBitmap == templateBefore)
        std::fprintf(stderr, "template kept\n");

      // The window goes on: the small template, cut into a new skin.
      face_.ChooseFormat(format("ui"));
      face_.SetTemplateFileText(dir_ / "tmpl.png");
      face_.OpenDialogAnswer = dir_ / "tmpl.png";
      logic.Run([&] { logic.Btn_TemplateFileClick(); });
      logic.Run([&] { logic.Btn_VantrimClick(); });
      // One error in total means the small template added none, and a width of 8 shows that it
      // replaced the work bitmap. The memory limit is still in force here.
      if (report_.Finished() && face_.Errors.size() == 1 && state_.WorkBitmap.Width() == 8)
        std::fprintf(stderr, "goes on\n");
      // Leaves without running destructors, so the child does not tear down the fixture whose
      // folder the parent goes on using.
      std::_Exit(0);
    };
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(0),
                "error box\nreport ended\ntemplate kept\ngoes on\n");
    EXPECT_EQ(dir_.Read("skins/large/a.bmp"), "the old skin file");
    EXPECT_EQ(dir_.Read("large.png"), png);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "__backup.bmp"));
    // The small template's conversion may have made __backup itself, so the check is for the large
    // skin's file inside it.
    EXPECT_FALSE(std::filesystem::exists(dir_ / "__backup/a.bmp"));
  }
}
#endif
#endif

TEST_F(MainWindowLogicTest, AHandlersErrorGoesToTheErrorBoxAndTheWindowGoesOn) {
  // A valid PNG signature followed by text, so the file passes for a PNG until its contents are
  // read.
  dir_.Write("broken.png", "\x89PNG\r\n\x1a\n not really");
  MainWindowLogic& logic = Create();
  face_.OpenDialogAnswer = dir_ / "broken.png";
  EXPECT_FALSE(logic.Run([&] { logic.Btn_TemplateFileClick(); }));
  ASSERT_EQ(face_.Errors.size(), 1u);
  EXPECT_NE(face_.Errors[0].find("broken.png"), std::string::npos) << face_.Errors[0];
  // The path is entered before the picture is read, so it stays in the box after the failure.
  EXPECT_EQ(face_.TemplateFile, dir_ / "broken.png");

  // An int carries no message, so the box gets a fixed text. Run() has to catch exceptions of
  // types other than std::exception too.
  EXPECT_FALSE(logic.Run([] { throw 42; }));
  EXPECT_EQ(face_.Errors.back(), "Unknown error.");
  EXPECT_TRUE(logic.Run([] {}));
  EXPECT_EQ(face_.Errors.size(), 2u);
}

TEST_F(MainWindowLogicTest, TheDebugSwitchShowsTheStatusLineAndPassesTexts) {
  MainWindowLogic& logic = Create();
  DebugMessage("box clear");
  EXPECT_EQ(face_.StatusText, "");
  EXPECT_FALSE(face_.StatusBarVisible);

  logic.ShowDebugClicked(true);
  EXPECT_TRUE(face_.StatusBarVisible);
  DebugMessage("one");
  DebugMessage("\x82\xA0");  // あ
  EXPECT_EQ(face_.StatusText, "\x82\xA0");

  logic.ShowDebugClicked(false);
  EXPECT_FALSE(face_.StatusBarVisible);
  DebugMessage("dropped");
  logic.ShowDebugClicked(true);
  // Switching off hides the line but keeps its text, and the message sent meanwhile is not held
  // back for later: the last one passed before is still there.
  EXPECT_EQ(face_.StatusText, "\x82\xA0");
}

}  // namespace
