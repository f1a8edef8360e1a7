#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/AppState.h"
#include "engine/Report.h"
#include "engine/backup/UnfinishedRunRecord.h"
#include "engine/convert/Conversions.h"
#include "engine/convert/EarlyCut.h"
#include "engine/layout/TemplateToSkinPlan.h"

// A run of a plan other than the whole run that temp>>skin makes.
struct TemplateToSkinRunOptions
    : ConversionOptions {  // the key colour and stop of temp>>skin, and:
  // Which of the plan's jobs run (one flag a job); none: every job and every line. A run of
  // some jobs reports their lines only. A job whose file an earlier job builds needs that job
  // in the run too, or it starts afresh.
  std::optional<std::vector<bool>> Jobs;
  // Files that would get the bytes they already hold are not written, and keep their times.
  bool KeepUnchangedFiles = false;
  // Files cut while the template decoded (CutWhileDecoding): in its turn a job's file is
  // renamed into place instead of written, and the first job in a folder made for them
  // reports making it. The run takes what it uses.
  EarlyCutFiles* EarlyCut = nullptr;
};

// What became of each job's file in a run.
enum class JobOutcome {
  NotRun,
  Written,    // its file was written (one save or more of its blocks)
  Unchanged,  // it was built, but the file already held those bytes, or its kind is not written
  Failed,     // a line of the job failed
};

// Deletes the temporary files that an earlier run, stopped before it could rename them, left
// beside the files the plan writes. RunTemplateToSkinPlan does so first, but with an early cut,
// which must come after it.
void RemoveTemporaryLeftovers(const std::string& skinFolder, const TemplateToSkinPlan& plan);

// Cuts the blocks of the plan out of state.WorkBitmap into their files below skinFolder,
// reporting every line of the plan (BeginJob and FinishJob are the caller's). Files are saved
// on saveWorkers threads (0: as many as suit the processor) while the next ones are built.
// With a key colour, BMP files are written keyed (see ApplyKeyColour), each file whose opaque
// pixels had to be moved off the key colour gets a note, and a BMP file read back takes its
// key-colour pixels as transparent.
// Errors that end the run (a malformed offset, a written file that cannot be read back) are
// thrown once everything before them has been saved and reported. Returns the outcome of each
// job.
std::vector<JobOutcome> RunTemplateToSkinPlan(AppState& state, Report& report,
                                              const std::string& skinFolder,
                                              const TemplateToSkinPlan& plan, size_t saveWorkers,
                                              const TemplateToSkinRunOptions& options = {});

// The steps of temp>>skin before its plan runs, for the callers that run plans themselves.
// Reads templateFile into state.WorkBitmap; ImageError when no reader accepts it.
void ReadTemplate(AppState& state, const std::string& templateFile);
// Backs up the skin folder, when it exists, once (state.BackupDone) to BackupFolderOf(state) +
// "__backup" and its generations (SkinBackup.h); when a run into it did not finish, says so and
// keeps the backups as they are. Gives nothing when it made no backup, else the folder of the
// generation it made (empty when the skin was as the last run left it, so none was made).
std::optional<std::string> BackUpSkinFolderOnce(AppState& state, Report& report,
                                                const std::string& skinFolder);
// Writes the record of a run into skinFolder that has begun (UnfinishedRunRecord); the caller
// calls its Finished once the run's end is reported.
UnfinishedRunRecord RecordCutStarting(const AppState& state, const std::string& skinFolder,
                                      const std::string& templateFile,
                                      const std::string& formatFile);
