#include "engine/TSPlug.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "imaging/Errors.h"
#include "tests/imaging/PluginTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

const std::string kJpegPlugin = TestPluginFile("scripted_jpeg");  // reads mode byte 3
const std::string kGifPlugin = TestPluginFile("scripted_gif");    // reads mode byte 4

// An image for the scripted plug-ins: what the first and the second build should do.
std::string Script(char first, char second) {
  return std::string("QVT") + first + second;
}

// The picture a scripted plug-in decodes: 3 x 2, blue tells which build made it.
void ExpectScriptedPicture(const TABitmap& bitmap, char tag) {
  ASSERT_EQ(bitmap.Width(), 3);
  ASSERT_EQ(bitmap.Height(), 2);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) {
      const uint8_t* pixel = bitmap.ScanLine(y) + x * 4;
      EXPECT_EQ(pixel[0], tag) << x << "," << y;
      EXPECT_EQ(pixel[1], x) << x << "," << y;
      EXPECT_EQ(pixel[2], y) << x << "," << y;
      EXPECT_EQ(pixel[3], 7) << x << "," << y;
    }
  }
}

// A bitmap with content, to see that a failed read leaves it alone.
TABitmap Untouched() {
  TABitmap bitmap(2, 1);
  bitmap.FillRect({0, 0, 2, 1}, 0x123456);
  return bitmap;
}

// ---- Loading ---------------------------------------------------------------------------------

class LoadPluginsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    jpeg_ = InstallPlugin(dir_, kJpegPlugin, "a.spi");
    gif_ = InstallPlugin(dir_, kGifPlugin, "B.SPI");
    lowerCase_ = InstallPlugin(dir_, TestPluginFile("lower_case_version"), "c.Spi");
    withoutInfo_ = InstallPlugin(dir_, TestPluginFile("without_plugin_info"), "d.spi");
    withoutPicture_ = InstallPlugin(dir_, TestPluginFile("without_get_picture"), "e.spi");
    hidden_ = InstallPlugin(dir_, kJpegPlugin, ".hidden.spi");
    otherExtension_ = InstallPlugin(dir_, kJpegPlugin, "f.dll");
    dir_.Write("g.spi", "not a library");
    dir_.Write("h.spi.txt", "");
    std::filesystem::create_directory(dir_.Path() / "i.spi");
    pattern_ = dir_ / "*.SPI";
  }

  TempDir dir_;
  std::string jpeg_, gif_, lowerCase_, withoutInfo_, withoutPicture_, hidden_, otherExtension_;
  std::string pattern_;
};

TEST_F(LoadPluginsTest, AcceptsOnlyImportPluginsWithTheEntriesTheHostCalls) {
  TSusiePlugIn host;
  EXPECT_EQ(host.LoadPlugins(pattern_), 2);
  ASSERT_EQ(host.PlugCount(), 2);
  // Sorted by name without regard to case, as Windows lists them.
  EXPECT_EQ(host.GetPlug(0)->LibraryPath, jpeg_);
  EXPECT_EQ(host.GetPlug(1)->LibraryPath, gif_);

  // "00in" is not "00IN"; a library without GetPluginInfo or GetPicture is refused; all of
  // them are unloaded again, and hidden files and other extensions are never loaded.
  for (const std::string& path :
       {lowerCase_, withoutInfo_, withoutPicture_, hidden_, otherExtension_}) {
    EXPECT_FALSE(IsLibraryLoaded(path)) << path;
  }
  EXPECT_TRUE(IsLibraryLoaded(jpeg_));
  EXPECT_TRUE(IsLibraryLoaded(gif_));
}

