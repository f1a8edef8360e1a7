// quorvane-cli run as a separate program: arguments, exit status, what it prints, what it writes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "engine/fs/RunLock.h"
#include "engine/image/ImageCodecs.h"
#include "imaging/ABitmap.h"
#include "imaging/BmpFile.h"
#include "imaging/PngFile.h"
#include "tests/cli/ProgramRun.h"
#include "tests/support/GrfBuilder.h"
#include "tests/support/PngChunks.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// The three path macros have no definition here: each must expand to a string literal before this
// line, or the file does not compile. The paths come from the build, not from the current folder,
// because the program runs with a temporary folder as its current folder.
const std::string kCli = QUORVANE_CLI_PATH;
// Holds sample-template.png and sample.qvl, which SetUp copies for each test. One test also lists
// this folder directly and expects the layout title "Sample window set", so renaming either file
// or changing the title breaks tests here.
const std::string kProgramDir = QUORVANE_PROGRAM_DIR;
const std::string kTestData = QUORVANE_TESTDATA_DIR;

// The lock test holds a skin folder from the test process itself, so the program's refusal must
// carry this number as the holder's. The cast gives both platforms one type for std::to_string.
long CurrentProcessId() {
#ifdef _WIN32
  return static_cast<long>(::GetCurrentProcessId());
#else
  return static_cast<long>(::getpid());
#endif
}

// The closing line of a run with the built-in captions, in UTF-8: "N枚書込, M枚変更なし, F枚失敗".
std::string ClosingLine(int written, int unchanged, int failed) {
  // The captions are spelled as bytes, so the expected text does not depend on the encoding the
  // compiler assumes for this source. The counts are plain decimals without padding:
  // ClosingLine(1, 0, 2) begins with "1" and has "2" before the last caption.
  return std::to_string(written) + "\xE6\x9E\x9A\xE6\x9B\xB8\xE8\xBE\xBC, " +
         std::to_string(unchanged) +
         "\xE6\x9E\x9A\xE5\xA4\x89\xE6\x9B\xB4\xE3\x81\xAA\xE3\x81\x97, " + std::to_string(failed) +
         "\xE6\x9E\x9A\xE5\xA4\xB1\xE6\x95\x97";
}

// The built-in caption before the place of the backup a run made, in UTF-8:
// "バックアップの作成先:".
const std::string kBackupMade =
    "\xE3\x83\x90\xE3\x83\x83\xE3\x82\xAF\xE3\x82\xA2\xE3\x83\x83\xE3\x83\x97\xE3\x81\xAE"
    "\xE4\xBD\x9C\xE6\x88\x90\xE5\x85\x88:";

// The sample template and a layout in a fresh folder, which serves as the app folder too.
class CliTest : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test and calls this before the body, so dir_ exists
  // already and no test sees another's files. The template is renamed to template.png on the way,
  // and the tests use that name. A missing source makes copy_file throw, which fails the test
  // before its body runs.
  void SetUp() override {
    fs::copy_file(fs::path(kProgramDir) / "sample-template.png", dir_.Path() / "template.png");
    fs::copy_file(fs::path(kProgramDir) / "sample.qvl", dir_.Path() / "sample.qvl");
  }
  // Path("") serves as the app folder in most runs. It has to end in a separator: the test for
  // mistyped names appends "sampel.qvl" straight to it and expects that exact path in the message.
  std::string Path(std::string_view relative) const { return dir_ / relative; }
  // The temporary folder is passed as the folder to run in, so relative names such as
  // "template.png" or "skin" in the arguments mean files of this test. The tests mix such names
  // with absolute ones from Path.
  CliResult Run(std::vector<std::string> args) const { return RunProgram(kCli, args, dir_.Path()); }

  TempDir dir_;
};

// The version is compared as a whole line, so this literal has to change together with the
// program's version.
TEST_F(CliTest, VersionAndHelpExitWithZero) {
  const CliResult version = Run({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "quorvane-cli 0.15.0\n");

  // temp2skin stands here without its three arguments, yet the status is 0: --help is answered
  // before the arguments are counted.
  const CliResult help = Run({"temp2skin", "--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("quorvane-cli skin2temp TEMPLATE SKIN_FOLDER FORMAT"), std::string::npos);
  EXPECT_NE(help.out.find("Exit status"), std::string::npos);
}

// Neither t.png nor a skin folder exists in these runs, so each expected message also shows that
// the command line is judged before files are looked at. If a file check came first, the message
// would be about a missing file.
TEST_F(CliTest, WrongArgumentsExitWithTwoAndSayWhatIsWrong) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // Messages are matched as parts of stderr, so an entry may give just the telling piece. The
  // count in "but got 4" leaves out the command itself: t.png, skin, sample and extra. Options are
  // tried in both spellings, "--png smallest" and "--png=fastest", and an empty value after "="
  // counts as no value.
  const std::vector<Case> cases = {
      {{}, "no command given"},
      {{"convert"}, "unknown command \"convert\""},
      {{"temp2skin", "t.png", "skin"}, "needs TEMPLATE, SKIN_FOLDER and FORMAT"},
      {{"skin2temp", "t.png", "skin", "sample", "extra"}, "but got 4"},
      {{"temp2skin", "", "skin", "sample"}, "TEMPLATE is empty"},
      {{"temp2skin", "t.png", "skin", "sample", "--pixel-format", "12bit"},
       "unknown pixel format \"12bit\""},
      {{"temp2skin", "t.png", "skin", "sample", "--pixel-format"}, "--pixel-format needs a value"},
      {{"temp2skin", "t.png", "skin", "sample", "--app-folder="}, "--app-folder needs a value"},
      {{"temp2skin", "t.png", "skin", "sample", "--quiet"}, "unknown option --quiet"},
      {{"formats", "extra"}, "formats takes no arguments"},
      {{"formats", "--pixel-format", "auto"}, "for temp2skin and skin2temp only"},
      {{"skin2temp", "t.png", "skin", "sample", "--key-colour", "pink"},
       "unknown key colour \"pink\""},
      {{"formats", "--key-colour=magenta"},
       "--key-colour is for temp2skin, skin2temp, check and diff only"},
      {{"check", "layout.qvl", "--key-colour", "pink"}, "unknown key colour \"pink\""},
      {{"diff", "a", "b", "--image", "d.png"},
       "--image needs --layout: the picture is of the layout's template"},
      {{"diff", "a", "b", "--layout", "l.qvl", "--image", "d.bmp"},
       "the picture is written as PNG: --image must end in .png"},
      {{"diff", "a"}, "diff needs SKIN_A and SKIN_B, but got 1 argument(s)"},
      {{"temp2skin", "t.png", "skin", "sample", "--png", "smallest"},
       "unknown PNG setting \"smallest\" (fast or best)"},
      {{"watch", "t.png", "skin", "sample", "--png=fastest"}, "unknown PNG setting \"fastest\""},
      {{"skin2temp", "t.png", "skin", "sample", "--png="}, "--png needs a value"},
      {{"formats", "--png", "best"}, "--png is for temp2skin and skin2temp only"},
      {{"temp2skin", "t.png", "skin", "sample", "--matte", "#FFFFFF"},
       "--matte needs a key colour (--key-colour magenta or #RRGGBB)"},
      {{"watch", "t.png", "skin", "sample", "--key-colour", "none", "--matte=#000000"},
       "--matte needs a key colour"},
      {{"temp2skin", "t.png", "skin", "sample", "--key-colour", "magenta", "--matte", "white"},
       "unknown matte colour \"white\" (#RRGGBB)"},
      {{"skin2temp", "t.png", "skin", "sample", "--key-colour", "magenta", "--matte", "#FFFFFF"},
       "--matte is for temp2skin only"},
  };
  for (const Case& c : cases) {
    const CliResult result = Run(c.args);
    EXPECT_EQ(result.status, 2) << c.message;
    // Nothing may reach stdout on a usage error, so a caller that reads the output does not
    // mistake the message for a result.
    EXPECT_EQ(result.out, "") << c.message;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("--help"), std::string::npos) << c.message;
  }
}

TEST_F(CliTest, FormatsListsEachLayoutWithItsTitle) {
  // The first run reads the shipped folder and looks for one line, so further layouts may be added
  // there. The second run lists the test's own folder and compares the whole list.
  const CliResult shipped = Run({"formats", "--app-folder", kProgramDir});
  EXPECT_EQ(shipped.status, 0);
  EXPECT_NE(shipped.out.find("sample\tSample window set\n"), std::string::npos) << shipped.out;

  // This layout has no $TITLE line, so its file name takes the title's place and the expected line
  // is "b", a tab, "b.qvl".
  dir_.Write("b.qvl", "a.bmp=0,0,1x1\n");
  // A Shift_JIS title (Japanese for "window") comes out as UTF-8.
  dir_.Write("A.QVL", "$TITLE=\x83\x45\x83\x42\x83\x93\x83\x68\x83\x45\n");
  // Not a layout: since the whole list is compared below, a line for this file would fail the
  // test.
  dir_.Write("notes.txt", "");
  const CliResult own = Run({"formats", "--app-folder=" + dir_.Path().string()});
  EXPECT_EQ(own.status, 0);
  // The name loses its ending even when that is written .QVL, but keeps its own letter case, so
  // A.QVL is listed as "A". The "sample" line comes from the layout that SetUp put into the
  // folder.
  EXPECT_EQ(own.OutLines(), (std::vector<std::string>{
                                "A\t\xE3\x82\xA6\xE3\x82\xA3\xE3\x83\xB3\xE3\x83\x89\xE3\x82\xA6",
                                "b\tb.qvl", "sample\tSample window set"}));
}

TEST_F(CliTest, FormatsListsWhatTheWindowsFormatBoxLists) {
  // A file named ".qvl" is a layout with the empty name; "_" sorts after the letters.
  for (const char* name : {".qvl", "_.qvl", "b.QVL"})
    dir_.Write(name, "");
  const CliResult result = Run({"formats", "--app-folder=" + dir_.Path().string()});
  EXPECT_EQ(result.status, 0);
  // The order tells how names are compared: by byte value "_" (0x5F) would come before "b" (0x62),
  // but here it must come last, as it does when letters are compared as capitals. The empty name
  // comes first and leaves its line starting with the tab.
  EXPECT_EQ(result.OutLines(), (std::vector<std::string>{"\t.qvl", "b\tb.qvl",
                                                         "sample\tSample window set", "_\t_.qvl"}));
}

// A round trip: the skin cut by the first run is the input of the second, so the order of the two
// matters. The first run gives the format by name and the second by path, which covers both ways
// to find the layout.
TEST_F(CliTest, TempToSkinWithoutFailuresPrintsTheCaptionAndCompletion) {
  // The skin folder does not exist yet and is made by the run. It is given as an absolute path
  // with a trailing slash, yet the caption line must show plain "skin".
  const CliResult result =
      Run({"temp2skin", "template.png", Path("skin/"), "sample", "--app-folder", Path("")});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.OutLines(),
            (std::vector<std::string>{"template.png >> skin", ClosingLine(14, 0, 0), "Complete!"}));
  EXPECT_EQ(result.err, "");
  EXPECT_TRUE(fs::is_regular_file(Path("skin/basic_interface/itemwin/itemwin_mid.bmp")));
  EXPECT_TRUE(fs::is_regular_file(Path("skin/item/potion.png")));

  const CliResult back =
      Run({"skin2temp", "back.png", Path("skin"), Path("sample.qvl"), "--app-folder", Path("")});
  EXPECT_EQ(back.status, 0) << back.err;
  // skin2temp counts the template as its one written file, however many skin files went into it;
  // the 14 above are the files that temp2skin cuts from the sample layout.
  EXPECT_EQ(back.OutLines(),
            (std::vector<std::string>{"skin >> back.png", ClosingLine(1, 0, 0), "Complete!"}));
  EXPECT_TRUE(fs::is_regular_file(Path("back.png")));
}

