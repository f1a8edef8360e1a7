#include <gtest/gtest.h>

#include "engine/PathText.h"

TEST(PathTextTest, FileFolderKeepsTheSeparatorOfARootOnly) {
  struct Case {
    std::string_view path;
    std::string_view folder;
  };
  const Case cases[] = {
      {"C:\\dir\\x.bmp", "C:\\dir"},
      {"C:\\x.bmp", "C:\\"},
      {"x.bmp", ""},
      {"/home/u/x.png", "/home/u"},
      {"/x.png", "/"},
      {"\\\\server\\share\\x.bmp", "\\\\server\\share"},
      // The second byte of a double-byte character is no separator: 表 is \x95\x5C.
      {"C:\\\x95\x5C\\x.bmp", "C:\\\x95\x5C"},
      {"\x95\x5Cx.bmp", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FileFolder(c.path), c.folder) << c.path;
}
