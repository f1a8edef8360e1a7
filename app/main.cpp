// The program: start-up, the message loop, shut-down.

#include <memory>

#include "app/QuorvaneApplication.h"
#include "app/Unit1.h"
#include "app/Unit2.h"
#include "app/Unit3.h"
#include "engine/AppMain.h"
#include "engine/AppUtils.h"

int main(int argc, char** argv) {
  QuorvaneApplication application(argc, argv);

  // The working bitmap and the format list, empty, before any window exists; then the
  // captions, from the current folder (the program's own folder is not known yet).
  auto state = std::make_unique<AppState>();
  LoadCaptions(state->CaptionList, "quorvane_cap.ini");

  int exitCode = 0;
  {
    TMainForm mainForm(*state);
    TReportForm reportForm(state->CaptionList);
    TVersionForm versionForm;
    mainForm.AttachWindows(reportForm, versionForm);
    mainForm.show();

    exitCode = application.exec();

    state->WorkBitmap = TABitmap();
    state->FormatList.Clear();
    // The windows go now, the main window last; it takes itself off the debug channel.
  }
  return exitCode;
}
