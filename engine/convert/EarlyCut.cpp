#include "engine/convert/EarlyCut.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <system_error>
#include <thread>

#include "engine/AppUtils.h"
#include "engine/fs/Fs.h"
#include "engine/text/PathText.h"
#include "engine/text/TextCase.h"
#include "imaging/ABitmap.h"
#include "imaging/PngEncode.h"
#include "imaging/WorkerThreads.h"

namespace {

using Plan = TemplateToSkinPlan;

// The folder levels of target below the skin folder, from the top: "a", "a\b".
std::vector<std::string> FolderLevels(const std::string& target) {
  std::vector<std::string> levels;
  for (std::string folder = PathText::FolderWithoutSeparator(target); !folder.empty();
       folder = PathText::FolderWithoutSeparator(folder))
    levels.push_back(folder);
  std::reverse(levels.begin(), levels.end());
  return levels;
}

class Cutter {
 public:
  Cutter(const std::string& skinFolder, const Plan& plan, const SaveOptions& saveOptions,
         PngDecodeThread& decode, EarlyCutFiles& files)
      : skinFolder_(skinFolder),
        plan_(plan),
        saveOptions_(saveOptions),
        decode_(decode),
        files_(files) {}

  // False when the decode failed before the job's rows.
  bool Cut(size_t j) {
    const Plan::Job& job = plan_.Jobs[j];
    const ImageCodec* codec = FindImageCodec(job.Target);
    if (!codec || Fs::LeavesFolderThroughLink(skinFolder_, job.Target))
      return true;
    int64_t bottom = 0;
    for (const size_t i : job.Blocks)
      bottom = std::max<int64_t>(bottom, plan_.Lines[i].Source.Bottom);
    if (!decode_.WaitForRows(
            static_cast<int32_t>(std::clamp<int64_t>(bottom, 0, decode_.Height()))))
      return false;

    // As the run builds a file that starts afresh.
    TABitmap image(1, 1);
    for (const size_t i : job.Blocks) {
      const Plan::Line& block = plan_.Lines[i];
      const int64_t w = block.Source.Width();
      const int64_t h = block.Source.Height();
      const int64_t width = std::max<int64_t>(image.Width(), block.Offset.X + w);
      const int64_t height = std::max<int64_t>(image.Height(), block.Offset.Y + h);
      if (!TABitmap::IsAllowedSize(width, height))
        return true;  // the run reports the block
      image.SetWidth(static_cast<int32_t>(width));
      image.SetHeight(static_cast<int32_t>(height));
      image.CopyRect(OffsetRect(block.Offset, block.Source), decode_.Bitmap(), block.Source);
    }
    const std::string path = skinFolder_ + "\\" + job.Target;
    if (!MakeFolders(job.Target))
      return true;
    const EncodedImage file = codec->Encode(image, plan_.Depth, saveOptions_);
    files_.Prepared[j] = Fs::PrepareFilePieces(path, file.Pieces(), files_.Names.get());
    return true;
  }

 private:
  // Makes the missing folders of the target's path, noting each; false when one cannot be.
  // One thread at a time, so that a folder is noted before those made inside it.
  bool MakeFolders(const std::string& target) {
    const std::lock_guard lock(folderMutex_);
    std::vector<std::string> levels = {skinFolder_};
    for (const std::string& level : FolderLevels(target))
      levels.push_back(skinFolder_ + "\\" + level);
    if (Fs::DirectoryExists(levels.back()))
      return true;
    for (const std::string& level : levels) {
      if (Fs::DirectoryExists(level))
        continue;
      if (!Fs::CreateDir(level)) {
        if (!Fs::DirectoryExists(level))
          return false;
        continue;  // another program made it just now
      }
      files_.MadeFolders.push_back(level);
      files_.FoldersToReport.insert(UpperCaseText(level));
    }
    return true;
  }

  const std::string& skinFolder_;
  const Plan& plan_;
  const SaveOptions& saveOptions_;
  PngDecodeThread& decode_;
  EarlyCutFiles& files_;
  std::mutex folderMutex_;
};

}  // namespace

EarlyCutFiles CutWhileDecoding(const std::string& skinFolder, const TemplateToSkinPlan& plan,
                               const SaveOptions& saveOptions, PngDecodeThread& decode,
                               const std::function<bool()>& stop) {
  EarlyCutFiles files;
  files.Prepared.resize(plan.Jobs.size());
  Cutter cutter(skinFolder, plan, saveOptions, decode, files);
  const std::vector<size_t> order = SoleJobsByRowsNeeded(plan);
  std::atomic<size_t> next = 0;
  std::atomic<bool> halt = false;
  // stop is asked on the caller's thread only.
  const auto cut = [&](bool callersThread) {
    const PngCompressorCache compressors;  // this thread's
    for (;;) {
      // Once the template is whole, the run is the faster way to the rest.
      if (halt || decode.Ended())
        return;
      if (callersThread && stop && stop()) {
        halt = true;
        return;
      }
      const size_t k = next++;
      if (k >= order.size())
        return;
      try {
        if (!cutter.Cut(order[k])) {
          halt = true;
          return;
        }
      } catch (...) {
        files.Prepared[order[k]] = nullptr;  // left for the run, which reports what it meets
      }
    }
  };
  // One thread decodes; the others cut, up to four in all.
  std::vector<std::jthread> helpers;
  for (size_t i = 2; i < std::min<size_t>(WorkerThreads(), 4); ++i) {
    try {
      helpers.emplace_back(cut, false);
    } catch (const std::system_error&) {
      break;  // cut with the threads there are
    }
  }
  cut(true);
  helpers.clear();  // joins
  return files;
}

EarlyCutFiles::~EarlyCutFiles() {
  DiscardEarlyCut(*this);
}

void DiscardEarlyCut(EarlyCutFiles& files) {
  for (std::unique_ptr<Fs::PreparedFile>& file : files.Prepared)
    file = nullptr;
  for (auto folder = files.MadeFolders.rbegin(); folder != files.MadeFolders.rend(); ++folder) {
    if (files.FoldersToReport.contains(UpperCaseText(*folder)))
      Fs::RemoveEmptyFolder(*folder);
  }
  files.MadeFolders.clear();
  files.FoldersToReport.clear();
}
