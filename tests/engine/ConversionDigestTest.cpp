// Both conversions write the same bytes on every build: a generated workload is converted every
// way the command line offers and the digest of each run's output is compared with the one
// recorded in tests/fixtures/conversion-digests.txt.
//
// After a change that is meant to change the bytes, record the digests anew with
//   QUORVANE_RECORD_DIGESTS=1 build/tests/quorvane_engine_tests --gtest_filter='ConversionDigest*'
// which writes the file instead of comparing; then check with git diff that only the runs that
// should change did.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/AppMain.h"
#include "engine/AppUtils.h"
#include "engine/image/KeyColourText.h"
#include "engine/watch/TemplateToSkinWatch.h"
#include "imaging/PngEncode.h"
#include "imaging/PngFile.h"
#include "tests/engine/GeneratedWorkload.h"
#include "tests/support/FolderDigest.h"
#include "tests/support/RecordingReport.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
namespace workload = generated_workload;

const std::string kDigestFile = QUORVANE_FIXTURES_DIR "/conversion-digests.txt";

using Digests = std::map<std::string, std::string>;  // run name -> digest

Digests ReadDigests(const std::string& path) {
  std::ifstream in(path);
  Digests digests;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#')
      continue;
    std::istringstream fields(line);
    std::string name, digest;
    fields >> name >> digest;
    digests[name] = digest;
  }
  return digests;
}

void WriteDigests(const std::string& path, const Digests& digests) {
  std::ofstream out(path, std::ios::binary);
  out << "# Recorded by tests/engine/ConversionDigestTest.cpp (QUORVANE_RECORD_DIGESTS=1): a run\n"
         "# and the FNV-1a digest of the files it wrote.\n";
  for (const auto& [name, digest] : digests)
    out << name << ' ' << digest << '\n';
  ASSERT_TRUE(out) << "cannot write " << path;
}

// "none", "magenta" or the colour's six hex digits.
std::string KeyName(std::optional<uint32_t> key) {
  const std::string text = KeyColourText(key);
  return text[0] == '#' ? text.substr(1) : text;
}

// The folder of a program, the layout, the template and a skin folder; every run writes into a
// fresh folder of its own, and a watch cuts a copy of the template that it then edits.
class ConversionDigestTest : public ::testing::Test {
 protected:
  ConversionDigestTest() {
    dir_.Write("layout.qvl", workload::kLayout);
    dir_.Write("template.png", templatePng_);
    workload::WriteSkin(dir_, "skin");
    fs::create_directory(dir_.Path() / "app");
  }

  // A program state of its own for each run, as each start of the command line has.
  AppState NewState() const {
    AppState state;
    state.AppFolder = dir_ / "app/";
    LoadCaptions(state.CaptionList, dir_ / "no-caption-file.ini");
    return state;
  }
  // A new empty folder for the output of one run.
  std::string OutputFolder() {
    const std::string folder = "out/" + std::to_string(runs_++);
    fs::create_directories(dir_.Path() / folder);
    return dir_ / folder;
  }
  void Record(const std::string& name, const std::string& folder, const RecordingReport& report) {
    EXPECT_TRUE(report.Failures().empty()) << name << ": " << report.Failures().front().first;
    digests_[name] = FolderDigest(fs::path(folder));
  }

  void TemplateToSkinRun(const std::string& name, PixelFormat choice,
                         const ConversionOptions& options) {
    AppState state = NewState();
    RecordingReport report;
    const std::string skin = OutputFolder();
    TemplateToSkin(state, report, skin, dir_ / "template.png", dir_ / "layout.qvl", choice, 0,
                   options);
    Record(name, skin, report);
  }
  void SkinToTemplateRun(const std::string& name, std::string_view templateName, PixelFormat choice,
                         const ConversionOptions& options) {
    AppState state = NewState();
    RecordingReport report;
    const std::string folder = OutputFolder();
    SkinToTemplate(state, report, folder + "/" + std::string(templateName), dir_ / "skin",
                   dir_ / "layout.qvl", choice, options);
    Record(name, folder, report);
  }
  // The whole first cut of the watch, which writes through its compare of the bytes, must give
  // the bytes of a plain run; after the edit only the files it touched may change.
  void WatchRun(const std::string& name, const std::string& plainRun, PixelFormat choice,
                const ConversionOptions& options) {
    AppState state = NewState();
    RecordingReport report;
    const std::string skin = OutputFolder();
    const std::string templateFile = "out/watched-" + std::to_string(runs_) + ".png";
    dir_.Write(templateFile, templatePng_);
    TemplateToSkinWatch cut(state, report, skin, dir_ / templateFile, dir_ / "layout.qvl", choice,
                            0, {}, options);
    cut.CutAll();
    EXPECT_EQ(FolderDigest(fs::path(skin)), digests_.at(plainRun))
        << name << ": the first cut differs from " << plainRun;
    dir_.Write(templateFile, editedPng_);
    EXPECT_GT(cut.TemplateSaved().Written, 0u) << name;
    Record(name, skin, report);
  }

