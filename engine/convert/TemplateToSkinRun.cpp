// Runs the plan of a temp>>skin run: each job's file is built from its blocks and handed to
// the save queue, and every line's report calls and debug texts go out in the order of a run
// that handles the lines one by one and saves after each block.

#include "engine/convert/TemplateToSkinRun.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "engine/AppState.h"
#include "engine/AppUtils.h"
#include "engine/Report.h"
#include "engine/convert/RunNotes.h"
#include "engine/fs/Fs.h"
#include "engine/fs/TemporaryName.h"
#include "engine/image/ImageCodecs.h"
#include "engine/image/ImageFiles.h"
#include "engine/image/SaveQueue.h"
#include "engine/layout/EntryName.h"
#include "engine/text/PathText.h"
#include "engine/text/TextCase.h"
#include "imaging/Errors.h"
#include "imaging/KeyColour.h"

namespace {

using Plan = TemplateToSkinPlan;
using Line = TemplateToSkinPlan::Line;
using LineKind = TemplateToSkinPlan::LineKind;
using Image = std::shared_ptr<const TABitmap>;

// Makes the folder that the target's file goes into: every missing level from the skin folder
// down, and the skin folder itself when the folder that holds it exists.
void MakeTargetFolders(const std::string& skinFolder, const std::string& target) {
  if (!Fs::DirectoryExists(skinFolder))
    Fs::CreateDir(skinFolder);
  Fs::CreateFolders(skinFolder, PathText::FolderWithoutSeparator(target));
}

// Whether bitmap can grow (never shrink) so that a block of w x h fits at offset.
bool BlockFits(const TABitmap& bitmap, const TPoint& offset, int64_t w, int64_t h) {
  const int64_t width = std::max<int64_t>(bitmap.Width(), offset.X + w);
  const int64_t height = std::max<int64_t>(bitmap.Height(), offset.Y + h);
  return TABitmap::IsAllowedSize(width, height);
}

void GrowToFit(TABitmap& bitmap, const TPoint& offset, int64_t w, int64_t h) {
  bitmap.SetWidth(static_cast<int32_t>(std::max<int64_t>(bitmap.Width(), offset.X + w)));
  bitmap.SetHeight(static_cast<int32_t>(std::max<int64_t>(bitmap.Height(), offset.Y + h)));
}

// The same text for every path that may name the same file: the file name without letter
// case and without the trailing dots and spaces that Windows ignores. Saves of one key are
// done one after the other.
std::string SameFileKey(const std::string& path) {
  std::string key = UpperCaseText(PathText::FileNamePart(path));
  while (!key.empty() && (key.back() == '.' || key.back() == ' '))
    key.pop_back();
  return key;
}

std::string_view FailureKey(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const FileCreateError&) {
    return CaptionKey::EFCreateError;
  } catch (const std::exception&) {
    return CaptionKey::EFUnknown;
  }
}

// What became of a file so far in the run. A file that failed once is not written again, so
// that it keeps its old content instead of getting its later blocks on a fresh image.
struct FileState {
  bool written = false;
  bool failed = false;
  std::shared_ptr<const SaveQueue::PendingSave> save;  // its last save, while not yet looked at
  std::shared_ptr<const std::string> held;  // the file's bytes, when its last save was held
};

// A job's file as built: the content after each block that went on, and what became of it.
struct BuiltFile {
  bool failedBefore = false;    // an earlier job's save failed: nothing was built
  std::vector<bool> tooLarge;   // per block: it would make the file too large, so it is left out
  std::vector<Image> contents;  // after each block that went on, oldest first
  std::vector<size_t> moved;    // with a key colour: per content, the opaque pixels moved off it
  bool madeFolder = false;      // the file's folder was missing and made (or tried)
  bool folderFailed = false;    // ... and could not be made
  bool saved = false;           // contents went to the save queue
  bool wroteHeld = false;       // nothing went on, and the file as held before was written
  SaveQueue::Result result;     // of writing contents
};

class PlanRun {
 public:
  PlanRun(AppState& state, Report& report, const std::string& skinFolder, const Plan& plan,
          size_t saveWorkers, const TemplateToSkinRunOptions& options)
      : state_(state),
        report_(report),
        skinFolder_(skinFolder),
        plan_(plan),
        options_(options),
        files_(plan.Jobs.size()),
        outcomes_(plan.Jobs.size(), JobOutcome::NotRun),
        builtOnLater_(plan.Jobs.size(), false),
        saves_(saveWorkers != 0 ? saveWorkers : SaveQueue::DefaultWorkers(),
               options.KeepUnchangedFiles) {}

