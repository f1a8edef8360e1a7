// skin>>temp: assembles a template from the files of a skin folder.

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "engine/AppState.h"
#include "engine/AppUtils.h"
#include "engine/Report.h"
#include "engine/backup/SkinBackup.h"
#include "engine/convert/ConversionSteps.h"
#include "engine/convert/Conversions.h"
#include "engine/convert/LayeredTemplate.h"
#include "engine/convert/RunNotes.h"
#include "engine/fs/Fs.h"
#include "engine/fs/FsNames.h"
#include "engine/image/ImageCodecs.h"
#include "engine/image/ImageFiles.h"
#include "engine/layout/EntryName.h"
#include "engine/layout/FormatFile.h"
#include "engine/text/PathText.h"
#include "engine/text/TextCase.h"
#include "imaging/Errors.h"
#include "imaging/KeyColour.h"

namespace {

constexpr const char* kNoReader = "no reader accepts this kind of file";

bool TakesKeyColour(const std::string& path) {
  const ImageCodec* codec = FindImageCodec(path);
  return codec && codec->TakesKeyColour;
}

// The game's own file for a target the skin folder lacks, pasted as the skin file would be;
// false when there is none, or none this program decodes.
bool PasteStockFile(const ConversionOptions& options, const std::string& target, const TRect& rect,
                    const TRect& source, TABitmap& templateBitmap) {
  const ImageCodec* codec = FindImageCodec(target);
  if (!options.ReadStockFile || codec == nullptr)
    return false;
  const std::optional<std::string> bytes = options.ReadStockFile(target);
  if (!bytes)
    return false;
  TABitmap stock;
  try {
    stock = codec->Read(*bytes);
  } catch (const ImageError&) {
    return false;
  }
  if (options.KeyColour && codec->TakesKeyColour)
    KeyColourToTransparency(stock, *options.KeyColour);
  templateBitmap.CopyRect(rect, stock, source);
  return true;
}

// The blank canvas of a new template: opaque white where its codec says so, black for any
// other.
bool StartsWhite(const std::string& templateFile) {
  const ImageCodec* codec = FindTemplateCodec(templateFile);
  return codec && codec->Canvas == BlankCanvas::OpaqueWhite;
}

}  // namespace

