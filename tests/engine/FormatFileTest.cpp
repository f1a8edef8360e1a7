#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/AppMain.h"
#include "engine/AppUtils.h"
#include "imaging/Errors.h"
#include "tests/support/TempDir.h"

namespace {

using Lines = std::vector<std::string>;

// The program folder as the engine spells it, with its trailing separator.
std::string FolderOf(const TempDir& dir) {
  return dir.Path().string() + "/";
}

std::string FixturesFolder() {
  return std::string(QUORVANE_FIXTURES_DIR) + "/";
}

TEST(LoadFormatTest, DropsCommentAndEmptyLinesByTheirFirstByteAsRead) {
  struct Case {
    std::string file;
    Lines formatList;
  };
  const Case cases[] = {
      {"# x=1,2,3x4\r\n; x\r\n/x\r\n$TITLE=A\r\n//a=1\r\n\r\na=1", {"a=1"}},
      {"\t\r\n\x1a\r\n\t\x1a\x01", {"", "", ""}},  // control characters only: empty lines stay
      {"\t#a=1\r\n \t;b=2\r\n\x7f"
       "c=3",
       {"#a=1", " ;b=2",
        "\x7f"
        "c=3"}},
      {"a\tb\x1a"
       "c=1,\t2,3x4\x1f",
       {"abc=1,2,3x4"}},
      {"a=1\n\rb=2\r\rc=3\n\nd=4\r\n\r\n", {"a=1", "b=2", "c=3", "d=4"}},
      {"\x83\x5c\x95\x5c.bmp=\x82\x50", {"\x83\x5c\x95\x5c.bmp=\x82\x50"}},  // Shift_JIS kept
      {"\xff\x81=\x80\r\n\x81", {"\xff\x81=\x80", "\x81"}},         // invalid Shift_JIS bytes kept
      {std::string("a=1\r\nb=2\0c=3\r\nd=4", 17), {"a=1", "b=2"}},  // NUL ends the text
      {"", {}},
  };
  for (const auto& c : cases) {
    TempDir dir;
    dir.Write("f.qvl", c.file);
    AppState state;
    LoadFormat(state, dir / "f.qvl");
    EXPECT_EQ(state.FormatList.Lines(), c.formatList) << "file: " << c.file;
  }
}

TEST(LoadFormatTest, KeepsVeryLongLinesWhole) {
  TempDir dir;
  const std::string longName(1 << 20, 'n');
  dir.Write("long.qvl", "# comment\r\n" + longName + "=1,2,3x4\r\nb=0,0,1x1");
  AppState state;
  LoadFormat(state, dir / "long.qvl");
  EXPECT_EQ(state.FormatList.Lines(), (Lines{longName + "=1,2,3x4", "b=0,0,1x1"}));
}

TEST(LoadFormatTest, SendsItsDebugTextFirstAndKeepsTheListWhenTheFileCannotBeRead) {
  TempDir dir;
  std::vector<std::string> texts;
  SetDebugTarget([&](std::string_view text) { texts.emplace_back(text); });
  AppState state;
  state.FormatList = NameValueList(Lines{"kept=0,0,1x1"});

  EXPECT_THROW(LoadFormat(state, dir / "missing.qvl"), FileOpenError);
  ClearDebugTarget();
  EXPECT_EQ(texts, (Lines{"Load Format (qvlFile)"}));
  EXPECT_EQ(state.FormatList.Lines(), (Lines{"kept=0,0,1x1"}));

  dir.Write("huge.qvl", "a=0,0,1x1");
  std::filesystem::resize_file(dir / "huge.qvl", kMaxFormatFileBytes + 1);  // sparse
  EXPECT_THROW(LoadFormat(state, dir / "huge.qvl"), FileOpenError);
  EXPECT_EQ(state.FormatList.Lines(), (Lines{"kept=0,0,1x1"}));
}

TEST(LoadFormatTest, FindsTheFileThroughBackslashesAndAnyLetterCase) {
  TempDir dir;
  dir.Write("Formats/Sample.qvl", "a=0,0,1x1");
  AppState state;
  LoadFormat(state, FolderOf(dir) + "formats\\SAMPLE.QVL");
  EXPECT_EQ(state.FormatList.Lines(), (Lines{"a=0,0,1x1"}));
}

struct HeaderCase {
  const char* what;
  std::string file;  // the content of N.qvl
  Lines params;
};

// The layout tools name each kept line by its line in the file, as an editor counts them.
TEST(LoadFormatTest, NumbersEachKeptLineByItsLineInTheFile) {
  TempDir dir;
  // LF CR gives an empty line between; a NUL ends the text.
  static constexpr char kText[] = "$T=1\r\n# c\n\na=1\n\r\tb=2\rc\0d=3";
  dir.Write("a.qvl", std::string_view(kText, sizeof kText - 1));
  const FormatLines lines = ReadFormatLines(dir / "a.qvl");
  EXPECT_EQ(lines.List.Lines(), (Lines{"a=1", "b=2", "c"}));
  EXPECT_EQ(lines.FileLine, (std::vector<size_t>{4, 6, 7}));
  EXPECT_EQ(lines.FileLineCount, 7u);

  AppState state;
  LoadFormat(state, dir / "a.qvl");
  EXPECT_EQ(state.FormatList.Lines(), lines.List.Lines());
}

TEST(ReadFormatHeaderTest, ReadsDollarLinesBeforeTheEndMarker) {
  const HeaderCase cases[] = {
      {"first value of a repeated key, end marker by name",
       "$Title=One\r\n$TITLE=Two\r\n$ENDPARAMS=\r\n$NOTE=x",
       {"", "FILENAME=N.qvl", "TITLE=One"}},
      {"the bare marker has no name and ends nothing",
       "$TITLE=A\r\n$ENDPARAMS\r\n$NOTE=x",
       {"", "FILENAME=N.qvl", "TITLE=A", "NOTE=x"}},
      {"marker in any case, with a value", "$endParams=stop\r\n$TITLE=A", {"", "FILENAME=N.qvl"}},
      {"parameters after entries and comments",
       "a.bmp=0,0,1x1\r\n# c\r\n$Note=late",
       {"", "FILENAME=N.qvl", "NOTE=late"}},
      {"FILENAME replaced", "$FileName=Other.qvl\r\n$FILENAME=x", {"", "FILENAME=Other.qvl"}},
      {"an empty value removes the key", "$FILENAME=\r\n$TITLE=A", {"", "TITLE=A"}},
      {"an empty first value wins",
       "$NOTE=\r\n$Note=later\r\n$TITLE=A",
       {"", "FILENAME=N.qvl", "TITLE=A"}},
      {"lines are raw: tab before $, tab in a value, = in a value",
       "\t$A=1\r\n$B=x\ty=z\r\n $C=1\r\n#$D=1\r\n$E",
       {"", "FILENAME=N.qvl", "B=x\ty=z"}},
      {"keys keep spaces and double-byte characters",
       "$ key =v\r\n$a\x83y=kana",
       {"", "FILENAME=N.qvl", " KEY =v", "A\x83y=kana"}},
      {"LF CR gives an empty line, NUL ends the text",
       std::string("$A=1\n\r$B=2\0$C=3", 15),
       {"", "FILENAME=N.qvl", "A=1", "B=2"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    dir.Write("N.qvl", c.file);
    EXPECT_EQ(ReadFormatHeader(FolderOf(dir), "N").Lines(), c.params);
  }
}

TEST(ReadFormatHeaderTest, MissingOrUnreadableFileGivesFileNameAlone) {
  TempDir dir;
  EXPECT_EQ(ReadFormatHeader(FolderOf(dir), "N").Lines(), (Lines{"", "FILENAME=N.qvl"}));

  dir.Write("Huge.qvl", "$TITLE=A");
  std::filesystem::resize_file(dir / "Huge.qvl", kMaxFormatFileBytes + 1);  // sparse
  EXPECT_EQ(ReadFormatHeader(FolderOf(dir), "Huge").Lines(), (Lines{"", "FILENAME=Huge.qvl"}));
}

TEST(ReadFormatHeaderTest, TitleAndFileNameLookUpIgnoringCase) {
  TempDir dir;
  dir.Write("n.qvl", "$title=Shown");
  const NameValueList params = ReadFormatHeader(FolderOf(dir), "n");
  EXPECT_EQ(params.Value("Title"), "Shown");
  EXPECT_EQ(params.Value("filename"), "n.qvl");
}

TEST(ListFormatNamesTest, ListsQvlFilesAsTheFormatBoxDoes) {
  TempDir dir;
  for (const char* name :
       {"b.qvl", "a.qvl", "A.QVL", ".qvl", "_.Qvl", "notes.txt", "c.qvl.bak", "qvl"}) {
    dir.Write(name, "");
  }
  std::filesystem::create_directory(dir.Path() / "d.qvl");
  // Upper-cased, "_" sorts after the letters; "A" and "a" tie and go in byte order.
#ifdef _WIN32
  // "a.qvl" and "A.QVL" are one file on Windows.
  EXPECT_EQ(ListFormatNames(FolderOf(dir)), (Lines{"", "a", "b", "_"}));
#else
  EXPECT_EQ(ListFormatNames(FolderOf(dir)), (Lines{"", "A", "a", "b", "_"}));
#endif
  EXPECT_EQ(ListFormatNames(FolderOf(dir) + "missing/"), Lines{});
}

TEST(ListFormatNamesTest, TheTitleIsTheTitleParameterElseTheFileName) {
  const std::pair<const char*, const char*> cases[] = {
      {"$TITLE=Shown\r\n$FILENAME=other.bmp", "Shown"},
      {"$FILENAME=other.bmp", "other.bmp"},
      {"$TITLE=\r\n", "n.qvl"},
      {"", "n.qvl"},
      {"$FILENAME=\r\n", ""},
  };
  for (const auto& [file, title] : cases) {
    TempDir dir;
    dir.Write("n.qvl", file);
    EXPECT_EQ(FormatTitle(ReadFormatHeader(FolderOf(dir), "n")), title) << file;
  }
}

// The layout of the worked example: header, comment, empty line, a tab-led entry, a bad
// rectangle and a remark.
TEST(SampleLayoutTest, LoadsCleansAndReadsTheWorkedExample) {
  AppState state;
  LoadFormat(state, FixturesFolder() + "sample.qvl");
  ASSERT_EQ(state.FormatList.Lines(),
            (Lines{"buttons\\ok.bmp=0,0,42x20", "frame\\bar.bmp,10,0=42,0,100x12",
                   "logo.png=0,40,64x64", "old.bmp=0,0,8X8", "remark without equals sign"}));

  const FormatIndex index(state.FormatList);
  struct Expected {
    std::string target;
    TPoint offset;
    TRect rect;
    TRect placed;
  };
  const Expected entries[] = {
      {"buttons\\ok.bmp", {0, 0}, {0, 0, 42, 20}, {0, 0, 42, 20}},
      {"frame\\bar.bmp", {10, 0}, {42, 0, 142, 12}, {10, 0, 110, 12}},
      {"logo.png", {0, 0}, {0, 40, 64, 104}, {0, 0, 64, 64}},
  };
  for (size_t i = 0; i < std::size(entries); ++i) {
    SCOPED_TRACE(state.FormatList[i]);
    const EntryName name = index.ReadName(i);
    EXPECT_EQ(name.Target, entries[i].target);
    EXPECT_EQ(name.Offset, entries[i].offset);
    const TRect rect = index.ReadRect(i, name.Offset);
    EXPECT_EQ(rect, entries[i].rect);
    EXPECT_EQ(OffsetRect(name.Offset, rect), entries[i].placed);
  }
  EXPECT_EQ(index.ReadName(3).Target, "old.bmp");
  EXPECT_THROW(index.ReadRect(3, {0, 0}), ConvertError);
  EXPECT_EQ(index.ReadName(4).Target, "");

  const NameValueList params = ReadFormatHeader(FixturesFolder(), "sample");
  EXPECT_EQ(params.Lines(),
            (Lines{"", "FILENAME=sample.qvl", "TITLE=Basic window set", "NOTE=sample layout"}));
}

}  // namespace