  std::vector<JobOutcome> Run() {
    const bool someJobs = options_.Jobs.has_value();
    for (const Plan::Job& job : plan_.Jobs) {
      const size_t j = static_cast<size_t>(&job - plan_.Jobs.data());
      if (job.PreviousJob && (!someJobs || (*options_.Jobs)[j]))
        builtOnLater_[*job.PreviousJob] = true;
    }
    try {
      for (size_t i = 0; i < plan_.Lines.size();) {
        saves_.HandOnReady();
        const Line& line = plan_.Lines[i];
        if (line.Kind == LineKind::Block) {
          const Plan::Job& job = plan_.Jobs[line.Job];
          i = job.LastLine + 1;
          if (someJobs && !(*options_.Jobs)[line.Job])
            continue;
          if (options_.StopRequested && options_.StopRequested())
            break;
          RunJob(job, files_[line.Job]);
        } else if (someJobs) {
          ++i;
        } else {
          saves_.HandOn([this, i] { ReportLine(i); });
          if (line.Kind == LineKind::MalformedOffset) {
            saves_.Finish();
            std::rethrow_exception(line.Error);
          }
          ++i;
        }
      }
      saves_.Finish();
    } catch (...) {
      // A run that ends early still finishes what came before, as one saving in turn would.
      saves_.Finish();
      throw;
    }
    return outcomes_;
  }

 private:
  void RunJob(const Plan::Job& job, FileState& file) {
    if (job.PreviousJob)
      file = StateBefore(files_[*job.PreviousJob]);
    auto built = std::make_shared<BuiltFile>();
    const std::string path = skinFolder_ + "\\" + job.Target;
    // Written through a link out of the skin folder, the file would land where no backup of
    // the skin reaches: it fails as a target naming a place outside does.
    if (!file.failed && Fs::LeavesFolderThroughLink(skinFolder_, job.Target))
      file.failed = true;
    if (file.failed) {
      built->failedBefore = true;
    } else {
      try {
        Build(job, file, path, *built);
      } catch (...) {
        // What was reported up to the failing read goes out before the error.
        saves_.HandOn([this, &job] { ReportEntryStart(job.FirstLine); });
        throw;
      }
    }
    const bool saves =
        !built->folderFailed && !built->contents.empty() && FindImageCodec(job.Target) != nullptr;
    const size_t jobIndex = static_cast<size_t>(&job - plan_.Jobs.data());
    if (!saves) {
      // A held file that this job, its last, added nothing to is written as it was held.
      if (file.held && built->contents.empty() && !builtOnLater_[jobIndex])
        built->wroteHeld = saves_.WriteIfChanged(path, *file.held);
      built->result.Written = built->folderFailed ? 0 : built->contents.size();
      file.written = file.written || built->result.Written > 0;
      file.failed = file.failed || built->folderFailed;
      saves_.HandOn([this, &job, built] { ReportJob(job, *built); });
      return;
    }
    SaveOptions saveOptions;
    saveOptions.Png = options_.Png;
    std::vector<Image> files = built->contents;
    if (const std::optional<uint32_t> key = KeyColourOf(job.Target)) {
      saveOptions.KeptColour = *key;
      for (Image& content : files) {
        auto keyed = std::make_shared<TABitmap>(*content);
        built->moved.push_back(ApplyKeyColour(*keyed, *key, plan_.Depth, options_.Matte));
        content = std::move(keyed);
      }
    }
    built->saved = true;
    std::unique_ptr<Fs::PreparedFile> prepared;
    if (options_.EarlyCut)
      prepared = std::move(options_.EarlyCut->Prepared[jobIndex]);
    // Where unchanged files are kept, a file that a later job of the run builds on is held and
    // only written by its last job, so that it is compared with what it holds as a whole.
    file.save = saves_.Save(
        SameFileKey(path), path, std::move(files), plan_.Depth, saveOptions,
        [this, &job, built](const SaveQueue::Result& result) {
          built->result = result;
          ReportJob(job, *built);
        },
        builtOnLater_[jobIndex], std::move(prepared));
  }

  // The key colour the target's file shows transparency with, where its codec takes one.
  std::optional<uint32_t> KeyColourOf(const std::string& target) const {
    const ImageCodec* codec = FindImageCodec(target);
    if (!options_.KeyColour || !codec || !codec->TakesKeyColour)
      return std::nullopt;
    return options_.KeyColour;
  }

