// temp>>skin of a large PNG template on several threads, where the files whose rows are decoded
// are cut while the rest decodes (CutWhileDecoding): the report and the files must be those of
// a run that reads the template whole first, and a template found damaged late must leave the
// skin folder as it was.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/AppMain.h"
#include "engine/AppUtils.h"
#include "imaging/Errors.h"
#include "tests/engine/ConversionFixtures.h"
#include "tests/support/PngChunks.h"
#include "tests/support/RecordingReport.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using namespace conversion_fixtures;
using Files = std::map<std::string, std::string>;  // relative path -> content

// Sets QUORVANE_THREADS for the object's lifetime.
class ScopedThreads {
 public:
  explicit ScopedThreads(int threads) {
    if (const char* old = std::getenv("QUORVANE_THREADS"))
      previous_ = old;
    Set(std::to_string(threads));
  }
  ~ScopedThreads() { Set(previous_.value_or("")); }
  ScopedThreads(const ScopedThreads&) = delete;
  ScopedThreads& operator=(const ScopedThreads&) = delete;

 private:
  static void Set(const std::string& value) {
#ifdef _WIN32
    _putenv_s("QUORVANE_THREADS", value.c_str());
#else
    if (value.empty())
      unsetenv("QUORVANE_THREADS");
    else
      setenv("QUORVANE_THREADS", value.c_str(), 1);
#endif
  }
  std::optional<std::string> previous_;
};

Files FilesIn(const fs::path& folder) {
  Files files;
  if (!fs::exists(folder))
    return files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = fs::relative(entry.path(), folder).generic_string();
    if (entry.is_directory()) {
      files[name + "/"] = "";
      continue;
    }
    std::ifstream in(entry.path(), std::ios::binary);
    files[name] = {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  return files;
}

// A megapixel template: large enough to be decoded on a thread of its own.
constexpr int32_t kSide = 1024;

// Blocks all over the template in no order of rows, in new folders two deep and in the skin
// folder itself; one file of two blocks in a row, one file named twice apart (read back), a
// bad rectangle and a block reaching outside the template.
std::string Layout() {
  std::string layout;
  const char* folders[] = {"", "a\\", "a\\b\\", "c\\"};
  for (int i = 0; i < 48; ++i) {
    const int y = (i * 389) % (kSide - 40);
    const int x = (i * 97) % (kSide - 60);
    layout += std::string(folders[i % 4]) + "p" + std::to_string(i) + (i % 3 ? ".bmp" : ".png") +
              "=" + std::to_string(x) + "," + std::to_string(y) + ",40x30\n";
  }
  layout +=
      "two.bmp=0,1000,10x10\n"
      "two.bmp,10,0=20,3,10x10\n"
      "apart.png=5,900,6x6\n"
      "bad.bmp=0,0,4X2\n"
      "edge.png=1014,1014,20x20\n"
      "a\\p1.bmp,40,0=500,500,8x8\n";
  return layout;
}

struct Outcome {
  std::vector<std::string> log;
  Files skin;
  std::string error;  // of a run ended by one
};

class EarlyCut : public ::testing::Test {
 protected:
  EarlyCut() {
    state_.AppFolder = dir_.Path().string() + "/";
    LoadCaptions(state_.CaptionList, dir_ / "no-caption-file.ini");
    dir_.Write("layout.qvl", Layout());
    WriteImage(dir_, "template.png", Pattern(kSide, kSide));
  }

  Outcome Run(int threads, bool withDebugTexts = true) {
    const ScopedThreads scoped(threads);
    RecordingReport report(withDebugTexts);
    Outcome outcome;
    try {
      TemplateToSkin(state_, report, dir_ / "skin", dir_ / "template.png", dir_ / "layout.qvl",
                     pfAuto);
    } catch (const ImageError& error) {
      outcome.error = error.what();
    }
    outcome.log = report.Log();
    outcome.skin = FilesIn(dir_.Path() / "skin");
    return outcome;
  }

  TempDir dir_;
  AppState state_;
};

TEST_F(EarlyCut, GivesTheReportAndFilesOfARunThatReadsTheTemplateFirst) {
  // Into a new skin folder, and over an old skin once the backup is done.
  for (const bool newSkin : {true, false}) {
    SCOPED_TRACE(newSkin ? "new skin folder" : "old skin, backed up");
    fs::remove_all(dir_.Path() / "skin");
    if (!newSkin) {
      dir_.Write("skin/a/p1.bmp", "old");
      dir_.Write("skin/kept.bmp", "kept");
      state_.BackupDone = true;
    }
    const Outcome whole = Run(1);
    ASSERT_EQ(whole.error, "");
    EXPECT_EQ(whole.skin.count("a/b/p6.png"), 1u);
    for (const int threads : {2, 4}) {
      SCOPED_TRACE(threads);
      fs::remove_all(dir_.Path() / "skin");
      if (!newSkin) {
        dir_.Write("skin/a/p1.bmp", "old");
        dir_.Write("skin/kept.bmp", "kept");
      }
      const Outcome early = Run(threads);
      EXPECT_EQ(early.log, whole.log);
      EXPECT_EQ(early.skin, whole.skin);  // every byte, and no temporary file left
    }
  }
}

TEST_F(EarlyCut, ATemplateDamagedLateLeavesTheSkinFolderAsItWas) {
  const std::string good = dir_.Read("template.png");
  struct Damage {
    const char* name;
    long at;
    uint8_t mask;
  } damages[] = {{"its Adler-32", -1, 0x01}, {"its last rows", -9, 0x5A}};
  struct Skin {
    const char* name;
    bool exists;
    bool backupDone;
  } skins[] = {{"no skin folder yet", false, false},
               {"an old skin, backed up", true, true},
               {"an old skin, backup due", true, false}};
  for (const Damage& damage : damages) {
    dir_.Write("template.png", PngWithDamagedData(good, damage.at, damage.mask));
    for (const Skin& skin : skins) {
      SCOPED_TRACE(std::string(damage.name) + ", " + skin.name);
      fs::remove_all(dir_.Path() / "skin");
      fs::remove_all(dir_.Path() / "__backup");
      if (skin.exists) {
        dir_.Write("skin/a/p1.bmp", "old");
        dir_.Write("skin/a/b/p2.png", "old png");
        dir_.Write("skin/kept.bmp", "kept");
      }
      state_.BackupDone = skin.backupDone;
      const Files before = FilesIn(dir_.Path() / "skin");
      const Outcome whole = Run(1, false);
      EXPECT_NE(whole.error.find("template.png"), std::string::npos) << whole.error;
      for (const int threads : {2, 4}) {
        SCOPED_TRACE(threads);
        const Outcome early = Run(threads, false);
        EXPECT_EQ(early.error, whole.error);
        EXPECT_EQ(early.log, whole.log);
        EXPECT_EQ(early.skin, before);
        EXPECT_EQ(fs::exists(dir_.Path() / "skin"), skin.exists);
        // An unreadable template makes no backup either.
        EXPECT_FALSE(fs::exists(dir_.Path() / "__backup"));
      }
    }
  }
}

}  // namespace