TEST_F(LoadPluginsTest, KeepsTheAnswersAndEntriesOfEachPlugin) {
  TSusiePlugIn host;
  host.LoadPlugins(pattern_);
  const TPlug* plug = host.GetPlug(0);
  ASSERT_NE(plug, nullptr);
  EXPECT_TRUE(plug->Module.IsLoaded());
  EXPECT_EQ(plug->ApiVersion, "00IN");
  EXPECT_EQ(plug->PluginName, "scripted test plug-in");
  EXPECT_EQ(plug->Extension, "*.JPG");
  EXPECT_EQ(plug->FormatName, "JPEG");
  EXPECT_NE(plug->PluginInfoProc, nullptr);
  EXPECT_NE(plug->IsSupportedProc, nullptr);
  EXPECT_NE(plug->PictureProc, nullptr);
  // The scripted plug-in exports neither of these.
  EXPECT_EQ(plug->PictureInfoProc, nullptr);
  EXPECT_EQ(plug->PreviewProc, nullptr);

  EXPECT_EQ(host.FilterText(), "AllType   [*.*]|*.*|JPEG   [*.JPG]|*.JPG|GIF   [*.GIF]|*.GIF|");
}

TEST_F(LoadPluginsTest, GetPlugGivesNothingOutsideTheList) {
  TSusiePlugIn host;
  EXPECT_EQ(host.GetPlug(0), nullptr);
  host.LoadPlugins(pattern_);
  EXPECT_EQ(host.GetPlug(-1), nullptr);
  EXPECT_EQ(host.GetPlug(host.PlugCount()), nullptr);
  EXPECT_NE(host.GetPlug(host.PlugCount() - 1), nullptr);
}

TEST_F(LoadPluginsTest, TheSameFolderTwiceAddsNothing) {
  TSusiePlugIn host;
  ASSERT_EQ(host.LoadPlugins(pattern_), 2);
  const std::string filter = host.FilterText();
  EXPECT_EQ(host.LoadPlugins(pattern_), 0);
  EXPECT_EQ(host.PlugCount(), 2);
  EXPECT_EQ(host.FilterText(), filter);

  EXPECT_FALSE(host.IsNewPlugin(jpeg_));
  // Letter case counts.
  EXPECT_TRUE(host.IsNewPlugin(dir_ / "A.spi"));
  EXPECT_TRUE(host.IsNewPlugin(lowerCase_));
}

TEST_F(LoadPluginsTest, FreePluginsUnloadsEverythingAndResetsTheFilter) {
  TSusiePlugIn host;
  host.LoadPlugins(pattern_);
  host.FreePlugins();
  EXPECT_EQ(host.PlugCount(), 0);
  EXPECT_EQ(host.FilterText(), TSusiePlugIn::kFilterStart);
  EXPECT_FALSE(IsLibraryLoaded(jpeg_));
  EXPECT_FALSE(IsLibraryLoaded(gif_));
  // And they can be loaded again.
  EXPECT_EQ(host.LoadPlugins(pattern_), 2);
}

TEST_F(LoadPluginsTest, TheHostsEndUnloadsItsPlugins) {
  {
    TSusiePlugIn host;
    host.LoadPlugins(pattern_);
    ASSERT_TRUE(IsLibraryLoaded(jpeg_));
  }
  EXPECT_FALSE(IsLibraryLoaded(jpeg_));
}

TEST(LoadPluginsFolderTest, FilesThatAreNoLibrariesLoadNothingAndSayNothing) {
  TempDir dir;
  dir.Write("empty.spi", "");
  dir.Write("text.SPI", "GetPluginInfo 00IN");
  dir.Write("elf.spi", std::string("\x7f"
                                   "ELF\x02\x01\x01",
                                   7) +
                           std::string(100, '\0'));
  TSusiePlugIn host;
  ::testing::internal::CaptureStderr();
  ::testing::internal::CaptureStdout();
  const int added = host.LoadPlugins(dir / "*.SPI");
  const std::string out = ::testing::internal::GetCapturedStdout();
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(added, 0);
  EXPECT_EQ(host.PlugCount(), 0);
  EXPECT_EQ(out, "");
  EXPECT_EQ(err, "");
  EXPECT_EQ(host.FilterText(), TSusiePlugIn::kFilterStart);
}

TEST(LoadPluginsFolderTest, AMissingFolderLoadsNothing) {
  TempDir dir;
  TSusiePlugIn host;
  EXPECT_EQ(host.LoadPlugins(dir / "missing/*.SPI"), 0);
}