TEST_F(CliTest, PngBestWritesTheSamePixelsInSmallerFilesAndTheSameBmpFiles) {
  // Each setting doubles as the name of its skin folder and of its template file, which keeps the
  // two results apart for the comparison below. "BEST" in capitals also checks that the value is
  // read without regard to letter case.
  for (const std::string setting : {"fast", "BEST"}) {
    const CliResult skin = Run({"temp2skin", "template.png", Path(setting), "sample", "--png",
                                setting, "--app-folder", Path("")});
    EXPECT_EQ(skin.status, 0) << skin.err;
    // The first command passes the setting as a separate argument and this one with "=", so both
    // spellings are checked for their effect, not just for being accepted.
    const CliResult back = Run({"skin2temp", Path(setting + ".png"), Path(setting), "sample",
                                "--png=" + setting, "--app-folder", Path("")});
    EXPECT_EQ(back.status, 0) << back.err;
  }
  // Sizes are summed over all the PNG files, and the sums may be equal. A strict gain is asked of
  // the assembled template alone, further down.
  size_t pngFiles = 0, fastBytes = 0, bestBytes = 0;
  for (const auto& entry : fs::recursive_directory_iterator(Path("fast"))) {
    if (!entry.is_regular_file())
      continue;
    const std::string fast = Slurp(entry.path());
    // Walks the "fast" folder and reads the file of the same relative path in the "BEST" folder,
    // so a file that exists just under "BEST" would go unnoticed here.
    const std::string best = Slurp(Path("BEST") / fs::relative(entry.path(), Path("fast")));
    if (entry.path().extension() == ".png") {
      ++pngFiles;
      fastBytes += fast.size();
      bestBytes += best.size();
      // Compared as decoded bitmaps, since the compressed bytes are expected to differ between the
      // settings. The other files must match byte for byte, because the setting concerns PNG
      // alone.
      EXPECT_EQ(ReadPng(best), ReadPng(fast)) << entry.path();
    } else {
      EXPECT_EQ(best, fast) << entry.path();
    }
  }
  // Keeps the test from passing on nothing: with no PNG file in the skin both sums would be 0, and
  // the size comparison after this would hold.
  EXPECT_GT(pngFiles, 0u);
  EXPECT_LE(bestBytes, fastBytes);
  const std::string fastTemplate = Slurp(Path("fast.png"));
  const std::string bestTemplate = Slurp(Path("BEST.png"));
  EXPECT_EQ(ReadPng(bestTemplate), ReadPng(fastTemplate));
  EXPECT_LT(bestTemplate.size(), fastTemplate.size());
}

TEST_F(CliTest, FailureLinesAndTheSummaryGiveExitStatusOne) {
  // One entry of each outcome: a good one, one whose size is written with a capital X, and one
  // that climbs out of the skin folder. The failures must not keep the good file from being
  // written.
  dir_.Write("layout.qvl",
             "good.bmp=0,0,4x4\n"
             "bad.bmp=0,0,4X4\n"
             "..\\outside.bmp=0,0,4x4\n");
  // "24BIT" is accepted in capitals, and its effect is read back from the finished file at the end
  // of the test.
  const CliResult result = Run({"temp2skin", "template.png", "skin", "layout.qvl", "--pixel-format",
                                "24BIT", "--app-folder", Path("")});
  EXPECT_EQ(result.status, 1) << result.err;
  // The run goes on to "Complete!" although two of three entries failed, and just the exit status
  // and the failure lines show it. Where a literal is split before "3)", the split is needed: a
  // hex escape takes in all hex digits that follow, so "\x88" and "3" written together would
  // become one number.
  EXPECT_EQ(
      result.OutLines(),
      (std::vector<std::string>{
          "template.png >> skin",
          "bad.bmp...\xE4\xB8\x8D\xE6\xAD\xA3\xE3\x81\xAA\xE7\xAF\x84\xE5\x9B\xB2\xE6\x8C\x87"
          "\xE5\xAE\x9A",  // 不正な範囲指定
          "..\\outside.bmp...\xE6\x9B\xB8\xE8\xBE\xBC\xE7\xA6\x81\xE6\xAD\xA2\xE3\x81\x8B"
          "\xE4\xB8\x8D\xE6\xAD\xA3\xE3\x81\xAA\xE3\x83\x91\xE3\x82\xB9",  // 書込禁止か不正なパス
          "2\xE6\x9E\x9A\xE5\xA4\xB1\xE6\x95\x97(\xE5\x90\x88\xE8\xA8\x88"
          "3)",  // 2枚失敗(合計3)
          ClosingLine(1, 0, 2),
          "Complete!",
      }));
  EXPECT_TRUE(fs::is_regular_file(Path("skin/good.bmp")));
  // "..\outside.bmp" relative to the skin folder would land here, beside the skin folder, so this
  // is the place to look for a file that got out.
  EXPECT_FALSE(fs::exists(Path("outside.bmp")));
  // 24-bit BMP: the bit count field of the info header.
  EXPECT_EQ(dir_.Read("skin/good.bmp")[28], 24);
}

TEST_F(CliTest, AKeyColourNotesTheOpaquePixelsMovedOffIt) {
  dir_.Write("layout.qvl", "key.bmp=0,0,4x4\n");
  TABitmap magenta(4, 4);
  // The colour is given without anything in its top byte, which means opaque here, because a
  // TABitmap keeps transparency as 255 minus alpha. All 4 x 4 = 16 pixels therefore match the key
  // colour and have to be moved off it, which is the 16 in the expected note.
  magenta.FillRect({0, 0, 4, 4}, 0xFF00FF);
  dir_.Write("magenta.png", WritePng(magenta));
  // The key colour's hex digits are written in mixed case on purpose: "#FF00ff" must mean the same
  // colour as "#FF00FF".
  const CliResult result = Run({"temp2skin", "magenta.png", "skin", "layout.qvl", "--key-colour",
                                "#FF00ff", "--app-folder", Path("")});
  EXPECT_EQ(result.status, 0) << result.err;
  // The note about moved pixels is no failure: it stands among the output lines while the file
  // counts as written and the status stays 0. The literal is broken before the "1" so that the hex
  // escape in front of it does not swallow the digit.
  EXPECT_EQ(
      result.OutLines(),
      (std::vector<std::string>{
          "magenta.png >> skin",
          "key.bmp...16\xE7\x94\xBB\xE7\xB4\xA0\xE3\x82\x92\xE3\x82\xAD\xE3\x83\xBC"
          "\xE8\x89\xB2\xE3\x81\x8B\xE3\x82\x89"
          "1\xE6\xAE\xB5\xE3\x81\x9A\xE3\x82\x89"
          "\xE3\x81\x97\xE3\x81\xBE\xE3\x81\x97\xE3\x81\x9F",  // 画素をキー色から1段ずらしました
          ClosingLine(1, 0, 0), "Complete!"}));
}

// --matte blends the kept soft pixels of keyed BMP files only; without it the file is as before.
TEST_F(CliTest, TheMatteBlendsKeptSoftPixelsOfKeyedBmpFilesOnly) {
  // The same two pixels are cut once as BMP and once as PNG, so one run shows both what the
  // options do to the one kind and that they leave the other alone.
  dir_.Write("layout.qvl", "soft.bmp=0,0,2x1\nsoft.png=0,0,2x1\n");
  TABitmap soft(2, 1);
  soft.FillRect({0, 0, 2, 1}, 0x000000);
  // The fourth byte of a pixel holds 255 minus alpha: 64 stands for alpha 191 and 200 for alpha
  // 55. One pixel lies on each side of the limit at which the key colour replaces a pixel.
  soft.ScanLine(0)[3] = 64;   // alpha 191: kept, blended
  soft.ScanLine(0)[7] = 200;  // alpha 55: keyed out
  dir_.Write("soft.png", WritePng(soft));
  // Each call cuts into the same skin folder and overwrites the files of the call before, so the
  // contents are read and returned at once instead of being compared on disk later.
  const auto cut = [&](const std::vector<std::string>& options) {
    std::vector<std::string> args = {"temp2skin",  "soft.png",     "skin",
                                     "layout.qvl", "--app-folder", Path("")};
    args.insert(args.end(), options.begin(), options.end());
    EXPECT_EQ(Run(args).status, 0);
    return std::pair{dir_.Read("skin/soft.bmp"), ReadPng(dir_.Read("skin/soft.png"))};
  };
  const auto [plainBmp, plainPng] = cut({"--key-colour", "magenta"});
  const auto [matteBmp, mattePng] = cut({"--key-colour", "magenta", "--matte", "#ffFFff"});
  // The run without any key colour gives the reference for the PNG file: a key colour, too, must
  // leave it unchanged.
  const auto noKeyPng = cut({}).second;

  const TABitmap plain = ReadBmp(plainBmp);
  const TABitmap matte = ReadBmp(matteBmp);
  // A scan line stores blue, green, red and the transparency byte for each pixel; the lambda turns
  // them round so that the expected triples read as red, green, blue.
  const auto rgb = [](const TABitmap& b, int x) {
    const uint8_t* p = b.ScanLine(0) + 4 * x;
    return std::vector<int>{p[2], p[1], p[0]};
  };
  // The kept pixel is black with alpha 191. Without a matte its colour stays 0; on white it gets 0
  // x 191/255 + 255 x 64/255 = 64 in each channel.
  EXPECT_EQ(rgb(plain, 0), (std::vector<int>{0, 0, 0}));     // kept as it is
  EXPECT_EQ(rgb(matte, 0), (std::vector<int>{64, 64, 64}));  // 255 x 64 / 255
  // The nearly transparent pixel becomes the key colour with or without a matte: blending applies
  // to kept pixels, not to those keyed out.
  EXPECT_EQ(rgb(plain, 1), (std::vector<int>{255, 0, 255}));
  EXPECT_EQ(rgb(matte, 1), (std::vector<int>{255, 0, 255}));
  EXPECT_EQ(mattePng, plainPng);  // PNG files keep their alpha
  EXPECT_EQ(noKeyPng, plainPng);
}

TEST_F(CliTest, CaptionsComeFromTheCaptionFileInTheCurrentFolder) {
  dir_.Write("quorvane_cap.ini", "Report.Complete=All done\n");
  dir_.Write("layout.qvl", "a.bmp=0,0,2x2\n");
  // The layout is given with its ending, so it is taken as a path in the current folder, and the
  // run needs no --app-folder to find it.
  const CliResult result = Run({"temp2skin", "template.png", "skin", "layout.qvl"});
  EXPECT_EQ(result.status, 0) << result.err;
  // The closing line's captions are not in the file: they keep their built-in texts.
  EXPECT_EQ(result.OutLines(),
            (std::vector<std::string>{"template.png >> skin", ClosingLine(1, 0, 0), "All done"}));
}

