#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "engine/AppMain.h"
#include "engine/Fs.h"
#include "imaging/ABitmap.h"
#include "tests/window/MainWindowFixture.h"

namespace {

std::string Lines(std::initializer_list<std::string> lines) {
  std::string text;
  for (const std::string& line : lines)
    text += line + "\r\n";
  return text;
}

std::string PositionLine(TPoint position) {
  return "position=" + std::to_string(position.X) + "," + std::to_string(position.Y) + ",0x0";
}

// Every write fails half-way, as on a full disk.
class FullDisk : public Fs::WriteFaults {
 public:
  std::optional<size_t> FailAfter(std::string_view, size_t size) override { return size / 2; }
};

class MainWindowSettingsTest : public MainWindowFixture {};

TEST_F(MainWindowSettingsTest, AFirstRunWritesItsSettingsInTheOrderTheyArose) {
  dir_.Write("sprites.qvl", "a.bmp=0,0,1x1\r\n");
  MainWindowLogic& logic = Create();
  EXPECT_EQ(logic.SettingsList.Lines(), std::vector<std::string>{"[Quorvane]"});
  EXPECT_EQ(face_.Format, -1);
  EXPECT_EQ(face_.TemplateFile, "template.bmp");

  face_.ChooseFormat(0);
  face_.SetRootFolderText("");
  face_.SetRootFolderText("c:\\skins");
  ASSERT_TRUE(logic.Close());

  EXPECT_EQ(dir_.Read("quorvane.ini"),
            Lines({"[Quorvane]", "@sprites=c:\\skins", "templatefile=template.bmp",
                   "rootfolder=c:\\skins", "format=sprites", "pixelformat=auto",
                   PositionLine(face_.WindowPosition)}));
  EXPECT_TRUE(state_.CaptionList.Empty());
}

TEST_F(MainWindowSettingsTest, AStoredFileIsAppliedAndRewrittenInPlace) {
  dir_.Write("sprites.qvl", "a.bmp=0,0,1x1\r\n");
  const std::string templateFile = dir_ / "tmpl.png";
  SaveImageFile(templateFile, TABitmap(4, 2), 7);
  dir_.Write("quorvane.ini",
             Lines({"; written by hand", "", "[Quorvane]", "TemplateFile=" + templateFile,
                    "templatefile=second", "rootfolder=c:\\nowhere", "skinname=mine",
                    "pixelformat=16BIT", "@sprites=c:\\old", "@gone=c:\\gone", "@Sprites=c:\\case",
                    "position=-4,10,0x0", "format=sprites"}));
  Create();

  EXPECT_EQ(face_.TemplateFile, templateFile);
  EXPECT_EQ(face_.SkinName, "mine");
  EXPECT_EQ(face_.PixelFormat, 3);  // 16bit
  EXPECT_EQ(face_.Format, 0);
  EXPECT_EQ(face_.WindowPosition, (TPoint{-4, 10}));
  EXPECT_EQ(state_.WorkBitmap.Width(), 4);
  EXPECT_EQ(face_.OpenDialogFolder + "/", ProgramFolder());
  // The format's remembered folder waits for the user's choice of it.
  EXPECT_EQ(face_.RootFolder, "c:\\nowhere");
  EXPECT_TRUE(face_.Errors.empty());

  face_.SetTemplateFileText("new.png");
  face_.SkinName.clear();
  face_.WindowPosition = TPoint{5, 6};
  ASSERT_TRUE(logic_->Close());
  // Lines keep their places; the root folder stored at start-up without a format ("@") and
  // the folders of unknown formats are gone, the letter case of names included.
  EXPECT_EQ(dir_.Read("quorvane.ini"),
            Lines({"; written by hand", "", "[Quorvane]", "templatefile=new.png",
                   "templatefile=second", "rootfolder=c:\\nowhere", "pixelformat=16bit",
                   "@sprites=c:\\old", "position=5,6,0x0", "format=sprites"}));
}

TEST_F(MainWindowSettingsTest, ValuesThatMatchNoEntry) {
  struct Case {
    std::string pixelFormatLine;
    std::string formatLine;
    int pixelFormat;
    int format;
  };
  const Case cases[] = {
      {"pixelformat=32BIT", "format=b", 1, 1},   // known
      {"pixelformat=64bit", "format=B", 0, -1},  // unknown
      {"other=1", "other=2", 0, -1},             // missing
  };
  dir_.Write("a.qvl", "");
  dir_.Write("b.qvl", "");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pixelFormatLine + " " + c.formatLine);
    dir_.Write("quorvane.ini", Lines({c.pixelFormatLine, c.formatLine, "position=0,0,0x0"}));
    face_.PixelFormat = 5;
    Create();
    EXPECT_EQ(face_.PixelFormat, c.pixelFormat);
    EXPECT_EQ(face_.Format, c.format);
  }
}

TEST_F(MainWindowSettingsTest, ABadPositionEndsTheStartUpThere) {
  dir_.Write("sprites.qvl", "");
  dir_.Write("quorvane.ini",
             Lines({"skinname=mine", "position=here", "format=sprites", "@gone=x"}));
  MainWindowLogic& logic = Create();
  ASSERT_EQ(face_.Errors.size(), 1u);
  EXPECT_NE(face_.Errors[0].find("not a valid integer"), std::string::npos) << face_.Errors[0];
  EXPECT_EQ(face_.SkinName, "mine");
  EXPECT_EQ(face_.Format, -1);
  EXPECT_EQ(logic.SettingsList.Value("@gone"), "x");

  ASSERT_TRUE(logic.Close());
  EXPECT_NE(dir_.Read("quorvane.ini").find(PositionLine(face_.WindowPosition) + "\r\n"),
            std::string::npos);
}

TEST_F(MainWindowSettingsTest, AnUnreadableFileIsReportedAndLeftAsItIs) {
  // Larger than any settings file: refused as unreadable.
  const std::string huge = Lines({"@sprites=c:\\skins"}) + std::string(17 << 20, 'x');
  dir_.Write("quorvane.ini", huge);
  MainWindowLogic& logic = Create();
  ASSERT_EQ(face_.Errors.size(), 1u);
  EXPECT_NE(face_.Errors[0].find("too large"), std::string::npos) << face_.Errors[0];
  EXPECT_TRUE(logic.SettingsList.Empty());

  ASSERT_TRUE(logic.Close());
  EXPECT_EQ(dir_.Read("quorvane.ini"), huge);
}

TEST_F(MainWindowSettingsTest, AFailedWriteKeepsTheOldFileWholeAndClosingAgainWrites) {
  const std::string stored = Lines({"[Quorvane]", "skinname=old", "position=3,4,0x0"});
  dir_.Write("quorvane.ini", stored);
  MainWindowLogic& logic = Create();
  face_.SkinName = "new";
  {
    FullDisk fullDisk;
    Fs::ScopedWriteFaults faults(fullDisk);
    EXPECT_FALSE(logic.Close());
    ASSERT_EQ(face_.Errors.size(), 1u);
    EXPECT_NE(face_.Errors[0].find("quorvane.ini"), std::string::npos) << face_.Errors[0];
    EXPECT_EQ(dir_.Read("quorvane.ini"), stored);
    EXPECT_FALSE(state_.CaptionList.Empty());
  }
  // Closing again stores the settings again and writes them.
  ASSERT_TRUE(logic.Close());
  EXPECT_NE(dir_.Read("quorvane.ini").find("skinname=new\r\n"), std::string::npos);
}

}  // namespace
