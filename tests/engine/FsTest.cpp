#include "engine/fs/Fs.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "imaging/Errors.h"
#include "tests/support/TempDir.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

#ifndef _WIN32

TEST(FsTest, BackslashesAndLetterCaseResolveToTheExistingEntries) {
  TempDir dir;
  dir.Write("Skin/basic_interface/ItemWin.bmp", "x");
  const std::string root = dir.Path().string();

  EXPECT_EQ(Fs::NativePath(root + "\\skin\\BASIC_INTERFACE\\itemwin.BMP"),
            root + "/Skin/basic_interface/ItemWin.bmp");
  // Missing components keep their spelling; existing parents are still resolved.
  EXPECT_EQ(Fs::NativePath(root + "\\SKIN\\new\\a.bmp"), root + "/Skin/new/a.bmp");
  EXPECT_EQ(Fs::NativePath(root + "/skin/"), root + "/Skin/");
  EXPECT_TRUE(Fs::FileExists(root + "\\SKIN\\basic_interface\\itemwin.bmp"));
  EXPECT_TRUE(Fs::DirectoryExists(root + "\\skin\\Basic_Interface"));
}

TEST(FsTest, TheSecondByteOfADoubleByteCharacterIsNoSeparator) {
  TempDir dir;
  const std::string root = dir.Path().string();
  const std::string so = "\x83\x5C";          // katakana so: its second byte is "\"
  const std::string soUtf8 = "\xE3\x82\xBD";  // the name as it is written, in UTF-8
  ASSERT_TRUE(Fs::CreateDir(root + "\\" + so));
  Fs::WriteFile(root + "\\" + so + "\\" + so + ".bmp", "x");
  EXPECT_EQ(Fs::NativePath(root + "\\" + so + "\\" + so + ".bmp"),
            root + "/" + soUtf8 + "/" + soUtf8 + ".bmp");
  EXPECT_TRUE(std::filesystem::is_regular_file(dir.Path() / (soUtf8 + "/" + soUtf8 + ".bmp")));
  EXPECT_TRUE(Fs::FileExists(root + "/" + so + "/" + so + ".bmp"));
}

TEST(FsTest, AnExactMatchWinsAndSeveralCaseVariantsResolveTheSameWayEveryTime) {
  TempDir dir;
  dir.Write("b.txt", "lower");
  dir.Write("B.txt", "upper");
  dir.Write("C.txt", "c");
  const std::string root = dir.Path().string();
  EXPECT_EQ(Fs::ReadFile(root + "/b.txt"), "lower");
  EXPECT_EQ(Fs::ReadFile(root + "/B.txt"), "upper");
  EXPECT_EQ(Fs::NativePath(root + "/c.TXT"), root + "/C.txt");
}

// Through folder names kept for many writes, a path resolves as it does by reading the folder
// each time: to the files written through them, and to the ones that appeared otherwise since.
TEST(FsTest, KeptFolderNamesResolveLikeAFreshLookAtTheFolder) {
  TempDir dir;
  dir.Write("Foo.bmp", "old");
  dir.Write("AB.png", "upper");
  dir.Write("ab.png", "lower");
  const std::string root = dir.Path().string();
  Fs::FolderNames names;
  std::string found;
  ASSERT_TRUE(names.Find(root, "FOO.BMP", found));
  EXPECT_EQ(found, "Foo.bmp");
  EXPECT_EQ(Fs::NativePath(root + "\\aB.PNG", &names), root + "/AB.png");
  EXPECT_FALSE(names.Find(root, "new.bmp", found));

  const std::string_view bytes = "new";
  Fs::WriteFilePieces(root + "\\new.bmp", {&bytes, 1}, &names);
  EXPECT_EQ(Fs::NativePath(root + "\\NEW.BMP", &names), root + "/new.bmp");
  dir.Write("Other.txt", "written by someone else");
  EXPECT_EQ(Fs::NativePath(root + "\\other.TXT", &names), root + "/Other.txt");

  // A new file under another letter case replaces the one there.
  Fs::WriteFilePieces(root + "\\foo.BMP", {&bytes, 1}, &names);
  EXPECT_EQ(dir.Read("Foo.bmp"), "new");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 5);
}

#else

