#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "engine/AppMain.h"
#include "engine/AppUtils.h"
#include "engine/text/TextCase.h"
#include "engine/watch/TemplateToSkinWatch.h"
#include "imaging/ABitmap.h"
#include "tests/window/MainWindowFixture.h"
#include "window/ReportWindowLogic.h"
#include "window/WindowWatch.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Long enough for a save to settle and reach the window on a loaded machine.
constexpr auto kSaveArrives = 10s;
// How long nothing more may come after a save was handled.
constexpr auto kQuietAfterSave = 600ms;

// The built-in captions of the button: "temp>>skin", and with the watch on "temp>>skin (監視中)".
const std::string kVantrim = "temp>>skin";
const std::string kVantrimWatching = "temp>>skin (\x8A\xC4\x8E\x8B\x92\x86)";

// A template of 8 x 4 pixels whose left half has the blue leftBlue, with one transparent pixel
// in its bottom right corner.
void WriteTemplate(const TempDir& dir, uint8_t leftBlue) {
  TABitmap picture(8, 4);
  for (int32_t y = 0; y < 4; ++y) {
    for (int32_t x = 0; x < 8; ++x) {
      uint8_t* pixel = picture.ScanLine(y) + 4 * x;
      pixel[0] = x < 4 ? leftBlue : 7;
      pixel[1] = static_cast<uint8_t>(y * 60);
      pixel[2] = 200;
      pixel[3] = x == 7 && y == 3 ? 255 : 0;
    }
  }
  SaveImageFile(dir / "tmpl.png", picture, 7);
}

class MainWindowWatchTest : public MainWindowFixture {
 protected:
  // The window with the template and layout chosen, skins going to skins/tmpl.
  MainWindowLogic& CreateWithInputs() {
    WriteTemplate(dir_, 1);
    dir_.Write("ui.qvl", "left.bmp=0,0,4x4\r\nsub\\right.png=4,0,4x4\r\n");
    fs::create_directories(dir_.Path() / "skins/tmpl");
    MainWindowLogic& logic = Create();
    face_.SetRootFolderText(dir_ / "skins");
    face_.SetTemplateFileText(dir_ / "tmpl.png");
    face_.ChooseFormat(0);
    return logic;
  }

  // The notes of the report's jobs, one string a job, in order.
  std::vector<std::string> JobNotes() const {
    std::vector<std::string> jobs;
    for (const std::string& call : report_.Log()) {
      if (call.starts_with("BeginJob("))
        jobs.emplace_back();
      else if (call.starts_with("AddNote(") && !jobs.empty())
        jobs.back() += call.substr(8, call.size() - 9);
    }
    return jobs;
  }

  // The window thread's turn after a save: true when the face was woken and the re-cut ran.
  bool RunSave(MainWindowLogic& logic) {
    if (!face_.TakeWake(kSaveArrives))
      return false;
    logic.Run([&] { logic.RunWatchPending(); });
    return true;
  }
};

// Whether title is the window's while the watch runs: "quorvane - 監視中 (HH:MM:SS " + what +
// ")". what is plain bytes: Shift_JIS ones may read as a regular expression's signs.
bool IsWatchingTitle(const std::string& title, const std::string& what) {
  const std::string start = "quorvane - \x8A\xC4\x8E\x8B\x92\x86 (";
  const size_t timeLength = 8;
  return title.size() == start.size() + timeLength + what.size() + 2 && title.starts_with(start) &&
         std::regex_match(title.substr(start.size(), timeLength),
                          std::regex("\\d\\d:\\d\\d:\\d\\d")) &&
         title.ends_with(" " + what + ")");
}

// "HH:MM:SS  N枚書込, M枚変更なし, F枚失敗  (T ms)"
std::regex RunLine(int written, int unchanged, int failed) {
  return std::regex("\\d\\d:\\d\\d:\\d\\d  " + std::to_string(written) +
                    "\x96\x87\x8F\x91\x8D\x9E, " + std::to_string(unchanged) +
                    "\x96\x87\x95\xCF\x8D\x58\x82\xC8\x82\xB5, " + std::to_string(failed) +
                    "\x96\x87\x8E\xB8\x94\x73  \\(\\d+ ms\\)");
}