// --captions chooses the built-in table or a file of its own; a caption file in the current
// folder wins over either table.
TEST_F(CliTest, CaptionsChooseTheReportsLanguage) {
  dir_.Write("layout.qvl", "a.bmp=0,0,2x2\n");
  dir_.Write("mine.ini", "Report.Complete=Mine\n");
  // The closing field lists the lines after the "template.png >> skin" line. currentFolderFile
  // tells whether quorvane_cap.ini lies in the current folder for that run.
  struct Case {
    std::vector<std::string> captions;
    bool currentFolderFile;
    std::vector<std::string> closing;
  };
  // The fourth case shows where captions come from when a file lacks them: with "en" and a caption
  // file present, the closing line is the Japanese built-in one, not the English. The last case
  // shows the rank of two files: the one named by --captions gives "Mine", and the "All done" of
  // the current folder's file is not used.
  const std::vector<Case> cases = {
      {{}, false, {ClosingLine(1, 0, 0), "Complete!"}},
      {{"--captions", "ja"}, false, {ClosingLine(1, 0, 0), "Complete!"}},
      {{"--captions", "EN"}, false, {"1 file written, 0 unchanged, 0 failed", "Complete!"}},
      {{"--captions", "en"}, true, {ClosingLine(1, 0, 0), "All done"}},
      {{"--captions", "mine.ini"}, true, {ClosingLine(1, 0, 0), "Mine"}},
  };
  for (const Case& c : cases) {
    // Clears what the case before left, so each case starts without the file unless it asks for
    // it. fs::remove just returns false when there is nothing to remove.
    fs::remove(Path("quorvane_cap.ini"));
    if (c.currentFolderFile)
      dir_.Write("quorvane_cap.ini", "Report.Complete=All done\n");
    // With an old skin in place the run would make a backup and print a further line for it, and
    // the expected list would no longer match.
    fs::remove_all(Path("skin"));
    std::vector<std::string> args = {"temp2skin", "template.png", "skin", "layout.qvl"};
    args.insert(args.end(), c.captions.begin(), c.captions.end());
    const CliResult result = Run(args);
    EXPECT_EQ(result.status, 0) << result.err;
    std::vector<std::string> expected = {"template.png >> skin"};
    expected.insert(expected.end(), c.closing.begin(), c.closing.end());
    // A case without a --captions option has no last element, so the failure text must not call
    // back() on its empty vector.
    EXPECT_EQ(result.OutLines(), expected) << (c.captions.empty() ? "" : c.captions.back());
  }

  const CliResult missing =
      Run({"temp2skin", "template.png", "skin", "layout.qvl", "--captions", "gone.ini"});
  // A caption file that was asked for by name and is not there stops the run with 2; it does not
  // fall back to the built-in table.
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("\"gone.ini\""), std::string::npos) << missing.err;
}

TEST_F(CliTest, RunsThatCannotStartOrEndEarlyExitWithTwo) {
  dir_.Write("layout.qvl", "a.bmp=0,0,2x2\n");
  // The first entry is good and the second has one offset number where two are needed. The run
  // must stop with 2 for it, unlike a bad rectangle, which fails alone and gives 1.
  dir_.Write("offset.qvl", "a.bmp=0,0,2x2\nb.bmp,1=0,0,2x2\n");
  dir_.Write("text.png", "this is no image");
  // The skin folder exists so that the one fault of each case is what stops the run.
  fs::create_directory(Path("skin"));
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // A bare "missing" is looked up as missing.qvl in the app folder, while "missing.qvl" is taken
  // as a path; both messages must name the file. For "no/such/skin" the fault is the missing
  // parent: a missing last folder alone is created by temp2skin, as other tests here show.
  const std::vector<Case> cases = {
      {{"temp2skin", "template.png", "skin", "missing"}, "missing.qvl"},
      {{"temp2skin", "template.png", "skin", "missing.qvl"}, "missing.qvl"},
      {{"temp2skin", "missing.png", "skin", "layout.qvl"}, "missing.png\" does not exist"},
      {{"temp2skin", "template.png", "no/such/skin", "layout.qvl"}, "does not exist"},
      {{"skin2temp", "out.png", "no-skin", "layout.qvl"}, "no-skin\" does not exist"},
      {{"temp2skin", "text.png", "skin", "layout.qvl"}, "text.png"},
      {{"temp2skin", "template.png", "skin", "offset.qvl"}, "b.bmp,1"},
      {{"formats", "--app-folder", "no-such-folder"}, "no-such-folder\" does not exist"},
  };
  // Copies the case because the app folder is appended to its arguments. The formats case brings
  // its own --app-folder, the very thing it tests, and is left as it is.
  for (Case c : cases) {
    if (c.args.front() != "formats")
      c.args.insert(c.args.end(), {"--app-folder", Path("")});
    const CliResult result = Run(c.args);
    EXPECT_EQ(result.status, 2) << c.message << "\n" << result.out;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
  }
  // skin2temp must not leave a template behind when its skin folder is missing, and temp2skin must
  // not create part of a folder path that it then refuses.
  EXPECT_FALSE(fs::exists(Path("out.png")));
  EXPECT_FALSE(fs::exists(Path("no")));
}

// A FORMAT argument that is a path is used as it is, whatever its ending; only a bare name is
// looked up in the program folder, and a missing one is answered with the nearest names.
TEST_F(CliTest, ALayoutPathIsUsedAsItIsAndAMistypedNameGetsTheNearest) {
  fs::create_directories(Path("layouts"));
  // The file has no ending at all, so the separator in "layouts/mine" is what marks the argument
  // as a path. The loop below gives it once absolute and once relative to the current folder.
  dir_.Write("layouts/mine", "a.bmp=0,0,2x2\n");
  dir_.Write("basic.qvl", "a.bmp=0,0,2x2\n");
  const std::string appFolder = Path("");
  for (const std::string& layout : {Path("layouts/mine"), std::string("layouts/mine")}) {
    const CliResult result =
        Run({"temp2skin", "template.png", "skin", layout, "--app-folder", appFolder});
    EXPECT_EQ(result.status, 0) << layout << ": " << result.err;
    EXPECT_TRUE(fs::exists(Path("skin/a.bmp"))) << layout;
  }
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // Two layouts exist in the app folder, basic and sample, and the first case expects just the
  // nearer one to be offered. "BASIK" differs from "basic" in one letter once case is ignored, and
  // the offer gives the name as the file has it. The last two cases give a folder where a template
  // file is needed.
  const std::vector<Case> cases = {
      {{"temp2skin", "template.png", "skin", "sampel"},
       "there is no layout \"sampel\" (" + appFolder +
           "sampel.qvl); the nearest: sample; "
           "'quorvane-cli formats' lists every layout"},
      {{"check", "BASIK"}, "the nearest: basic;"},
      {{"temp2skin", "layouts", "skin", "basic"}, "the template \"layouts\" is a folder"},
      {{"check", "basic", "--template", "layouts"}, "the template \"layouts\" is a folder"},
  };
  for (Case c : cases) {
    c.args.insert(c.args.end(), {"--app-folder", appFolder});
    const CliResult result = Run(c.args);
    EXPECT_EQ(result.status, 2) << c.message;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
  }
}

#ifndef _WIN32

// Sets an environment variable for the programs the test starts, and restores it after.
class ScopedEnvironment {
 public:
  // The old value is copied into old_ before setenv runs, since the pointer from getenv may stop
  // being valid once the variable changes. Just the pointer to the name is kept, so the name must
  // outlive the object; the uses here pass string literals.
  ScopedEnvironment(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name))
      old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  // A variable that did not exist is removed again instead of being set to an empty text. Two
  // objects for the same name may be nested, because they are destroyed in reverse order: the
  // inner one puts back the outer one's value, then the outer one the original.
  ~ScopedEnvironment() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }
  // A copy would restore the variable a second time, possibly after another object has set it, so
  // copying is ruled out.
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  const char* name_;
  // Without a value when the variable was not set before, which is different from having been set
  // to an empty text.
  std::optional<std::string> old_;
};

// The backups go beside the program while its folder is writable, without a word; else to the
// user's folder, which the report names. /proc takes no new file even from root.
TEST_F(CliTest, BackupsGoToTheUsersFolderWhenTheProgramFolderIsNotWritable) {
  // The folder named here does not exist yet. The first part of the test checks that it still does
  // not after a run whose backups went beside the program.
  const ScopedEnvironment config("XDG_CONFIG_HOME", Path("config"));
  // Fills the skin folder for the first time. The runs that follow then have something to back up.
  ASSERT_EQ(Run({"temp2skin", "template.png", "skin", "sample", "--app-folder", Path("")}).status,
            0);
  const std::string firstSkin = Slurp(Path("skin/item/potion.png"));

  // The second run over an unchanged skin still counts 14 files as written and none as unchanged.
  // It has a line for the backup, but no second path after it.
  const CliResult beside =
      Run({"temp2skin", "template.png", "skin", "sample", "--app-folder", Path("")});
  EXPECT_EQ(beside.status, 0) << beside.err;
  // The skin is as the first run left it: the backup is made, but no new generation.
  EXPECT_EQ(beside.OutLines(),
            (std::vector<std::string>{"template.png >> skin", ClosingLine(14, 0, 0),
                                      kBackupMade + " " + Path("__backup"), "Complete!"}));
  EXPECT_EQ(Slurp(Path("__backup/item/potion.png")), firstSkin);
  EXPECT_FALSE(fs::exists(Path("config")));

#ifdef __linux__
  // The Japanese caption, as UTF-8.
  const std::string backupIn =
      "\xE3\x83\x90\xE3\x83\x83\xE3\x82\xAF\xE3\x82\xA2\xE3\x83\x83\xE3\x83\x97\xE3\x81\xAE"
      "\xE4\xBF\x9D\xE5\xAD\x98\xE5\x85\x88:";
  // The layout is given by path because /proc is now the app folder: a bare "sample" would be
  // looked up there and not found.
  const CliResult cut =
      Run({"temp2skin", "template.png", "skin", Path("sample.qvl"), "--app-folder", "/proc"});
  EXPECT_EQ(cut.status, 0) << cut.err;
  // The closing backup line names the backup and the new generation made beside it.
  const auto expectMadeIn = [this, &backupIn](const CliResult& result, const std::string& source,
                                              const std::string& destination, int written,
                                              const std::string& backup) {
    const std::vector<std::string> lines = result.OutLines();
    // The lines are indexed below, so a wrong count must end the check here. An ASSERT inside a
    // lambda returns from the lambda alone; the test itself goes on.
    ASSERT_EQ(lines.size(), 5u) << result.out;
    EXPECT_EQ(lines[0], source + " >> " + destination);
    EXPECT_EQ(lines[1], backupIn + " " + Path(backup));
    EXPECT_EQ(lines[2], ClosingLine(written, 0, 0));
    // The name of the new generation's folder is not predicted: the line is checked up to the
    // comma, then the rest is taken as a path that must lie below __backups and exist. The ASSERT
    // on the beginning also guarantees that the later substr starts within the line.
    const std::string made = kBackupMade + " " + Path(backup) + ", ";
    ASSERT_EQ(lines[3].substr(0, made.size()), made);
    std::string generation = lines[3].substr(made.size());
    // Turns backslashes into slashes so that the path can be compared with Path's and opened here,
    // whichever separator the program printed.
    std::replace(generation.begin(), generation.end(), '\\', '/');
    // rfind with position 0 looks for the text at the very start and nowhere else, so a result of
    // 0 means "begins with".
    EXPECT_EQ(generation.rfind(Path("config/quorvane/__backups/"), 0), 0u) << generation;
    EXPECT_TRUE(fs::is_directory(generation)) << generation;
    EXPECT_EQ(lines[4], "Complete!");
  };
  expectMadeIn(cut, "template.png", "skin", 14, "config/quorvane/__backup");
  EXPECT_EQ(Slurp(Path("config/quorvane/__backup/item/potion.png")), firstSkin);

  // The other direction writes over template.png, so the thing to save is one picture and not a
  // folder: its backup is the file __backup.bmp beside the folder __backup.
  const CliResult back =
      Run({"skin2temp", "template.png", "skin", Path("sample.qvl"), "--app-folder", "/proc"});
  EXPECT_EQ(back.status, 0) << back.err;
  expectMadeIn(back, "skin", "template.png", 1, "config/quorvane/__backup.bmp");
  EXPECT_TRUE(fs::is_regular_file(Path("config/quorvane/__backup.bmp")));

  // Nowhere to write: the run stops before anything is touched.
  const ScopedEnvironment blocked("XDG_CONFIG_HOME", Path("template.png"));
  // Read after the skin2temp run above, which rewrote this file. It also stands where the user's
  // folder should be, so the comparison below shows that the run did not replace it.
  const std::string before = Slurp(Path("template.png"));
  const CliResult nowhere =
      Run({"temp2skin", "template.png", "skin", Path("sample.qvl"), "--app-folder", "/proc"});
  EXPECT_EQ(nowhere.status, 2);
  EXPECT_NE(nowhere.err.find("could not be created"), std::string::npos) << nowhere.err;
  EXPECT_EQ(Slurp(Path("template.png")), before);
#endif
}

