#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/AppUtils.h"
#include "imaging/Errors.h"

namespace {

using Texts = std::vector<std::string>;

// Records the debug texts sent while it lives.
class DebugRecorder {
 public:
  DebugRecorder() {
    SetDebugTarget([this](std::string_view text) { texts.emplace_back(text); });
  }
  ~DebugRecorder() { ClearDebugTarget(); }
  Texts texts;
};

struct IntegerCase {
  std::string text;
  int32_t value;
};

TEST(ParseIntegerTest, AcceptsDecimalAndHexWithinThirtyTwoBits) {
  const IntegerCase cases[] = {
      {"0", 0},
      {"-0", 0},
      {"007", 7},
      {"+5", 5},
      {"  5", 5},
      {"  -12", -12},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"+2147483647", 2147483647},
      {"-000002147483648", INT32_MIN},
      {"$10", 16},
      {"x10", 16},
      {"X1f", 31},
      {"0x7FFFFFFF", 2147483647},
      {"0XaB", 171},
      {"$FFFFFFFF", -1},
      {"$80000000", INT32_MIN},
      {"$000000000001", 1},  // leading zeros do not count against the 32 bits
      {"   $ff", 255},
  };
  for (const auto& c : cases) {
    try {
      EXPECT_EQ(ParseInteger(c.text), c.value) << "text: '" << c.text << "'";
    } catch (const ConvertError& error) {
      ADD_FAILURE() << "text: '" << c.text << "': " << error.what();
    }
  }
}

TEST(ParseIntegerTest, RefusesEverythingElseWithAConversionError) {
  const std::string refused[] = {
      "",
      "   ",
      "5 ",
      "1 ",
      "\t5",  // only spaces may lead
      "2147483648",
      "-2147483649",
      "99999999999999999999999999",
      "$100000000",
      "0x1FFFFFFFF",
      "0x",
      "0X",
      "$",
      "x",
      "X",
      "+",
      "-",
      "+-5",
      "--5",
      "-$10",  // a sign only goes with decimal digits
      "+0x10",
      "- 5",
      "$ 10",
      "5a",
      "0x1g",
      "00x10",
      "1e3",
      "1.0",
      "1,5",
      "\x82\x50",  // a full-width digit
      std::string("5\0", 2),
      std::string("\0"
                  "5",
                  2),
  };
  for (const auto& text : refused) {
    EXPECT_THROW(ParseInteger(text), ConvertError) << "text: '" << text << "'";
  }
}

TEST(ParseIntegerTest, ErrorQuotesTheTextAsGiven) {
  for (const std::string text : {"1 ", "", "  0x", "2147483648"}) {
    try {
      ParseInteger(text);
      ADD_FAILURE() << "no error for '" << text << "'";
    } catch (const ConvertError& error) {
      EXPECT_EQ(std::string(error.what()), "'" + text + "' is not a valid integer value");
    }
  }
}

struct EntryNameCase {
  std::string text;
  std::optional<EntryName> name;  // none: ConvertError
};

