#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/NameValueList.h"
#include "imaging/Geometry.h"
#include "imaging/InputLimits.h"

// ---- Debug channel --------------------------------------------------------------------------
// The one process-wide sink for short progress texts; the main window shows them in its status
// line. Texts sent before a target is set are dropped.

using DebugCallback = std::function<void(std::string_view text)>;

// Enables the channel and routes every later text to callback (which carries its target).
void SetDebugTarget(DebugCallback callback);
// Disables the channel again, for a target that is going away and for tests.
void ClearDebugTarget();
void DebugMessage(std::string_view text);
// The callback texts go to now; empty while the channel is disabled. With SetDebugTarget it
// lets a caller route the texts through itself for a while and then restore the target.
DebugCallback DebugTarget();

// ---- Caption table --------------------------------------------------------------------------

namespace CaptionKey {
inline constexpr std::string_view TemplateFile = "Label.TemplateFile";
inline constexpr std::string_view RootFolder = "Label.Root-folder";
inline constexpr std::string_view SkinName = "Label.SkinName";
inline constexpr std::string_view Auto = "Label.Auto";
inline constexpr std::string_view Format = "Label.Format";
inline constexpr std::string_view Vantrim = "Button.vantrim";
inline constexpr std::string_view Skin2Temp = "Button.skin2temp";
inline constexpr std::string_view Property = "Button.property";
inline constexpr std::string_view MakingBackUpSkin = "Report.MakingBackUpSkin";
inline constexpr std::string_view CheckRectangles = "Report.CheckRectangles";
inline constexpr std::string_view Complete = "Report.Complete";
inline constexpr std::string_view Faild = "Report.Faild";
inline constexpr std::string_view Total = "Report.Total";
inline constexpr std::string_view EFUnknown = "Report.EFUnknown";
inline constexpr std::string_view EFBadRectangle = "Report.EFBadRectangle";
inline constexpr std::string_view EFCreateError = "Report.EFCreateError";
// Added after the built-in ones: see AddedCaptions.
inline constexpr std::string_view KeyColourMoved = "Report.KeyColourMoved";
inline constexpr std::string_view BackupElsewhere = "Report.BackupElsewhere";
inline constexpr std::string_view Watch = "Menu.Watch";
inline constexpr std::string_view VantrimWatching = "Button.vantrimWatching";
inline constexpr std::string_view KeyColourNone = "Menu.KeyColourNone";
inline constexpr std::string_view KeyColourMagenta = "Menu.KeyColourMagenta";
inline constexpr std::string_view KeyColourOther = "Menu.KeyColourOther";
inline constexpr std::string_view WatchWritten = "Report.WatchWritten";
inline constexpr std::string_view WatchUnchanged = "Report.WatchUnchanged";
inline constexpr std::string_view WatchFailed = "Report.WatchFailed";
inline constexpr std::string_view SettingsRetry = "Message.SettingsRetry";
inline constexpr std::string_view ReplaceLayout = "Message.ReplaceLayout";
inline constexpr std::string_view SmallestPng = "Menu.SmallestPng";
inline constexpr std::string_view ClientFolder = "Menu.ClientFolder";
inline constexpr std::string_view NoClientFolder = "Menu.NoClientFolder";
inline constexpr std::string_view CheckLayout = "Menu.CheckLayout";
inline constexpr std::string_view SaveLayoutGuide = "Menu.SaveLayoutGuide";
inline constexpr std::string_view MakeLayout = "Menu.MakeLayout";
inline constexpr std::string_view ShowRectangles = "Menu.ShowRectangles";
inline constexpr std::string_view LayoutErrors = "Report.LayoutErrors";
inline constexpr std::string_view LayoutWarnings = "Report.LayoutWarnings";
inline constexpr std::string_view NotRead = "Report.NotRead";
inline constexpr std::string_view GuideSaved = "Report.GuideSaved";
inline constexpr std::string_view LayoutSaved = "Report.LayoutSaved";
inline constexpr std::string_view LayoutEntries = "Report.LayoutEntries";
inline constexpr std::string_view Skipped = "Report.Skipped";
inline constexpr std::string_view NoSkinFolder = "Report.NoSkinFolder";
inline constexpr std::string_view BackupKept = "Report.BackupKept";
inline constexpr std::string_view Restoring = "Report.Restoring";
inline constexpr std::string_view RestoredFrom = "Report.RestoredFrom";
inline constexpr std::string_view RestoreKeptBefore = "Report.RestoreKeptBefore";
inline constexpr std::string_view RestoreSetAside = "Report.RestoreSetAside";
inline constexpr std::string_view MenuRestore = "Menu.Restore";
inline constexpr std::string_view RunLocked = "Message.RunLocked";
inline constexpr std::string_view RunLockedRetry = "Message.RunLockedRetry";
inline constexpr std::string_view Interrupted = "Report.Interrupted";
inline constexpr std::string_view InterruptedDone = "Report.InterruptedDone";
inline constexpr std::string_view StillPrevious = "Report.StillPrevious";
inline constexpr std::string_view WatchWaiting = "Report.WatchWaiting";
inline constexpr std::string_view ReplaceFile = "Message.ReplaceFile";
inline constexpr std::string_view MatteNone = "Menu.MatteNone";
inline constexpr std::string_view MatteColour = "Menu.MatteColour";
inline constexpr std::string_view DiffSkins = "Menu.DiffSkins";
inline constexpr std::string_view DiffCount = "Report.DiffCount";
inline constexpr std::string_view DiffSaved = "Report.DiffSaved";
inline constexpr std::string_view FilesWritten = "Report.FilesWritten";
inline constexpr std::string_view FileWritten = "Report.FileWritten";
inline constexpr std::string_view BackupMade = "Report.BackupMade";
inline constexpr std::string_view OutsideTemplate = "Report.OutsideTemplate";
inline constexpr std::string_view NoTemplate = "Report.NoTemplate";
inline constexpr std::string_view KindNotWritten = "Report.KindNotWritten";
inline constexpr std::string_view KindNotWrittenOne = "Report.KindNotWrittenOne";
inline constexpr std::string_view English = "Menu.English";
inline constexpr std::string_view BarLayout = "Menu.BarLayout";
inline constexpr std::string_view BarConversion = "Menu.BarConversion";
inline constexpr std::string_view BarHelp = "Menu.BarHelp";
inline constexpr std::string_view HelpWorkflow = "Menu.HelpWorkflow";
inline constexpr std::string_view HelpAbout = "Menu.HelpAbout";
inline constexpr std::string_view SaveOutlineGuide = "Menu.SaveOutlineGuide";
inline constexpr std::string_view UpdateLayout = "Menu.UpdateLayout";
inline constexpr std::string_view WorkflowTitle = "Help.WorkflowTitle";
inline constexpr std::string_view WorkflowSkinFolder = "Help.WorkflowSkinFolder";
inline constexpr std::string_view WorkflowLayout = "Help.WorkflowLayout";
inline constexpr std::string_view WorkflowTemplate = "Help.WorkflowTemplate";
inline constexpr std::string_view WorkflowEdit = "Help.WorkflowEdit";
inline constexpr std::string_view WorkflowCut = "Help.WorkflowCut";
inline constexpr std::string_view TitleWatching = "Title.Watching";
inline constexpr std::string_view TitleWatchError = "Title.WatchError";
}  // namespace CaptionKey