#ifndef QUORVANE_SANITIZER_BUILD
// A 16384 x 16384 template needs 1 GiB for its pixels alone; the program gets less than that.
TEST_F(CliTest, RunningOutOfMemoryNamesWhatNeededItAndWritesNothing) {
  // The number of pixels is 16384 x 16384 = 268435456, exactly the total above which the check
  // command says that skin2temp refuses a template. The size is thus still allowed, and memory is
  // what must stop the run.
  const std::string png = PngWithoutPixels(16384, 16384);
  dir_.Write("large.png", png);
  dir_.Write("large.qvl", "a.bmp=0,0,16384x16384\n");
  // Not a BMP file at all: if skin2temp read it before asking for the template's memory, the
  // message would be a different one.
  dir_.Write("skin/a.bmp", "the old skin file");
  struct Case {
    std::vector<std::string> args;
  };
  // The same file is the input of the first command and the output of the second, so the checks
  // below cover an old skin file and an old template at once.
  const std::vector<Case> cases = {
      {{"temp2skin", "large.png", "skin", "large"}},
      {{"skin2temp", "large.png", "skin", "large"}},
  };
  for (Case c : cases) {
    c.args.insert(c.args.end(), {"--app-folder", Path("")});
    // The last argument is the memory limit in bytes: 768 x 2^20 = 805306368, below the 268435456
    // x 4 = 1073741824 bytes of the pixels. The braces make the shift a 64-bit one.
    const CliResult result = RunProgram(kCli, c.args, dir_.Path(), uint64_t{768} << 20);
    EXPECT_EQ(result.status, 2) << c.args.front() << "\n" << result.out;
    EXPECT_EQ(result.err,
              "quorvane-cli: not enough memory for the 16384 x 16384 template (1 GiB)\n")
        << c.args.front();
    EXPECT_EQ(dir_.Read("skin/a.bmp"), "the old skin file");
    EXPECT_EQ(dir_.Read("large.png"), png);
    // The two names are the backup of a skin folder and that of a template. Neither may be made,
    // because the run stops before it changes anything.
    EXPECT_FALSE(fs::exists(Path("__backup")));
    EXPECT_FALSE(fs::exists(Path("__backup.bmp")));
  }
}
#endif

#endif

// A megapixel PNG template whose last bytes of image data are damaged (its chunks' CRCs made to
// match), cut on two threads, where the files whose rows are decoded are cut while the rest
// decodes: the skin folder stays exactly as it was, or missing, and no backup is made.
TEST_F(CliTest, ATemplateDamagedInItsLastRowsLeavesTheSkinFolderAsItWas) {
  // 1024 x 1024 pixels with a pattern in the first byte of each, so the image data varies from row
  // to row instead of being one flat colour.
  TABitmap picture(1024, 1024);
  for (int32_t y = 0; y < picture.Height(); ++y)
    for (int32_t x = 0; x < picture.Width(); ++x)
      picture.ScanLine(y)[x * 4] = static_cast<uint8_t>(x ^ y);
  // A PNG file may spread one compressed stream over several IDAT chunks. The pieces are joined
  // first, so that the damage can be placed by its distance from the end of the whole stream.
  std::vector<PngChunk> chunks = ParsePngChunks(WritePng(picture));
  std::string data;
  for (const PngChunk& chunk : chunks)
    if (chunk.Type == "IDAT")
      data += chunk.Data;
  // The stream ends with a 4-byte checksum, so the ninth byte from the end lies in the compressed
  // data just before it. XOR with a value other than 0 is certain to change the byte.
  data[data.size() - 9] ^= 0x5A;
  std::vector<PngChunk> damaged;
  // Copies the chunks in order and puts the joined, damaged data in place of the first IDAT.
  // Further IDAT chunks are dropped, since the last chunk copied is then an IDAT already. back()
  // is valid there because a PNG begins with its IHDR chunk, so damaged is not empty by then.
  for (const PngChunk& chunk : chunks) {
    if (chunk.Type != "IDAT")
      damaged.push_back(chunk);
    else if (damaged.back().Type != "IDAT")
      damaged.push_back({"IDAT", data});
  }
  dir_.Write("damaged.png", BuildPng(damaged));
  std::string layout;
  // Forty blocks run down the picture: the first covers rows 0 to 15, the last starts at 39 x 25 =
  // 975 and ends at row 990. Some can be cut long before the decoder meets the damage near the
  // end, which is the situation under test.
  for (int i = 0; i < 40; ++i)
    layout += "sub\\p" + std::to_string(i) + ".bmp=" + std::to_string(i * 20) + "," +
              std::to_string(i * 25) + ",16x16\n";
  dir_.Write("damaged.qvl", layout);
#ifdef _WIN32
  // Fixes the number of threads whatever machine the test runs on. ScopedEnvironment is defined
  // for other systems than Windows, so the variable is set and removed by hand here.
  _putenv_s("QUORVANE_THREADS", "2");
#else
  setenv("QUORVANE_THREADS", "2", 1);
#endif
  for (const bool withSkin : {false, true}) {
    SCOPED_TRACE(withSkin ? "over a skin" : "into a new skin folder");
    fs::remove_all(Path("skin"));
    if (withSkin) {
      // p1.bmp is one of the layout's targets and would be replaced by a run that went through;
      // kept.png is named by no entry. Both must come out unchanged.
      dir_.Write("skin/sub/p1.bmp", "the old skin file");
      dir_.Write("skin/kept.png", "kept");
    }
    const CliResult result =
        Run({"temp2skin", "damaged.png", "skin", "damaged", "--app-folder", Path("")});
    EXPECT_EQ(result.status, 2) << result.out;
    EXPECT_NE(result.err.find("damaged.png"), std::string::npos) << result.err;
    if (withSkin) {
      EXPECT_EQ(dir_.Read("skin/sub/p1.bmp"), "the old skin file");
      EXPECT_EQ(dir_.Read("skin/kept.png"), "kept");
      // The three are the folder sub, the file p1.bmp in it, and kept.png. A higher count would
      // mean that half-finished or temporary files were left in the skin.
      EXPECT_EQ(std::distance(fs::recursive_directory_iterator(Path("skin")), {}), 3);
    } else {
      EXPECT_FALSE(fs::exists(Path("skin")));
    }
    EXPECT_FALSE(fs::exists(Path("__backup")));
  }
#ifdef _WIN32
  // An empty value removes the variable on Windows. The checks above are EXPECTs, which do not
  // leave the test when they fail, so this point is still reached and later tests do not inherit
  // the setting.
  _putenv_s("QUORVANE_THREADS", "");
#else
  unsetenv("QUORVANE_THREADS");
#endif
}

