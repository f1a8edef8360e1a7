// temp>>skin: cuts the template into the files of a skin folder, entry by entry.

#include <algorithm>
#include <exception>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "engine/AppState.h"
#include "engine/AppUtils.h"
#include "engine/Report.h"
#include "engine/backup/BackupGenerations.h"
#include "engine/backup/SkinBackup.h"
#include "engine/convert/ConversionSteps.h"
#include "engine/convert/Conversions.h"
#include "engine/convert/EarlyCut.h"
#include "engine/convert/RunNotes.h"
#include "engine/convert/TemplateToSkinRun.h"
#include "engine/fs/Fs.h"
#include "engine/fs/FsNames.h"
#include "engine/image/ImageCodecs.h"
#include "engine/image/ImageFiles.h"
#include "engine/layout/FormatFile.h"
#include "engine/layout/TemplateToSkinPlan.h"
#include "engine/text/PathText.h"
#include "engine/text/TextCase.h"
#include "imaging/Errors.h"
#include "imaging/InputLimits.h"
#include "imaging/PngDecodeThread.h"
#include "imaging/WorkerThreads.h"

namespace {

// Throws RunInterrupted when the stop came before the last job ran: "interrupted: k/n files
// done before the stop", counting each file once however many jobs build it.
void ThrowIfStopped(const AppState& state, const TemplateToSkinPlan& plan,
                    const std::vector<JobOutcome>& outcomes, const ConversionOptions& options) {
  if (!options.StopRequested ||
      std::none_of(outcomes.begin(), outcomes.end(),
                   [](JobOutcome outcome) { return outcome == JobOutcome::NotRun; }))
    return;
  std::set<std::string> files;
  std::set<std::string> reached;
  for (size_t j = 0; j < plan.Jobs.size(); ++j) {
    const std::string file = UpperCaseText(plan.Jobs[j].Target);
    files.insert(file);
    if (outcomes[j] != JobOutcome::NotRun)
      reached.insert(file);
  }
  throw RunInterrupted(CaptionOrAdded(state.CaptionList, CaptionKey::Interrupted) + " " +
                       std::to_string(reached.size()) + "/" + std::to_string(files.size()) +
                       CaptionOrAdded(state.CaptionList, CaptionKey::InterruptedDone));
}

// Templates of fewer pixels decode in a few milliseconds: a thread and the early cut would not
// pay for themselves.
constexpr int64_t kEarlyCutPixels = int64_t{1} << 20;

// Whether BackUpSkinFolderOnce will do nothing but its debug text.
bool NoBackupDue(const AppState& state, const std::string& skinFolder) {
  return !Fs::DirectoryExists(skinFolder) ||
         (state.BackupDone && !HasUnfinishedRun(BackupFolderOf(state), skinFolder));
}

// The template decoding on a thread of its own, where that is faster than reading it whole
// first: a plain PNG of a megapixel or more, at least two threads at work, no key colour. And
// only where no backup is due: a template that turns out unreadable must leave the backups as
// they were, and files are cut early only once the backup is complete.
// Null otherwise, and for a file that is not such a PNG.
std::unique_ptr<PngDecodeThread> StartTemplateDecode(const AppState& state,
                                                     const std::string& skinFolder,
                                                     const std::string& templateFile,
                                                     const ConversionOptions& options) {
  const ImageCodec* codec = FindTemplateCodec(templateFile);
  if (WorkerThreads() < 2 || options.KeyColour || !codec || codec->Extension != ".png" ||
      !NoBackupDue(state, skinFolder))
    return nullptr;
  try {
    ByteBuffer bytes = Fs::ReadFileBytes(templateFile, kMaxImageFileBytes);
    return PngDecodeThread::Start(bytes, kEarlyCutPixels);
  } catch (const std::exception&) {
    return nullptr;  // read whole, which reports it
  }
}

// LoadTemplate's end, for a template decoded on its thread.
void TakeDecodedTemplate(AppState& state, PngDecodeThread& decode) {
  TABitmap image = decode.TakeBitmap();
  image.SetBrushColor(state.WorkBitmap.BrushColor());
  state.WorkBitmap = std::move(image);
  if (state.ShowThumbnail)
    state.ShowThumbnail();
}

}  // namespace

// LoadTemplate, ending the run when the template cannot be read: cutting blocks out of a
// template other than the one named would write wrong skin files.
void ReadTemplate(AppState& state, const std::string& templateFile) {
  if (!LoadTemplate(state, templateFile)) {
    throw ImageError("Cannot read the template \"" + templateFile +
                     "\": no reader accepts this kind of file.");
  }
}