TEST_F(MainWindowWatchTest, TheToggleCutsOnceThenAfterEachSaveUntilItIsStopped) {
  MainWindowLogic& logic = CreateWithInputs();
  const std::string skin = dir_ / "skins/tmpl";

  ASSERT_TRUE(logic.Run([&] { logic.WatchClicked(); }));
  EXPECT_TRUE(logic.Watching());
  EXPECT_EQ(face_.VantrimCaption, kVantrimWatching);
  // "2枚書込": the first run wrote both files.
  EXPECT_TRUE(IsWatchingTitle(face_.Title, "2\x96\x87\x8F\x91\x8D\x9E")) << face_.Title;
  ASSERT_EQ(JobNotes().size(), 1u);
  EXPECT_TRUE(std::regex_match(JobNotes()[0], RunLine(2, 0, 0))) << JobNotes()[0];
  // Its three counts' captions keep their code page apart from the numbers.
  ASSERT_EQ(report_.NoteParts().size(), 1u);
  const PartedText& parts = report_.NoteParts()[0];
  EXPECT_EQ(std::count_if(parts.begin(), parts.end(),
                          [](const TextPart& part) { return part.Page == CodePage::ShiftJis; }),
            3);
  EXPECT_TRUE(report_.Finished());
  EXPECT_TRUE(fs::exists(dir_ / "__backup"));
  EXPECT_EQ(face_.SkinNameItems, std::vector<std::string>{"tmpl"});

  // A save that changes the left half rewrites left.bmp alone, once.
  const auto old = fs::file_time_type::clock::now() - 1h;
  fs::last_write_time(skin + "/left.bmp", old);
  fs::last_write_time(skin + "/sub/right.png", old);
  // As the file system keeps it: Windows stores file times more coarsely than the clock gives.
  const auto rightTime = fs::last_write_time(skin + "/sub/right.png");
  WriteTemplate(dir_, 99);
  ASSERT_TRUE(RunSave(logic));
  ASSERT_EQ(JobNotes().size(), 2u);
  EXPECT_TRUE(std::regex_match(JobNotes()[1], RunLine(1, 0, 0))) << JobNotes()[1];
  EXPECT_NE(fs::last_write_time(skin + "/left.bmp"), old);
  EXPECT_EQ(fs::last_write_time(skin + "/sub/right.png"), rightTime);
  EXPECT_EQ(state_.WorkBitmap.ScanLine(0)[0], 99);
  EXPECT_TRUE(IsWatchingTitle(face_.Title, "1\x96\x87\x8F\x91\x8D\x9E")) << face_.Title;
  EXPECT_FALSE(face_.TakeWake(kQuietAfterSave));

  // A template saved half-way is reported in a job of its own (its error's line), and the
  // watch goes on.
  dir_.Write("tmpl.png", "\x89PNG\r\n\x1a\n cut short");
  ASSERT_TRUE(RunSave(logic));
  ASSERT_EQ(JobNotes().size(), 3u);
  EXPECT_TRUE(std::regex_match(JobNotes()[2], std::regex("\\d\\d:\\d\\d:\\d\\d  [^ ].*")))
      << JobNotes()[2];
  EXPECT_FALSE(std::regex_search(JobNotes()[2], std::regex(" ms\\)$"))) << JobNotes()[2];
  EXPECT_TRUE(report_.Finished());
  EXPECT_TRUE(logic.Watching());
  EXPECT_TRUE(face_.Errors.empty());
  // "エラー (レポートを参照)"
  EXPECT_TRUE(IsWatchingTitle(face_.Title,
                              "\x83\x47\x83\x89\x81\x5B (\x83\x8C\x83\x7C\x81\x5B\x83\x67"
                              "\x82\xF0\x8E\x51\x8F\xC6)"))
      << face_.Title;
  WriteTemplate(dir_, 1);
  ASSERT_TRUE(RunSave(logic));
  ASSERT_EQ(JobNotes().size(), 4u);
  EXPECT_TRUE(std::regex_match(JobNotes()[3], RunLine(1, 0, 0))) << JobNotes()[3];

  // Toggled off: saves are no longer seen.
  logic.WatchClicked();
  EXPECT_FALSE(logic.Watching());
  EXPECT_EQ(face_.VantrimCaption, kVantrim);
  EXPECT_EQ(face_.Title, "quorvane");
  WriteTemplate(dir_, 50);
  EXPECT_FALSE(face_.TakeWake(kQuietAfterSave));
  logic.RunWatchPending();
  EXPECT_EQ(JobNotes().size(), 4u);
}

