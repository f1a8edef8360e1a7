#pragma once

#include <cstddef>
#include <string>

#include "engine/NameValueList.h"
#include "imaging/ABitmap.h"
#include "imaging/TSPlug.h"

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
  // The decoder plug-in host that reads every image format other than BMP and PNG.
  TSusiePlugIn SusiePlugIn1;
};

// Start-up of the plug-in host: AutoSusie on, then its Loaded step loads the plug-ins of the
// folder Susie records, or of the program's own "plugins" folder.
void LoadPlugins(AppState& state);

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