  // A template over the large-image threshold, compressed in bands on every processor: the
  // workload's template repeated.
  void LargePngRun(const std::string& name) {
    const TABitmap tile = workload::Template();
    const int32_t across = 8, down = 9;
    TABitmap large(tile.Width() * across, tile.Height() * down);
    ASSERT_GT(size_t(large.Width()) * size_t(large.Height()), kPngLargeImagePixels);
    const size_t tileRowBytes = size_t{4} * static_cast<size_t>(tile.Width());
    for (int32_t y = 0; y < large.Height(); ++y) {
      for (int32_t x = 0; x < across; ++x) {
        std::copy_n(tile.ScanLine(y % tile.Height()), tileRowBytes,
                    large.ScanLine(y) + tileRowBytes * static_cast<size_t>(x));
      }
    }
    const std::string folder = OutputFolder();
    std::ofstream(folder + "/template.png", std::ios::binary) << WritePng(large);
    digests_[name] = FolderDigest(fs::path(folder));
  }

  const std::string templatePng_ = WritePng(workload::Template());
  const std::string editedPng_ = WritePng(workload::EditedTemplate());
  TempDir dir_;
  size_t runs_ = 0;
  Digests digests_;
};

TEST_F(ConversionDigestTest, EveryConversionWritesTheRecordedBytes) {
  const std::optional<uint32_t> keys[] = {std::nullopt, kMagenta, workload::kOtherKey};
  for (const PixelFormatItem& item : PixelFormatItems) {
    for (const std::optional<uint32_t> key : keys) {
      const std::string suffix = "/" + std::string(item.Text) + "/" + KeyName(key);
      const ConversionOptions options{.KeyColour = key};
      TemplateToSkinRun("temp>>skin" + suffix, item.Choice, options);
      WatchRun("watch" + suffix, "temp>>skin" + suffix, item.Choice, options);
      SkinToTemplateRun("skin>>temp" + suffix, "template.bmp", item.Choice, options);
    }
  }
  for (const std::optional<uint32_t> key : keys)
    SkinToTemplateRun("skin>>temp/png/" + KeyName(key), "template.png", pfAuto, {.KeyColour = key});

  const ConversionOptions best{.KeyColour = workload::kOtherKey, .Png = PngEffort::Best};
  TemplateToSkinRun("temp>>skin/8bit/" + KeyName(best.KeyColour) + "/png-best", 3, best);
  WatchRun("watch/8bit/" + KeyName(best.KeyColour) + "/png-best",
           "temp>>skin/8bit/" + KeyName(best.KeyColour) + "/png-best", 3, best);
  SkinToTemplateRun("skin>>temp/png/" + KeyName(best.KeyColour) + "/png-best", "template.png",
                    pfAuto, best);

  LargePngRun("png/large-template");

  if (const char* record = std::getenv("QUORVANE_RECORD_DIGESTS"); record && *record == '1') {
    WriteDigests(kDigestFile, digests_);
    std::cout << "recorded " << digests_.size() << " digests in " << kDigestFile << "\n";
    return;
  }
  const Digests recorded = ReadDigests(kDigestFile);
  ASSERT_FALSE(recorded.empty()) << "no digests in " << kDigestFile;
  for (const auto& [name, digest] : digests_) {
    const auto it = recorded.find(name);
    if (it == recorded.end())
      ADD_FAILURE() << name << ": no digest recorded";
    else
      EXPECT_EQ(digest, it->second) << name << ": other bytes than recorded";
  }
  for (const auto& [name, digest] : recorded)
    EXPECT_TRUE(digests_.count(name)) << name << ": recorded, but no longer run";
}

}  // namespace