std::optional<std::string> BackUpSkinFolderOnce(AppState& state, Report& report,
                                                const std::string& skinFolder) {
  DebugMessage("Now Maiking BackUpFolder");
  if (!Fs::DirectoryExists(skinFolder))
    return std::nullopt;
  const std::string backupRoot = BackupFolderOf(state);
  // The backups hold the skin from before a run that did not finish; a backup now would put
  // its half-cut skin over them.
  if (HasUnfinishedRun(backupRoot, skinFolder)) {
    report.AddNoteParts(
        {{CaptionOrAdded(state.CaptionList, CaptionKey::BackupKept) + " ", CodePage::ShiftJis},
         {skinFolder, CodePage::System}});
    state.BackupDone = true;
    return std::nullopt;
  }
  if (state.BackupDone)
    return std::nullopt;
  report.SetCaptionMessage(Caption(state.CaptionList, CaptionKey::MakingBackUpSkin));
  std::string generation = BackUpSkinFolder(backupRoot, skinFolder, state.BackupGenerations);
  state.BackupDone = true;
  report.SetMessage("");
  NoteBackupElsewhere(state, report, backupRoot + "__backup");
  return generation;
}

UnfinishedRunRecord RecordCutStarting(const AppState& state, const std::string& skinFolder,
                                      const std::string& templateFile,
                                      const std::string& formatFile) {
  return UnfinishedRunRecord(BackupGenerations(BackupFolderOf(state), skinFolder),
                             "template=" + templateFile + "\nlayout=" + formatFile + "\n");
}

void TemplateToSkin(AppState& state, Report& report, const std::string& skinFolder,
                    const std::string& templateFile, const std::string& formatFile,
                    PixelFormat pixelChoice, size_t saveWorkers, const ConversionOptions& options) {
  const Fs::RunLock skinLock = LockForRun(state, skinFolder);
  DebugMessage("Reload Format");
  LoadFormat(state, formatFile);
  DebugMessage("Set Form2");
  report.BeginJob(PathText::FileNamePart(templateFile), PathText::FileNamePart(skinFolder),
                  static_cast<int>(state.FormatList.Count()));

  const bool templateExists = Fs::FileExists(templateFile);
  std::unique_ptr<PngDecodeThread> decode;
  if (templateExists) {
    DebugMessage("Load TemplateBMP");
    decode = StartTemplateDecode(state, skinFolder, templateFile, options);
    if (decode)
      DebugMessage("Load Template Image...");
    else
      ReadTemplate(state, templateFile);
    DebugMessage("Set Palette1");
  } else {
    state.WorkBitmap.SetWidth(1);
    state.WorkBitmap.SetHeight(1);
  }

  // While the template decodes, the files whose rows are decoded are cut to temporary files;
  // none takes its place before the template is whole.
  const std::optional<std::string> backup = BackUpSkinFolderOnce(state, report, skinFolder);
  const TemplateToSkinPlan plan = PlanTemplateToSkin(state.FormatList, pixelChoice);
  const std::string entriesFolder = state.FormatIsUtf8 ? Fs::Utf8Path(skinFolder) : skinFolder;
  TemplateToSkinRunOptions runOptions;
  static_cast<ConversionOptions&>(runOptions) = options;
  EarlyCutFiles early;
  if (decode) {
    SaveOptions saveOptions;
    saveOptions.Png = options.Png;
    RemoveTemporaryLeftovers(entriesFolder, plan);
    early = CutWhileDecoding(entriesFolder, plan, saveOptions, *decode, options.StopRequested);
    if (decode->Succeeded()) {
      TakeDecodedTemplate(state, *decode);
      decode = nullptr;  // and its copy of the file
      runOptions.EarlyCut = &early;
    } else {
      // Read again whole, which names what is wrong with it as a template read always has.
      decode = nullptr;
      DiscardEarlyCut(early);
      ReadTemplate(state, templateFile);
    }
  }
  WarnOfBlocksOutside(state, report, plan, templateFile, templateExists);
  UnfinishedRunRecord record = RecordCutStarting(state, skinFolder, templateFile, formatFile);
  const std::vector<JobOutcome> outcomes =
      RunTemplateToSkinPlan(state, report, entriesFolder, plan, saveWorkers, runOptions);
  DiscardEarlyCut(early);  // what the run did not come to
  // A stopped run ends without FinishJob, so that it counts as unfinished: its record stays
  // until a run reaches the end below.
  ThrowIfStopped(state, plan, outcomes, options);
  NoteSkippedKinds(state, report, plan);
  RunTotals totals = FileTotals(plan, outcomes);
  if (backup) {
    totals.Backup = BackupFolderOf(state) + "__backup";
    totals.BackupGeneration = *backup;
  }
  report.SetRunTotals(totals);
  report.FinishJob(plan.EntryCount());
  record.Finished();
}
