// temp>>skin: cuts the template into the files of a skin folder, entry by entry.

#include <algorithm>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>

#include "engine/AppMain.h"
#include "engine/AppUtils.h"
#include "engine/ConversionSteps.h"
#include "engine/Fs.h"
#include "engine/PathText.h"
#include "engine/Report.h"
#include "engine/SaveQueue.h"
#include "engine/TextCase.h"
#include "imaging/Errors.h"

namespace {

// Paths compared as the file system compares them: ignoring letter case.
class PathSet {
 public:
  void Add(const std::string& path) { keys_.insert(UpperCaseText(path)); }
  bool Contains(const std::string& path) const { return keys_.count(UpperCaseText(path)) != 0; }

 private:
  std::unordered_set<std::string> keys_;
};

// Whether reading the file just saved gives back exactly the bitmap it was saved from: PNG
// always (alpha is the complement of the transparency byte), BMP at 32 bits (the fourth byte
// is kept as it stands). Other depths lose colours, so such files are read back.
bool SavedLosslessly(const std::string& path, PixelFormat saveFormat) {
  const std::string extension = ImageFileExtension(path);
  return extension == ".png" ||
         (extension == ".bmp" && (saveFormat == pf32bit || saveFormat == 0 || saveFormat == 8));
}

// Whether SaveImageFile writes a file of this name.
bool IsSavedKind(const std::string& path) {
  const std::string extension = ImageFileExtension(path);
  return extension == ".png" || extension == ".bmp";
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

// Whether the entry after line names the same target (a layout line that cannot be read
// names none).
bool NextTargetIs(const FormatIndex& entries, size_t line, const std::string& target) {
  if (line + 1 >= entries.Count())
    return false;
  try {
    return ReadEntryName(entries, line + 1).Target == target;
  } catch (const std::exception&) {
    return false;
  }
}

// Copies the skin folder to AppFolder + "__backup", replacing the previous backup. A backup
// that cannot be made ends the run before any skin file is touched.
void BackUpSkinFolder(const std::string& skinFolder, const std::string& backupFolder) {
  try {
    Fs::RemoveTree(backupFolder);
    Fs::CopyTree(skinFolder, backupFolder);
  } catch (const std::exception& error) {
    throw Fs::FolderError("The skin folder \"" + skinFolder + "\" could not be backed up to \"" +
                          backupFolder + "\", so nothing was written. " + error.what());
  }
}

// LoadTemplate, ending the run when the template cannot be read: cutting blocks out of a
// template other than the one named would write wrong skin files.
void ReadTemplate(AppState& state, const std::string& templateFile) {
  if (!LoadTemplate(state, templateFile)) {
    throw ImageError("Cannot read the template \"" + templateFile +
                     "\": no reader accepts this kind of file.");
  }
}

// Makes the folder that the target's file goes into: every missing level from the skin folder
// down, and the skin folder itself when the folder that holds it exists.
void MakeTargetFolders(const std::string& skinFolder, const std::string& target) {
  if (!Fs::DirectoryExists(skinFolder))
    Fs::CreateDir(skinFolder);
  Fs::CreateFolders(skinFolder, PathText::FolderWithoutSeparator(target));
}

// Grows bitmap (never shrinks it) so that a block of w x h fits at offset.
void GrowToFit(TABitmap& bitmap, const TPoint& offset, int64_t w, int64_t h) {
  const int64_t width = std::max<int64_t>(bitmap.Width(), offset.X + w);
  const int64_t height = std::max<int64_t>(bitmap.Height(), offset.Y + h);
  if (!TABitmap::IsAllowedSize(width, height))
    throw ImageError("The image would be " + std::to_string(width) + " x " +
                     std::to_string(height) + " pixels, which is too large.");
  bitmap.SetWidth(static_cast<int32_t>(width));
  bitmap.SetHeight(static_cast<int32_t>(height));
}

}  // namespace

void TemplateToSkin(AppState& state, Report& report, const std::string& skinFolder,
                    const std::string& templateFile, const std::string& formatFile,
                    PixelFormat pixelChoice, size_t saveWorkers) {
  DebugMessage("Reload Format");
  LoadFormat(state, formatFile);
  DebugMessage("Set Form2");
  const size_t lineCount = state.FormatList.Count();
  report.BeginJob(PathText::FileNamePart(templateFile), PathText::FileNamePart(skinFolder),
                  static_cast<int>(lineCount));

  const FormatIndex entries(state.FormatList);
  PathSet writtenFiles;
  // Targets whose writing failed: their later blocks are not written either, so that such a
  // file keeps its old content instead of getting the later blocks on a fresh image.
  PathSet failedFiles;
  // The path whose file holds exactly the target's pixels: the one the last entry saved. Set
  // when the save is queued, taken back when it fails.
  std::string savedAsTarget;
  // The target image being built. A saved one may still be read by the save and the preview,
  // so it is never changed again: the next block goes onto a copy.
  auto target = std::make_shared<TABitmap>();
  PixelFormat saveFormat = pf32bit;
  int n = 0;

  if (Fs::FileExists(templateFile)) {
    DebugMessage("Load TemplateBMP");
    ReadTemplate(state, templateFile);
    DebugMessage("Set Palette1");
    // The target would be a copy of the template here, but every target starts from a fresh
    // 1 x 1 image or from its own file, so the copy is never seen.
  } else {
    state.WorkBitmap.SetWidth(1);
    state.WorkBitmap.SetHeight(1);
  }

  DebugMessage("Now Maiking BackUpFolder");
  if (!state.BackupDone && Fs::DirectoryExists(skinFolder)) {
    report.SetMessage(Caption(state.CaptionList, CaptionKey::MakingBackUpSkin));
    BackUpSkinFolder(skinFolder, state.AppFolder + "__backup");
    state.BackupDone = true;
    report.SetMessage("");
  }

  // Files are encoded and written while the next entries are cut; the report sees every call
  // in the order of a run that saves each file in turn.
  SaveQueue saves(report, saveWorkers != 0 ? saveWorkers : SaveQueue::DefaultWorkers());
  try {
    for (size_t i = 0; i < lineCount; ++i) {
      saves.HandOnReady();
      saves.SetProgress(static_cast<int>(i));
      DebugMessage("Get ImageName");
      const EntryName name = ReadEntryName(entries, i);
      const std::string& targetName = name.Target;
      const TPoint offset = name.Offset;
      if (targetName.empty())
        continue;
      saves.SetMessage(targetName);
      ++n;
      const std::string path = skinFolder + "\\" + targetName;

      TRect rect;
      try {
        rect = entries.ReadRect(i, offset);
      } catch (const std::exception&) {
        saves.AddFailure(targetName, CaptionKey::EFBadRectangle);
        continue;
      }
      if (!Fs::IsContainedPath(targetName)) {
        saves.AddFailure(targetName, CaptionKey::EFCreateError);
        continue;
      }

      // What is known of this file (failed, written, saved from the target) is complete once
      // its pending saves are done. An entry that continues the parked save of its file goes
      // on as if that save had succeeded: if it fails, the entry counts as failing here.
      const std::string key = SameFileKey(path);
      const bool continuesParked = saves.IsParked(key) && savedAsTarget == path;
      std::optional<SaveQueue::Continuation> continuation;
      if (continuesParked) {
        continuation.emplace(saves, [&report, targetName = targetName] {
          report.AddFailure(targetName, CaptionKey::EFCreateError);
        });
      } else {
        saves.WaitFor(key);
        if (failedFiles.Contains(path)) {
          saves.AddFailure(targetName, CaptionKey::EFCreateError);
          continue;
        }
      }
      const bool continuesSavedTarget = !savedAsTarget.empty() && savedAsTarget == path;
      savedAsTarget.clear();
      if (continuesParked || (writtenFiles.Contains(path) && Fs::FileExists(path))) {
        // The entry before saved this very file from the target: reading it back would give
        // the same pixels, so it is not read again.
        if (continuesSavedTarget) {
          saveFormat = pf32bit;
          target = std::make_shared<TABitmap>(*target);
        } else {
          auto loaded = std::make_shared<TABitmap>();
          loaded->SetBrushColor(target->BrushColor());
          // A file no reader accepts leaves the target as it was.
          target = LoadImageFile(state, path, *loaded, saveFormat)
                       ? std::move(loaded)
                       : std::make_shared<TABitmap>(*target);
        }
      } else {
        // A target not yet written in this run starts afresh, even over an older file.
        target = std::make_shared<TABitmap>(1, 1);
      }
      if (pixelChoice != pfAuto)
        saveFormat = pixelChoice;

      DebugMessage("Arrange Image.size");
      try {
        GrowToFit(*target, offset, rect.Width(), rect.Height());
      } catch (const ImageError&) {
        saves.AddFailure(targetName, CaptionKey::EFBadRectangle);
        continue;
      }
      DebugMessage("Copy Image");
      target->CopyRect(OffsetRect(offset, rect), state.WorkBitmap, rect);
      saves.ShowPreview(target);

      try {
        DebugMessage("Check Dirctory");
        if (!Fs::DirectoryExists(PathText::FolderWithoutSeparator(path))) {
          // A pending save may be of a file whose name a new folder would take.
          saves.Finish();
          DebugMessage("Make Dir");
          MakeTargetFolders(skinFolder, targetName);
        }
        DebugMessage("Save Image");
      } catch (const std::exception& error) {
        failedFiles.Add(path);
        saves.AddFailure(targetName, dynamic_cast<const FileCreateError*>(&error)
                                         ? CaptionKey::EFCreateError
                                         : CaptionKey::EFUnknown);
        continue;
      }
      // SaveImageFile writes only these kinds, and those it writes losslessly are known now.
      if (IsSavedKind(path) && SavedLosslessly(path, saveFormat))
        savedAsTarget = path;
      const bool mayBeContinued = savedAsTarget == path && NextTargetIs(entries, i, targetName);
      saves.Save(
          key, path, target, saveFormat,
          [&, path](std::exception_ptr error) {
            if (!error) {
              writtenFiles.Add(path);
              return;
            }
            failedFiles.Add(path);
            if (savedAsTarget == path)
              savedAsTarget.clear();
          },
          [&, targetName = targetName](std::exception_ptr error) {
            if (!error)
              return;
            try {
              std::rethrow_exception(error);
            } catch (const FileCreateError&) {
              report.AddFailure(targetName, CaptionKey::EFCreateError);
            } catch (const std::exception&) {
              report.AddFailure(targetName, CaptionKey::EFUnknown);
            }
          },
          mayBeContinued);
    }
    saves.Finish();
  } catch (...) {
    // A run that ends early still finishes what came before, as one saving in turn would.
    saves.Finish();
    throw;
  }
  report.FinishJob(n);
}