// check: each small layout carries one kind of fault and gives exactly these lines.
TEST_F(CliTest, CheckGivesOneFindingLineForEachKindOfFault) {
  // The ending of the file name picks the codec, so one helper writes both BMP and PNG files. The
  // pictures are new bitmaps without any drawing: most cases need just their size.
  const auto writeImage = [this](const std::string& relative, int32_t width, int32_t height) {
    dir_.Write(relative, FindImageCodec(relative)->Write(TABitmap(width, height), pf32bit));
  };
  fs::create_directory(Path("empty-skin"));
  writeImage("small-skin/n.bmp", 4, 4);
  // This folder has one file more than its case's layout names, sub/o.png, which must be reported
  // as named by no entry.
  writeImage("full-skin/n.bmp", 4, 4);
  writeImage("full-skin/sub/o.png", 4, 4);
  // The undrawn bitmap counts as white: with the key colour #FFFFFF the case below expects all 4 x
  // 4 = 16 pixels to be reported, and without a key colour none.
  writeImage("white-skin/btn_ok.bmp", 4, 4);

  struct Case {
    std::string layout;
    std::vector<std::string> options;
    std::vector<std::string> lines;  // the findings and the summary
    // 1 as soon as there is one error; warnings alone leave it at 0.
    int status;
  };
  const std::string clean = "0 errors, 0 warnings";
  const std::string oneError = "1 error, 0 warnings";
  // A finding begins with the file and line, or with the file alone when no single line is at
  // fault; comment lines and blank lines are counted. Some numbers: n.bmp from column 2 needs 2 +
  // 4 = 6 columns, and its columns 0 and 1 leave 2 x 4 = 8 pixels uncovered. 32760 + 9 = 32769
  // passes 32768 by one. 20000 x 20004 = 400080000 is above 268435456, though each side is
  // allowed. A block at 250 reaches 260 in a template 256 wide, and one at row 112 starts just
  // below its last row, 111.
  const std::vector<Case> cases = {
      {"a.bmp=0,0,4x4\nb.png=4,0,4x4\n", {"--template", "template.png"}, {clean}, 0},
      {"btn_ok.bmp=0,0,4x4\n", {"--skin-folder", "white-skin"}, {clean}, 0},
      {"btn_ok.bmp=0,0,4x4\n",
       {"--skin-folder", "white-skin", "--key-colour", "#FFFFFF"},
       {"layout.qvl:1: warning: skin file \"btn_ok.bmp\" has the key colour in 16 pixels within "
        "0,0,4x4: in this file the game shows the window behind through them too",
        "0 errors, 1 warning"},
       0},
      {"a.bmp=0,0,4X4\n",
       {},
       {"layout.qvl:1: error: bad rectangle \"0,0,4X4\": '0,0,4X4' is not a valid rectangle: "
        "its size must read WidthxHeight, with a lower-case x",
        oneError},
       1},
      {"# comment\n\nb.bmp=0,0,0x4\n",
       {},
       {"layout.qvl:3: error: rectangle 0,0,0x4 has no pixels: width and height must be above 0",
        oneError},
       1},
      {"a.bmp=0,0,4x4\r\nc.bmp,1=0,0,4x4\r\nd.bmp=8,0,4x4\r\n",
       {},
       {"layout.qvl:2: error: Malformed offset in the layout entry \"c.bmp,1\": '' is not a valid "
        "integer value (the conversions stop at this line)",
        oneError},
       1},
      {"c.bmp,2147483647,0=0,0,4x4\n",
       {},
       {"layout.qvl:1: error: bad rectangle \"0,0,4x4\": a block of 4x4 at 2147483647,0 is out "
        "of the integer range",
        oneError},
       1},
      {"..\\d.bmp=0,0,4x4\n",
       {},
       {"layout.qvl:1: error: target \"..\\d.bmp\" leaves the skin folder", oneError},
       1},
      // UTF-8 in a layout that is read as Shift_JIS: a warning, and an error where the reading
      // would take a "\" into a character. Marked as UTF-8, the same line is clean.
      {"\xEC\x95\x84\xEC\x9D\xB4\xED\x85\x9C\\\xED\x8F\xAC\xEC\x85\x98.png=0,0,4x4\n",
       {},
       {"layout.qvl:1: error: target \"\xEC\x95\x84\xEC\x9D\xB4\xED\x85\x9C\\\xED\x8F\xAC"
        "\xEC\x85\x98.png\" is UTF-8 read as Shift_JIS, which takes a \"\\\" into a character: "
        "the conversions refuse it",
        "layout.qvl:1: warning: line reads as UTF-8, but the layout is read as Shift_JIS: begin "
        "the file with a UTF-8 byte-order mark or add the line $ENCODING=UTF-8",
        "1 error, 1 warning"},
       1},
      {"\xEC\x95\x84.png=0,0,4x4\n",
       {},
       {"layout.qvl:1: warning: line reads as UTF-8, but the layout is read as Shift_JIS: begin "
        "the file with a UTF-8 byte-order mark or add the line $ENCODING=UTF-8",
        "0 errors, 1 warning"},
       0},
      {"\xEF\xBB\xBF\xEC\x95\x84\xEC\x9D\xB4\xED\x85\x9C\\\xED\x8F\xAC\xEC\x85\x98.png=0,0,4x4\n",
       {},
       {clean},
       0},
      {"e|f.bmp=0,0,4x4\n",
       {},
       {"layout.qvl:1: error: target \"e|f.bmp\" holds '|', which Windows refuses in a file name",
        oneError},
       1},
      {"f.jpg=0,0,4x4\n",
       {},
       {"layout.qvl:1: error: target \"f.jpg\" cannot be written: temp>>skin writes .bmp and "
        ".png files only",
        oneError},
       1},
      {"a.bmp 0,0,4x4\n=0,0,4x4\n",
       {},
       {"layout.qvl:1: error: line has no \"=\": the conversions skip it",
        "layout.qvl:2: error: line names no target before its \"=\": the conversions skip it",
        "2 errors, 0 warnings"},
       1},
      {"CON.bmp=0,0,4x4\nsub\\lpt1.png=4,0,4x4\nend.\\a.bmp=8,0,4x4\nsp \\b.bmp=12,0,4x4\n"
       "COM10.bmp=16,0,4x4\nconsole.bmp=20,0,4x4\n",
       {},
       {"layout.qvl:1: error: target \"CON.bmp\" names the device \"CON\", which Windows cannot "
        "create as a file",
        "layout.qvl:2: error: target \"sub\\lpt1.png\" names the device \"lpt1\", which Windows "
        "cannot create as a file",
        "layout.qvl:3: error: target \"end.\\a.bmp\" has a name ending in '.', which Windows "
        "drops",
        "layout.qvl:4: error: target \"sp \\b.bmp\" has a name ending in ' ', which Windows drops",
        "4 errors, 0 warnings"},
       1},
      {"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
       "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
       "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx.bmp=0,0,"
       "4x4\npppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppp"
       "ppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppp"
       "ppppppppppppppppppppppp\\qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqq.bmp="
       "4,0,4x4\n",
       {},
       {"layout.qvl:1: error: target "
        "\"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
        "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
        "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx.bmp\" has a "
        "name of 256 bytes; file systems allow 255",
        "layout.qvl:2: error: target "
        "\"pppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppp"
        "pppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppp"
        "pppppppppppppppppppppp\\qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqq."
        "bmp\" is 265 characters long; the Windows program can "
        "write paths of 259 characters at most",
        "2 errors, 0 warnings"},
       1},
      {"far.bmp=32760,0,9x4\n",
       {},
       {"layout.qvl:1: error: rectangle 32760,0,9x4 reaches past 32768 pixels: skin>>temp "
        "refuses a template that large",
        "1 error, 0 warnings"},
       1},
      {"wide.bmp=0,0,20000x4\ntall.bmp=0,4,4x20000\n",
       {},
       {"layout.qvl: error: the rectangles reach out to 20000x20004, more than 268435456 pixels "
        "in all: skin>>temp refuses a template that large",
        "1 error, 0 warnings"},
       1},
      {"g.bmp=0,0,4x4\n# again\nG.bmp=8,0,4x4\n",
       {},
       {"layout.qvl:3: error: name \"G.bmp\" repeats line 1: this line takes line 1's rectangle "
        "and its own is ignored",
        oneError},
       1},
      {"h.bmp=0,0,4x4\nh.bmp,2,0=8,0,4x4\n",
       {},
       {"layout.qvl:2: error: block overlaps line 1's block inside \"h.bmp\" at 2,0,2x4: this "
        "one covers it",
        oneError},
       1},
      {"i.bmp=250,0,10x10\nj.bmp=0,112,4x4\n",
       {"--template", "template.png"},
       {"layout.qvl:1: error: rectangle 250,0,10x10 lies partly outside the template (256x112)",
        "layout.qvl:2: error: rectangle 0,112,4x4 lies wholly outside the template (256x112)",
        "2 errors, 0 warnings"},
       1},
      {"k.bmp=0,0,4x4\nl.bmp=2,2,4x4\n",
       {},
       {"layout.qvl:2: warning: rectangle overlaps line 1's (\"k.bmp\") at 2,2,2x2: skin>>temp "
        "pastes this one over it",
        "0 errors, 1 warning"},
       0},
      {"m.bmp=0,0,4x4\n",
       {"--skin-folder", "empty-skin"},
       {"layout.qvl:1: error: skin file \"m.bmp\" is missing", oneError},
       1},
      {"n.bmp,2,0=0,0,4x4\n",
       {"--skin-folder", "small-skin"},
       {"layout.qvl:1: error: skin file \"n.bmp\" is 4x4, smaller than this block needs (6x4)",
        "layout.qvl:1: warning: skin file \"n.bmp\" (4x4) has 8 pixels that no block covers: "
        "skin>>temp drops them",
        "1 error, 1 warning"},
       1},
      {"n.bmp=0,0,4x4\n",
       {"--skin-folder", "full-skin/"},
       {"layout.qvl: warning: 1 of the 2 image files of the skin folder are named by no entry:",
        "layout.qvl: warning: \"sub\\o.png\" is named by no entry", "0 errors, 2 warnings"},
       0},
  };
  for (const Case& c : cases) {
    // Each case overwrites the same file, so the findings can all be written with the name
    // layout.qvl.
    dir_.Write("layout.qvl", c.layout);
    std::vector<std::string> args{"check", "layout.qvl"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const CliResult result = Run(args);
    EXPECT_EQ(result.status, c.status) << c.layout << result.err;
    EXPECT_EQ(result.OutLines(), c.lines) << c.layout;
    // Findings are the command's result and belong on stdout, even when the status is 1; stderr is
    // kept for runs that cannot be carried out.
    EXPECT_EQ(result.err, "") << c.layout;
  }

  // The sample must itself pass the check against its own template, so a change to either file
  // that breaks the pair fails here.
  const CliResult sample =
      Run({"check", "sample", "--app-folder", Path(""), "--template", "template.png"});
  EXPECT_EQ(sample.status, 0) << sample.err;
  EXPECT_EQ(sample.OutLines(), std::vector<std::string>{clean});
}

// diff prints what the engine finds, one a line, and its exit status says whether the skins
// differ; the picture is written only with a layout.
TEST_F(CliTest, DiffListsTheFilesThatDifferAndExitsWithOneForADifference) {
  // Built in a lambda that is called at once, so that the bitmap can be filled and still be const.
  const TABitmap grey = [] {
    TABitmap b(2, 1);
    b.FillRect({0, 0, 2, 1}, 0x808080);
    return b;
  }();
  TABitmap other = grey;
  // The rectangle is left, top, right, bottom, with the right and bottom edges outside it: {1, 0,
  // 2, 1} covers the second pixel alone, and the expected count is 1 pixel.
  other.FillRect({1, 0, 2, 1}, 0x000000);
  // Folders a and b hold the same pixels, written with different second arguments and under names
  // that differ in letter case. diff must still report them as equal.
  dir_.Write("a/btn.bmp", WriteBmp(grey, 7));
  dir_.Write("b/BTN.bmp", WriteBmp(grey, 6));
  dir_.Write("c/btn.bmp", WriteBmp(other, 6));
  dir_.Write("c/new.png", WritePng(grey));
  dir_.Write("layout.qvl", "btn.bmp=0,0,2x1\n");

  const CliResult same = Run({"diff", "a", "b"});
  EXPECT_EQ(same.status, 0) << same.err;
  EXPECT_EQ(same.OutLines(), (std::vector<std::string>{"0 files differ"}));

  const CliResult differ = Run({"diff", "a", "c"});
  EXPECT_EQ(differ.status, 1) << differ.err;
  EXPECT_EQ(differ.OutLines(), (std::vector<std::string>{"changed: btn.bmp (1 pixel)",
                                                         "added: new.png", "2 files differ"}));

  // With a layout, just the files it names are compared: new.png, reported as added above, is gone
  // from the list and the count drops to 1. The picture has the size of the layout's template, 2 x
  // 1.
  const CliResult pictured =
      Run({"diff", "a", "c", "--layout", "layout.qvl", "--image", "diff.png"});
  EXPECT_EQ(pictured.status, 1) << pictured.err;
  EXPECT_EQ(pictured.OutLines(), (std::vector<std::string>{"changed: btn.bmp (1 pixel)",
                                                           "1 files differ", "diff.png: 2 x 1"}));
  const TABitmap picture = ReadPng(dir_.Read("diff.png"));
  // Four bytes a pixel, in the order blue, green, red: 4 + 1 is the green of the second pixel and
  // 4 + 0 its blue.
  EXPECT_EQ(picture.ScanLine(0)[4 + 1], 255);  // 1,0 marked yellow: green full
  EXPECT_EQ(picture.ScanLine(0)[4 + 0], 0);    // and blue none

  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"diff", "a", "missing"}, {"diff", "a", "b", "--layout", "missing.qvl"}}) {
    const CliResult failed = Run(args);
    // A failure has its own status, 2, so that a script can tell it from 1, which means that the
    // skins differ.
    EXPECT_EQ(failed.status, 2) << args.back();
    EXPECT_NE(failed.err, "") << args.back();
  }
}

TEST_F(CliTest, LayoutToolsExitWithTwoWhenTheirInputsCannotBeRead) {
  dir_.Write("layout.qvl", "a.bmp=0,0,2x2\n");
  // "--width" belongs to make-layout and is refused in check although its value is good. The last
  // case gives "-1" as a value: whether it is read as a value or as an option, the run has to end
  // with 2.
  const std::vector<std::vector<std::string>> cases = {
      {"check", "missing.qvl"},
      {"check", "layout.qvl", "--template", "missing.png"},
      {"check", "layout.qvl", "--skin-folder", "no-skin"},
      {"check", "layout.qvl", "--width", "5"},
      {"guide", "missing.qvl", "out.png"},
      {"guide", "layout.qvl", "out.bmp"},
      {"make-layout", "no-skin", "new.qvl"},
      {"make-layout", "skin", "new.qvl", "--gap", "-1"},
  };
  // Made before the runs so that the case with --gap cannot fail merely because its skin folder is
  // missing.
  fs::create_directory(Path("skin"));
  for (const std::vector<std::string>& args : cases) {
    const CliResult result = Run(args);
    EXPECT_EQ(result.status, 2) << args[1] << " " << args.back();
    EXPECT_NE(result.err, "") << args.back();
  }
  EXPECT_FALSE(fs::exists(Path("new.qvl")));
}

