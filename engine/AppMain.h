#pragma once

#include <cstddef>
#include <string>

#include "engine/NameValueList.h"
#include "imaging/ABitmap.h"

// The program-wide objects the conversions and the windows share. Start-up creates one and
// hands it to whoever needs it; tests create their own. Used from one thread only.
struct AppState {
  // The template most recently loaded (or the 1 x 1 placeholder of a run without one).
  TABitmap WorkBitmap;
  // The cleaned lines of the layout file most recently loaded.
  NameValueList FormatList;
  // Captions and report texts; cleared when the main window closes.
  NameValueList CaptionList;
  // The program's own folder with its trailing separator; empty until the main window sets it.
  std::string AppFolder;
  // The current skin folder has been backed up since the inputs last changed.
  bool BackupDone = false;
};

// The folder of the running executable, with its trailing separator.
std::string ExecutableFolder();

// ---- Layout files ---------------------------------------------------------------------------
// A layout named N is the file AppFolder + N + ".qvl".

// Layout files larger than this are refused as unreadable.
inline constexpr size_t kMaxFormatFileBytes = 64 * 1024 * 1024;

// Replaces state.FormatList with the cleaned lines of the file at path: empty lines and lines
// beginning with "#", ";", "/" or "$" are dropped, every other line loses its bytes below 32
// (a line of control characters only stays as an empty line). Sends "Load Format (qvlFile)"
// first. Throws FileOpenError when the file cannot be read; FormatList then stays as it was.
void LoadFormat(AppState& state, const std::string& path);

// The header parameters of layout formatName: an empty first line, then FILENAME (formatName +
// ".qvl" unless a "$FILENAME=" line changes it) and every "$KEY=value" line before the first
// line named "$ENDPARAMS", keys upper-cased without their "$", a repeated key keeping its first
// value, an empty value removing the key. A missing or unreadable file gives FILENAME alone.
NameValueList ReadFormatHeader(const std::string& appFolder, const std::string& formatName);

// ---- The conversions ------------------------------------------------------------------------
// Both report through report and send their debug texts through DebugMessage. Per-entry
// problems become failure lines; errors that end a run early (an unreadable layout, a
// malformed offset, an unreadable template or skin file, a backup that cannot be made, a
// template that cannot be written) are thrown, and FinishJob is then not called.

class Report;

// temp>>skin: backs up skinFolder to AppFolder + "__backup" unless BackupDone, then cuts every
// entry's rectangle out of templateFile into its target file below skinFolder. pixelChoice:
// the depth of the BMP files written, or 8 to keep the template's.
void TemplateToSkin(AppState& state, Report& report, const std::string& skinFolder,
                    const std::string& templateFile, const std::string& formatFile,
                    PixelFormat pixelChoice);

// skin>>temp: checks every rectangle, then pastes each entry's skin file into a new template
// (or over the existing templateFile, which is first copied to AppFolder + "__backup.bmp") and
// writes it. pixelChoice as above.
void SkinToTemplate(AppState& state, Report& report, const std::string& templateFile,
                    const std::string& skinFolder, const std::string& formatFile,
                    PixelFormat pixelChoice);