TEST(LoadPluginsFolderTest, APatternWithoutAFolderSearchesTheCurrentFolder) {
  TempDir dir;
  InstallPlugin(dir, kJpegPlugin, "only.spi");
  ScopedCurrentDir current(dir.Path());
  TSusiePlugIn host;
  ASSERT_EQ(host.LoadPlugins("*.SPI"), 1);
  EXPECT_EQ(host.GetPlug(0)->LibraryPath, "only.spi");
}

#ifndef _WIN32
TEST(LoadPluginsFolderTest, LoadedLoadsTheRegisteredFolderOnlyWithAutoSusie) {
  TempDir config;
  TempDir plugins;
  InstallPlugin(plugins, kJpegPlugin, "a.spi");
  config.Write("Takechin/Susie.conf", "[Plug-in]\nPath=" + plugins.Path().string() + "\n");
  ScopedEnv xdg("XDG_CONFIG_HOME", config.Path().string());

  TSusiePlugIn host;
  host.Loaded("/nowhere/");
  EXPECT_EQ(host.PlugCount(), 0);
  host.AutoSusie = true;
  host.Loaded("/nowhere/");
  ASSERT_EQ(host.PlugCount(), 1);
  EXPECT_EQ(host.GetPlug(0)->LibraryPath, plugins / "a.spi");
}
#endif

// ---- Decoding --------------------------------------------------------------------------------

class DecodeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    first_ = InstallPlugin(dir_, kJpegPlugin, "plugins/1.spi");
    second_ = InstallPlugin(dir_, kGifPlugin, "plugins/2.spi");
    ASSERT_EQ(host_.LoadPlugins(dir_ / "plugins/*.SPI"), 2);
  }

  bool LoadFile(const std::string& bytes, TABitmap& bitmap) {
    dir_.Write("image.dat", bytes);
    return host_.LoadPicture(dir_ / "image.dat", bitmap);
  }

  TempDir dir_;
  std::string first_, second_;
  TSusiePlugIn host_;
};

// Which plug-in decodes: 'A' the first listed, 'B' the second, 0 none.
struct DecodeCase {
  const char* name;
  char first, second;
  char decodedBy;
};

TEST_F(DecodeTest, TheFirstPluginThatClaimsAndDecodesWins) {
  const DecodeCase cases[] = {
      {"both decode", 'o', 'o', 'A'},   {"first does not claim", 'n', 'o', 'B'},
      {"first fails", 'f', 'o', 'B'},   {"second not needed", 'o', 'f', 'A'},
      {"top-down rows", 't', 'o', 'A'}, {"nobody claims", 'n', 'n', 0},
      {"both fail", 'f', 'f', 0},
  };
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(c.name);
    TABitmap bitmap = Untouched();
    const bool decoded = LoadFile(Script(c.first, c.second), bitmap);
    EXPECT_EQ(decoded, c.decodedBy != 0);
    if (c.decodedBy != 0)
      ExpectScriptedPicture(bitmap, c.decodedBy);
    else
      EXPECT_EQ(bitmap, Untouched());
  }
}

TEST_F(DecodeTest, BlocksThatDoNotHoldTheirImageCountAsNotDecoded) {
  const std::pair<char, const char*> faults[] = {
      {'h', "header block shorter than the header"},
      {'s', "header size beyond the header block"},
      {'c', "colour table beyond the header block"},
      {'w', "width beyond the pixel block"},
      {'y', "height beyond the pixel block"},
      {'g', "absurd size with a small pixel block"},
      {'z', "success without blocks"},
      {'i', "no header block"},
      {'q', "no pixel block"},
      {'e', "empty pixel block"},
  };
  for (const auto& [mode, name] : faults) {
    SCOPED_TRACE(name);
    TABitmap bitmap = Untouched();
    EXPECT_FALSE(LoadFile(Script(mode, 'n'), bitmap));
    EXPECT_EQ(bitmap, Untouched());
    // The next plug-in gets its turn.
    EXPECT_TRUE(LoadFile(Script(mode, 'o'), bitmap));
    ExpectScriptedPicture(bitmap, 'B');
  }
}

TEST_F(DecodeTest, AnEmptyFileAsksNoPlugin) {
  TABitmap bitmap = Untouched();
  EXPECT_FALSE(LoadFile("", bitmap));
  EXPECT_EQ(bitmap, Untouched());
  EXPECT_EQ(ScriptedPluginCalls(first_), 0);
  EXPECT_EQ(ScriptedPluginCalls(second_), 0);
}

