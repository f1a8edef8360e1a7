#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/AppMain.h"
#include "engine/AppUtils.h"
#include "tests/support/RecordingReport.h"
#include "tests/support/TempDir.h"
#include "tests/window/RecordingFaces.h"
#include "window/MainWindowLogic.h"

// The main window's logic over a recording face, with a program folder of its own for
// layouts, settings file and templates. Create() makes the window as start-up does.
class MainWindowFixture : public ::testing::Test {
 protected:
  MainWindowFixture() { state_.CaptionList.SetText(DefaultCaptions); }

  // The program folder with its trailing separator, as the window takes it.
  std::string ProgramFolder() const { return dir_.Path().string() + "/"; }

  MainWindowLogic& Create() {
    logic_.emplace(state_, ProgramFolder(), face_);
    face_.Logic = &*logic_;
    logic_->Create();
    logic_->AttachReport(report_);
    return *logic_;
  }

  TempDir dir_;
  AppState state_;
  RecordingMainWindowFace face_;
  RecordingReport report_;
  std::optional<MainWindowLogic> logic_;
};
