// Drives the Win32 program quorvane.exe by window messages, as a person would with mouse and
// keyboard: fills in the inputs, runs both conversions (answering the save dialog), reads the
// report window and closes the program. Checks what it wrote: the skin files, the template
// and the settings file. Prints one line per check; exit status 0 when every check held.
//
// Usage: quorvane_window_driver PROGRAM-FOLDER WORK-FOLDER [PICTURE-FOLDER]
//   PROGRAM-FOLDER holds quorvane.exe, where the driver puts a layout "drive.qvl"; WORK-FOLDER
//   is an empty folder for the template and the skins. With PICTURE-FOLDER, the windows are
//   also saved there as BMP pictures on the way (first-start, main, main-with-menu-bar,
//   main-menu-open, help, help-workflow, main-debug, report-done).
//
// quorvane_window_driver --installed PROGRAM-FOLDER WORK-FOLDER APPDATA-FOLDER
//   After a first run as above, with PROGRAM-FOLDER made read-only since: the program, started
//   with %APPDATA% set to APPDATA-FOLDER, keeps its settings and backups there and reads them
//   back at its next start; with %APPDATA% below a file, closing shows the error, asks, and
//   the answer No lets it end.
//
// quorvane_window_driver --dpi DPI PROGRAM-FOLDER WORK-FOLDER [PICTURE-FOLDER]
//   With the display at DPI (the prefix's LogPixels): the three windows laid out as the layout
//   gives them scaled to DPI, every control inside its window's client area; then each window
//   is told, as the system tells it when it moves to another monitor, that its DPI changed
//   (to 96, or from 96 to 144): it takes the suggested rectangle and is laid out at the new
//   DPI, in fonts of the new size. With PICTURE-FOLDER the windows are saved there at DPI
//   (main-DPIdpi with its menu bar, help-DPIdpi, report-DPIdpi).

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <thread>
#include <utility>

#include "engine/AppUtils.h"
#include "tests/windows/Win32Text.h"
#include "win32/ControlIds.h"
#include "window/DpiScale.h"
#include "window/WindowLayout.h"