TEST_F(DecodeTest, NoBytesOrTooFewBytesInTheStreamAskNoPlugin) {
  TABitmap bitmap = Untouched();
  const std::string image = Script('o', 'o');
  EXPECT_FALSE(host_.LoadPictureFromMemory(nullptr, 5, bitmap));
  EXPECT_FALSE(host_.LoadPictureFromMemory(image.data(), 0, bitmap));
  EXPECT_FALSE(host_.LoadPictureFromStream(image, image.size() + 1, bitmap));
  EXPECT_EQ(ScriptedPluginCalls(first_), 0);
  EXPECT_EQ(bitmap, Untouched());
}

TEST_F(DecodeTest, AShortImageInMemoryStillGivesPluginsTheirHeadBytes) {
  // The scripted plug-ins read 2 KiB in IsSupported; a sanitized build catches an overread.
  const std::string image = Script('f', 'o');
  TABitmap bitmap;
  EXPECT_TRUE(host_.LoadPictureFromMemory(image.data(), image.size(), bitmap));
  ExpectScriptedPicture(bitmap, 'B');
  EXPECT_TRUE(host_.LoadPictureFromStream(image + "tail", image.size(), bitmap));
}

TEST_F(DecodeTest, TheBitmapKeepsItsBrushColour) {
  TABitmap bitmap;
  bitmap.SetBrushColor(0x00FF00);
  ASSERT_TRUE(LoadFile(Script('o', 'n'), bitmap));
  EXPECT_EQ(bitmap.BrushColor(), 0x00FF00);
}

TEST_F(DecodeTest, AMissingFileRaisesFileOpenError) {
  TABitmap bitmap;
  EXPECT_THROW(host_.LoadPicture(dir_ / "missing.dat", bitmap), FileOpenError);
}

TEST_F(DecodeTest, ProgressReachesOnWorkingWithTheHost) {
  std::vector<std::pair<int, int>> calls;
  host_.OnWorking = [&](LoadedPlugins& sender, int nNum, int nDenom) {
    EXPECT_EQ(&sender, &host_);
    calls.emplace_back(nNum, nDenom);
  };
  TABitmap bitmap;
  ASSERT_TRUE(LoadFile(Script('p', 'o'), bitmap));
  ExpectScriptedPicture(bitmap, 'A');
  EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{1, 2}}));

  // Without a handler the plug-in is told to go on.
  host_.OnWorking = nullptr;
  ASSERT_TRUE(LoadFile(Script('p', 'o'), bitmap));
  ExpectScriptedPicture(bitmap, 'A');
}

TEST_F(DecodeTest, AMovedHostKeepsItsPluginsAndReportsItselfAsSender) {
  TSusiePlugIn moved = std::move(host_);
  ASSERT_EQ(moved.PlugCount(), 2);
  LoadedPlugins* sender = nullptr;
  moved.OnWorking = [&](LoadedPlugins& host, int, int) { sender = &host; };
  dir_.Write("image.dat", Script('p', 'o'));
  TABitmap bitmap;
  ASSERT_TRUE(moved.LoadPicture(dir_ / "image.dat", bitmap));
  ExpectScriptedPicture(bitmap, 'A');
  EXPECT_EQ(sender, &moved);
}

TEST_F(DecodeTest, AnErrorFromOnWorkingStopsThePluginAndReachesTheCaller) {
  host_.OnWorking = [](LoadedPlugins&, int, int) { throw std::runtime_error("cancelled"); };
  TABitmap bitmap = Untouched();
  EXPECT_THROW(LoadFile(Script('p', 'o'), bitmap), std::runtime_error);
  EXPECT_EQ(bitmap, Untouched());
  // The scripted plug-in stopped (it returns after the progress call): one IsSupported and one
  // GetPicture call; the second plug-in was not asked.
  EXPECT_EQ(ScriptedPluginCalls(first_), 2);
  EXPECT_EQ(ScriptedPluginCalls(second_), 0);
}

}  // namespace