// Each command line has one fault; the whole of stderr is the message and the hint at --help.
TEST_F(CliTest, EachUsageErrorOfEveryCommandGivesItsMessageAndExitStatusTwo) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // The counts leave out the command, the options and "--" itself. In {"--", "temp2skin"} the word
  // after "--" is still taken as the command, which then lacks its arguments. For grf the second
  // word belongs to the command, so the count starts after list or extract.
  const std::vector<Case> cases = {
      {{"check"}, "check needs FORMAT, but got 0 argument(s)"},
      {{"guide", "layout.qvl"}, "guide needs FORMAT and OUT.png, but got 1 argument(s)"},
      {{"make-layout", "skin", "new.qvl", "extra"},
       "make-layout needs SKIN_FOLDER and NEW.qvl, but got 3 argument(s)"},
      {{"watch"}, "watch needs TEMPLATE, SKIN_FOLDER and FORMAT, but got 0 argument(s)"},
      {{"formats", "--", "extra"}, "formats takes no arguments, but got \"extra\""},
      {{"--", "temp2skin"},
       "temp2skin needs TEMPLATE, SKIN_FOLDER and FORMAT, but got 0 argument(s)"},
      {{"skin2temp", "t.png", "", "sample"}, "SKIN_FOLDER is empty"},
      {{"guide", "layout.qvl", ""}, "guide: an argument is empty"},
      {{"check", "layout.qvl", "--width", "5"}, "--width is not an option of check"},
      {{"make-layout", "skin", "new.qvl", "--app-folder", "."},
       "--app-folder is not an option of make-layout"},
      {{"check", "layout.qvl", "--outline-only"}, "--outline-only is not an option of check"},
      {{"guide", "layout.qvl", "out.png", "--outline-only=yes"}, "unknown option --outline-only"},
      {{"check", "layout.qvl", "--pixel-format", "8bit"}, "unknown option --pixel-format"},
      {{"temp2skin", "t.png", "skin", "sample", "--template", "t.png"},
       "--template is for check, guide and restore only"},
      {{"restore", "skin", "--generation", "0"}, "--generation must be at least 1"},
      {{"restore", "skin", "--template", "t.png"},
       "restore takes no arguments with --template, but got \"skin\""},
      {{"restore"}, "restore needs SKIN_FOLDER, but got 0 argument(s)"},
      {{"grf"}, "grf needs list or extract"},
      {{"grf", "show", "a.grf"}, "grf needs list or extract, but got \"show\""},
      {{"grf", "list"}, "grf list needs ARCHIVE (and may take FOLDER), but got 0 argument(s)"},
      {{"grf", "extract", "a.grf", "out", "data", "more"},
       "grf extract needs ARCHIVE and DEST (and may take FOLDER), but got 4 argument(s)"},
      {{"grf", "list", "a.grf", ""}, "FOLDER is empty"},
      {{"grf", "list", "a.grf", "--force"}, "unknown option --force"},
      {{"check", "layout.qvl", "--grf", "a.grf"}, "--grf and --client need --skin-folder in check"},
      {{"make-layout", "--stock", "new.qvl"},
       "--stock needs --grf or --client: the game's files to lay out"},
      {{"make-layout", "skin", "--stock", "new.qvl", "--grf", "a.grf"},
       "make-layout takes no arguments with --stock, but got \"skin\""},
      {{"temp2skin", "t.png", "skin", "sample", "--backup-generations", "100"},
       "--backup-generations takes a whole number from 1 to 99, not \"100\""},
      {{"watch", "t.png", "skin", "sample", "--width=5"}, "unknown option --width"},
      {{"formats", "--skin-folder", "skin"}, "unknown option --skin-folder"},
      {{"check", "layout.qvl", "-x"}, "unknown option -x"},
      {{"check", "layout.qvl", "--template"}, "--template needs a value"},
      {{"make-layout", "skin", "new.qvl", "--title="}, "--title needs a value"},
      {{"make-layout", "skin", "new.qvl", "--width", "x"},
       "--width needs a whole number, not \"x\""},
      {{"make-layout", "skin", "new.qvl", "--width=0"}, "--width must be at least 1"},
      {{"guide", "layout.qvl", "out.bmp"}, "the guide is written as PNG: OUT.png must end in .png"},
  };
  // The layout and the skin folder exist, so the usage fault is what stops the cases that name
  // them, not a missing input.
  dir_.Write("layout.qvl", "a.bmp=0,0,2x2\n");
  fs::create_directory(Path("skin"));
  for (const Case& c : cases) {
    const CliResult result = Run(c.args);
    EXPECT_EQ(result.status, 2) << c.message;
    EXPECT_EQ(result.out, "") << c.message;
    // Compared in full, unlike the earlier table of wrong arguments, so a second message or a
    // changed hint fails as well.
    EXPECT_EQ(result.err, "quorvane-cli: " + c.message + "\nTry 'quorvane-cli --help'.\n");
  }
  EXPECT_FALSE(fs::exists(Path("new.qvl")));
  EXPECT_FALSE(fs::exists(Path("out.png")));
}

// The value of an option before the command is not taken for the command, and "--" ends the
// options but not the command line.
TEST_F(CliTest, OptionsMayStandBeforeTheCommandAndAfterItsArguments) {
  dir_.Write("layout.qvl", "a.bmp=0,0,2x2\n");
  // "template.png" comes before the command word. The parser has to know that --template takes a
  // value, or it would try to run a command of that name.
  const CliResult check = Run({"--template", "template.png", "check", "layout.qvl"});
  EXPECT_EQ(check.status, 0) << check.err;
  EXPECT_EQ(check.OutLines(), std::vector<std::string>{"0 errors, 0 warnings"});

  const CliResult formats = Run({"--app-folder=" + Path(""), "formats"});
  EXPECT_EQ(formats.status, 0) << formats.err;
  EXPECT_NE(formats.out.find("sample\tSample window set\n"), std::string::npos) << formats.out;

  // After "--" a word that begins with dashes is a plain argument, so the guide must be written to
  // a file that is really called "--outline-only.png".
  const CliResult dashed = Run({"guide", "--", "layout.qvl", "--outline-only.png"});
  EXPECT_EQ(dashed.status, 0) << dashed.err;
  EXPECT_TRUE(fs::exists(Path("--outline-only.png")));
}

// --help anywhere prints every command's usage lines, wrapped where they always were.
TEST_F(CliTest, HelpGivesTheUsageLinesOfEveryCommand) {
  // Each entry is looked for as one piece including its line breaks and indents, so moving an
  // option to another line of the help fails the test even when the words stay the same.
  const std::vector<std::string> lines = {
      "  quorvane-cli temp2skin TEMPLATE SKIN_FOLDER FORMAT [--pixel-format P] [--key-colour K]\n"
      "                         [--matte M] [--png E] [--backup-generations N] [--captions C]\n"
      "                         [--app-folder DIR]\n",
      "  quorvane-cli skin2temp TEMPLATE SKIN_FOLDER FORMAT [--pixel-format P] [--key-colour K]\n"
      "                         [--png E] [--backup-generations N] [--captions C]\n"
      "                         [--app-folder DIR] [--grf ARCHIVE] [--client GAME]\n",
      "  quorvane-cli restore SKIN_FOLDER [--template FILE] [--generation N]\n"
      "                       [--backup-generations N] [--captions C] [--app-folder DIR]\n",
      "  quorvane-cli watch TEMPLATE SKIN_FOLDER FORMAT [the options of temp2skin]\n",
      "  quorvane-cli formats [--app-folder DIR]\n  quorvane-cli --help | --version\n",
      "\nLayout tools:\n",
      "  quorvane-cli check FORMAT [--key-colour K] [--template FILE] [--skin-folder DIR]\n"
      "                     [--app-folder DIR] [--grf ARCHIVE] [--client GAME]\n",
      "  quorvane-cli guide FORMAT OUT.png [--template FILE] [--outline-only] [--app-folder DIR]\n"
      "                     [--force]\n",
      "  quorvane-cli make-layout SKIN_FOLDER NEW.qvl [--width W] [--gap N] [--title T]\n"
      "                           [--update EXISTING.qvl] [--force] [--stock NEW.qvl]\n"
      "                           [--grf ARCHIVE] [--client GAME]\n",
      "  quorvane-cli diff SKIN_A SKIN_B [--key-colour K] [--layout LAYOUT] [--image OUT.png]\n"
      "                    [--app-folder DIR]\n",
      "  quorvane-cli grf list ARCHIVE [FOLDER]\n  quorvane-cli grf extract ARCHIVE DEST "
      "[FOLDER]\n",
  };
  // Help wins over whatever else is on the line: the second case names a layout and a template
  // that do not exist, and the third has an option that is refused elsewhere.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--help"}, {"check", "layout.qvl", "--template", "t.png", "-h"}, {"-h", "--quiet"}}) {
    const CliResult help = Run(args);
    EXPECT_EQ(help.status, 0) << args.back();
    EXPECT_EQ(help.err, "") << args.back();
    for (const std::string& line : lines)
      EXPECT_NE(help.out.find(line), std::string::npos) << line;
  }
}

// A layered template is read as its composite by check --template and guide, as by temp2skin:
// each gives what it gives for a PNG of the same skin.
TEST_F(CliTest, CheckGuideAndTemp2skinReadALayeredTemplateAsItsPng) {
  ASSERT_EQ(Run({"temp2skin", "template.png", "skin", "sample", "--app-folder", Path("")}).status,
            0);
  std::vector<std::string> checks;
  // Both templates are assembled from the same skin, one flat and one layered. PNG comes first, so
  // checks[0] is the reference that the layered result is compared with below.
  for (const std::string kind : {"png", "ora"}) {
    SCOPED_TRACE(kind);
    ASSERT_EQ(Run({"skin2temp", "t." + kind, "skin", "sample", "--app-folder", Path("")}).status,
              0);
    const CliResult check = Run({"check", "sample", "--app-folder", Path(""), "--template",
                                 "t." + kind, "--skin-folder", "skin"});
    EXPECT_EQ(check.status, 0) << check.out;
    checks.push_back(check.out);
    const CliResult guide = Run({"guide", "sample", "guide-" + kind + ".png", "--app-folder",
                                 Path(""), "--template", "t." + kind});
    EXPECT_EQ(guide.status, 0) << guide.err;
    ASSERT_EQ(
        Run({"temp2skin", "t." + kind, "cut-" + kind, "sample", "--app-folder", Path("")}).status,
        0);
  }
  // The two elements are indexed next, so the count is asserted first.
  ASSERT_EQ(checks.size(), 2u);
  EXPECT_EQ(checks[1], checks[0]);
  EXPECT_EQ(dir_.Read("guide-ora.png"), dir_.Read("guide-png.png"));
  // Walks the files cut from the PNG template and compares each with its counterpart byte for
  // byte. A file that exists just in cut-ora would not be noticed.
  for (const auto& entry : fs::recursive_directory_iterator(dir_.Path() / "cut-png")) {
    if (entry.is_regular_file()) {
      const std::string file = fs::relative(entry.path(), dir_.Path() / "cut-png").string();
      EXPECT_EQ(dir_.Read("cut-ora/" + file), dir_.Read("cut-png/" + file)) << file;
    }
  }
}

