/*
 * Tests how captions, lines of the form key=value, are loaded into a list and looked up by key.
 * Each test makes temporary folders, switches the current folder to one of them and loads a bare
 * file name, so the folder alone decides what is found. LoadCaptions fills the list from that
 * file, or from the built-in defaults when it can't be used, and Caption then returns the text of
 * one key.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/AppUtils.h"
#include "tests/support/TempDir.h"

namespace {

constexpr const char* kCaptionFile = "quorvane_cap.ini";

struct DefaultCase {
  std::string_view key;
  std::string value;
};

TEST(CaptionsTest, WithoutACaptionFileEveryKeyHasItsBuiltInDefault) {
  TempDir dir;
  ScopedCurrentDir cwd(dir.Path());
  NameValueList captions;
  LoadCaptions(captions, kCaptionFile);

  ASSERT_EQ(captions.Count(), 31u);
  for (size_t i = 1; i < 31; i += 2)
    EXPECT_EQ(captions[i], "") << "line " << i;

  const DefaultCase defaults[] = {
      {CaptionKey::TemplateFile,
       "\x83\x65\x83\x93\x83\x76\x83\x8C\x81\x5B\x83\x67\x89\xE6\x91\x9C"},
      {CaptionKey::RootFolder, "\x83\x58\x83\x4C\x83\x93\x82\xCC\x8D\xEC\x90\xAC\x88\xCA\x92\x75"},
      {CaptionKey::SkinName, "\x83\x58\x83\x4C\x83\x93\x96\xBC"},
      {CaptionKey::Auto, "\x8E\xA9\x93\xAE\x82\xC5\x90\xDD\x92\xE8"},
      {CaptionKey::Format, "\x83\x65\x83\x93\x83\x76\x83\x8C\x81\x5B\x83\x67\x8C\x60\x8E\xAE"},
      {CaptionKey::Vantrim, "temp>>skin"},
      {CaptionKey::Skin2Temp, "skin>>temp"},
      {CaptionKey::Property, "\x90\xDD\x92\xE8"},
      {CaptionKey::MakingBackUpSkin, "now making back up Skin"},
      {CaptionKey::CheckRectangles, "now checking rectangles"},
      {CaptionKey::Complete, "Complete!"},
      {CaptionKey::Faild, "\x96\x87\x8E\xB8\x94\x73"},
      {CaptionKey::Total, "\x8D\x87\x8C\x76"},
      {CaptionKey::EFUnknown, "\x95\x73\x96\xBE\x82\xC8\x83\x47\x83\x89\x81\x5B"},
      {CaptionKey::EFBadRectangle, "\x95\x73\x90\xB3\x82\xC8\x94\xCD\x88\xCD\x8E\x77\x92\xE8"},
      {CaptionKey::EFCreateError,
       "\x8F\x91\x8D\x9E\x8B\xD6\x8E\x7E\x82\xA9\x95\x73\x90\xB3\x82\xC8\x83\x70\x83\x58"},
  };
  for (size_t i = 0; i < std::size(defaults); ++i) {
    EXPECT_EQ(Caption(captions, defaults[i].key), defaults[i].value) << defaults[i].key;
    EXPECT_EQ(captions[2 * i], std::string(defaults[i].key) + "=" + defaults[i].value);
  }
}

// The content is a std::string so that a case can hold NUL bytes, given an explicit length.
struct FileCase {
  const char* name;
  std::string content;
  std::string_view key;
  std::string expected;
};

TEST(CaptionsTest, ACaptionFileIsUsedAloneAndReadAsItStands) {
  // A line is split at its first "=", so "Report.Total==5" gives "=5". With "Label.Auto = Auto"
  // the blank belongs to the name, and the key finds nothing.
  const FileCase cases[] = {
      {"only line answers its key", "Label.Auto=Auto", CaptionKey::Auto, "Auto"},
      {"other keys are empty", "Label.Auto=Auto", CaptionKey::Complete, ""},
      {"empty file empties all", "", CaptionKey::Vantrim, ""},
      {"key ignores case", "label.auto=X", CaptionKey::Auto, "X"},
      {"first of two wins", "Label.Auto=1\nLabel.Auto=2", CaptionKey::Auto, "1"},
      {"value may hold =", "Report.Total==5", CaptionKey::Total, "=5"},
      {"blanks are not trimmed", "Label.Auto = Auto", CaptionKey::Auto, ""},
      {"CR LF lines", "a=1\r\nReport.Complete=Done\r\n", CaptionKey::Complete, "Done"},
      {"Shift_JIS kept as bytes", "Report.Faild=\x96\x87\r\n", CaptionKey::Faild, "\x96\x87"},
      {"NUL ends the text", std::string("Label.Auto=A\0\nLabel.Format=F", 29), CaptionKey::Format,
       ""},
      {"binary bytes", std::string("\xFF\xFE\x00\x01\x02\x03", 6), CaptionKey::Auto, ""},
  };
  for (const auto& c : cases) {
    TempDir dir;
    dir.Write(kCaptionFile, c.content);
    ScopedCurrentDir cwd(dir.Path());
    NameValueList captions;
    LoadCaptions(captions, kCaptionFile);
    EXPECT_EQ(Caption(captions, c.key), c.expected) << c.name;
  }
}

TEST(CaptionsTest, TheFileIsLookedUpInTheCurrentFolderNotBesideTheProgram) {
  TempDir program;
  TempDir current;
  program.Write(kCaptionFile, "Label.Auto=beside the program");

  NameValueList captions;
  {
    // The inner block ends this change of folder before the second one begins.
    ScopedCurrentDir cwd(current.Path());
    LoadCaptions(captions, kCaptionFile);
  }
  EXPECT_EQ(Caption(captions, CaptionKey::Auto),
            Caption(NameValueList(NameValueList::SplitLines(DefaultCaptions)), CaptionKey::Auto));

  current.Write(kCaptionFile, "Label.Auto=current folder");
  ScopedCurrentDir cwd(current.Path());
  // Loading into the same list must replace it: the first of two equal keys wins, so appended
  // lines would still answer with the default.
  LoadCaptions(captions, kCaptionFile);
  EXPECT_EQ(Caption(captions, CaptionKey::Auto), "current folder");
}

TEST(CaptionsTest, AnUnreadableOrHugeFileFallsBackToTheDefaults) {
  TempDir dir;
  ScopedCurrentDir cwd(dir.Path());
  NameValueList captions;

  // A folder of that name cannot be read as a file.
  std::filesystem::create_directory(dir.Path() / kCaptionFile);
  LoadCaptions(captions, kCaptionFile);
  EXPECT_EQ(captions.Count(), 31u);
  std::filesystem::remove(dir.Path() / kCaptionFile);

  // One byte over the limit. Had it been read, the single line without "=" would give a count of 1
  // and no captions.
  dir.Write(kCaptionFile, std::string(kMaxCaptionFileBytes + 1, 'x'));
  LoadCaptions(captions, kCaptionFile);
  EXPECT_EQ(captions.Count(), 31u);
  EXPECT_EQ(Caption(captions, CaptionKey::Complete), "Complete!");
}

}  // namespace