  FileState StateBefore(FileState& previous) {
    if (previous.save) {
      const SaveQueue::Result& result = saves_.Wait(*previous.save);
      previous.written = previous.written || result.Written > 0;
      previous.failed = previous.failed || result.Error;
      previous.held = result.HeldBytes;
      previous.save = nullptr;
    }
    return previous;
  }

  // The image a job starts from: the file as this run wrote it, or a fresh 1 x 1 image for a
  // file not written yet in this run, even over an older file.
  // A file held or read back takes its key-colour pixels as transparent, whichever it was.
  std::shared_ptr<TABitmap> StartImage(const FileState& file, const std::string& path) {
    std::shared_ptr<TABitmap> image;
    if (file.held) {
      const ImageCodec* codec = FindImageCodec(path);
      image = std::make_shared<TABitmap>(codec->Read(*file.held));
    } else if (file.written && Fs::FileExists(path)) {
      image = std::make_shared<TABitmap>();
      PixelFormat ignored = pf32bit;
      // A file no reader accepts leaves the image as it was.
      if (!LoadImageFile(state_, path, *image, ignored))
        return std::make_shared<TABitmap>(*lastImage_);
    } else {
      return std::make_shared<TABitmap>(1, 1);
    }
    if (const std::optional<uint32_t> key = KeyColourOf(path))
      KeyColourToTransparency(*image, *key);
    return image;
  }

  void Build(const Plan::Job& job, const FileState& file, const std::string& path,
             BuiltFile& built) {
    // Not yet shown or saved, so it may change in place.
    std::shared_ptr<TABitmap> image = StartImage(file, path);
    for (const size_t i : job.Blocks) {
      const Line& block = plan_.Lines[i];
      const int64_t w = block.Source.Width();
      const int64_t h = block.Source.Height();
      built.tooLarge.push_back(!BlockFits(*image, block.Offset, w, h));
      if (built.tooLarge.back())
        continue;
      if (!built.contents.empty() && built.contents.back() == image)
        image = std::make_shared<TABitmap>(*image);
      GrowToFit(*image, block.Offset, w, h);
      image->CopyRect(OffsetRect(block.Offset, block.Source), state_.WorkBitmap, block.Source);
      built.contents.push_back(image);
    }
    lastImage_ = image;
    const std::string folder = PathText::FolderWithoutSeparator(path);
    if (built.contents.empty() || (Fs::DirectoryExists(folder) && !MadeEarly(folder)))
      return;
    // A pending save may be of a file whose name a new folder would take.
    saves_.Finish();
    built.madeFolder = true;
    try {
      MakeTargetFolders(skinFolder_, job.Target);
    } catch (...) {
      built.folderFailed = true;
      built.result.Error = std::current_exception();
    }
  }

  // Whether the folder was made for a file cut early, and this is the first job of the run to
  // come to it or a folder below it: the job then reports making it, as it would have made
  // it. The folders above it count as met.
  bool MadeEarly(const std::string& folder) {
    if (!options_.EarlyCut)
      return false;
    std::set<std::string>& folders = options_.EarlyCut->FoldersToReport;
    const std::string key = UpperCaseText(folder);
    if (!folders.contains(key))
      return false;
    for (auto it = folders.begin(); it != folders.end();) {
      const bool above =
          key.starts_with(*it) &&
          (key.size() == it->size() || key[it->size()] == '\\' || key[it->size()] == '/');
      it = above ? folders.erase(it) : std::next(it);
    }
    return true;
  }

  // The report of a line that pastes no block.
  void ReportLine(size_t i) {
    const Line& line = plan_.Lines[i];
    if (line.Kind == LineKind::NoEntry || line.Kind == LineKind::MalformedOffset) {
      report_.SetProgress(static_cast<int>(i));
      DebugMessage("Get ImageName");
      return;
    }
    ReportEntryStart(i);
    if (line.Kind == LineKind::SplitsABackslash) {
      Fail(line.Target, CaptionKey::EFCreateError, std::string(kSplitsABackslashReason));
      return;
    }
    Fail(line.Target, line.Kind == LineKind::BadRectangle ? CaptionKey::EFBadRectangle
                                                          : CaptionKey::EFCreateError);
  }

