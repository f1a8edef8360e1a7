#pragma once

#include <cstddef>
#include <string>

#include "engine/AppMain.h"
#include "engine/Report.h"
#include "engine/TemplateToSkinPlan.h"

// Cuts the blocks of the plan out of state.WorkBitmap into their files below skinFolder,
// reporting every line of the plan (BeginJob and FinishJob are the caller's). Files are saved
// on saveWorkers threads (0: as many as suit the processor) while the next ones are built.
// With a key colour, BMP files are written keyed (see ApplyKeyColour), each file whose opaque
// pixels had to be moved off the key colour gets a note, and a BMP file read back takes its
// key-colour pixels as transparent.
// Errors that end the run (a malformed offset, a written file that cannot be read back) are
// thrown once everything before them has been saved and reported.
void RunTemplateToSkinPlan(AppState& state, Report& report, const std::string& skinFolder,
                           const TemplateToSkinPlan& plan, size_t saveWorkers,
                           const ConversionOptions& options = {});
