// Opens each right-click menu of the Win32 main window as a right click does (WM_CONTEXTMENU on
// the control that has one), reads the popup menu that TrackPopupMenu shows, checks its items
// against the window logic's shared menu model, and chooses one item of each with the keyboard,
// checking what it did. Prints one line per check; exit status 0 when every check held.
//
// The windows are built in this process: a menu can be read (GetMenuItemCount, GetMenuString)
// only by the process that made it, so a second thread reads the popup while the window's
// thread runs its menu loop.
//
// Usage: quorvane_win32_context_menus WORK-FOLDER   (an empty folder; a display is needed)

#include <windows.h>

#include <commctrl.h>
#include <objbase.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/AppMain.h"
#include "engine/AppUtils.h"
#include "engine/image/ImageFiles.h"
#include "imaging/ABitmap.h"
#include "tests/windows/Win32Text.h"
#include "win32/ControlIds.h"
#include "win32/Unit1.h"
#include "win32/Unit2.h"
#include "win32/Unit3.h"

namespace {

int passed = 0;
int failures = 0;

void Check(bool held, const std::string& what) {
  std::printf("%s: %s\n", held ? "ok" : "FAILED", what.c_str());
  std::fflush(stdout);
  ++(held ? passed : failures);
}

// Shift_JIS to UTF-16, by the system's converter, apart from the faces' own.
std::wstring FromCodePage932(const std::string& bytes) {
  std::wstring text(bytes.size() + 1, L'\0');
  const int length = MultiByteToWideChar(932, 0, bytes.data(), static_cast<int>(bytes.size()),
                                         text.data(), static_cast<int>(text.size()));
  text.resize(static_cast<size_t>(length));
  return text;
}

std::string Ansi(const std::wstring& text) {
  std::string bytes(text.size() * 2 + 1, '\0');
  const int length =
      WideCharToMultiByte(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), bytes.data(),
                          static_cast<int>(bytes.size()), nullptr, nullptr);
  bytes.resize(static_cast<size_t>(length));
  return bytes;
}

// One item of a popup menu as the menu holds it.
struct ShownItem {
  std::wstring Text;
  bool Checked = false;
  bool Grayed = false;
};

// The popup menu that a right click opened, read by a thread of its own while the window's
// thread runs the menu; then the item at choice is chosen by the keyboard (down arrows from no
// selection, disabled items counted as the menu counts them, then Enter), or the menu is
// dismissed without one.
class PopupReader {
 public:
  explicit PopupReader(std::optional<int> choice) : thread_([this, choice] { Read(choice); }) {}
  ~PopupReader() {
    if (thread_.joinable())
      thread_.join();
  }
  PopupReader(const PopupReader&) = delete;
  PopupReader& operator=(const PopupReader&) = delete;

  // Nothing when no popup menu opened.
  std::optional<std::vector<ShownItem>> Items() {
    thread_.join();
    return items_;
  }

 private:
  void Read(std::optional<int> choice) {
    HWND popup = nullptr;
    for (int i = 0; i < 100 && !popup; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      popup = FindWindowW(L"#32768", nullptr);
      if (popup && !IsWindowVisible(popup))
        popup = nullptr;
    }
    if (!popup)
      return;
    constexpr UINT kGetMenu = 0x01E1;  // MN_GETHMENU
    const auto menu = reinterpret_cast<HMENU>(SendMessageW(popup, kGetMenu, 0, 0));
    std::vector<ShownItem> items;
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
      wchar_t text[256] = L"";
      GetMenuStringW(menu, static_cast<UINT>(i), text, static_cast<int>(std::size(text)),
                     MF_BYPOSITION);
      const UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
      items.push_back({text, (state & MF_CHECKED) != 0, (state & MF_GRAYED) != 0});
    }
    items_ = std::move(items);
    if (choice) {
      for (int i = 0; i <= *choice; ++i)
        PostMessageW(popup, WM_KEYDOWN, VK_DOWN, 0);
      PostMessageW(popup, WM_KEYDOWN, VK_RETURN, 0);
    } else {
      PostMessageW(popup, WM_KEYDOWN, VK_ESCAPE, 0);
    }
  }

  std::optional<std::vector<ShownItem>> items_;
  std::thread thread_;
};

std::string Describe(const std::vector<ShownItem>& items) {
  std::string text;
  for (const ShownItem& item : items)
    text += "\n    " + Narrow(item.Text) + (item.Checked ? " [ticked]" : "") +
            (item.Grayed ? " [greyed]" : "");
  return text;
}