namespace {

constexpr int kEditTemplateFileName = DlgItemId(MainWindowControl::Edit_TemplateFileName);
constexpr int kEditSkinRootFolder = DlgItemId(MainWindowControl::Edit_SkinRootFolder);
constexpr int kCmbSkinName = DlgItemId(MainWindowControl::Cmb_SkinName);
constexpr int kCmbQvlFile = DlgItemId(MainWindowControl::Cmb_qvlFile);
constexpr int kCmbPixelFormat = DlgItemId(MainWindowControl::Cmb_PixelFormat);
constexpr int kBtnVantrim = DlgItemId(MainWindowControl::Btn_Vantrim);
constexpr int kBtnSkin2Temp = DlgItemId(MainWindowControl::Btn_Skin2Temp);
constexpr int kBtnHelp = DlgItemId(MainWindowControl::Btn_Help);
constexpr int kReportArea = DlgItemId(ReportWindowControl::ReportArea);
constexpr int kMessageLabel = DlgItemId(ReportWindowControl::MessageLabel);
constexpr int kCheckBoxShowDebug = DlgItemId(HelpWindowControl::CheckBoxShowDebug);
// The help window's workflow page, numbered after its about page's controls.
constexpr int kMemoWorkflow = DlgItemId(HelpWindowControl::MemoComment) + 1;

int passed = 0;
int failures = 0;

void Check(bool held, const std::string& what) {
  std::printf("%s: %s\n", held ? "ok" : "FAILED", what.c_str());
  ++(held ? passed : failures);
}

// Waits up to 30 seconds for a visible top-level window of the class (and title, if given):
// a window is shown once it is complete.
HWND WaitForWindow(const wchar_t* className, const wchar_t* title = nullptr) {
  for (int i = 0; i < 300; ++i) {
    HWND window = FindWindowW(className, title);
    if (window && IsWindowVisible(window))
      return window;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return nullptr;
}

bool FileExists(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

void WriteFile(const std::wstring& path, const std::string& bytes) {
  std::ofstream(path.c_str(), std::ios::binary) << bytes;
}

// A 24-bit BMP of 8 x 4 pixels, each of its own colour.
std::string TemplateBmp() {
  constexpr int kWidth = 8;
  constexpr int kHeight = 4;
  constexpr int kImageBytes = kWidth * 3 * kHeight;
  std::string bytes(54 + kImageBytes, '\0');
  const auto put32 = [&](size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
      bytes[at + i] = static_cast<char>(value >> (8 * i));
  };
  bytes[0] = 'B';
  bytes[1] = 'M';
  put32(2, static_cast<uint32_t>(bytes.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, kWidth);
  put32(22, kHeight);
  bytes[26] = 1;
  bytes[28] = 24;
  put32(34, kImageBytes);
  for (int i = 0; i < kImageBytes; ++i)
    bytes[54 + i] = static_cast<char>(i * 7 + 3);
  return bytes;
}

// What a picture of a window shows: its client area, or the whole window (its menu bar too).
enum class PictureArea { Client, Window };

// Saves what the screen shows of a rectangle of it as a 24-bit BMP.
void SaveScreenPicture(const RECT& rect, const std::wstring& path) {
  const POINT origin{rect.left, rect.top};
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ previous = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, screen, origin.x, origin.y, SRCCOPY);
  GdiFlush();
  const uint32_t stride = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
  const uint32_t imageBytes = stride * static_cast<uint32_t>(height);
  BITMAPFILEHEADER file{};
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
  file.bfSize = file.bfOffBits + imageBytes;
  std::ofstream out(path.c_str(), std::ios::binary);
  out.write(reinterpret_cast<const char*>(&file), sizeof(file));
  out.write(reinterpret_cast<const char*>(&info.bmiHeader), sizeof(info.bmiHeader));
  out.write(static_cast<const char*>(bits), imageBytes);
  SelectObject(memory, previous);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
}

// Saves what the screen shows of a window as a 24-bit BMP.
void SaveWindowPicture(HWND window, const std::wstring& path,
                       PictureArea area = PictureArea::Client) {
  RedrawWindow(window, nullptr, nullptr,
               RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  RECT rect;
  if (area == PictureArea::Window) {
    GetWindowRect(window, &rect);
  } else {
    GetClientRect(window, &rect);
    MapWindowPoints(window, HWND_DESKTOP, reinterpret_cast<POINT*>(&rect), 2);
  }
  SaveScreenPicture(rect, path);
}

// Opens the main window's first menu from its menu bar, as Alt+L would, and saves the window
// with the menu open over it; then closes the menu.
void SaveOpenMenuPicture(HWND main, const std::wstring& path) {
  PostMessageW(main, WM_SYSCOMMAND, SC_KEYMENU, L'l');
  HWND popup = nullptr;
  for (int i = 0; i < 100 && !popup; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    popup = FindWindowW(L"#32768", nullptr);
    if (popup && !IsWindowVisible(popup))
      popup = nullptr;
  }
  Check(popup != nullptr, "the menu bar's first menu opens");
  if (!popup)
    return;
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  RECT window;
  RECT menu;
  GetWindowRect(main, &window);
  GetWindowRect(popup, &menu);
  RECT both;
  UnionRect(&both, &window, &menu);
  SaveScreenPicture(both, path);
  // The first key closes the menu, the second leaves the menu bar.
  PostMessageW(popup, WM_KEYDOWN, VK_ESCAPE, 0);
  PostMessageW(popup, WM_KEYDOWN, VK_ESCAPE, 0);
  for (int i = 0; i < 50 && IsWindowVisible(popup); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

// Where a control stands in its parent's client area.
ControlPlace PlaceOf(HWND control) {
  RECT rect{};
  GetWindowRect(control, &rect);
  MapWindowPoints(HWND_DESKTOP, GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
  return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

std::string Describe(const ControlPlace& place) {
  return std::to_string(place.Left) + "," + std::to_string(place.Top) + " " +
         std::to_string(place.Width) + "x" + std::to_string(place.Height);
}

// The parts of a control's place that the window sets as the shared layout gives them: all of
// them, or all but its width (a label is as wide as its text).
enum class Fit { Whole, ButWidth };

void CheckPlace(HWND window, int id, const ControlPlace& expected, const std::string& name,
                Fit fit = Fit::Whole) {
  HWND control = GetDlgItem(window, id);
  const ControlPlace actual = control ? PlaceOf(control) : ControlPlace{-1, -1, -1, -1};
  const bool held = actual.Left == expected.Left && actual.Top == expected.Top &&
                    actual.Height == expected.Height &&
                    (fit == Fit::ButWidth || actual.Width == expected.Width);
  Check(held, name + " at " + Describe(actual) + " (layout: " + Describe(expected) + ")");
}

void CheckClientSize(HWND window, int width, int height, const std::string& name) {
  RECT client{};
  GetClientRect(window, &client);
  Check(client.right == width && client.bottom == height, name + "'s client area " +
                                                              std::to_string(client.right) + "x" +
                                                              std::to_string(client.bottom));
}

// The main window's controls at the layout's places, and the tab key's order through them
// (the dialog manager's: the children that take the focus, from the top of the z-order).
void CheckMainWindowLayout(HWND main, int dpi = kDesignDpi) {
  using namespace MainWindowLayout;
  using C = MainWindowControl;
  const auto scaled = [dpi](auto value) { return ScaleToDpi(value, dpi); };
  CheckClientSize(main, scaled(kClientWidth), scaled(kClientHeight), "the main window");
  const auto check = [&](C control, const char* name, Fit fit = Fit::Whole) {
    CheckPlace(main, DlgItemId(control), scaled(Place(control)), name, fit);
  };
  check(C::Lb_TemplateFile, "Lb_TemplateFile", Fit::ButWidth);
  check(C::Edit_TemplateFileName, "Edit_TemplateFileName");
  check(C::Btn_TemplateFile, "Btn_TemplateFile");
  check(C::Lb_SkinRootFolder, "Lb_SkinRootFolder", Fit::ButWidth);
  check(C::Edit_SkinRootFolder, "Edit_SkinRootFolder");
  check(C::Btn_SkinRootFolder, "Btn_SkinRootFolder");
  check(C::Lb_SkinName, "Lb_SkinName", Fit::ButWidth);
  check(C::Lb_qvlFile, "Lb_qvlFile", Fit::ButWidth);
  check(C::Lb_PixelFormat, "Lb_PixelFormat", Fit::ButWidth);
  check(C::Pnl_Thumbnail, "Pnl_Thumbnail");
  check(C::Btn_Vantrim, "Btn_Vantrim");
  check(C::Btn_Skin2Temp, "Btn_Skin2Temp");
  check(C::Btn_Help, "Btn_Help");
  check(C::StatusBar1, "StatusBar1");
  // The check box follows the skin-name label's text.
  ControlPlace automatic = scaled(Place(C::Chk_AutoSkinName));
  automatic.Left =
      PlaceOf(GetDlgItem(main, DlgItemId(C::Lb_SkinName))).Width + scaled(kAutoCheckBoxGap);
  CheckPlace(main, DlgItemId(C::Chk_AutoSkinName), automatic, "Chk_AutoSkinName");
  // A combo box is as high as its font makes it.
  for (C box : {C::Cmb_SkinName, C::Cmb_qvlFile, C::Cmb_PixelFormat}) {
    const ControlPlace place = PlaceOf(GetDlgItem(main, DlgItemId(box)));
    const ControlPlace expected = scaled(Place(box));
    Check(place.Left == expected.Left && place.Top == expected.Top && place.Width == expected.Width,
          "combo box " + std::to_string(DlgItemId(box)) + " at " + Describe(place));
  }

  std::string order;
  std::string expected;
  for (HWND child = GetWindow(main, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (GetWindowLongPtrW(child, GWL_STYLE) & WS_TABSTOP)
      order += std::to_string(GetDlgCtrlID(child)) + " ";
  }
  for (C control : kTabOrder)
    expected += std::to_string(DlgItemId(control)) + " ";
  Check(order == expected, "the tab order: " + order + "(layout: " + expected + ")");
}

ControlPlace LayoutPlace(ReportWindowControl control) {
  return ReportWindowLayout::Place(control);
}
ControlPlace LayoutPlace(HelpWindowControl control) {
  return HelpWindowLayout::Place(control);
}

// Controls at their places of the layout, whole.
template <typename Control>
void CheckPlaces(HWND window, std::initializer_list<std::pair<Control, const char*>> controls) {
  for (const auto& [control, name] : controls)
    CheckPlace(window, DlgItemId(control), LayoutPlace(control), name);
}

void CheckReportWindowLayout(HWND report) {
  using C = ReportWindowControl;
  CheckClientSize(report, ReportWindowLayout::kClientWidth, ReportWindowLayout::kClientHeight,
                  "the report window");
  CheckPlaces<C>(report, {{C::WorkedImage, "WorkedImage"},
                          {C::ReportArea, "ReportArea"},
                          {C::OkButton, "OkButton"},
                          {C::MessageLabel, "MessageLabel"},
                          {C::ProgressBar1, "ProgressBar1"}});
}

// The report window at dpi, in the client area it has (the designed size at dpi at the least).
void CheckReportWindowLayoutAt(HWND report, int dpi) {
  RECT client{};
  GetClientRect(report, &client);
  Check(client.right >= ScaleToDpi(ReportWindowLayout::kClientWidth, dpi) &&
            client.bottom >= ScaleToDpi(ReportWindowLayout::kClientHeight, dpi),
        "the report window's client area " + std::to_string(client.right) + "x" +
            std::to_string(client.bottom) + " at " + std::to_string(dpi) + " DPI");
  using C = ReportWindowControl;
  for (const auto& [control, name] :
       {std::pair{C::WorkedImage, "WorkedImage"}, std::pair{C::ReportArea, "ReportArea"},
        std::pair{C::OkButton, "OkButton"}, std::pair{C::MessageLabel, "MessageLabel"},
        std::pair{C::ProgressBar1, "ProgressBar1"}})
    CheckPlace(report, DlgItemId(control),
               ReportWindowLayout::PlaceIn(control, client.right, client.bottom, dpi), name);
}

// The report window follows its frame: never smaller than the layout, and the controls laid out
// anew in a larger client area, which it keeps (closing writes its size to the settings).
void CheckReportWindowResizes(HWND report) {
  RECT frame{};
  GetWindowRect(report, &frame);
  const int frameWidth = frame.right - frame.left;
  const int frameHeight = frame.bottom - frame.top;
  SetWindowPos(report, nullptr, 0, 0, 50, 40, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  CheckClientSize(report, ReportWindowLayout::kClientWidth, ReportWindowLayout::kClientHeight,
                  "the report window made too small");
  SetWindowPos(report, nullptr, 0, 0, frameWidth + 200, frameHeight + 100,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  const int width = ReportWindowLayout::kClientWidth + 200;
  const int height = ReportWindowLayout::kClientHeight + 100;
  CheckClientSize(report, width, height, "the report window made larger");
  using C = ReportWindowControl;
  for (const auto& [control, name] :
       {std::pair{C::ReportArea, "ReportArea"}, std::pair{C::OkButton, "OkButton"},
        std::pair{C::ProgressBar1, "ProgressBar1"}})
    CheckPlace(report, DlgItemId(control), ReportWindowLayout::PlaceIn(control, width, height),
               std::string(name) + " in the larger report window");
  Check((GetWindowLongPtrW(GetDlgItem(report, DlgItemId(C::ReportArea)), GWL_STYLE) & WS_HSCROLL) !=
            0,
        "the report's lines scroll sideways");
}

void CheckHelpWindowLayout(HWND help, int dpi = kDesignDpi) {
  using C = HelpWindowControl;
  CheckClientSize(help, ScaleToDpi(HelpWindowLayout::kClientWidth, dpi),
                  ScaleToDpi(HelpWindowLayout::kClientHeight, dpi), "the help window");
  for (const auto& [control, name] :
       {std::pair{C::LabelAppTitle, "LabelAppTitle"}, std::pair{C::LabelVersion, "LabelVersion"},
        std::pair{C::CheckBoxShowDebug, "CheckBoxShowDebug"},
        std::pair{C::MemoComment, "MemoComment"}})
    CheckPlace(help, DlgItemId(control), ScaleToDpi(LayoutPlace(control), dpi), name);
  // The bevel draws its etched line only: it is the line's height. Wine makes the window of an
  // etched line 2 pixels wider than asked.
  ControlPlace bevel = ScaleToDpi(LayoutPlace(C::Bevel1), dpi);
  bevel.Height = 2;
  CheckPlace(help, DlgItemId(C::Bevel1), bevel, "Bevel1", Fit::ButWidth);
}

std::string ReadFile(const std::wstring& path) {
  std::ifstream file(path.c_str(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Starts quorvane.exe of the program folder, with %APPDATA% set to appData unless it is empty.
bool StartProgram(const std::wstring& program, PROCESS_INFORMATION& process,
                  const std::wstring& appData = L"") {
  std::wstring environment;
  if (!appData.empty()) {
    // This process's environment with APPDATA replaced, in the double-0-ended block form.
    wchar_t* own = GetEnvironmentStringsW();
    for (const wchar_t* entry = own; *entry; entry += wcslen(entry) + 1) {
      if (_wcsnicmp(entry, L"APPDATA=", 8) != 0)
        environment.append(entry).push_back(L'\0');
    }
    FreeEnvironmentStringsW(own);
    environment.append(L"APPDATA=" + appData).push_back(L'\0');
    environment.push_back(L'\0');
  }
  std::wstring commandLine = L"\"" + program + L"\\quorvane.exe\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  return CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE,
                        CREATE_UNICODE_ENVIRONMENT,
                        environment.empty() ? nullptr : environment.data(), program.c_str(),
                        &startup, &process) != 0;
}

bool Ended(const PROCESS_INFORMATION& process) {
  return WaitForSingleObject(process.hProcess, 30000) == WAIT_OBJECT_0;
}

void Release(PROCESS_INFORMATION& process) {
  if (WaitForSingleObject(process.hProcess, 0) != WAIT_OBJECT_0)
    TerminateProcess(process.hProcess, 1);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
}

// The next message box of the program, its text, and how it was answered (IDOK, IDNO).
std::string AnswerMessageBox(int answer) {
  HWND box = WaitForWindow(L"#32770", L"quorvane");
  if (!box)
    return "<no message box>";
  const std::string text = Narrow(Text(GetDlgItem(box, 0xFFFF)));
  PostMessageW(box, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED), 0);
  for (int i = 0; i < 100 && IsWindow(box); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  return text;
}

int RunInstalled(const std::wstring& program, const std::wstring& work,
                 const std::wstring& appData) {
  const std::wstring user = appData + L"\\quorvane";
  const std::wstring root = work + L"\\skins";
  PROCESS_INFORMATION process{};

  // The first start reads the settings beside the program; temp>>skin backs up into the
  // user's folder and says so; closing writes the settings there.
  if (!StartProgram(program, process, appData))
    return 2;
  HWND main = WaitForWindow(L"TMainForm", L"quorvane");
  Check(main != nullptr, "the main window opened from the read-only folder");
  if (!main) {
    Release(process);
    return 1;
  }
  Check(Text(GetDlgItem(main, kCmbSkinName)) == L"tmpl",
        "the settings beside the program were read");
  DWORD_PTR unused = 0;
  SendMessageTimeoutW(GetDlgItem(main, kBtnVantrim), BM_CLICK, 0, 0, SMTO_NORMAL, 60000, &unused);
  Check(FileExists(user + L"\\__backup\\left.bmp"), "the backup went to %APPDATA%\\quorvane");
  HWND report = FindWindowW(L"TReportForm", nullptr);
  const std::string lines = report ? Narrow(Text(GetDlgItem(report, kReportArea))) : "";
  Check(lines.find(Narrow(user) + "\\__backup") != std::string::npos,
        "the report says where the backup went: " + lines);
  // The first run left the report window larger: the settings give it that size at start.
  if (report)
    CheckClientSize(report, ReportWindowLayout::kClientWidth + 200,
                    ReportWindowLayout::kClientHeight + 100,
                    "the report window read from the settings");
  SendDlgItemMessageW(main, kCmbPixelFormat, CB_SETCURSEL, 1, 0);  // 32bit
  PostMessageW(main, WM_CLOSE, 0, 0);
  Check(Ended(process), "closing ended the program");
  Release(process);
  const std::string written = ReadFile(user + L"\\quorvane.ini");
  Check(written.find("pixelformat=32bit\r\n") != std::string::npos,
        "the settings were written to %APPDATA%\\quorvane:\n" + written);
  Check(ReadFile(program + L"\\quorvane.ini").find("pixelformat=24bit\r\n") != std::string::npos,
        "the settings beside the program stayed as they were");

  // The next start reads them from there.
  if (!StartProgram(program, process, appData))
    return 2;
  main = WaitForWindow(L"TMainForm", L"quorvane");
  Check(main && SendDlgItemMessageW(main, kCmbPixelFormat, CB_GETCURSEL, 0, 0) == 1,
        "the next start read the settings from %APPDATA%\\quorvane");
  if (main)
    PostMessageW(main, WM_CLOSE, 0, 0);
  Check(Ended(process), "closing ended the program");
  Release(process);

  // Nowhere to write: %APPDATA% names a file. The error, then the question; No ends it.
  const std::wstring blocked = work + L"\\blocked";
  WriteFile(blocked, "a file, not a folder");
  if (!StartProgram(program, process, blocked))
    return 2;
  main = WaitForWindow(L"TMainForm", L"quorvane");
  Check(main != nullptr, "the main window opened with nowhere to write");
  if (main)
    PostMessageW(main, WM_CLOSE, 0, 0);
  const std::string error = AnswerMessageBox(IDOK);
  Check(error.find("could not be created") != std::string::npos, "the error box: " + error);
  const std::string question = AnswerMessageBox(IDNO);
  Check(!question.empty() && question != "<no message box>", "the question box: " + question);
  Check(Ended(process), "the answer No let the program end");
  Release(process);

  std::printf("%d passed, %d failed\n", passed, failures);
  return failures == 0 ? 0 : 1;
}

// Every visible control of window inside its client area; the offenders named.
void CheckControlsInsideClientArea(HWND window, const std::string& name) {
  RECT client{};
  GetClientRect(window, &client);
  std::string outside;
  int controls = 0;
  for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (!IsWindowVisible(child))
      continue;
    ++controls;
    const ControlPlace place = PlaceOf(child);
    if (place.Left < 0 || place.Top < 0 || place.Left + place.Width > client.right ||
        place.Top + place.Height > client.bottom)
      outside += " " + std::to_string(GetDlgCtrlID(child)) + " at " + Describe(place);
  }
  Check(controls > 0 && outside.empty(),
        "the " + std::to_string(controls) + " controls of " + name + " inside its client area " +
            std::to_string(client.right) + "x" + std::to_string(client.bottom) + outside);
}

// A copy of value in the program's memory, freed with the object: where the system puts what a
// message's parameter points to.
template <typename T>
class RemoteValue {
 public:
  RemoteValue(HANDLE process, const T& value)
      : process_(process),
        address_(
            VirtualAllocEx(process, nullptr, sizeof(T), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE)) {
    if (address_)
      WriteProcessMemory(process_, address_, &value, sizeof(T), nullptr);
  }
  ~RemoteValue() {
    if (address_)
      VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
  }
  RemoteValue(const RemoteValue&) = delete;
  RemoteValue& operator=(const RemoteValue&) = delete;
  LPARAM Address() const { return reinterpret_cast<LPARAM>(address_); }
  T Read() const {
    T value{};
    if (address_)
      ReadProcessMemory(process_, address_, &value, sizeof(T), nullptr);
    return value;
  }

 private:
  HANDLE process_;
  void* address_;
};

constexpr UINT kWmDpiChanged = 0x02E0;
constexpr UINT kWmGetDpiScaledSize = 0x02E4;

// Tells window that its DPI is now dpi, as the system does when the window moves to a monitor
// of that DPI: first it asks the window for its size there (WM_GETDPISCALEDSIZE), then it
// suggests that size 20 pixels right of and 10 below where the window is (WM_DPICHANGED).
// Gives the suggested rectangle.
RECT ChangeDpi(HANDLE process, HWND window, int dpi) {
  RECT frame{};
  GetWindowRect(window, &frame);
  DWORD_PTR answered = FALSE;
  const RemoteValue<SIZE> size(process, SIZE{frame.right - frame.left, frame.bottom - frame.top});
  SendMessageTimeoutW(window, kWmGetDpiScaledSize, static_cast<WPARAM>(dpi), size.Address(),
                      SMTO_NORMAL, 10000, &answered);
  const SIZE scaled = size.Read();
  Check(answered == TRUE && scaled.cx > 0 && scaled.cy > 0,
        "the window gives its size at " + std::to_string(dpi) +
            " DPI: " + std::to_string(scaled.cx) + "x" + std::to_string(scaled.cy));
  const RECT suggested{frame.left + 20, frame.top + 10, frame.left + 20 + scaled.cx,
                       frame.top + 10 + scaled.cy};
  const RemoteValue<RECT> rectangle(process, suggested);
  DWORD_PTR unused = 0;
  SendMessageTimeoutW(window, kWmDpiChanged, MAKEWPARAM(dpi, dpi), rectangle.Address(), SMTO_NORMAL,
                      10000, &unused);
  RECT now{};
  GetWindowRect(window, &now);
  Check(now.left == suggested.left && now.top == suggested.top,
        "the window moved to the suggested rectangle's corner " + std::to_string(now.left) + "," +
            std::to_string(now.top));
  return suggested;
}

// The pixel-format box, which the system draws, is as high as its font makes it.
int ComboBoxHeight(HWND main) {
  return PlaceOf(GetDlgItem(main, kCmbPixelFormat)).Height;
}

// The thumbnail of a template twice as wide as high fills the panel's width.
void CheckThumbnail(HWND main, int dpi) {
  HWND panel = GetDlgItem(main, DlgItemId(MainWindowControl::Pnl_Thumbnail));
  const ControlPlace thumbnail =
      PlaceOf(GetDlgItem(panel, DlgItemId(MainWindowControl::Img_Thumbnail)));
  const int side = ScaleToDpi(MainWindowLayout::kThumbnailSide, dpi);
  Check(thumbnail.Width == side && thumbnail.Height == side / 2,
        "the thumbnail at " + Describe(thumbnail) + " fills the panel's side " +
            std::to_string(side));
}

int RunAtDpi(int dpi, const std::wstring& program, const std::wstring& work,
             const std::wstring& pictures) {
  const auto picture = [&](HWND window, const std::string& name, PictureArea area) {
    if (!pictures.empty() && window) {
      const std::wstring file = pictures + L"\\" + std::wstring(name.begin(), name.end()) + L"-" +
                                std::to_wstring(dpi) + L"dpi.bmp";
      SaveWindowPicture(window, file, area);
    }
  };
  // The layout's third line fails, so that the report shows its list.
  WriteFile(program + L"\\drive.qvl",
            "left.bmp=0,0,4x4\r\nright.bmp=4,0,4x4\r\nbroken.bmp=0,0,ax4\r\n");
  const std::wstring templateFile = work + L"\\tmpl.bmp";
  WriteFile(templateFile, TemplateBmp());
  const std::wstring root = work + L"\\skins";
  CreateDirectoryW(root.c_str(), nullptr);
  CreateDirectoryW((root + L"\\tmpl").c_str(), nullptr);

  PROCESS_INFORMATION process{};
  if (!StartProgram(program, process))
    return 2;
  HWND main = WaitForWindow(L"TMainForm", L"quorvane");
  Check(main != nullptr, "the main window opened");
  if (!main) {
    Release(process);
    return 1;
  }
  SendDlgItemMessageW(main, kEditTemplateFileName, WM_SETTEXT, 0,
                      reinterpret_cast<LPARAM>(templateFile.c_str()));
  SendDlgItemMessageW(main, kEditSkinRootFolder, WM_SETTEXT, 0,
                      reinterpret_cast<LPARAM>(root.c_str()));
  HWND formats = GetDlgItem(main, kCmbQvlFile);
  const LRESULT format = SendMessageW(formats, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                      reinterpret_cast<LPARAM>(L"drive"));
  SendMessageW(formats, CB_SETCURSEL, static_cast<WPARAM>(format), 0);
  SendMessageW(main, WM_COMMAND, MAKEWPARAM(kCmbQvlFile, CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(formats));
  // The template's thumbnail once the field is left.
  SendMessageW(main, WM_COMMAND, MAKEWPARAM(kEditTemplateFileName, EN_KILLFOCUS),
               reinterpret_cast<LPARAM>(GetDlgItem(main, kEditTemplateFileName)));

  std::printf("at %d DPI\n", dpi);
  CheckMainWindowLayout(main, dpi);
  CheckControlsInsideClientArea(main, "the main window");
  CheckThumbnail(main, dpi);
  picture(main, "main", PictureArea::Window);

  SendDlgItemMessageW(main, kBtnHelp, BM_CLICK, 0, 0);
  HWND help = WaitForWindow(L"TVersionForm");
  Check(help != nullptr, "the help button shows the help window");
  if (help) {
    CheckHelpWindowLayout(help, dpi);
    CheckControlsInsideClientArea(help, "the help window");
    picture(help, "help", PictureArea::Client);
  }

  DWORD_PTR unused = 0;
  SendMessageTimeoutW(GetDlgItem(main, kBtnVantrim), BM_CLICK, 0, 0, SMTO_NORMAL, 60000, &unused);
  HWND report = FindWindowW(L"TReportForm", nullptr);
  Check(report && IsWindowVisible(report), "the report window is shown");
  if (report) {
    Check(Narrow(Text(GetDlgItem(report, kReportArea))).find("broken.bmp") != std::string::npos,
          "the report lists the failure");
    CheckReportWindowLayoutAt(report, dpi);
    CheckControlsInsideClientArea(report, "the report window");
    picture(report, "report", PictureArea::Client);
  }

  // Another monitor's DPI.
  const int next = dpi == kDesignDpi ? 144 : kDesignDpi;
  std::printf("to %d DPI\n", next);
  const int comboHeight = ComboBoxHeight(main);
  ChangeDpi(process.hProcess, main, next);
  CheckMainWindowLayout(main, next);
  CheckControlsInsideClientArea(main, "the main window");
  CheckThumbnail(main, next);
  // The controls have the new fonts: a combo box is as high as its font makes it.
  const int nextComboHeight = ComboBoxHeight(main);
  const double ratio = static_cast<double>(nextComboHeight) / comboHeight;
  const double expected = static_cast<double>(next) / dpi;
  Check(ratio > expected * 0.8 && ratio < expected * 1.25,
        "the combo boxes' height follows the font: " + std::to_string(comboHeight) + " then " +
            std::to_string(nextComboHeight));
  if (help) {
    ChangeDpi(process.hProcess, help, next);
    CheckHelpWindowLayout(help, next);
    CheckControlsInsideClientArea(help, "the help window");
  }
  if (report) {
    ChangeDpi(process.hProcess, report, next);
    CheckReportWindowLayoutAt(report, next);
    CheckControlsInsideClientArea(report, "the report window");
    CheckClientSize(report, ScaleToDpi(ReportWindowLayout::kClientWidth, next),
                    ScaleToDpi(ReportWindowLayout::kClientHeight, next),
                    "the report window at its designed size");
  }

  // The settings keep sizes at 96 DPI: the report window at its designed size needs no line.
  PostMessageW(main, WM_CLOSE, 0, 0);
  Check(Ended(process), "closing ended the program");
  Release(process);
  const std::string settings = ReadFile(program + L"\\quorvane.ini");
  Check(settings.find("templatefile=") != std::string::npos &&
            settings.find("reportsize=") == std::string::npos,
        "the settings file keeps no report size:\n" + settings);

  std::printf("%d passed, %d failed\n", passed, failures);
  return failures == 0 ? 0 : 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc == 5 && std::wstring(argv[1]) == L"--installed")
    return RunInstalled(argv[2], argv[3], argv[4]);
  if ((argc == 5 || argc == 6) && std::wstring(argv[1]) == L"--dpi")
    return RunAtDpi(_wtoi(argv[2]), argv[3], argv[4], argc == 6 ? argv[5] : L"");
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr,
                 "usage: quorvane_window_driver PROGRAM-FOLDER WORK-FOLDER [PICTURE-FOLDER]\n");
    return 2;
  }
  const std::wstring program = argv[1];
  const std::wstring work = argv[2];
  const std::wstring pictures = argc == 4 ? argv[3] : L"";
  const auto picture = [&](HWND window, const wchar_t* name) {
    if (!pictures.empty() && window)
      SaveWindowPicture(window, pictures + L"\\" + name + L".bmp");
  };

  WriteFile(program + L"\\drive.qvl", "left.bmp=0,0,4x4\r\nright.bmp=4,0,4x4\r\n");
  // The built-in captions, but for the report's last message, which is Japanese here (完了 in
  // Shift_JIS): a caption reads right whatever the system's code page.
  std::string captions(DefaultCaptions);
  const std::string complete = "Report.Complete=Complete!";
  captions.replace(captions.find(complete), complete.size(), "Report.Complete=\x8A\xAE\x97\xB9");
  WriteFile(program + L"\\quorvane_cap.ini", captions);
  const std::wstring templateFile = work + L"\\tmpl.bmp";
  WriteFile(templateFile, TemplateBmp());
  const std::wstring root = work + L"\\skins";
  CreateDirectoryW(root.c_str(), nullptr);
  CreateDirectoryW((root + L"\\tmpl").c_str(), nullptr);

  std::wstring commandLine = L"\"" + program + L"\\quorvane.exe\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      program.c_str(), &startup, &process)) {
    std::fprintf(stderr, "cannot start quorvane.exe\n");
    return 2;
  }
  HWND main = WaitForWindow(L"TMainForm", L"quorvane");
  Check(main != nullptr, "the main window opened");
  if (!main) {
    TerminateProcess(process.hProcess, 1);
    return 1;
  }
  if (!pictures.empty())
    SaveWindowPicture(main, pictures + L"\\first-start.bmp", PictureArea::Window);

  // The inputs, as typed; the format chosen from its box.
  SendDlgItemMessageW(main, kEditTemplateFileName, WM_SETTEXT, 0,
                      reinterpret_cast<LPARAM>(templateFile.c_str()));
  SendDlgItemMessageW(main, kEditSkinRootFolder, WM_SETTEXT, 0,
                      reinterpret_cast<LPARAM>(root.c_str()));
  Check(Text(GetDlgItem(main, kCmbSkinName)) == L"tmpl", "the skin name follows the template");
  HWND formats = GetDlgItem(main, kCmbQvlFile);
  const LRESULT format = SendMessageW(formats, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                      reinterpret_cast<LPARAM>(L"drive"));
  Check(format >= 0, "the format box lists the layout");
  SendMessageW(formats, CB_SETCURSEL, static_cast<WPARAM>(format), 0);
  SendMessageW(main, WM_COMMAND, MAKEWPARAM(kCmbQvlFile, CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(formats));

  SendDlgItemMessageW(main, kCmbPixelFormat, CB_SETCURSEL, 2, 0);  // 24bit, as the template

  CheckMainWindowLayout(main);
  picture(main, L"main");
  if (!pictures.empty()) {
    SaveWindowPicture(main, pictures + L"\\main-with-menu-bar.bmp", PictureArea::Window);
    SaveOpenMenuPicture(main, pictures + L"\\main-menu-open.bmp");
  }
  // The help window, and the debug status line it switches on.
  SendDlgItemMessageW(main, kBtnHelp, BM_CLICK, 0, 0);
  HWND help = WaitForWindow(L"TVersionForm");
  Check(help != nullptr, "the help button shows the help window");
  if (help)
    CheckHelpWindowLayout(help);
  picture(help, L"help");
  if (!pictures.empty() && help)
    SendDlgItemMessageW(help, kCheckBoxShowDebug, BM_CLICK, 0, 0);
  SendDlgItemMessageW(main, kBtnHelp, BM_CLICK, 0, 0);
  Check(GetMenu(main) != nullptr, "the main window has a menu bar");
  // The help menu's first item: the workflow page, in place of the about page.
  SendMessageW(main, WM_COMMAND, MAKEWPARAM(MenuBarCommandId(MenuBarMenu::Help, 0), 0), 0);
  Check(help && IsWindowVisible(help), "the help menu shows the help window");
  if (help) {
    HWND workflow = GetDlgItem(help, kMemoWorkflow);
    Check(workflow && IsWindowVisible(workflow) &&
              Narrow(Text(workflow)).find("1. ") != std::string::npos,
          "the help menu's workflow page: " + Narrow(Text(workflow)).substr(0, 40));
    Check(!IsWindowVisible(GetDlgItem(help, kCheckBoxShowDebug)),
          "the workflow page hides the about page");
    picture(help, L"help-workflow");
  }
  SendMessageW(main, WM_COMMAND, MAKEWPARAM(MenuBarCommandId(MenuBarMenu::Help, 1), 0), 0);
  Check(help && IsWindowVisible(GetDlgItem(help, kCheckBoxShowDebug)),
        "the help menu's about page");
  SendDlgItemMessageW(main, kBtnHelp, BM_CLICK, 0, 0);
  Check(help && !IsWindowVisible(help), "the help button hides the help window");
  if (!pictures.empty()) {
    SendDlgItemMessageW(main, kEditSkinRootFolder, WM_SETTEXT, 0,
                        reinterpret_cast<LPARAM>(root.c_str()));
    picture(main, L"main-debug");
  }

  // temp>>skin runs inside the click.
  // An error box would hold the click: it is given a minute.
  DWORD_PTR unused = 0;
  SendMessageTimeoutW(GetDlgItem(main, kBtnVantrim), BM_CLICK, 0, 0, SMTO_NORMAL, 60000, &unused);
  Check(FileExists(root + L"\\tmpl\\left.bmp") && FileExists(root + L"\\tmpl\\right.bmp"),
        "temp>>skin wrote the skin files");
  HWND report = FindWindowW(L"TReportForm", nullptr);
  Check(report && IsWindowVisible(report), "the report window is shown");
  if (report) {
    const std::string title = Narrow(Text(report));
    Check(title == "tmpl.bmp >> tmpl", "the report window's title: " + title);
    const std::wstring message = Text(GetDlgItem(report, kMessageLabel));
    Check(message == L"完了", "the report window's message: " + Narrow(message));
    Check(Text(GetDlgItem(report, kReportArea)).empty(), "no failure lines");
    CheckReportWindowLayout(report);
    picture(report, L"report-done");
    CheckReportWindowResizes(report);
  }

  // skin>>temp asks for the file to write in the save dialog, which the driver answers.
  const std::wstring assembled = work + L"\\back.bmp";
  PostMessageW(GetDlgItem(main, kBtnSkin2Temp), BM_CLICK, 0, 0);
  HWND save = WaitForWindow(L"#32770");
  Check(save != nullptr, "the save dialog opened");
  if (save) {
    // The file name box of the common dialog (cmb13), or its plain edit (edt1).
    HWND name = GetDlgItem(save, 0x47C);
    if (!name)
      name = GetDlgItem(save, 0x480);
    Check(name != nullptr,
          "the save dialog's file name box: control " + std::to_string(GetDlgCtrlID(name)));
    SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(assembled.c_str()));
    PostMessageW(save, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    for (int i = 0; i < 300 && !FileExists(assembled); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    Check(FileExists(assembled), "skin>>temp wrote the template chosen in the save dialog");
    // The pixels come back unchanged (the headers' optional fields may differ).
    const std::string original = ReadFile(templateFile);
    const std::string back = ReadFile(assembled);
    Check(back.size() == original.size() &&
              back.compare(54, std::string::npos, original, 54, std::string::npos) == 0,
          "the template came back unchanged");
  }

  // Closing writes the settings file and ends the program.
  PostMessageW(main, WM_CLOSE, 0, 0);
  Check(WaitForSingleObject(process.hProcess, 30000) == WAIT_OBJECT_0, "closing ended the program");
  const std::string settings = ReadFile(program + L"\\quorvane.ini");
  const auto has = [&](const std::string& line) {
    return settings.find(line + "\r\n") != std::string::npos;
  };
  Check(has("templatefile=" + Narrow(templateFile)) && has("rootfolder=" + Narrow(root)) &&
            has("skinname=tmpl") && has("format=drive") && has("@drive=" + Narrow(root)),
        "the settings file holds the inputs:\n" + settings);
  Check(has("reportsize=" + std::to_string(ReportWindowLayout::kClientWidth + 200) + "x" +
            std::to_string(ReportWindowLayout::kClientHeight + 100)),
        "the settings file keeps the report window's size");
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  std::printf("%d passed, %d failed\n", passed, failures);
  return failures == 0 ? 0 : 1;
}