TEST_F(MainWindowWatchTest, ALayoutSaveCutsEverythingWithTheKeyColour) {
  MainWindowLogic& logic = CreateWithInputs();
  face_.PixelFormat = 2;  // 24bit
  logic.SetKeyColour(0xFF00FF);
  logic.WatchClicked();
  ASSERT_TRUE(logic.Watching());

  // A third file, the bottom row of the right half, whose last pixel is transparent.
  dir_.Write("ui.qvl", "left.bmp=0,0,4x4\r\nsub\\right.png=4,0,4x4\r\nedge.bmp=4,3,4x1\r\n");
  ASSERT_TRUE(RunSave(logic));
  ASSERT_EQ(JobNotes().size(), 2u);
  EXPECT_TRUE(std::regex_match(JobNotes()[1], RunLine(1, 2, 0))) << JobNotes()[1];
  TABitmap edge;
  PixelFormat depth = 0;
  ASSERT_TRUE(LoadImageFile(state_, dir_ / "skins/tmpl/edge.bmp", edge, depth));
  EXPECT_EQ(edge.ScanLine(0)[0], 7);
  const uint8_t* hole = edge.ScanLine(0) + 3 * 4;
  EXPECT_EQ(std::vector<uint8_t>(hole, hole + 3), (std::vector<uint8_t>{255, 0, 255}));
}

TEST_F(MainWindowWatchTest, TheButtonsMenuTogglesTheWatchAndPicksTheKeyColour) {
  MainWindowLogic& logic = CreateWithInputs();
  // The menu's items by their built-in texts, and whether each is ticked.
  const std::string watch =
      "\x8A\xC4\x8E\x8B (\x95\xDB\x91\xB6\x82\xCC\x82\xBD\x82\xD1\x82\xC9"
      "temp>>skin)";
  const std::string none = "\x83\x4C\x81\x5B\x90\x46\x82\xC8\x82\xB5";
  const std::string magenta = "\x83\x4C\x81\x5B\x90\x46: \x83\x7D\x83\x5B\x83\x93\x83\x5E";
  const std::string other = "\x83\x4C\x81\x5B\x90\x46: \x82\xBB\x82\xCC\x91\xBC...";
  const auto ticked = [&](const std::string& text) -> std::optional<bool> {
    face_.ContextMenuAnswer.reset();
    logic.ContextMenuRequested(MenuPlace::TemplateToSkinButton);
    for (const ContextMenuItem& item : face_.ContextMenusShown.back()) {
      if (item.Text == text)
        return item.Checked;
    }
    return std::nullopt;
  };
  const auto choose = [&](const std::string& text) {
    ticked(text);
    const std::vector<ContextMenuItem>& items = face_.ContextMenusShown.back();
    const auto item = std::find_if(items.begin(), items.end(),
                                   [&](const ContextMenuItem& i) { return i.Text == text; });
    ASSERT_NE(item, items.end()) << text;
    face_.ContextMenuAnswer = static_cast<int>(item - items.begin());
    logic.Run([&] { logic.ContextMenuRequested(MenuPlace::TemplateToSkinButton); });
  };

  EXPECT_EQ(ticked(watch), false);
  EXPECT_EQ(ticked(none), true);
  EXPECT_EQ(ticked(magenta), false);
  EXPECT_EQ(ticked(other), false);

  choose(magenta);
  EXPECT_EQ(logic.KeyColour(), 0xFF00FFu);
  EXPECT_EQ(ticked(magenta), true);
  EXPECT_EQ(ticked(none), false);
  face_.ColourDialogAnswer = 0x204060;
  choose(other);
  EXPECT_EQ(face_.ColourDialogOpenedOn, 0xFF00FFu);
  EXPECT_EQ(logic.KeyColour(), 0x204060u);
  EXPECT_EQ(ticked(other), true);
  EXPECT_EQ(ticked(magenta), false);
  choose(none);
  EXPECT_EQ(logic.KeyColour(), std::nullopt);

  choose(watch);
  EXPECT_TRUE(logic.Watching());
  EXPECT_EQ(ticked(watch), true);
  choose(watch);
  EXPECT_FALSE(logic.Watching());
  EXPECT_TRUE(face_.Errors.empty());
}