// make-layout of the skin that temp2skin cuts from the sample, then check and guide of it.
TEST_F(CliTest, MakeLayoutCheckAndGuideWorkTogether) {
  ASSERT_EQ(Run({"temp2skin", "template.png", "skin", "sample", "--app-folder", Path("")}).status,
            0);
  // A file that is no image has to be named as skipped without stopping the command, and it must
  // not count as an unnamed image in the check further down.
  dir_.Write("skin/readme.txt", "not an image");
  const CliResult made = Run({"make-layout", "skin", "made.qvl", "--width", "512"});
  EXPECT_EQ(made.status, 0) << made.err;
  EXPECT_EQ(made.OutLines().front(), "skipped: readme.txt (not a BMP or PNG file)");
  // One entry for each of the 14 files that the sample layout cuts; the size of the template is
  // left open, since it depends on how the blocks are packed.
  EXPECT_NE(made.out.find("made.qvl: 14 entries, template "), std::string::npos) << made.out;
  // Without --title the layout takes the name of the skin folder as its title, and its lines end
  // in CR LF.
  EXPECT_EQ(dir_.Read("made.qvl").rfind("$TITLE=skin\r\n", 0), 0u);

  // The template is assembled from the new layout before check runs, so a clean check shows that
  // the layout's blocks neither overlap nor miss a pixel of the skin files.
  ASSERT_EQ(Run({"skin2temp", "made.png", "skin", "made.qvl", "--app-folder", Path("")}).status, 0);
  const CliResult check =
      Run({"check", "made.qvl", "--template", "made.png", "--skin-folder", "skin"});
  EXPECT_EQ(check.status, 0) << check.out;
  EXPECT_EQ(check.OutLines(), std::vector<std::string>{"0 errors, 0 warnings"});

  const CliResult guide = Run({"guide", "made.qvl", "guide.png", "--template", "made.png"});
  EXPECT_EQ(guide.status, 0) << guide.err;
  const TABitmap picture = FindImageCodec("guide.png")->Read(dir_.Read("guide.png"));
  const TABitmap templateBitmap = FindImageCodec("made.png")->Read(dir_.Read("made.png"));
  EXPECT_EQ(picture.Width(), templateBitmap.Width());
  EXPECT_EQ(picture.Height(), templateBitmap.Height());

  // A file in a folder that the layout does not know yet, so --update has exactly one entry to
  // add.
  dir_.Write("skin/extra/new.png", FindImageCodec("new.png")->Write(TABitmap(10, 10), pf32bit));
  const CliResult update = Run({"make-layout", "skin", "updated.qvl", "--update", "made.qvl"});
  EXPECT_EQ(update.status, 0) << update.err;
  EXPECT_NE(update.out.find("1 new entries below the existing ones"), std::string::npos)
      << update.out;
  EXPECT_NE(update.out.find("must be enlarged"), std::string::npos);
  // The updated layout must begin with the whole of the old one, byte for byte: --update adds
  // lines at the end and leaves the existing ones as they were.
  EXPECT_EQ(dir_.Read("updated.qvl").rfind(dir_.Read("made.qvl"), 0), 0u);
}

// The test holds the skin folder as another process would: temp2skin names it, ends with exit
// status 2 and touches nothing; once it is released the same run goes through.
TEST_F(CliTest, ARunOnASkinFolderAnotherProcessHoldsNamesTheHolderAndEndsWithTwo) {
  // The folder has to be there before the lock is taken on it; temp2skin would otherwise be the
  // one to create it.
  fs::create_directories(dir_.Path() / "skin");
  const std::vector<std::string> run = {"temp2skin", "template.png", "skin",
                                        "sample",    "--app-folder", Path("")};
  {
    // Lives in the inner block alone: its end releases the folder before the second run, which
    // uses the very same arguments. That makes the lock the one difference between the two.
    const Fs::RunLock held(Path("skin"), "lock test");
    const CliResult refused = Run(run);
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("skin"), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("lock test, process " + std::to_string(CurrentProcessId())),
              std::string::npos)
        << refused.err;
    // Empty also means that neither the holder nor the refused run left a file of its own inside
    // the skin folder.
    EXPECT_TRUE(fs::is_empty(dir_.Path() / "skin"));
    EXPECT_FALSE(fs::exists(dir_.Path() / "__backup"));
  }
  const CliResult after = Run(run);
  EXPECT_EQ(after.status, 0) << after.err;
}

// guide and make-layout write over an existing file only with --force; make-layout --update
// may write over the layout it updates.
TEST_F(CliTest, GuideAndMakeLayoutReplaceAFileOnlyWithForce) {
  ASSERT_EQ(Run({"temp2skin", "template.png", "skin", "sample", "--app-folder", Path("")}).status,
            0);
  struct Case {
    std::vector<std::string> args;
    int status;
    bool replaced;
    std::string message;
  };
  // The refusal of make-layout proposes --update with the very file in the way. The last two cases
  // mark the limit of that exception: updating out.qvl into itself needs no --force, but writing
  // an update of sample.qvl over out.qvl does.
  const std::vector<Case> cases = {
      {{"guide", "sample.qvl", "out.png"}, 2, false, "give --force to replace it"},
      {{"guide", "sample.qvl", "out.png", "--force"}, 0, true, ""},
      {{"make-layout", "skin", "out.qvl"}, 2, false, "--update out.qvl"},
      {{"make-layout", "skin", "out.qvl", "--force"}, 0, true, ""},
      {{"make-layout", "skin", "out.qvl", "--update", "out.qvl"}, 0, true, ""},
      {{"make-layout", "skin", "out.qvl", "--update", "sample.qvl"}, 2, false, "--force"},
  };
  for (const Case& c : cases) {
    // In both commands the output file is the third word: command, then layout or skin folder,
    // then output.
    const std::string out = c.args[2];
    SCOPED_TRACE(c.args.back());
    // Any line is a valid layout head for --update; the guide's bytes just must not stay.
    dir_.Write(out, "# kept\r\n");
    const CliResult result = Run(c.args);
    EXPECT_EQ(result.status, c.status) << result.err;
    // Seeing whether the seeded text is still there is enough to tell a replaced file from a kept
    // one, for a picture as for a layout.
    EXPECT_EQ(dir_.Read(out) != "# kept\r\n", c.replaced);
    // The cases that succeed have an empty message, which find locates at position 0 in whatever
    // text there is, so this check is met for them.
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
  }
}

// The interface folder of the game's archives: its code page 949 bytes, and as UTF-8.
const std::string kInterfaceCp949 = "\xC0\xAF\xC0\xFA\xC0\xCE\xC5\xCD\xC6\xE4\xC0\xCC\xBD\xBA";
// Both constants must spell the same seven syllables: two bytes each in code page 949, 14 in all,
// and three bytes each in UTF-8, 21 in all. Change one and the other has to follow.
const std::string kInterfaceUtf8 =
    "\xEC\x9C\xA0\xEC\xA0\x80\xEC\x9D\xB8\xED\x84\xB0\xED\x8E\x98\xEC\x9D\xB4\xEC\x8A\xA4";

// A path made from a std::string is read in the system's narrow encoding, which on Windows need
// not be UTF-8. Going through char8_t makes the bytes count as UTF-8 on each platform.
fs::path Utf8Path(const std::string& text) {
  return fs::path(std::u8string(text.begin(), text.end()));
}

// Every file below folder, relative and joined with "/", as UTF-8; the output files of RunCli
// left out.
std::vector<std::string> FilesBelow(const fs::path& folder) {
  std::vector<std::string> files;
  for (const auto& item : fs::recursive_directory_iterator(folder)) {
    if (item.is_regular_file()) {
      const std::u8string name = item.path().lexically_relative(folder).generic_u8string();
      // The prefix is tested against the whole relative path, so it drops files directly in the
      // folder and not those of that name deeper down. Folders are not listed either, so an empty
      // one would not show.
      if (name.rfind(u8".cli-", 0) != 0)
        files.emplace_back(name.begin(), name.end());
    }
  }
  // A directory iterator promises no order, and the callers compare with fixed lists.
  std::sort(files.begin(), files.end());
  return files;
}

// The independent archive: sizes in the table's order, and every readable entry extracted to
// its listed content while the corrupted one fails alone.
TEST_F(CliTest, GrfListAndExtractReadTheIndependentArchive) {
  const std::string archive = kTestData + "/grf/with-files.grf";
  // Listing gives the sizes from the table, so the corrupted entry appears like the others with
  // status 0. Its damage shows up when extract needs the content.
  const CliResult list = Run({"grf", "list", archive});
  EXPECT_EQ(list.status, 0) << list.err;
  EXPECT_EQ(list.OutLines(), (std::vector<std::string>{
                                 "        74  raw",
                                 "        20  corrupted",
                                 "        74  compressed",
                                 "        74  compressed-des-header",
                                 "        74  compressed-des-full",
                                 "       658  big-compressed-des-full",
                             }));

  const CliResult extract = Run({"grf", "extract", archive, "out"});
  // One bad entry gives 1, the status for a partial failure, while a file that is no archive at
  // all gives 2 further down.
  EXPECT_EQ(extract.status, 1) << extract.err;
  EXPECT_EQ(extract.OutLines(), std::vector<std::string>{"5 files written, 1 failed"});
  EXPECT_NE(extract.err.find("failed: Cannot read \"corrupted\""), std::string::npos)
      << extract.err;
  // Builds the expected content: "test" and fourteen times " test", which is 4 + 14 x 5 = 74
  // bytes, the size listed above for these entries.
  std::string test = "test";
  for (int i = 1; i < 15; ++i)
    test += " test";
  for (const char* name : {"raw", "compressed", "compressed-des-header", "compressed-des-full"})
    EXPECT_EQ(dir_.Read(std::string("out/") + name), test) << name;
  EXPECT_EQ(dir_.Read("out/big-compressed-des-full").rfind("Lorem ipsum dolor sit amet", 0), 0u);
  // The entry that failed must not leave an empty or half-written file behind.
  EXPECT_FALSE(fs::exists(Path("out/corrupted")));

  const CliResult notAnArchive = Run({"grf", "list", Path("template.png")});
  EXPECT_EQ(notAnArchive.status, 2);
  EXPECT_NE(notAnArchive.err.find("Cannot read archive"), std::string::npos) << notAnArchive.err;
  const CliResult unreadable = Run({"grf", "extract", Path("template.png"), "out2"});
  EXPECT_EQ(unreadable.status, 2);
  // The archive is read before the destination is made, so a failed run creates no folder.
  EXPECT_FALSE(fs::exists(Path("out2")));
}

// Korean names shown and written decoded; FOLDER picks a sub-tree, letter case aside; every name
// that would leave DEST is refused alone, with its reason, and nothing lands outside DEST.
TEST_F(CliTest, GrfExtractWritesDecodedNamesBelowDestOnly) {
  const std::string ui = "data\\texture\\" + kInterfaceCp949;
  GrfBuilder builder;
  builder.AddFolder("data")
      .AddFile(ui + "\\basic_interface\\btn_ok.bmp", "ok button")
      .AddFile(ui + "\\win_msg.bmp", "message", false)
      .AddFile("data\\sprite\\a.spr", "sprite");
  struct Hostile {
    std::string name;
    std::string reason;
  };
  // Backslash and slash are both tried as separators, and both a drive with a root and one
  // without. The reason is checked for each name, so a name that is refused by the wrong rule also
  // fails.
  const std::vector<Hostile> hostile = {
      {"..\\escaped.txt", "a \"..\" component would leave the folder"},
      {"data\\..\\..\\escaped.txt", "a \"..\" component would leave the folder"},
      {"data/../../escaped.txt", "a \"..\" component would leave the folder"},
      {"C:\\escaped.txt", "a drive letter or stream name"},
      {"C:escaped.txt", "a drive letter or stream name"},
      {"\\escaped.txt", "an absolute path"},
      {"/tmp/escaped.txt", "an absolute path"},
      {"\\\\server\\share\\escaped.txt", "a network path"},
      {"data\\\\escaped.txt", "an empty folder name"},
  };
  for (const Hostile& h : hostile)
    builder.AddFile(h.name, "escaped");
  dir_.Write("game/data.grf", builder.Build());

  // FOLDER is given with other letter case and another separator than the archive uses and must
  // still match. The sprite entry lies outside this sub-tree and is not listed.
  const CliResult list = Run({"grf", "list", "game/data.grf", "DATA/Texture"});
  EXPECT_EQ(list.status, 0) << list.err;
  EXPECT_EQ(list.OutLines(),
            (std::vector<std::string>{
                "         9  data\\texture\\" + kInterfaceUtf8 + "\\basic_interface\\btn_ok.bmp",
                "         7  data\\texture\\" + kInterfaceUtf8 + "\\win_msg.bmp"}));

  // The destination lies three folders deep inside the test's own folder, so a name that climbs up
  // with ".." would land where FilesBelow can see it: "..\escaped.txt" would become
  // game/out/escaped.txt.
  const CliResult extract = Run({"grf", "extract", "game/data.grf", "game/out/dest"});
  EXPECT_EQ(extract.status, 1) << extract.err;
  // The three are the files with plain names and the nine are the table above; the folder entry
  // "data" is in neither count.
  EXPECT_EQ(extract.OutLines(), std::vector<std::string>{"3 files written, 9 failed"});
  for (const Hostile& h : hostile) {
    EXPECT_NE(extract.err.find("failed: \"" + h.name + "\" is not written: " + h.reason),
              std::string::npos)
        << h.name << "\n"
        << extract.err;
  }
  const std::string uiUtf8 = "data/texture/" + kInterfaceUtf8;
  // Lists the whole temporary folder, not just the destination, so a file that got out anywhere
  // below it would appear. sample.qvl and template.png are there from SetUp.
  EXPECT_EQ(FilesBelow(dir_.Path()),
            (std::vector<std::string>{"game/data.grf", "game/out/dest/data/sprite/a.spr",
                                      "game/out/dest/" + uiUtf8 + "/basic_interface/btn_ok.bmp",
                                      "game/out/dest/" + uiUtf8 + "/win_msg.bmp", "sample.qvl",
                                      "template.png"}));
  EXPECT_EQ(Slurp(dir_.Path() / Utf8Path("game/out/dest/" + uiUtf8 + "/win_msg.bmp")), "message");

  // The same sub-tree once more, now with a trailing separator. None of the refused names lies in
  // it, so this run has no failures and ends with 0.
  const CliResult folder = Run({"grf", "extract", "game/data.grf", "picked", "data\\TEXTURE\\"});
  EXPECT_EQ(folder.status, 0) << folder.err;
  EXPECT_EQ(
      FilesBelow(Path("picked")),
      (std::vector<std::string>{uiUtf8 + "/basic_interface/btn_ok.bmp", uiUtf8 + "/win_msg.bmp"}));
}

