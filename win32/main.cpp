// The Windows program: start-up, the message loop, shut-down.

// windows.h comes first: the other system headers build on it.
#include <windows.h>

#include <commctrl.h>
#include <objbase.h>

#include <memory>

#include "engine/AppMain.h"
#include "engine/AppUtils.h"
#include "win32/Unit1.h"
#include "win32/Unit2.h"
#include "win32/Unit3.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int showCommand) {
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_BAR_CLASSES | ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&controls);
  // The folder chooser is a shell dialog.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

  // The working bitmap and the format list, empty, before any window exists; then the
  // captions, from the current folder (the program's own folder is not known yet).
  auto state = std::make_unique<AppState>();
  LoadCaptions(state->CaptionList, "quorvane_cap.ini");

  int exitCode = 0;
  {
    TMainForm mainForm(*state, ExecutableFolder());
    TReportForm reportForm(state->CaptionList, mainForm.Handle());
    TVersionForm versionForm(mainForm.Handle());
    mainForm.AttachWindows(reportForm, versionForm);
    ShowWindow(mainForm.Handle(), showCommand);
    UpdateWindow(mainForm.Handle());

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
      // The tab key moves through the controls of whichever window is active.
      HWND active = GetActiveWindow();
      if (active && IsDialogMessageW(active, &message))
        continue;
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    exitCode = static_cast<int>(message.wParam);

    state->WorkBitmap = TABitmap();
    state->FormatList.Clear();
    // The windows go now, the main window last; it takes itself off the debug channel.
  }
  if (SUCCEEDED(com))
    CoUninitialize();
  return exitCode;
}