TEST_F(MainWindowWatchTest, ATemplateRenamedAwayIsWaitedForOnItsLineAndCutOnceBack) {
  MainWindowLogic& logic = CreateWithInputs();
  ASSERT_TRUE(logic.Run([&] { logic.WatchClicked(); }));
  fs::rename(dir_ / "tmpl.png", dir_ / "tmpl.png.away");
  ASSERT_TRUE(RunSave(logic));
  ASSERT_EQ(JobNotes().size(), 2u);
  // "HH:MM:SS  見つからないファイルを待機中: tmpl.png"
  EXPECT_TRUE(std::regex_match(
      JobNotes()[1],
      std::regex("\\d\\d:\\d\\d:\\d\\d  \x8C\xA9\x82\xC2\x82\xA9\x82\xE7\x82\xC8\x82\xA2"
                 "\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xF0\x91\xD2\x8B\x40\x92\x86: tmpl\\.png")))
      << JobNotes()[1];
  EXPECT_TRUE(report_.Finished());
  EXPECT_TRUE(logic.Watching());
  EXPECT_TRUE(IsWatchingTitle(face_.Title,
                              "\x8C\xA9\x82\xC2\x82\xA9\x82\xE7"
                              "\x82\xC8\x82\xA2\x83\x74\x83\x40"
                              "\x83\x43\x83\x8B\x82\xF0\x91\xD2"
                              "\x8B\x40\x92\x86: tmpl.png"))
      << face_.Title;

  // Back as it was, nothing to write; the saves after it are cut.
  fs::rename(dir_ / "tmpl.png.away", dir_ / "tmpl.png");
  ASSERT_TRUE(RunSave(logic));
  ASSERT_EQ(JobNotes().size(), 3u);
  EXPECT_TRUE(std::regex_match(JobNotes()[2], RunLine(0, 0, 0))) << JobNotes()[2];
  WriteTemplate(dir_, 99);
  ASSERT_TRUE(RunSave(logic));
  ASSERT_EQ(JobNotes().size(), 4u);
  EXPECT_TRUE(std::regex_match(JobNotes()[3], RunLine(1, 0, 0))) << JobNotes()[3];
  logic.WatchClicked();
}

TEST_F(MainWindowWatchTest, AWatchThatCannotStartStaysOff) {
  MainWindowLogic& logic = CreateWithInputs();
  face_.Format = -1;  // no layout: the file ".qvl" does not exist
  EXPECT_FALSE(logic.Run([&] { logic.WatchClicked(); }));
  EXPECT_EQ(face_.Errors.size(), 1u);
  EXPECT_FALSE(logic.Watching());
  EXPECT_EQ(face_.VantrimCaption, "");
}

TEST_F(MainWindowWatchTest, ClosingTheWindowEndsTheWatchAndDoesNotStoreIt) {
  MainWindowLogic& logic = CreateWithInputs();
  logic.WatchClicked();
  ASSERT_TRUE(logic.Watching());
  ASSERT_TRUE(logic.Close());
  EXPECT_FALSE(logic.Watching());
  EXPECT_EQ(face_.VantrimCaption, kVantrim);
  EXPECT_EQ(face_.Title, "quorvane");
  WriteTemplate(dir_, 50);
  EXPECT_FALSE(face_.TakeWake(kQuietAfterSave));
  // Nothing of the watch is kept: the next start begins without it.
  for (const std::string& line : NameValueList::SplitLines(dir_.Read("quorvane.ini")))
    EXPECT_FALSE(SameText(line.substr(0, 5), "watch")) << line;
}

}  // namespace