// The built-in captions: the 16 pairs, each of the first 15 ended by LF CR (Shift_JIS bytes).
extern const std::string_view DefaultCaptions;

// The captions of texts added after the built-in ones, with their Japanese defaults (Shift_JIS
// bytes, one pair a line). A caption file may set them like any other; where it does not, or
// there is none, CaptionOrAdded gives these.
extern const std::string_view AddedCaptions;

// The English captions: the bytes of package/english/quorvane_cap.ini, built in.
extern const std::string_view EnglishCaptions;

enum class CaptionLanguage;

// Rebuilds captionList from the named file, or from the built-in table of language
// (DefaultCaptions for Japanese) when the file is missing or cannot be read. Never fails.
void LoadCaptions(NameValueList& captionList, const std::string& fileName);
void LoadCaptions(NameValueList& captionList, const std::string& fileName,
                  CaptionLanguage language);

// The value of the first pair whose key matches ignoring case; the empty text when none does.
std::string Caption(const NameValueList& captionList, std::string_view key);
// Caption, or the default of an added caption that captionList does not name.
std::string CaptionOrAdded(const NameValueList& captionList, std::string_view key);

// ---- Layout parsers -------------------------------------------------------------------------
// A layout line reads "target=Left,Top,WidthxHeight" or "target,dx,dy=Left,Top,WidthxHeight".