// Right-clicks control (at its centre, as the mouse would) and reads the menu that opens, which
// must list the model's items of place; then chooses the model's item whose text is
// chooseText (Shift_JIS; empty: none) and gives whether it was there to choose.
bool OpenMenu(TMainForm& form, int controlId, MenuPlace place, const char* name,
              const std::string& chooseText) {
  const std::vector<ContextMenuItem> model = form.Logic().Menus().Items(place);
  std::optional<int> choice;
  for (size_t i = 0; i < model.size(); ++i) {
    if (!chooseText.empty() && model[i].Text == chooseText)
      choice = static_cast<int>(i);
  }
  HWND control = GetDlgItem(form.Handle(), controlId);
  RECT rect{};
  GetWindowRect(control, &rect);
  const LPARAM point = MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
  SetCursorPos((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);

  // The control passes it on to the window, as its default handling does with a right click.
  PopupReader reader(choice);
  SendMessageW(control, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(control), point);
  const std::optional<std::vector<ShownItem>> shown = reader.Items();
  Check(shown.has_value(), std::string("a right click on ") + name + " opens its menu");
  if (!shown)
    return false;
  bool same = shown->size() == model.size() && !model.empty();
  for (size_t i = 0; same && i < model.size(); ++i) {
    same = (*shown)[i].Text == FromCodePage932(model[i].Text) &&
           (*shown)[i].Checked == model[i].Checked && (*shown)[i].Grayed == !model[i].Enabled;
  }
  Check(same, std::string(name) + "'s menu holds the model's " + std::to_string(model.size()) +
                  " items, ticked and greyed as they are:" + Describe(*shown));
  if (!chooseText.empty())
    Check(choice.has_value(), std::string(name) + "'s menu has the item to choose");
  return choice.has_value();
}

// A 24-bit template of 8 x 4 pixels, whose left half has the blue leftBlue.
void WriteTemplate(const std::string& templateFile, uint8_t leftBlue) {
  TABitmap picture(8, 4);
  for (int32_t y = 0; y < 4; ++y) {
    for (int32_t x = 0; x < 8; ++x) {
      uint8_t* pixel = picture.ScanLine(y) + 4 * x;
      pixel[0] = x < 4 ? leftBlue : 7;
      pixel[1] = static_cast<uint8_t>(y * 60);
      pixel[2] = 200;
      pixel[3] = 0;
    }
  }
  constexpr PixelFormat k24Bits = 6;
  SaveImageFile(templateFile, picture, k24Bits);
}

// Handles the window thread's messages until done() holds or 10 seconds have passed.
template <typename Done>
bool PumpUntil(Done done) {
  for (int i = 0; i < 200; ++i) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    if (done())
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

// The template and a layout cutting it in two, in the program folder.
void WriteInputs(const std::string& programFolder, const std::string& templateFile) {
  WriteTemplate(templateFile, 1);
  HANDLE layout = CreateFileA((programFolder + "drive.qvl").c_str(), GENERIC_WRITE, 0, nullptr,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  const char text[] = "left.bmp=0,0,4x4\r\nright.bmp=4,0,4x4\r\n";
  DWORD written = 0;
  WriteFile(layout, text, sizeof(text) - 1, &written, nullptr);
  CloseHandle(layout);
}

int Run(const std::wstring& work) {
  // The built-in captions: no caption file of the current folder wins over them.
  SetCurrentDirectoryW(work.c_str());
  const std::string programFolder = Ansi(work) + "\\";
  const std::string templateFile = programFolder + "tmpl.bmp";
  WriteInputs(programFolder, templateFile);

  AppState state;
  LoadCaptions(state.CaptionList, "quorvane_cap.ini");
  TMainForm form(state, programFolder);
  TReportForm report(state.CaptionList, form.Handle());
  TVersionForm help(form.Handle());
  form.AttachWindows(report, help);
  ShowWindow(form.Handle(), SW_SHOWNORMAL);
  UpdateWindow(form.Handle());
  HWND main = form.Handle();

  // The inputs: the template typed in, the layout chosen from its box.
  const std::wstring templateText = work + L"\\tmpl.bmp";
  SendDlgItemMessageW(main, DlgItemId(MainWindowControl::Edit_TemplateFileName), WM_SETTEXT, 0,
                      reinterpret_cast<LPARAM>(templateText.c_str()));
  HWND formats = GetDlgItem(main, DlgItemId(MainWindowControl::Cmb_qvlFile));
  const LRESULT format = SendMessageW(formats, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                      reinterpret_cast<LPARAM>(L"drive"));
  SendMessageW(formats, CB_SETCURSEL, static_cast<WPARAM>(format), 0);
  SendMessageW(main, WM_COMMAND,
               MAKEWPARAM(DlgItemId(MainWindowControl::Cmb_qvlFile), CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(formats));
  Check(form.Logic().LayoutChosen(), "the layout is chosen");

  const NameValueList& captions = state.CaptionList;

  // The format box: the check of the chosen layout, whose summary goes to the report window.
  if (OpenMenu(form, DlgItemId(MainWindowControl::Cmb_qvlFile), MenuPlace::FormatBox,
               "the format box", CaptionOrAdded(captions, CaptionKey::CheckLayout))) {
    HWND reportWindow = report.Handle();
    const std::wstring lines =
        Text(GetDlgItem(reportWindow, DlgItemId(ReportWindowControl::ReportArea)));
    Check(IsWindowVisible(reportWindow) &&
              lines.find(FromCodePage932(CaptionOrAdded(captions, CaptionKey::LayoutErrors))) !=
                  std::wstring::npos,
          "choosing the check shows its summary in the report window: " + Narrow(lines));
  }

  // The thumbnail: the layout's rectangles shown over the template.
  if (OpenMenu(form, DlgItemId(MainWindowControl::Pnl_Thumbnail), MenuPlace::Thumbnail,
               "the thumbnail", CaptionOrAdded(captions, CaptionKey::ShowRectangles)))
    Check(form.Logic().RectanglesShown(), "choosing it shows the rectangles");

  // The temp>>skin button: magenta as the key colour (after the watch and "no key colour"),
  // ticked when the menu opens again; the matte's items are greyed until then.
  if (OpenMenu(form, DlgItemId(MainWindowControl::Btn_Vantrim), MenuPlace::TemplateToSkinButton,
               "the temp>>skin button", CaptionOrAdded(captions, CaptionKey::KeyColourMagenta)))
    Check(form.Logic().KeyColour() == 0xFF00FFu, "choosing it makes magenta the key colour");
  OpenMenu(form, DlgItemId(MainWindowControl::Btn_Vantrim), MenuPlace::TemplateToSkinButton,
           "the temp>>skin button (a key colour chosen)", "");

  // The watch, into a skin folder of the work folder: the window's title shows its runs, and
  // neither its first run nor a re-cut after a save takes the activation from the main window.
  const std::wstring root = work + L"\\skins";
  CreateDirectoryW(root.c_str(), nullptr);
  CreateDirectoryW((root + L"\\tmpl").c_str(), nullptr);
  SendDlgItemMessageW(main, DlgItemId(MainWindowControl::Edit_SkinRootFolder), WM_SETTEXT, 0,
                      reinterpret_cast<LPARAM>(root.c_str()));
  SetActiveWindow(main);
  const std::wstring watching =
      L"quorvane - " + FromCodePage932(CaptionOrAdded(captions, CaptionKey::TitleWatching)) + L" (";
  const std::wstring written = FromCodePage932(CaptionOrAdded(captions, CaptionKey::WatchWritten));
  const auto title = [&] { return Text(main); };
  if (OpenMenu(form, DlgItemId(MainWindowControl::Btn_Vantrim), MenuPlace::TemplateToSkinButton,
               "the temp>>skin button (to start the watch)",
               CaptionOrAdded(captions, CaptionKey::Watch))) {
    Check(form.Logic().Watching() && title().starts_with(watching) &&
              title().ends_with(L" 2" + written + L")"),
          "the watch's first run shows in the title: " + Narrow(title()));
    Check(GetActiveWindow() == main && IsWindowVisible(report.Handle()),
          "the report window shows the first run without being activated");
    WriteTemplate(templateFile, 99);
    const bool recut = PumpUntil([&] { return title().ends_with(L" 1" + written + L")"); });
    Check(recut, "a save's re-cut shows in the title: " + Narrow(title()));
    Check(GetActiveWindow() == main, "the re-cut activated no window");
    OpenMenu(form, DlgItemId(MainWindowControl::Btn_Vantrim), MenuPlace::TemplateToSkinButton,
             "the temp>>skin button (to stop the watch)",
             CaptionOrAdded(captions, CaptionKey::Watch));
    Check(!form.Logic().Watching() && title() == L"quorvane",
          "the stopped watch leaves the title as it was: " + Narrow(title()));
  }

  // The pixel-format box: English, which switches the window's captions at once.
  if (OpenMenu(form, DlgItemId(MainWindowControl::Cmb_PixelFormat), MenuPlace::PixelFormatBox,
               "the pixel-format box", CaptionOrAdded(captions, CaptionKey::English))) {
    const std::wstring help = Text(GetDlgItem(main, DlgItemId(MainWindowControl::Btn_Help)));
    Check(help == L"Settings", "choosing English puts the help button in English: " + Narrow(help));
  }
  OpenMenu(form, DlgItemId(MainWindowControl::Cmb_PixelFormat), MenuPlace::PixelFormatBox,
           "the pixel-format box (in English)", "");

  std::printf("%d passed, %d failed\n", passed, failures);
  return failures == 0 ? 0 : 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: quorvane_win32_context_menus WORK-FOLDER\n");
    return 2;
  }
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_BAR_CLASSES | ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&controls);
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  const int status = Run(argv[1]);
  if (SUCCEEDED(com))
    CoUninitialize();
  return status;
}