// A w x h BMP file of one opaque colour 0xRRGGBB.
std::string SolidBmp(int32_t width, int32_t height, uint32_t rgb) {
  TABitmap bitmap(width, height);
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* row = bitmap.ScanLine(y);
    for (int32_t x = 0; x < width; ++x) {
      // Takes the colour apart into the bitmap's byte order, blue first: 0xFF0000 gives 0, 0, 255.
      // The fourth byte is 0 because that is what opaque means in a TABitmap.
      row[4 * x] = rgb & 0xFF;
      row[4 * x + 1] = (rgb >> 8) & 0xFF;
      row[4 * x + 2] = (rgb >> 16) & 0xFF;
      row[4 * x + 3] = 0;
    }
  }
  return WriteBmp(bitmap, 6);
}

// A generated client: loose files, then data.ini's archives in its order (not the file's line
// order), then a --grf given after --client. The first that has a file gives it, after the skin
// folder; each file of the layout is a pixel whose colour says where it came from.
TEST_F(CliTest, GameFilesComeFromTheSkinThenTheSourcesInTheClientsOrder) {
  // One colour for each place a file can come from, so a single pixel of the finished template
  // tells which source was used.
  constexpr uint32_t kSkin = 0xFFFFFF, kLoose = 0xFF0000, kRdata = 0x00FF00, kData = 0x0000FF,
                     kExtra = 0xFFFF00;
  const std::string ui = "data\\texture\\" + kInterfaceCp949 + "\\";
  const auto archive = [&](uint32_t colour, const std::vector<std::string>& names) {
    GrfBuilder builder;
    for (const std::string& name : names)
      builder.AddFile(ui + name, SolidBmp(1, 1, colour));
    return builder.Build();
  };
  // The keys are written against their order: line one has 1=data.grf and line two 0=rdata.grf.
  // rdata.grf must come first, and reading the file line by line would give the wrong result for
  // b.bmp.
  dir_.Write("game/data.ini", "[Data]\r\n1=data.grf\r\n0=rdata.grf\r\n");
  // "B.BMP" is in capitals here and "b.bmp" in data.grf. The layout asks for b.bmp, so finding
  // this archive's file needs a search that ignores letter case.
  dir_.Write("game/rdata.grf", archive(kRdata, {"a.bmp", "B.BMP", "d.bmp"}));
  dir_.Write("game/data.grf", archive(kData, {"a.bmp", "b.bmp", "c.bmp", "d.bmp"}));
  dir_.Write("extra.grf", archive(kExtra, {"c.bmp", "e.bmp"}));
  // The folder's name is Korean, so it is made through Utf8Path; ofstream does not create folders,
  // so it has to exist before the file is written. The stream is a temporary that closes at the
  // end of its statement, before the program starts.
  fs::create_directories(dir_.Path() / Utf8Path("game/data/texture/" + kInterfaceUtf8));
  std::ofstream(dir_.Path() / Utf8Path("game/data/texture/" + kInterfaceUtf8 + "/a.bmp"),
                std::ios::binary)
      << SolidBmp(1, 1, kLoose);
  // Both archives of the client have d.bmp as well, so the white pixel shows that the skin folder
  // is asked before them.
  dir_.Write("skin/d.bmp", SolidBmp(1, 1, kSkin));
  dir_.Write("layout.qvl",
             "a.bmp=0,0,1x1\r\nb.bmp=1,0,1x1\r\nc.bmp=2,0,1x1\r\nd.bmp=3,0,1x1\r\n"
             "e.bmp=4,0,1x1\r\nf.bmp=5,0,1x1\r\n");

  const CliResult made = Run({"skin2temp", "t.bmp", "skin", "layout.qvl", "--client", "game",
                              "--grf", "extra.grf", "--app-folder", Path("")});
  // The missing file makes the status 1, but the template is written all the same, which is why
  // its pixels can be read next.
  EXPECT_EQ(made.status, 1) << made.err;  // f.bmp is nowhere
  EXPECT_NE(made.out.find("f.bmp"), std::string::npos) << made.out;
  const TABitmap picture = FindImageCodec("t.bmp")->Read(dir_.Read("t.bmp"));
  const auto colour = [&](int32_t x) {
    const uint8_t* p = picture.ScanLine(0) + 4 * x;
    return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
  };
  // a.bmp is in the loose files and in both archives, and the loose one wins. b.bmp is in both
  // archives and comes from rdata.grf. c.bmp is in data.grf and extra.grf, and the client, given
  // first, wins. e.bmp is in extra.grf alone.
  EXPECT_EQ(colour(0), kLoose);
  EXPECT_EQ(colour(1), kRdata);
  EXPECT_EQ(colour(2), kData);
  EXPECT_EQ(colour(3), kSkin);
  EXPECT_EQ(colour(4), kExtra);

  // The same sources in the other order: extra.grf before the client.
  ASSERT_EQ(Run({"skin2temp", "u.bmp", "skin", "layout.qvl", "--grf", "extra.grf", "--client",
                 "game", "--app-folder", Path("")})
                .status,
            1);
  const TABitmap other = FindImageCodec("u.bmp")->Read(dir_.Read("u.bmp"));
  // Pixel 2 starts at byte 8. Its red and green are both full in the colour of extra.grf, while in
  // the blue of data.grf both are 0, so these two bytes tell the sources apart.
  EXPECT_EQ(other.ScanLine(0)[4 * 2 + 2], 0xFF);  // c.bmp now yellow
  EXPECT_EQ(other.ScanLine(0)[4 * 2 + 1], 0xFF);

  const CliResult stock =
      Run({"make-layout", "--stock", "stock.qvl", "--grf", "extra.grf", "--client", "game"});
  EXPECT_EQ(stock.status, 0) << stock.err;
  const std::string stockLayout = dir_.Read("stock.qvl");
  // The line break before the name and the "=" after it make this match a whole entry and not the
  // tail of a longer name. b.bmp is expected in the spelling of rdata.grf, the first source that
  // has it.
  for (const char* name : {"a.bmp", "B.BMP", "c.bmp", "d.bmp", "e.bmp"})
    EXPECT_NE(stockLayout.find(std::string("\n") + name + "="), std::string::npos) << name;
  EXPECT_EQ(stockLayout.find("b.bmp="), std::string::npos) << "one entry for b.bmp and B.BMP";

  // The skin folder exists but has no data.ini, so it is refused as a client and the run stops
  // before it writes a template.
  const CliResult noClient = Run(
      {"skin2temp", "v.bmp", "skin", "layout.qvl", "--client", "skin", "--app-folder", Path("")});
  EXPECT_EQ(noClient.status, 2);
  EXPECT_NE(noClient.err.find("The client folder has no data.ini."), std::string::npos)
      << noClient.err;
  EXPECT_FALSE(fs::exists(Path("v.bmp")));
}

// check against the game: the game's files the skin leaves to it, sizes that differ, files the
// game does not have, and a PNG where the game has a BMP as one finding; all warnings.
TEST_F(CliTest, CheckWithTheGameWarnsOfWhatTheSkinLeavesAndWhatTheGameLacks) {
  GrfBuilder builder;
  const std::string ui = "data\\texture\\" + kInterfaceCp949 + "\\";
  // Together with the skin files below, each name stands for one relation: same.bmp agrees,
  // sized.bmp differs in size, left.bmp is in the game alone, and icon.bmp is in the skin as a
  // PNG.
  builder.AddFile(ui + "same.bmp", SolidBmp(2, 2, 0))
      .AddFile(ui + "sized.bmp", SolidBmp(3, 2, 0))
      .AddFile(ui + "left.bmp", SolidBmp(1, 1, 0))
      .AddFile(ui + "icon.bmp", SolidBmp(1, 1, 0));
  dir_.Write("data.grf", builder.Build());
  dir_.Write("skin/same.bmp", SolidBmp(2, 2, 0));
  dir_.Write("skin/sized.bmp", SolidBmp(4, 4, 0));
  dir_.Write("skin/typo.bmp", SolidBmp(1, 1, 0));
  dir_.Write("skin/icon.png", WritePng(TABitmap(1, 1)));
  dir_.Write("layout.qvl", "same.bmp=0,0,2x2\r\nsized.bmp=0,2,4x4\r\nleft.bmp=4,0,1x1\r\n");

  const CliResult check =
      Run({"check", "layout.qvl", "--skin-folder", "skin", "--grf", "data.grf"});
  // Differences from the game are warnings, and warnings leave the status at 0.
  EXPECT_EQ(check.status, 0) << check.err;
  // Seven warnings: the heading and the two unnamed files under it, then one each for icon.png,
  // sized.bmp, typo.bmp and left.bmp. icon.png gets a single line about the game: it is not also
  // called a stranger, nor is icon.bmp called lacking.
  const std::vector<std::string> expected = {
      "layout.qvl: warning: 2 of the 4 image files of the skin folder are named by no entry:",
      "layout.qvl: warning: \"icon.png\" is named by no entry",
      "layout.qvl: warning: \"typo.bmp\" is named by no entry",
      "layout.qvl: warning: skin file \"icon.png\" is not read by the game, which has "
      "\"icon.bmp\": save it as BMP, or the game shows its own",
      "layout.qvl: warning: skin file \"sized.bmp\" is 4x4, the game's is 3x2: the game may draw "
      "it cut or out of place",
      "layout.qvl: warning: skin file \"typo.bmp\" is none of the game's files: a typo, or a name "
      "of another client version",
      "layout.qvl: warning: the skin folder lacks the game's \"left.bmp\": the game shows its own",
      "0 errors, 7 warnings",
  };
  EXPECT_EQ(check.OutLines(), expected);

  // The same layout and skin without the archive: left.bmp is named by the layout but is in no
  // place that check knows of, so what was a warning becomes an error.
  const CliResult without = Run({"check", "layout.qvl", "--skin-folder", "skin"});
  EXPECT_EQ(without.status, 1) << "left.bmp is missing without the game";
}

}  // namespace