void SkinToTemplate(AppState& state, Report& report, const std::string& templateFile,
                    const std::string& skinFolder, const std::string& formatFile,
                    PixelFormat pixelChoice, const ConversionOptions& options) {
  // Plug-ins only read: a template of any other kind could never be written.
  const ImageCodec* templateCodec = FindTemplateCodec(templateFile);
  if (!templateCodec) {
    throw FileCreateError(templateFile,
                          "Templates are written as " + TemplateExtensionsText() + " files only.");
  }
  const Fs::RunLock templateLock = LockForRun(state, templateFile);
  const bool layered = templateCodec->Layered;
  std::vector<TemplateBlock> blocks;  // of a layered template
  LoadFormat(state, formatFile);
  const size_t lineCount = state.FormatList.Count();
  const int lines = static_cast<int>(lineCount);
  report.BeginJob(PathText::FileNamePart(skinFolder), PathText::FileNamePart(templateFile),
                  2 * lines);

  const FormatIndex entries(state.FormatList);
  const std::string entriesFolder = state.FormatIsUtf8 ? Fs::Utf8Path(skinFolder) : skinFolder;
  TABitmap templateBitmap;
  PixelFormat fmt = pf32bit;
  int32_t maxRight = 0;
  int32_t maxBottom = 0;
  int count = 0;
  bool failed = false;

  // The check pass: every rectangle must read, and together they give a new template's size.
  report.SetCaptionMessage(Caption(state.CaptionList, CaptionKey::CheckRectangles));
  for (size_t i = 0; i < lineCount; ++i) {
    report.SetProgress(static_cast<int>(i));
    const EntryName name = ReadEntryName(entries, i);
    if (name.Target.empty())
      continue;
    ++count;
    try {
      const TRect rect = entries.ReadRect(i, name.Offset);
      maxRight = std::max(maxRight, rect.Right);
      maxBottom = std::max(maxBottom, rect.Bottom);
      if (layered)
        blocks.push_back({name.Target, rect});
    } catch (const std::exception&) {
      failed = true;
      report.AddFailure("Line" + std::to_string(i), CaptionKey::EFBadRectangle);
    }
  }
  if (failed) {
    RunTotals notWritten;
    notWritten.Failed = 1;
    report.SetRunTotals(notWritten);
    report.FinishJob(count);
    return;
  }

  try {
    TABitmap::CheckSize(maxRight, maxBottom);
  } catch (const ImageError& error) {
    throw ImageError("The rectangles of the layout reach out to " + std::to_string(maxRight) +
                     " x " + std::to_string(maxBottom) + " pixels, too large for a template. " +
                     error.what());
  }
  bool loaded = false;
  if (Fs::FileExists(templateFile)) {
    try {
      if (layered) {
        templateBitmap = ReadLayeredTemplateToPaste(templateFile, blocks);
        loaded = true;
      } else {
        loaded = LoadImageFile(state, templateFile, templateBitmap, fmt);
      }
    } catch (const BitmapMemoryError& error) {
      throw error.For("template");
    } catch (const std::bad_alloc&) {
      throw OutOfMemoryError("reading the template \"" + templateFile + "\"");
    }
  }
  // The blank canvas of a template that was not read: a fresh bitmap is opaque white; others
  // get an opaque black fill (written once: a full-opacity black blend leaves every byte 0).
  if (!loaded) {
    try {
      if (StartsWhite(templateFile)) {
        templateBitmap.SetSize(maxRight, maxBottom);
      } else {
        templateBitmap = TABitmap::ForOverwrite(maxRight, maxBottom);
        templateBitmap.FillRect({0, 0, maxRight, maxBottom}, clBlack);
      }
    } catch (const BitmapMemoryError& error) {
      throw error.For("template");
    }
  }
  if (pixelChoice != pfAuto)
    fmt = pixelChoice;
  if (templateBitmap.Width() == 0 || templateBitmap.Height() == 0) {
    throw ImageError(
        "The layout places no rectangle right of and below the template's origin, "
        "so the template \"" +
        templateFile + "\" would have no pixels; nothing was written.");
  }

  // The paste pass.
  {
    TABitmap skinBitmap;
    std::string skinBitmapPath;  // the file whose image skinBitmap holds
    count = 0;
    for (size_t i = 0; i < lineCount; ++i) {
      if (options.StopRequested && options.StopRequested())
        throw RunInterrupted(CaptionOrAdded(state.CaptionList, CaptionKey::Interrupted) + " " +
                             PathText::FileNamePart(templateFile));
      report.SetProgress(lines + static_cast<int>(i) - 1);
      const EntryName name = ReadEntryName(entries, i);
      const std::string& target = name.Target;
      if (target.empty())
        continue;
      report.SetMessage(target);
      const std::string path = entriesFolder + "\\" + target;
      const TRect rect = entries.ReadRect(i, name.Offset);
      const TRect source = OffsetRect(name.Offset, TRect{0, 0, static_cast<int32_t>(rect.Width()),
                                                         static_cast<int32_t>(rect.Height())});
      ++count;

      // A file that is missing, unreadable or outside the skin folder leaves its rectangle as
      // it is: the blank canvas, or the existing template's own pixels.
      if (!Fs::IsContainedPath(target)) {
        report.AddFailure(target, CaptionKey::EFCreateError);
        continue;
      }
      if (SplitsABackslashAsShiftJis(target)) {
        report.AddFailureBecause(target, CaptionKey::EFCreateError,
                                 std::string(kSplitsABackslashReason));
        continue;
      }
      if (!Fs::FileExists(path)) {
        if (!PasteStockFile(options, target, rect, source, templateBitmap))
          report.AddFailureBecause(target, CaptionKey::EFCreateError, std::strerror(ENOENT));
        continue;
      }
      WarnIfOutsideTemplate(state, report, target, rect, templateBitmap.Width(),
                            templateBitmap.Height());
      // Entries that take their blocks from one file follow each other: the file read for the
      // entry before is still in skinBitmap and is not read again.
      if (skinBitmapPath != path) {
        skinBitmapPath.clear();
        PixelFormat ignored = pf32bit;
        if (!LoadImageFile(state, path, skinBitmap, ignored)) {
          report.AddFailureBecause(target, CaptionKey::EFUnknown, kNoReader);
          continue;
        }
        if (options.KeyColour && TakesKeyColour(path))
          KeyColourToTransparency(skinBitmap, *options.KeyColour);
        skinBitmapPath = path;
      }
      templateBitmap.CopyRect(rect, skinBitmap, source);
      report.ShowPreviewRect(skinBitmap, source);
    }
  }

  RunTotals totals;
  totals.Written = 1;
  if (Fs::FileExists(templateFile)) {
    const std::string backupRoot = BackupFolderOf(state);
    totals.BackupGeneration = BackUpTemplateFile(backupRoot, templateFile, state.BackupGenerations);
    NoteBackupElsewhere(state, report, backupRoot + "__backup.bmp");
    totals.Backup = backupRoot + "__backup.bmp";
  }
  try {
    if (layered)
      SaveLayeredTemplate(templateFile, templateBitmap, blocks, state.FormatList);
    else
      SaveImageFile(templateFile, templateBitmap, fmt, nullptr, SaveOptions{.Png = options.Png});
  } catch (const std::bad_alloc&) {
    // The file is replaced as a whole, so the template is still the old one.
    throw OutOfMemoryError("writing the " + std::to_string(templateBitmap.Width()) + " x " +
                           std::to_string(templateBitmap.Height()) + " template \"" + templateFile +
                           "\"");
  }
  report.SetRunTotals(totals);
  report.FinishJob(count);
  try {
    NoteTemplateWritten(BackupFolderOf(state), templateFile);
  } catch (const std::exception&) {
    // Without the note the next run only makes one generation more than it needed to.
  }
}