namespace {

class MainWindowWatchFocusTest : public MainWindowWatchTest {};

TEST_F(MainWindowWatchFocusTest, TheWatchShowsItsRunsWithoutBringingTheReportForward) {
  MainWindowLogic& logic = CreateWithInputs();
  RecordingReportWindowFace reportFace;
  ReportWindowLogic reportWindow(state_.CaptionList, reportFace);
  logic.AttachReport(reportWindow);

  ASSERT_TRUE(logic.Run([&] { logic.WatchClicked(); }));
  WriteTemplate(dir_, 42);
  ASSERT_TRUE(RunSave(logic));
  EXPECT_TRUE(reportFace.Visible);
  EXPECT_EQ(reportFace.Activations, 0);
  EXPECT_FALSE(reportFace.OkButtonFocused);
  EXPECT_EQ(reportFace.Message, "Complete!");
  // The run shows in the main window's title instead, and no other window was asked for.
  EXPECT_TRUE(IsWatchingTitle(face_.Title, "1\x96\x87\x8F\x91\x8D\x9E")) << face_.Title;
  EXPECT_TRUE(face_.HelpPagesShown.empty());
  EXPECT_EQ(face_.HelpWindowToggles, 0);
  EXPECT_TRUE(face_.ContextMenusShown.empty());

  // Once the watch is off, a run the user starts comes to the front as before.
  ASSERT_TRUE(logic.Run([&] { logic.WatchClicked(); }));
  ASSERT_TRUE(logic.Run([&] { logic.Btn_VantrimClick(); }));
  EXPECT_EQ(reportFace.Activations, 1);
  EXPECT_TRUE(reportFace.OkButtonFocused);
}

}  // namespace

namespace {

WatchRunResult Counted(size_t written, size_t failed) {
  WatchRunResult run;
  run.Written = written;
  run.Unchanged = 5;
  run.Failed = failed;
  return run;
}

WatchRunResult WaitingFor(std::string file) {
  WatchRunResult run;
  run.Missing = std::move(file);
  return run;
}

TEST(MainWindowTitleTest, TheTitleNamesTheWatchAndWhatItsLastRunDid) {
  NameValueList japanese;
  japanese.SetText(DefaultCaptions);
  NameValueList english;
  english.SetText(EnglishCaptions);
  using LastRun = WindowWatch::LastRun;
  struct Case {
    const NameValueList* captions;
    bool watching;
    std::optional<LastRun> last;
    std::string title;
  };
  const Case cases[] = {
      {&japanese, false, std::nullopt, "quorvane"},
      // A watch that has stopped shows nothing of its last run.
      {&japanese, false, LastRun{"10:00:00", Counted(3, 0)}, "quorvane"},
      {&japanese, true, std::nullopt, "quorvane - \x8A\xC4\x8E\x8B\x92\x86"},
      // "3枚書込": the unchanged files are left out.
      {&japanese, true, LastRun{"12:34:56", Counted(3, 0)},
       "quorvane - \x8A\xC4\x8E\x8B\x92\x86 (12:34:56 3\x96\x87\x8F\x91\x8D\x9E)"},
      // Failures are counted where there are some: "0枚書込, 2枚失敗".
      {&japanese, true, LastRun{"12:34:56", Counted(0, 2)},
       "quorvane - \x8A\xC4\x8E\x8B\x92\x86 (12:34:56 0\x96\x87\x8F\x91\x8D\x9E, "
       "2\x96\x87\x8E\xB8\x94\x73)"},
      {&english, true, LastRun{"12:34:56", Counted(3, 1)},
       "quorvane - watching (12:34:56 3 written, 1 failed)"},
      // The file waited for by its name alone.
      {&english, true, LastRun{"08:00:01", WaitingFor("C:\\work\\tmpl.png")},
       "quorvane - watching (08:00:01 waiting for the missing file tmpl.png)"},
      {&english, true, LastRun{"08:00:02", std::nullopt},
       "quorvane - watching (08:00:02 error (see the report))"},
  };
  for (const Case& c : cases) {
    const PartedText title = MainWindowTitle(*c.captions, c.watching, c.last);
    EXPECT_EQ(Joined(title), c.title);
  }
  // The file's name keeps the system's code page apart from the captions.
  const PartedText waiting =
      MainWindowTitle(english, true, LastRun{"08:00:01", WaitingFor("tmpl.png")});
  EXPECT_TRUE(std::any_of(waiting.begin(), waiting.end(), [](const TextPart& part) {
    return part.Page == CodePage::System && part.Bytes.find("tmpl.png") != std::string::npos;
  }));
}

}  // namespace
