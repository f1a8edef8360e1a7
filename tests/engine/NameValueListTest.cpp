#include "engine/NameValueList.h"

#include <gtest/gtest.h>

#include "imaging/Errors.h"
#include "tests/support/TempDir.h"

namespace {

using Lines = std::vector<std::string>;

struct SplitCase {
  std::string text;
  Lines lines;
};

TEST(NameValueListTest, SplitsAtEveryLineEnd) {
  const SplitCase cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\n", {"a"}},
      {"a\rb\nc\r\nd", {"a", "b", "c", "d"}},
      {"a\n\rb", {"a", "", "b"}},  // LF CR: two line ends
      {"a\n\r", {"a", ""}},
      {"\r\n\r\n", {"", ""}},
      {"a\r\r\nb", {"a", "", "b"}},
      {std::string("a\nb\0c\nd", 7), {"a", "b"}},  // NUL ends the text
      {std::string("\0a", 2), {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NameValueList::SplitLines(c.text), c.lines) << "text: " << c.text;
  }
}

TEST(NameValueListTest, LooksUpTheFirstLineWhoseNameMatchesIgnoringCase) {
  const NameValueList list(Lines{"no equals sign", "Key=first", "key=second", "Other==5",
                                 "Spaced = x", "=nameless", "Empty="});
  EXPECT_EQ(list.Value("KEY"), "first");
  EXPECT_EQ(list.Value("other"), "=5");
  EXPECT_EQ(list.Value("Spaced"), "");
  EXPECT_EQ(list.Value("Spaced "), " x");
  EXPECT_EQ(list.Value(""), "nameless");
  EXPECT_EQ(list.Value("Empty"), "");
  EXPECT_EQ(list.IndexOfName("Empty"), 6);
  EXPECT_EQ(list.Value("no equals sign"), "");
  EXPECT_EQ(list.IndexOfName("no equals sign"), -1);
}

TEST(NameValueListTest, FoldsOnlyAsciiLettersOutsideDoubleByteCharacters) {
  // "\x83X" and "\x83x" are two different katakana; "\x83X" followed by "a" is not "A".
  const NameValueList list(Lines{"\x83x=he", "\x83X=su", "\x83Xa=sua"});
  EXPECT_EQ(list.Value("\x83X"), "su");
  EXPECT_EQ(list.Value("\x83x"), "he");
  EXPECT_EQ(list.Value("\x83XA"), "sua");
  EXPECT_EQ(list.Value("\x83xA"), "");
}

TEST(NameValueListTest, StoresByReplacingAppendingOrRemoving) {
  NameValueList list(Lines{"a=1", "B=2", "b=3"});
  list.SetValue("b", "9");
  EXPECT_EQ(list.Lines(), (Lines{"a=1", "b=9", "b=3"}));
  list.SetValue("c", "4");
  EXPECT_EQ(list.Lines(), (Lines{"a=1", "b=9", "b=3", "c=4"}));
  list.SetValue("B", "");
  EXPECT_EQ(list.Lines(), (Lines{"a=1", "b=3", "c=4"}));
  list.SetValue("missing", "");
  EXPECT_EQ(list.Lines(), (Lines{"a=1", "b=3", "c=4"}));
}

TEST(NameValueListTest, SavesWithCrLfAfterEveryLineAndLoadsBack) {
  TempDir dir;
  const NameValueList list(Lines{"a=1", "", "\x8D\x87\x8Cv=x"});
  list.SaveToFile(dir / "list.ini");
  EXPECT_EQ(dir.Read("list.ini"), "a=1\r\n\r\n\x8D\x87\x8Cv=x\r\n");

  NameValueList loaded;
  loaded.LoadFromFile(dir / "list.ini");
  EXPECT_EQ(loaded.Lines(), list.Lines());
}

TEST(NameValueListTest, LoadingAMissingFileFailsAndKeepsTheList) {
  TempDir dir;
  NameValueList list(Lines{"kept=1"});
  EXPECT_THROW(list.LoadFromFile(dir / "missing.ini"), FileOpenError);
  EXPECT_EQ(list.Lines(), (Lines{"kept=1"}));
}

}  // namespace