TEST(ParseEntryNameTest, SplitsTargetAndOffset) {
  const EntryNameCase cases[] = {
      {"a.bmp", EntryName{"a.bmp", {0, 0}}},
      {"a.bmp,5,7", EntryName{"a.bmp", {5, 7}}},
      {"sub\\b.png,-3,$10", EntryName{"sub\\b.png", {-3, 16}}},
      {"a.bmp, 5, 7", EntryName{"a.bmp", {5, 7}}},
      {",5,5", EntryName{",5,5", {0, 0}}},  // a comma in first place starts no offset
      {"", EntryName{"", {0, 0}}},
      {"a b.bmp", EntryName{"a b.bmp", {0, 0}}},
      {"a.bmp,5", std::nullopt},
      {"a.bmp,", std::nullopt},
      {"a.bmp,,", std::nullopt},
      {"a.bmp,5,", std::nullopt},
      {"a.bmp,5,7,9", std::nullopt},
      {"a.bmp,5 ,7", std::nullopt},
      {"a.bmp,5,7 ", std::nullopt},
      {"a.bmp,2147483648,0", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("text: '" + c.text + "'");
    if (!c.name) {
      EXPECT_THROW(ParseEntryName(c.text), ConvertError);
      continue;
    }
    const EntryName name = ParseEntryName(c.text);
    EXPECT_EQ(name.Target, c.name->Target);
    EXPECT_EQ(name.Offset, c.name->Offset);
  }
}

struct RectCase {
  std::string text;
  std::optional<TRect> rect;  // none: ConvertError
};

TEST(ParseRectTest, ReadsLeftTopWidthAndHeight) {
  const RectCase cases[] = {
      {"1,2,3x4", TRect{1, 2, 4, 6}},
      {"0,0,10x10", TRect{0, 0, 10, 10}},
      {" 1, 2, 3x 4", TRect{1, 2, 4, 6}},
      {"$10,0,8x8", TRect{16, 0, 24, 8}},
      {"x10,0X2,$2x0x3", TRect{16, 2, 18, 5}},
      {"0,0,0x0", TRect{0, 0, 0, 0}},
      {"5,5,-2x-3", TRect{5, 5, 3, 2}},  // no limit on widths and heights
      {"2147483646,0,1x1", TRect{2147483646, 0, 2147483647, 1}},
      {"-2147483648,-2147483648,$FFFFFFFFx0", std::nullopt},  // Right below the range
      {"2147483647,0,1x1", std::nullopt},                     // Right above the range
      {"0,2147483647,1x1", std::nullopt},
      {"0,0,10X10", std::nullopt},  // the separator is a lower-case x
      {"1 ,2,3x4", std::nullopt},
      {"1,2,3x4 ", std::nullopt},
      {" 1,2,3x4,", std::nullopt},
      {"1,2,3x4,5", std::nullopt},
      {"1,2,3x4x5", std::nullopt},
      {"1,2,3", std::nullopt},
      {"1,2", std::nullopt},
      {"1", std::nullopt},
      {"", std::nullopt},
      {",1,2x3", std::nullopt},
      {"1,2,x4", std::nullopt},
      {"1,2,3x", std::nullopt},
      {"1;2,3x4", std::nullopt},
      {"1,,2,3x4", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("text: '" + c.text + "'");
    if (!c.rect) {
      EXPECT_THROW(ParseRect(c.text), ConvertError);
      continue;
    }
    EXPECT_EQ(ParseRect(c.text), *c.rect);
  }
}

TEST(ParseRectTest, SendsItsFourStepTextsUpToTheFailingNumber) {
  const struct {
    std::string text;
    Texts sent;
  } cases[] = {
      {"1,2,3x4", {"Get Rect.Left", "Get Rect.Top", "Get Rect.Width", "Get Rect.Right"}},
      {"1,2,3x?", {"Get Rect.Left", "Get Rect.Top", "Get Rect.Width", "Get Rect.Right"}},
      {"1,2,?x4", {"Get Rect.Left", "Get Rect.Top", "Get Rect.Width", "Get Rect.Right"}},
      {"1,?,3x4", {"Get Rect.Left", "Get Rect.Top"}},
      {"?,2,3x4", {"Get Rect.Left"}},
  };
  for (const auto& c : cases) {
    DebugRecorder recorder;
    try {
      ParseRect(c.text);
    } catch (const ConvertError&) {
    }
    EXPECT_EQ(recorder.texts, c.sent) << "text: " << c.text;
  }
}

TEST(OffsetRectTest, MovesTheTopLeftCornerKeepingTheSize) {
  EXPECT_EQ(OffsetRect({5, 7}, {0, 0, 10, 10}), (TRect{5, 7, 15, 17}));
  EXPECT_EQ(OffsetRect({10, 0}, {42, 0, 142, 12}), (TRect{10, 0, 110, 12}));
  EXPECT_EQ(OffsetRect({-4, 3}, {5, 5, 3, 2}), (TRect{-4, 3, -6, 0}));
  EXPECT_EQ(OffsetRect({-1, 0}, {INT32_MIN, 0, -1, 1}), (TRect{-1, 0, INT32_MAX - 1, 1}));
  EXPECT_THROW(OffsetRect({INT32_MAX, 0}, {0, 0, 1, 1}), ConvertError);
  EXPECT_THROW(OffsetRect({0, 0}, {-2, 0, INT32_MAX, 1}), ConvertError);
  EXPECT_THROW(OffsetRect({0, INT32_MIN}, {0, 5, 1, 4}), ConvertError);
}

// The entry lines of a layout as the conversions read them.
struct EntryCase {
  std::string nameText;
  std::optional<EntryName> name;  // none: the name raises a conversion error
  std::optional<TRect> rect;      // none: the rectangle raises a conversion error
};

TEST(FormatIndexTest, ReadsEachLineAsAnEntry) {
  const NameValueList list(std::vector<std::string>{
      "a.bmp=1,2,3x4",
      "b.bmp,5,7=0,0,10x10",
      "c.bmp,5=0,0,10x10",
      ",5,5=0,0,1x1",
      "d.bmp=0,0,10X10",
      "e.bmp= 1, 2, 3x4",
      "f.bmp=1 ,2,3x4",
      "g.bmp=$10,0,8x8",
      "",
      "remark without equals sign",
      "=0,0,1x1",
      "h.bmp=1,2,3x4=5",
      "sub\\i.png,2147483647,0=0,0,1x1",  // the block inside the target leaves the range
      "sub\\j.png,2147483646,0=0,0,1x1",
  });
  const EntryCase cases[] = {
      {"a.bmp", EntryName{"a.bmp", {0, 0}}, TRect{1, 2, 4, 6}},
      {"b.bmp,5,7", EntryName{"b.bmp", {5, 7}}, TRect{0, 0, 10, 10}},
      {"c.bmp,5", std::nullopt, std::nullopt},
      {",5,5", EntryName{",5,5", {0, 0}}, TRect{0, 0, 1, 1}},
      {"d.bmp", EntryName{"d.bmp", {0, 0}}, std::nullopt},
      {"e.bmp", EntryName{"e.bmp", {0, 0}}, TRect{1, 2, 4, 6}},
      {"f.bmp", EntryName{"f.bmp", {0, 0}}, std::nullopt},
      {"g.bmp", EntryName{"g.bmp", {0, 0}}, TRect{16, 0, 24, 8}},
      {"", EntryName{"", {0, 0}}, std::nullopt},
      {"", EntryName{"", {0, 0}}, std::nullopt},
      {"", EntryName{"", {0, 0}}, std::nullopt},
      {"h.bmp", EntryName{"h.bmp", {0, 0}}, std::nullopt},
      {"sub\\i.png,2147483647,0", EntryName{"sub\\i.png", {2147483647, 0}}, std::nullopt},
      {"sub\\j.png,2147483646,0", EntryName{"sub\\j.png", {2147483646, 0}}, TRect{0, 0, 1, 1}},
  };
  const FormatIndex index(list);
  ASSERT_EQ(index.Count(), std::size(cases));
  for (size_t i = 0; i < index.Count(); ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE("line " + std::to_string(i) + ": " + list[i]);
    EXPECT_EQ(index.NameText(i), c.nameText);
    if (!c.name) {
      EXPECT_THROW(index.ReadName(i), ConvertError);
      continue;
    }
    const EntryName name = index.ReadName(i);
    EXPECT_EQ(name.Target, c.name->Target);
    EXPECT_EQ(name.Offset, c.name->Offset);
    if (name.Target.empty())
      continue;
    if (!c.rect) {
      EXPECT_THROW(index.ReadRect(i, name.Offset), ConvertError);
      continue;
    }
    EXPECT_EQ(index.ReadRect(i, name.Offset), *c.rect);
  }
}

TEST(FormatIndexTest, EveryLineOfANameUsesTheRectangleOfItsFirstLine) {
  const NameValueList list(std::vector<std::string>{
      "a.bmp=0,0,1x1",
      "b.bmp=1,1,1x1",
      "A.BMP=5,5,2x2",      // same name text ignoring case
      "a.bmp,1,1=2,2,2x2",  // another name text
      "A.Bmp,1,1=bad",      // same as the line above
      "\x83x.bmp=3,3,3x3",  // two different katakana: never the same name
      "\x83X.bmp=4,4,4x4",
      "a.bmp =6,6,6x6",
      "a.bmp=7,7,7x7",
  });
  const Texts rectTexts = {"0,0,1x1", "1,1,1x1", "0,0,1x1", "2,2,2x2", "2,2,2x2",
                           "3,3,3x3", "4,4,4x4", "6,6,6x6", "0,0,1x1"};
  const FormatIndex index(list);
  for (size_t i = 0; i < list.Count(); ++i)
    EXPECT_EQ(index.RectText(i), rectTexts[i]) << "line " << i << ": " << list[i];
  EXPECT_EQ(index.ReadRect(2, {0, 0}), (TRect{0, 0, 1, 1}));
  EXPECT_EQ(index.ReadRect(4, {1, 1}), (TRect{2, 2, 4, 4}));
}

}  // namespace
