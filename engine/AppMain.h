#pragma once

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
