#include <gtest/gtest.h>

#include "engine/AppMain.h"
#include "imaging/PluginSearch.h"
#include "tests/imaging/PluginTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

#ifndef _WIN32
TEST(PlugInStartUpTest, StartUpLoadsTheRegisteredPluginsIntoTheState) {
  TempDir config;
  config.Write("Takechin/Susie.conf",
               "[Plug-in]\nPath=" + std::string(FolderPart(QUORVANE_STB_PLUGIN)) + "\n");
  ScopedEnv xdg("XDG_CONFIG_HOME", config.Path().string());

  AppState state;
  EXPECT_EQ(state.SusiePlugIn1.PlugCount(), 0);
  LoadPlugins(state);
  EXPECT_TRUE(state.SusiePlugIn1.AutoSusie);
  ASSERT_EQ(state.SusiePlugIn1.PlugCount(), 1);
  EXPECT_EQ(state.SusiePlugIn1.GetPlug(0)->LibraryPath, QUORVANE_STB_PLUGIN);
}
#endif

}  // namespace
