#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/AppUtils.h"
#include "tests/support/WindowTestPictures.h"
#include "tests/window/RecordingFaces.h"
#include "window/ReportWindowLogic.h"

namespace {

using Strings = std::vector<std::string>;

// The colour of a pixel as red, green, blue.
struct Rgb {
  int Red, Green, Blue;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};
Rgb Pixel(const TABitmap& bitmap, int x, int y) {
  const uint8_t* pixel = bitmap.ScanLine(y) + x * 4;
  return Rgb{pixel[2], pixel[1], pixel[0]};
}
Rgb Coded(int x, int y) {
  return Rgb{x, y, 7};
}
const Rgb kFace{0xE0, 0xD0, 0xC0};  // RecordingReportWindowFace::kButtonFace

class ReportWindowLogicTest : public ::testing::Test {
 protected:
  ReportWindowLogicTest() { captions_.SetText(DefaultCaptions); }

  NameValueList captions_;
  RecordingReportWindowFace face_;
  ReportWindowLogic report_{captions_, face_};
};

TEST_F(ReportWindowLogicTest, RunWithoutFailuresEndsOverTheLastPreview) {
  report_.BeginJob(kJapaneseName, "blue", 40);
  EXPECT_EQ(face_.Title, kJapaneseName + " >> blue");
  EXPECT_TRUE(face_.Visible);
  EXPECT_EQ(face_.ProgressMaximum, 40);
  EXPECT_EQ(face_.Progress, 0);

  report_.SetMessage("menu\\bar.bmp");
  report_.SetProgress(15);
  EXPECT_EQ(face_.MessageParts, (PartedText{{"menu\\bar.bmp", CodePage::System}}));
  EXPECT_EQ(face_.Progress, 15);
  report_.ShowPreview(CodedBitmap(20, 10));
  report_.FinishJob(40);

  EXPECT_EQ(face_.MessageParts, (PartedText{{"Complete!", CodePage::ShiftJis}}));
  EXPECT_EQ(report_.Message(), "Complete!");
  EXPECT_EQ(face_.Progress, 40);
  EXPECT_TRUE(face_.OkButtonVisible);
  EXPECT_TRUE(face_.OkButtonFocused);
  EXPECT_FALSE(face_.FailureListVisible);
  EXPECT_EQ(face_.Preview.Width(), 20);
  EXPECT_EQ(face_.Preview.Height(), 10);
}

TEST_F(ReportWindowLogicTest, ProgressStaysInsideTheBar) {
  report_.BeginJob("template.bmp", "blue", 40);
  report_.SetProgress(41);
  EXPECT_EQ(face_.Progress, 40);
  report_.SetProgress(-1);
  EXPECT_EQ(face_.Progress, 0);
  // A negative total gives an empty bar.
  report_.BeginJob("template.bmp", "blue", -5);
  EXPECT_EQ(face_.ProgressMaximum, 0);
  report_.SetProgress(3);
  EXPECT_EQ(face_.Progress, 0);
}

TEST_F(ReportWindowLogicTest, RunWithFailuresShowsTheSummaryFirst) {
  struct Case {
    bool defaultCaptions;
    Strings expected;
  };
  // 3枚失敗(合計40), 不正な範囲指定, 書込禁止か不正なパス
  const std::string badRectangle = "\x95\x73\x90\xB3\x82\xC8\x94\xCD\x88\xCD\x8E\x77\x92\xE8";
  const Case cases[] = {
      {true,
       {"3\x96\x87\x8E\xB8\x94\x73(\x8D\x87\x8C\x76"
        "40)",
        "menu\\bar.bmp..." + badRectangle, "Line12..." + badRectangle,
        kJapaneseName + "...\x8F\x91\x8D\x9E\x8B\xD6\x8E\x7E\x82\xA9\x95\x73\x90\xB3\x82\xC8"
                        "\x83\x70\x83\x58"}},
      {false, {"3(40)", "menu\\bar.bmp...", "Line12...", kJapaneseName + "..."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.defaultCaptions ? "default captions" : "empty caption table");
    if (!c.defaultCaptions)
      captions_.Clear();
    report_.BeginJob("template.bmp", "blue", 40);
    report_.AddFailure("menu\\bar.bmp", CaptionKey::EFBadRectangle);
    report_.AddFailure("Line12", CaptionKey::EFBadRectangle);
    report_.AddFailure(kJapaneseName, CaptionKey::EFCreateError);
    report_.FinishJob(40);

    EXPECT_EQ(face_.FailureLines, c.expected);
    // The paths and the captions reach the face apart, each to be read in its code page.
    ASSERT_EQ(face_.FailureParts.size(), 4u);
    EXPECT_EQ(face_.FailureParts[0], (PartedText{{c.expected[0], CodePage::ShiftJis}}));
    EXPECT_EQ(face_.FailureParts[1][0], (TextPart{"menu\\bar.bmp", CodePage::System}));
    EXPECT_EQ(face_.FailureParts[3],
              (PartedText{{kJapaneseName, CodePage::System},
                          {c.expected[3].substr(kJapaneseName.size()), CodePage::ShiftJis}}));
    EXPECT_TRUE(face_.FailureListVisible);
    EXPECT_TRUE(face_.OkButtonVisible);
    EXPECT_TRUE(face_.OkButtonFocused);
  }
}

// A failure's reason follows its caption in the system's code page; the closing lines (the files
// of the run and where its backup went) end the list of a run with failures, and a run without
// failures ends as before, without them.
TEST_F(ReportWindowLogicTest, ReasonsAndClosingLinesJoinTheListOfARunWithFailures) {
  const std::string createError =
      "...\x8F\x91\x8D\x9E\x8B\xD6\x8E\x7E\x82\xA9\x95\x73\x90\xB3\x82\xC8\x83\x70\x83\x58";
  // 2枚書込, 0枚変更なし, 1枚失敗 and バックアップの作成先:
  const std::string closing =
      "2\x96\x87\x8F\x91\x8D\x9E, 0\x96\x87\x95\xCF\x8D\x58\x82\xC8\x82\xB5, "
      "1\x96\x87\x8E\xB8\x94\x73";
  const std::string backupMade =
      "\x83\x6F\x83\x62\x83\x4E\x83\x41\x83\x62\x83\x76\x82\xCC\x8D\xEC\x90\xAC\x90\xE6:";
  RunTotals totals;
  totals.Written = 2;
  totals.Failed = 1;
  totals.Backup = "c:\\app\\__backup";
  totals.BackupGeneration = "c:\\app\\__backups\\0123456789abcdef\\20261231-120000";

  report_.BeginJob("template.bmp", "blue", 3);
  report_.AddFailureBecause(kJapaneseName, CaptionKey::EFCreateError, "No space left on device");
  report_.AddNote("a note");
  report_.SetRunTotals(totals);
  report_.FinishJob(3);
  EXPECT_EQ(face_.FailureLines,
            (Strings{"1\x96\x87\x8E\xB8\x94\x73(\x8D\x87\x8C\x76"
                     "3)",
                     kJapaneseName + createError + ": No space left on device", "a note", closing,
                     backupMade + " " + totals.Backup + ", " + totals.BackupGeneration}));
  ASSERT_EQ(face_.FailureParts.size(), 5u);
  EXPECT_EQ(face_.FailureParts[1], (PartedText{{kJapaneseName, CodePage::System},
                                               {createError, CodePage::ShiftJis},
                                               {": No space left on device", CodePage::System}}));
  EXPECT_EQ(face_.FailureParts[4][1].Page, CodePage::System);

  // Without failures: no list, whatever the totals; a new run forgets the last one's totals.
  for (const bool withTotals : {true, false}) {
    SCOPED_TRACE(withTotals ? "with totals" : "after a run with totals");
    report_.BeginJob("template.bmp", "blue", 3);
    if (withTotals)
      report_.SetRunTotals(totals);
    report_.FinishJob(3);
    EXPECT_FALSE(face_.FailureListVisible);
    EXPECT_EQ(report_.Message(), "Complete!");
  }
  report_.BeginJob("template.bmp", "blue", 3);
  report_.AddFailure("a.bmp", CaptionKey::EFCreateError);
  report_.FinishJob(3);
  EXPECT_EQ(face_.FailureLines.size(), 2u) << "the totals of an earlier run were shown";
}

TEST_F(ReportWindowLogicTest, CaptionMessagesAndNotesKeepTheirCodePages) {
  report_.BeginJob("template.bmp", "blue", 3);
  report_.SetCaptionMessage(Caption(captions_, CaptionKey::MakingBackUpSkin));
  EXPECT_EQ(face_.MessageParts, (PartedText{{"now making back up Skin", CodePage::ShiftJis}}));
  EXPECT_EQ(report_.Message(), "now making back up Skin");

  // バックアップの保存先: and a folder's name.
  const PartedText backupNote{{"\x83\x6F\x83\x62\x83\x4E\x83\x41\x83\x62\x83\x76\x82\xCC\x95\xDB"
                               "\x91\xB6\x90\xE6: ",
                               CodePage::ShiftJis},
                              {"c:\\" + kJapaneseName, CodePage::System}};
  report_.AddNoteParts(backupNote);
  report_.AddNote("a plain note");
  report_.FinishJob(3);
  EXPECT_EQ(face_.FailureParts,
            (std::vector<PartedText>{backupNote, {{"a plain note", CodePage::System}}}));
}

TEST_F(ReportWindowLogicTest, SecondBeginJobResetsEverything) {
  report_.BeginJob("template.bmp", "blue", 40);
  report_.SetProgress(30);
  report_.ShowPreview(CodedBitmap(20, 10));
  report_.AddFailure("menu\\bar.bmp", CaptionKey::EFUnknown);
  report_.FinishJob(40);

  report_.BeginJob("blue", "template.bmp", 80);
  EXPECT_EQ(face_.Title, "blue >> template.bmp");
  EXPECT_FALSE(face_.OkButtonVisible);
  EXPECT_FALSE(face_.FailureListVisible);
  EXPECT_TRUE(face_.FailureLines.empty());
  EXPECT_EQ(face_.Progress, 0);
  EXPECT_EQ(face_.ProgressMaximum, 80);
  EXPECT_EQ(face_.Message, "");

  const TABitmap& picture = face_.Preview;
  ASSERT_EQ(picture.Width(), 224);
  ASSERT_EQ(picture.Height(), 131);
  for (int y = 0; y < picture.Height(); ++y)
    for (int x = 0; x < picture.Width(); ++x)
      ASSERT_EQ(Pixel(picture, x, y), kFace) << x << "," << y;

  // A run without failures after one with failures ends without the list.
  report_.FinishJob(0);
  EXPECT_FALSE(face_.FailureListVisible);
}

TEST_F(ReportWindowLogicTest, ARunEndedByAnErrorCanBeDismissed) {
  struct Case {
    const char* name;
    bool withLines;
  };
  for (const Case c : {Case{"no lines", false}, Case{"lines", true}}) {
    SCOPED_TRACE(c.name);
    report_.BeginJob("template.bmp", "blue", 40);
    report_.SetProgress(12);
    report_.ShowPreview(CodedBitmap(20, 10));
    if (c.withLines) {
      report_.AddFailure("menu\\bar.bmp", CaptionKey::EFUnknown);
      report_.AddNote("kept aside in c:\\backup");
    }
    report_.AbortJob("not enough memory");

    EXPECT_EQ(face_.Message, "not enough memory");
    EXPECT_EQ(face_.Progress, 12) << "where the run stopped";
    EXPECT_TRUE(face_.OkButtonVisible);
    EXPECT_TRUE(face_.OkButtonFocused);
    EXPECT_EQ(face_.FailureListVisible, c.withLines);
    // No summary line: the run's count of entries is not known.
    const Strings lines = {"menu\\bar.bmp..." + captions_.Value(CaptionKey::EFUnknown),
                           "kept aside in c:\\backup"};
    EXPECT_EQ(face_.FailureLines, c.withLines ? lines : Strings{});
  }

  // Only a running job ends so: a finished report stays as it is.
  report_.BeginJob("template.bmp", "blue", 40);
  report_.FinishJob(40);
  report_.AbortJob("later error");
  EXPECT_EQ(face_.Message, "Complete!");
}

TEST_F(ReportWindowLogicTest, ShowPreviewRectStretchesTheBlockOverTheWholePreview) {
  report_.BeginJob("blue", "template.bmp", 2);
  report_.ShowPreviewRect(CodedBitmap(40, 30), TRect{10, 10, 30, 20});

  const TABitmap& picture = face_.Preview;
  ASSERT_EQ(picture.Width(), 224);
  ASSERT_EQ(picture.Height(), 131);
  EXPECT_EQ(Pixel(picture, 0, 0), Coded(10, 10));
  EXPECT_EQ(Pixel(picture, 223, 130), Coded(29, 19));
  // Every column shows one source column and every row one source row, each source
  // column about 11 times and each source row about 13 times, no smoothing.
  std::map<int, int> columns;
  for (int x = 0; x < picture.Width(); ++x) {
    const int sourceX = Pixel(picture, x, 0).Red;
    for (int y = 0; y < picture.Height(); ++y)
      ASSERT_EQ(Pixel(picture, x, y).Red, sourceX);
    ++columns[sourceX];
  }
  std::map<int, int> rows;
  for (int y = 0; y < picture.Height(); ++y) {
    const int sourceY = Pixel(picture, 0, y).Green;
    for (int x = 0; x < picture.Width(); ++x)
      ASSERT_EQ(Pixel(picture, x, y), Coded(Pixel(picture, x, 0).Red, sourceY));
    ++rows[sourceY];
  }
  EXPECT_EQ(columns.size(), 20u);
  EXPECT_EQ(columns.begin()->first, 10);
  for (const auto& [column, count] : columns)
    EXPECT_TRUE(count == 11 || count == 12) << count;
  EXPECT_EQ(rows.size(), 10u);
  EXPECT_EQ(rows.begin()->first, 10);
  for (const auto& [row, count] : rows)
    EXPECT_TRUE(count == 13 || count == 14) << count;
}

// A face that scales its window for the display's DPI has a larger preview: the block fills it.
TEST_F(ReportWindowLogicTest, ShowPreviewRectFillsThePreviewAsTheFaceScalesIt) {
  face_.PreviewSize[0] = 448;  // 192 DPI
  face_.PreviewSize[1] = 262;
  report_.BeginJob("blue", "template.bmp", 2);
  ASSERT_EQ(face_.Preview.Width(), 448);
  ASSERT_EQ(face_.Preview.Height(), 262);
  report_.ShowPreviewRect(CodedBitmap(40, 30), TRect{10, 10, 30, 20});
  const TABitmap& picture = face_.Preview;
  EXPECT_EQ(Pixel(picture, 0, 0), Coded(10, 10));
  EXPECT_EQ(Pixel(picture, 447, 261), Coded(29, 19));
  EXPECT_EQ(Pixel(picture, 224, 131), Coded(20, 15));
}

TEST_F(ReportWindowLogicTest, ShowPreviewRectOutsideTheBitmapDrawsOnlyWhatExists) {
  report_.BeginJob("blue", "template.bmp", 2);
  // The right half of the block lies beyond the bitmap; an empty block draws nothing.
  report_.ShowPreviewRect(CodedBitmap(4, 4), TRect{2, 0, 6, 4});
  report_.ShowPreviewRect(CodedBitmap(4, 4), TRect{3, 3, 3, 3});
  const TABitmap& picture = face_.Preview;
  EXPECT_EQ(Pixel(picture, 0, 0), Coded(2, 0));
  EXPECT_EQ(Pixel(picture, 111, 130), Coded(3, 3));
  EXPECT_EQ(Pixel(picture, 112, 0), kFace);
  EXPECT_EQ(Pixel(picture, 223, 130), kFace);
}

}  // namespace