// The one integer syntax of layouts: leading spaces, then either an optional sign and decimal
// digits within the signed 32-bit range, or one of the prefixes "$", "x", "X", "0x", "0X" and
// hex digits whose value fits in 32 bits (read as that signed 32-bit bit pattern). Nothing may
// follow. Throws ConvertError quoting the text: '1 ' is not a valid integer value.
int32_t ParseInteger(std::string_view text);

struct EntryName {
  std::string Target;  // path below the skin folder; empty: the line is not an entry
  TPoint Offset;       // where the block goes inside the target image
};

// One layout line read as an entry.
struct FormatEntry {
  std::string Target;
  TPoint Offset;
  TRect Rect;  // the block of the template
};

// Splits "target" or "target,dx,dy"; a comma in first place does not start an offset.
// Throws ConvertError when the offset is not exactly two integers.
EntryName ParseEntryName(std::string_view nameText);

// Converts "Left,Top,WidthxHeight" (lower-case "x") into Left, Top, Left + Width,
// Top + Height, sending "Get Rect.Left", "Get Rect.Top", "Get Rect.Width" and "Get Rect.Right"
// on the way. Throws ConvertError for a malformed text and for a right or bottom edge outside
// the 32-bit range.
TRect ParseRect(std::string_view text);

// The rectangle of rect's size with its top-left corner at point. Throws ConvertError when an
// edge leaves the 32-bit range.
TRect OffsetRect(TPoint point, const TRect& rect);

// Reads the lines of a layout list as entries. Built once per list, it finds in constant time
// the first line whose name text matches a line's name text ignoring case, whose value is the
// rectangle of every line of that name. The list must outlive the index, unchanged.
//
//   const FormatIndex index(state.FormatList);
//   for (size_t i = 0; i < index.Count(); ++i) {
//     const EntryName name = index.ReadName(i);        // ConvertError: malformed offset
//     if (name.Target.empty()) continue;
//     const TRect rect = index.ReadRect(i, name.Offset);  // ConvertError: bad rectangle
//   }
class FormatIndex {
 public:
  explicit FormatIndex(const NameValueList& formatList);
  explicit FormatIndex(NameValueList&&) = delete;

  size_t Count() const { return list_.Count(); }

  // The text before the line's first "="; empty when it has none.
  std::string_view NameText(size_t line) const;
  // The value of the first line whose name text equals this line's, ignoring case; empty
  // when no line with "=" carries that name text.
  std::string_view RectText(size_t line) const;

  // The line whose value is this line's rectangle text: the first line of the same name text,
  // which is the line itself unless an earlier line repeats its name. Nothing when no line
  // with "=" carries that name text.
  std::optional<size_t> RectLine(size_t line) const {
    if (rectLine_[line] == kNoLine)
      return std::nullopt;
    return rectLine_[line];
  }

  // ParseEntryName of the line's name text.
  EntryName ReadName(size_t line) const;
  // ParseRect of the line's rectangle text. Also throws ConvertError when the rectangle
  // placed at offset (the block inside the target image) leaves the 32-bit range, so that
  // a later OffsetRect of the entry cannot fail.
  TRect ReadRect(size_t line, TPoint offset) const;

 private:
  static constexpr size_t kNoLine = static_cast<size_t>(-1);

  const NameValueList& list_;
  std::vector<size_t> rectLine_;  // per line: the line that holds its rectangle, or kNoLine
};
