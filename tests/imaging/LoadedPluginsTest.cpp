#include "imaging/LoadedPlugins.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/imaging/PluginTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

TEST(LoadedPluginsTest, LoadsExactlyTheGivenLibrariesInTheirOrder) {
  TempDir dir;
  const std::string jpeg = InstallPlugin(dir, TestPluginFile("scripted_jpeg"), "z.spi");
  const std::string gif = InstallPlugin(dir, TestPluginFile("scripted_gif"), "a.spi");
  const std::string other = InstallPlugin(dir, TestPluginFile("scripted_jpeg"), "b.spi");
  dir.Write("text.spi", "not a library");

  LoadedPlugins plugins;
  // No search and no sorting: missing files and non-libraries are passed over, a path given
  // twice is loaded once.
  EXPECT_EQ(plugins.LoadLibraries({jpeg, dir / "missing.spi", dir / "text.spi", gif, jpeg}), 2);
  ASSERT_EQ(plugins.PlugCount(), 2);
  EXPECT_EQ(plugins.GetPlug(0)->LibraryPath, jpeg);
  EXPECT_EQ(plugins.GetPlug(1)->LibraryPath, gif);
  EXPECT_FALSE(IsLibraryLoaded(other));
  EXPECT_EQ(plugins.FilterText(), "AllType   [*.*]|*.*|JPEG   [*.JPG]|*.JPG|GIF   [*.GIF]|*.GIF|");
}

}  // namespace