TEST(FsTest, WindowsPathsPassThroughAsTheyAre) {
  for (const char* path : {"C:\\Skin\\a.bmp", "c:/skin/A.BMP", "\\\\server\\share\\a.bmp",
                           "rel\\x/y", "\\\\?\\C:\\a"}) {
    EXPECT_EQ(Fs::NativePath(path), path);
  }

  TempDir dir;
  dir.Write("Skin/basic_interface/ItemWin.bmp", "x");
  const std::string root = dir.Path().string();
  ASSERT_EQ(root.substr(1, 2), ":\\") << root;
  EXPECT_TRUE(Fs::FileExists(root + "\\skin\\BASIC_INTERFACE\\itemwin.BMP"));
  EXPECT_TRUE(Fs::FileExists(root + "/Skin/basic_interface/ItemWin.bmp"));
  EXPECT_TRUE(Fs::DirectoryExists(root + "\\SKIN\\"));
  EXPECT_EQ(Fs::ReadFile(root + "\\Skin\\Basic_Interface\\ITEMWIN.bmp"), "x");
}

// Engine strings are ANSI (Shift_JIS) bytes; they must reach the file system through the ANSI
// code page, also where the second byte of a character is "\".
class FsShiftJisTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::GetACP() == 932)
      return;
    if (std::getenv("QUORVANE_REQUIRE_CP932") != nullptr)
      FAIL() << "the ANSI code page is " << ::GetACP() << ", not 932";
    GTEST_SKIP() << "the ANSI code page is " << ::GetACP() << ", not 932";
  }

  TempDir dir_;
  const std::string root_ = dir_.Path().string() + "\\";
};

TEST_F(FsShiftJisTest, NamesReachTheFileSystemThroughTheAnsiCodePage) {
  const std::string folder = root_ + "\x95\x5c";               // U+8868, second byte "\"
  const std::string file = folder + "\\\x83\x5c\x83\x93.bmp";  // U+30BD U+30F3

  ASSERT_TRUE(Fs::CreateDir(folder));
  Fs::WriteFile(file, "data");
  EXPECT_TRUE(Fs::DirectoryExists(folder));
  EXPECT_TRUE(Fs::FileExists(file));
  EXPECT_EQ(Fs::ReadFile(file), "data");
  EXPECT_TRUE(std::filesystem::is_regular_file(dir_.Path() / L"\u8868" / L"\u30bd\u30f3.bmp"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.Path() / L"\u8868"), {}), 1);
}

TEST_F(FsShiftJisTest, FolderCopiesListingsAndRemovalKeepTheNames) {
  const std::string so = "\x83\x5c";    // U+30BD
  const std::string hyou = "\x95\x5c";  // U+8868
  ASSERT_TRUE(Fs::CreateFolders(root_, "skin\\" + hyou));
  Fs::WriteFile(root_ + "skin\\" + so + ".bmp", "a");
  Fs::WriteFile(root_ + "skin\\" + hyou + "\\" + so + ".png", "b");

  Fs::CopyTree(root_ + "skin", root_ + hyou + "copy");
  EXPECT_EQ(Fs::ListFiles(root_ + hyou + "copy"), std::vector<std::string>{so + ".bmp"});
  EXPECT_EQ(Fs::ReadFile(root_ + hyou + "copy\\" + hyou + "\\" + so + ".png"), "b");
  EXPECT_TRUE(std::filesystem::is_regular_file(dir_.Path() / L"\u8868copy" / L"\u30bd.bmp"));

  Fs::RemoveTree(root_ + hyou + "copy");
  EXPECT_FALSE(Fs::DirectoryExists(root_ + hyou + "copy"));
  EXPECT_TRUE(Fs::FileExists(root_ + "skin\\" + so + ".bmp"));
}

#endif

TEST(FsTest, ExistenceTestsTellFilesFromFolders) {
  TempDir dir;
  dir.Write("f", "");
  std::filesystem::create_directory(dir.Path() / "d");
  EXPECT_TRUE(Fs::FileExists(dir / "f"));
  EXPECT_FALSE(Fs::FileExists(dir / "d"));
  EXPECT_FALSE(Fs::FileExists(dir / "missing"));
  EXPECT_TRUE(Fs::DirectoryExists(dir / "d"));
  EXPECT_FALSE(Fs::DirectoryExists(dir / "f"));
}