  void ReportEntryStart(size_t i) {
    const Line& line = plan_.Lines[i];
    report_.SetProgress(static_cast<int>(i));
    DebugMessage("Get ImageName");
    report_.SetMessage(line.Target);
    for (const std::string& text : line.ParseTexts)
      DebugMessage(text);
  }

  // Reports the job's lines and notes its outcome.
  void ReportJob(const Plan::Job& job, const BuiltFile& built) {
    const size_t failuresBefore = failures_;
    ReportJobLines(job, built);
    const bool failed = failures_ != failuresBefore;
    JobOutcome& outcome = outcomes_[static_cast<size_t>(&job - plan_.Jobs.data())];
    if (failed)
      outcome = JobOutcome::Failed;
    else if ((built.saved && built.result.Written > 0 && !built.result.Unchanged) ||
             built.wroteHeld)
      outcome = JobOutcome::Written;
    else
      outcome = JobOutcome::Unchanged;
  }

  // The report of a job's lines, as handling them one by one and saving after each block
  // would have made it: the blocks up to the first failing save as they went, that one with
  // its failure, and those after it failing at once, as the file failed.
  void ReportJobLines(const Plan::Job& job, const BuiltFile& built) {
    bool fileFailed = built.failedBefore;
    size_t block = 0;
    size_t content = 0;
    for (size_t i = job.FirstLine; i <= job.LastLine; ++i) {
      const Line& line = plan_.Lines[i];
      if (line.Kind != LineKind::Block) {
        ReportLine(i);
        continue;
      }
      ReportEntryStart(i);
      const size_t thisBlock = block++;
      if (fileFailed) {
        Fail(line.Target, CaptionKey::EFCreateError);
        continue;
      }
      DebugMessage("Arrange Image.size");
      if (built.tooLarge[thisBlock]) {
        Fail(line.Target, CaptionKey::EFBadRectangle);
        continue;
      }
      DebugMessage("Copy Image");
      report_.ShowPreview(*built.contents[content]);
      DebugMessage("Check Dirctory");
      if (content == 0 && built.madeFolder)
        DebugMessage("Make Dir");
      if (content == built.result.Written) {
        if (!built.folderFailed)
          DebugMessage("Save Image");
        Fail(line.Target, FailureKey(built.result.Error), FailureReason(built.result.Error));
        fileFailed = true;
      } else {
        DebugMessage("Save Image");
      }
      ++content;
    }
    if (built.result.Written > 0 && !built.moved.empty() &&
        built.moved[built.result.Written - 1] > 0) {
      report_.AddNoteParts(CountLine(state_.CaptionList, job.Target,
                                     built.moved[built.result.Written - 1],
                                     CaptionKey::KeyColourMoved));
    }
  }

  void Fail(const std::string& name, std::string_view key, const std::string& reason = {}) {
    if (reason.empty())
      report_.AddFailure(name, key);
    else
      report_.AddFailureBecause(name, key, reason);
    ++failures_;
  }

  AppState& state_;
  Report& report_;
  const std::string& skinFolder_;
  const Plan& plan_;
  const TemplateToSkinRunOptions& options_;
  std::vector<FileState> files_;  // per job: its file's state once the job is done
  std::vector<JobOutcome> outcomes_;
  std::vector<bool> builtOnLater_;  // per job: a later job of the run builds on its file
  size_t failures_ = 0;             // failure lines reported so far
  // The image built last, for a file that is no longer readable.
  std::shared_ptr<const TABitmap> lastImage_ = std::make_shared<TABitmap>();
  SaveQueue saves_;  // last: stopped before the rest goes away
};

}  // namespace

void RemoveTemporaryLeftovers(const std::string& skinFolder, const TemplateToSkinPlan& plan) {
  std::set<std::string> folders = {skinFolder};
  for (const Plan::Job& job : plan.Jobs) {
    const std::string folder = PathText::FolderWithoutSeparator(job.Target);
    folders.insert(folder.empty() ? skinFolder : skinFolder + "\\" + folder);
  }
  for (const std::string& folder : folders)
    Fs::RemoveTemporaryLeftovers(folder);
}

std::vector<JobOutcome> RunTemplateToSkinPlan(AppState& state, Report& report,
                                              const std::string& skinFolder,
                                              const TemplateToSkinPlan& plan, size_t saveWorkers,
                                              const TemplateToSkinRunOptions& options) {
  if (!options.EarlyCut)
    RemoveTemporaryLeftovers(skinFolder, plan);
  return PlanRun(state, report, skinFolder, plan, saveWorkers, options).Run();
}
