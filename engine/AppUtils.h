#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/NameValueList.h"

// ---- Debug channel --------------------------------------------------------------------------
// The one process-wide sink for short progress texts; the main window shows them in its status
// line. Texts sent before a target is set are dropped.

using DebugCallback = std::function<void(std::string_view text)>;

// Enables the channel and routes every later text to callback (which carries its target).
void SetDebugTarget(DebugCallback callback);
// Disables the channel again, for a target that is going away and for tests.
void ClearDebugTarget();
void DebugMessage(std::string_view text);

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
}  // namespace CaptionKey

// The built-in captions: the 16 pairs, each of the first 15 ended by LF CR (Shift_JIS bytes).
extern const std::string_view DefaultCaptions;

// Caption files larger than this are treated as unreadable (the defaults are used).
inline constexpr size_t kMaxCaptionFileBytes = 16 * 1024 * 1024;

// Rebuilds captionList from the named file, or from DefaultCaptions when the file is missing
// or cannot be read. Never fails.
void LoadCaptions(NameValueList& captionList, const std::string& fileName);

// The value of the first pair whose key matches ignoring case; the empty text when none does.
std::string Caption(const NameValueList& captionList, std::string_view key);