TEST(FsTest, CreateDirMakesOneLevelOnly) {
  TempDir dir;
  EXPECT_TRUE(Fs::CreateDir(dir / "one"));
  EXPECT_FALSE(Fs::CreateDir(dir / "one"));
  EXPECT_FALSE(Fs::CreateDir(dir / "two/three"));
  EXPECT_TRUE(Fs::DirectoryExists(dir / "one"));
}

TEST(FsTest, WriteFileReplacesTheWholeFileAndLeavesNoTemporaryBehind) {
  TempDir dir;
  dir.Write("target.bin", "old content that is longer");
  Fs::WriteFile(dir / "TARGET.BIN", std::string("new\0bytes", 9));
  EXPECT_EQ(Fs::ReadFile(dir / "target.bin"), std::string("new\0bytes", 9));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

TEST(FsTest, APreparedFileTakesTheFilesPlaceOnlyWhenCommitted) {
  TempDir dir;
  dir.Write("a.bmp", "old");
  const std::string_view bytes = "new";
  {
    const auto dropped = Fs::PrepareFilePieces(dir / "a.bmp", {&bytes, 1});
    EXPECT_EQ(dir.Read("a.bmp"), "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 2);
  }
  EXPECT_EQ(dir.Read("a.bmp"), "old");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);

  const auto kept = Fs::PrepareFilePieces(dir / "a.bmp", {&bytes, 1});
  kept->Commit();
  EXPECT_EQ(dir.Read("a.bmp"), "new");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);

  // A folder that took the file's name meanwhile: the commit fails, nothing is left behind.
  const auto blocked = Fs::PrepareFilePieces(dir / "b.bmp", {&bytes, 1});
  std::filesystem::create_directories(dir.Path() / "b.bmp" / "inside");
  EXPECT_THROW(blocked->Commit(), FileCreateError);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 2);
}

TEST(FsTest, RemoveEmptyFolderLeavesFoldersThatHoldAnything) {
  TempDir dir;
  dir.Write("full/a.bmp", "a");
  std::filesystem::create_directories(dir.Path() / "empty");
  EXPECT_FALSE(Fs::RemoveEmptyFolder(dir / "full"));
  EXPECT_TRUE(Fs::RemoveEmptyFolder(dir / "empty"));
  EXPECT_FALSE(Fs::DirectoryExists(dir / "empty"));
  EXPECT_TRUE(Fs::FileExists(dir / "full/a.bmp"));
}

TEST(FsTest, FailuresRaiseErrorsThatNameThePath) {
  TempDir dir;
  try {
    Fs::ReadFile(dir / "missing.bin");
    FAIL() << "no error";
  } catch (const FileOpenError& error) {
    EXPECT_NE(std::string(error.what()).find("missing.bin"), std::string::npos);
  }
  EXPECT_THROW(Fs::WriteFile(dir / "no/such/folder/x.bin", "x"), FileCreateError);

  // A folder where the file should go: it stays, no temporary is left, and the reason is the
  // system's for this failure, not a stale one saying that nothing failed or nothing is there.
  std::filesystem::create_directory(dir.Path() / "taken");
  try {
    Fs::WriteFile(dir / "taken", "x");
    FAIL() << "no error";
  } catch (const FileCreateError& error) {
    const std::string what = error.what();
    EXPECT_NE(what.find("taken"), std::string::npos) << what;
    for (const int stale : {0, ENOENT})
      EXPECT_EQ(what.find(std::strerror(stale)), std::string::npos) << what;
  }
  EXPECT_TRUE(Fs::DirectoryExists(dir / "taken"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);

  dir.Write("big.bin", std::string(100, 'x'));
  EXPECT_THROW(Fs::ReadFile(dir / "big.bin", 99), FileOpenError);
  EXPECT_EQ(Fs::ReadFile(dir / "big.bin", 100).size(), 100u);
}

TEST(FsTest, ExeFolderIsTheTestProgramsFolderWithItsSeparator) {
  const std::string folder = Fs::ExeFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), Fs::kSeparator);
  EXPECT_EQ(Fs::ExePath().substr(0, folder.size()), folder);
  EXPECT_TRUE(Fs::DirectoryExists(folder));
}

}  // namespace
