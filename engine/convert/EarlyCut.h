#pragma once

// The files of a temp>>skin run cut while its template still decodes: each is written to its
// temporary name only (Fs::PreparedFile), so that nothing takes a file's place before the
// whole template has decoded; the run then renames them in its turn, or they are deleted.

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/fs/Fs.h"
#include "engine/image/ImageCodecs.h"
#include "engine/layout/TemplateToSkinPlan.h"
#include "imaging/PngDecodeThread.h"

// What is left of it is deleted when it goes (DiscardEarlyCut).
struct EarlyCutFiles {
  EarlyCutFiles() = default;
  EarlyCutFiles(EarlyCutFiles&&) = default;
  EarlyCutFiles& operator=(EarlyCutFiles&&) = default;
  ~EarlyCutFiles();

  // Per job: its file's newest content under a temporary name, or null.
  std::vector<std::unique_ptr<Fs::PreparedFile>> Prepared;
  // The folders made for them (the skin folder or below it), in the order made.
  std::vector<std::string> MadeFolders;
  // Those of them, in upper case, that the run has not yet come to: the first job of the run
  // in one of them reports making it, as it would have made it.
  std::set<std::string> FoldersToReport;
  std::unique_ptr<Fs::FolderNames> Names = std::make_unique<Fs::FolderNames>();
};

// Cuts and writes the plan's jobs that build their file alone (SoleJobsByRowsNeeded), those
// needing the fewest rows first, each once its rows are decoded, until the decode has ended or
// stop asks to; on as many threads as are at work besides the decode's, up to three. A job that
// cannot be done so (its rows beyond a failed decode, a block too large, a link out of the skin
// folder, an error of any kind) is left for the run.
EarlyCutFiles CutWhileDecoding(const std::string& skinFolder, const TemplateToSkinPlan& plan,
                               const SaveOptions& saveOptions, PngDecodeThread& decode,
                               const std::function<bool()>& stop);

// Deletes what CutWhileDecoding made and the run did not take: the temporary files left, then
// the folders it made that no job of the run came to, deepest first, where they are empty.
void DiscardEarlyCut(EarlyCutFiles& files);
