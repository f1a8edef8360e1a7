#include "win32/Unit1.h"

#include <shellapi.h>

#include <commctrl.h>
#include <commdlg.h>
#include <shlobj.h>
#include <windowsx.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "win32/PictureBox.h"
#include "win32/Unit2.h"
#include "win32/Unit3.h"
#include "win32/WideText.h"
#include "window/TemplateSaveFilters.h"

namespace {

using MainWindowLayout::Place;

// A combo box's drop-down list opens this far below the box's top, at 96 DPI.
constexpr int kDropDownHeight = 200;
// The format box's hint is at most this wide, at 96 DPI.
constexpr int kHintWidth = 400;

bool IsComboBox(MainWindowControl control) {
  using enum MainWindowControl;
  return control == Cmb_SkinName || control == Cmb_qvlFile || control == Cmb_PixelFormat;
}

constexpr wchar_t kClassName[] = L"TMainForm";
// Posted by the watch's worker thread: the logic's RunWatchPending is due.
constexpr UINT kWmWatchWake = WM_APP + 22;
// The pause after typing in the template field before the thumbnail follows it.
constexpr UINT_PTR kTemplatePauseTimer = 1;
constexpr UINT kTemplatePauseMs = 500;

// A file name buffer of the size the file dialogs fill.
constexpr size_t kPathBuffer = 32768;

// The folder chooser opens at the folder in data (if any); its status line shows the path of
// the current selection.
int CALLBACK BrowseCallback(HWND dialog, UINT message, LPARAM lParam, LPARAM data) {
  if (message == BFFM_INITIALIZED && data)
    SendMessageW(dialog, BFFM_SETSELECTIONW, TRUE, data);
  if (message == BFFM_SELCHANGED) {
    wchar_t path[MAX_PATH] = L"";
    SHGetPathFromIDListW(reinterpret_cast<PCIDLIST_ABSOLUTE>(lParam), path);
    SendMessageW(dialog, BFFM_SETSTATUSTEXTW, 0, reinterpret_cast<LPARAM>(path));
  }
  return 0;
}

}  // namespace

TMainForm::TMainForm(AppState& state, std::string appFolder)
    : logic_(state, std::move(appFolder), *this) {
  CreateForm(kClassName, L"quorvane", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
             MainWindowLayout::kClientWidth, MainWindowLayout::kClientHeight, nullptr);
  CreateFonts();
  BuildMenuBar();
  BuildControls();
  LayOutControls();
  DragAcceptFiles(window_, TRUE);
  logic_.Create();
}

TMainForm::~TMainForm() = default;

void TMainForm::CreateFonts() {
  font_ = ScaledFont(kWindowFont);
  boldFont_ = ScaledFont(MainWindowLayout::kVantrimFont);
}

void TMainForm::LayOutControls() {
  using C = MainWindowControl;
  for (int i = 0; i < kMainWindowControlCount; ++i) {
    const auto control = static_cast<C>(i);
    // The thumbnail's picture lies in its panel where the thumbnail puts it.
    if (control == C::Img_Thumbnail)
      continue;
    HWND handle = Control(control);
    const HFONT font = control == C::Btn_Vantrim ? boldFont_.get() : font_.get();
    SendMessageW(handle, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    ControlPlace place = Scaled(Place(control));
    if (IsComboBox(control))
      place.Height = Scaled(kDropDownHeight);
    SetWindowPos(handle, nullptr, place.Left, place.Top, place.Width, place.Height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // The format box draws its items: its face and its list's items are as high as it says.
  HWND formats = Control(Cmb_qvlFile);
  const int itemHeight = Scaled(MainWindowLayout::kFormatItemHeight);
  SendMessageW(formats, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), itemHeight);
  SendMessageW(formats, CB_SETITEMHEIGHT, 0, itemHeight);
  for (ControlId label :
       {Lb_TemplateFile, Lb_SkinRootFolder, Lb_SkinName, Lb_qvlFile, Lb_PixelFormat})
    FitLabel(label);
  PlaceAutoCheckBox();
  SendMessageW(formatHint_, TTM_SETMAXTIPWIDTH, 0, Scaled(kHintWidth));
  SizeToControls();
  InvalidateRect(window_, nullptr, TRUE);
}

void TMainForm::SizeToControls() {
  // The window encloses its visible controls: the status line adds its height below them. (Its
  // own visibility: IsWindowVisible is false for all of them while the window is hidden.)
  const ControlPlace statusBar = Scaled(Place(MainWindowControl::StatusBar1));
  const bool statusBarShown = (GetWindowLongPtrW(Control(StatusBar1), GWL_STYLE) & WS_VISIBLE) != 0;
  SetClientSize(
      Scaled(MainWindowLayout::kClientWidth),
      statusBarShown ? statusBar.Top + statusBar.Height : Scaled(MainWindowLayout::kClientHeight));
}

void TMainForm::DpiChanged(int, SIZE) {
  // The controls let go of the old fonts before they are deleted.
  const FontHandle previousFont = std::move(font_);
  const FontHandle previousBoldFont = std::move(boldFont_);
  CreateFonts();
  LayOutControls();
  logic_.Run([this] { logic_.ThumbnailSideChanged(); });
}

int TMainForm::ThumbnailSide() const {
  RECT panel{};
  GetClientRect(Control(Pnl_Thumbnail), &panel);
  return std::min(panel.right, panel.bottom);
}

void TMainForm::BuildControls() {
  const HFONT font = font_.get();
  const DWORD label = WS_VISIBLE | SS_LEFT | SS_NOPREFIX;
  const DWORD edit = WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL;
  const DWORD button = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
  using C = MainWindowControl;
  CreateControl(L"STATIC", L"", label, Place(C::Lb_TemplateFile), Lb_TemplateFile, font);
  CreateControl(L"STATIC", L"", label, Place(C::Lb_SkinRootFolder), Lb_SkinRootFolder, font);
  CreateControl(L"STATIC", L"", label, Place(C::Lb_SkinName), Lb_SkinName, font);
  CreateControl(L"STATIC", L"", label, Place(C::Lb_qvlFile), Lb_qvlFile, font);
  CreateControl(L"STATIC", L"", label, Place(C::Lb_PixelFormat), Lb_PixelFormat, font);
  SetLabel(Lb_TemplateFile, "Template file");
  SetLabel(Lb_SkinRootFolder, "Skin root-folder");
  SetLabel(Lb_SkinName, "Skin name");
  SetLabel(Lb_qvlFile, "Format");
  SetLabel(Lb_PixelFormat, "Pixel-Format");
  // The thumbnail lies inside its panel, which leaves it the drawing.
  HWND panel = CreateControl(L"STATIC", L"", WS_VISIBLE | WS_CLIPCHILDREN, Place(C::Pnl_Thumbnail),
                             Pnl_Thumbnail, font);
  const ControlPlace thumbnail = Place(C::Img_Thumbnail);
  HWND image = PictureBox::Create(panel, thumbnail.Left, thumbnail.Top, thumbnail.Width,
                                  thumbnail.Height, thumbnail_);
  SetWindowLongPtrW(image, GWLP_ID, Img_Thumbnail);

  CreateControl(L"EDIT", FromAnsi(MainWindowLogic::kInitialTemplateFile), edit,
                Place(C::Edit_TemplateFileName), Edit_TemplateFileName, font, WS_EX_CLIENTEDGE);
  CreateControl(L"EDIT", FromAnsi(MainWindowLogic::kInitialRootFolder), edit,
                Place(C::Edit_SkinRootFolder), Edit_SkinRootFolder, font, WS_EX_CLIENTEDGE);
  CreateControl(L"BUTTON", L"...", button, Place(C::Btn_TemplateFile), Btn_TemplateFile, font);
  CreateControl(L"BUTTON", L"...", button, Place(C::Btn_SkinRootFolder), Btn_SkinRootFolder, font);
  CreateControl(L"BUTTON", L"temp>>skin", button, Place(C::Btn_Vantrim), Btn_Vantrim,
                boldFont_.get());
  CreateControl(L"BUTTON", L"help", button, Place(C::Btn_Help), Btn_Help, font);
  HWND automatic = CreateControl(L"BUTTON", L"Auto", WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX,
                                 Place(C::Chk_AutoSkinName), Chk_AutoSkinName, font);
  SendMessageW(automatic, BM_SETCHECK, BST_CHECKED, 0);
  CreateControl(L"BUTTON", L"skin>>temp", button, Place(C::Btn_Skin2Temp), Btn_Skin2Temp, font);
  HWND formats = CreateControl(
      L"COMBOBOX", L"",
      WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS,
      Place(C::Cmb_qvlFile), Cmb_qvlFile, font);
  CreateControl(L"COMBOBOX", L"",
                WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL,
                Place(C::Cmb_SkinName), Cmb_SkinName, font);
  HWND pixelFormats =
      CreateControl(L"COMBOBOX", L"", WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST,
                    Place(C::Cmb_PixelFormat), Cmb_PixelFormat, font);
  for (const PixelFormatItem& item : PixelFormatItems)
    SendMessageW(pixelFormats, CB_ADDSTRING, 0,
                 reinterpret_cast<LPARAM>(FromAnsi(item.Text).c_str()));
  SendMessageW(pixelFormats, CB_SETCURSEL, 0, 0);

  CreateControl(STATUSCLASSNAMEW, L"", CCS_NOPARENTALIGN | CCS_NORESIZE, Place(C::StatusBar1),
                StatusBar1, font);

  // The tab key follows the controls' order from the top: the focus takers go in the designed
  // order, below the labels and the thumbnail.
  for (MainWindowControl control : MainWindowLayout::kTabOrder)
    SetWindowPos(Control(control), HWND_BOTTOM, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

  // The format box's hint: a tool tip of several lines over the box.
  formatHint_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window_,
                                nullptr, GetModuleHandleW(nullptr), nullptr);
  TOOLINFOW tool{};
  tool.cbSize = TTTOOLINFOW_V2_SIZE;
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = window_;
  tool.uId = reinterpret_cast<UINT_PTR>(formats);
  tool.lpszText = formatHintText_.data();
  SendMessageW(formatHint_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

void TMainForm::SetLabel(ControlId id, const std::string& sjisText) {
  SetWindowTextW(Control(id), FromSjis(sjisText).c_str());
  FitLabel(id);
}

void TMainForm::FitLabel(ControlId id) {
  // A label sizes itself to its text; its height stays that of one line of the window font.
  HWND label = Control(id);
  const std::wstring text = WindowText(label);
  HDC dc = GetDC(label);
  HGDIOBJ previous = SelectObject(dc, font_.get());
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  SelectObject(dc, previous);
  ReleaseDC(label, dc);
  SetWindowPos(label, nullptr, 0, 0, size.cx, Scaled(MainWindowLayout::kLabelHeight),
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TMainForm::PlaceAutoCheckBox() {
  // The check box stands right of the skin-name label's text.
  RECT label;
  GetWindowRect(Control(Lb_SkinName), &label);
  SetWindowPos(Control(Chk_AutoSkinName), nullptr,
               label.right - label.left + Scaled(MainWindowLayout::kAutoCheckBoxGap),
               Scaled(Place(MainWindowControl::Chk_AutoSkinName)).Top, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TMainForm::StartTemplatePause() {
  // Setting the timer again restarts it.
  SetTimer(window_, kTemplatePauseTimer, kTemplatePauseMs, nullptr);
}

std::optional<ReportWindowSize> TMainForm::ReportWindowSizeNow() const {
  if (!reportForm_)
    return std::nullopt;
  return reportForm_->SizeAt96Dpi();
}

void TMainForm::AttachWindows(TReportForm& report, TVersionForm& help) {
  logic_.AttachReport(report.Logic());
  reportForm_ = &report;
  const ReportWindowSize size = logic_.ReportSize();
  report.SetSize(size.Width, size.Height);
  versionForm_ = &help;
  help.OnShowDebugClicked = [this](bool ticked) { logic_.ShowDebugClicked(ticked); };
}

LRESULT TMainForm::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      // A menu's command comes without a control.
      if (lParam == 0 && HIWORD(wParam) == 0 && RunMenuBarCommand(LOWORD(wParam)))
        return 0;
      OnCommand(LOWORD(wParam), HIWORD(wParam));
      return 0;
    case WM_INITMENUPOPUP:
      if (FillMenuBarMenu(reinterpret_cast<HMENU>(wParam)))
        return 0;
      break;
    case WM_MEASUREITEM: {
      auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      if (item->CtlID == Cmb_qvlFile) {
        item->itemHeight = static_cast<UINT>(Scaled(MainWindowLayout::kFormatItemHeight));
        return TRUE;
      }
      break;
    }
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (item->CtlID == Cmb_qvlFile) {
        logic_.Run([&] { Cmb_qvlFileDrawItem(*item); });
        return TRUE;
      }
      break;
    }
    case WM_CONTEXTMENU:
      if (const std::optional<MenuPlace> place =
              ContextMenuPlace(reinterpret_cast<HWND>(wParam), lParam)) {
        logic_.Run([&] { logic_.ContextMenuRequested(*place); });
        return 0;
      }
      break;
    case WM_TIMER:
      if (wParam == kTemplatePauseTimer) {
        KillTimer(window_, kTemplatePauseTimer);
        logic_.Run([this] { logic_.Edit_TemplateFileNameSettled(); });
        return 0;
      }
      break;
    case WM_DROPFILES: {
      const auto drop = reinterpret_cast<HDROP>(wParam);
      std::vector<std::string> paths;
      const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
      for (UINT i = 0; i < count; ++i) {
        std::wstring path(DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
        path.resize(DragQueryFileW(drop, i, path.data(), static_cast<UINT>(path.size())));
        paths.push_back(ToAnsi(path));
      }
      DragFinish(drop);
      logic_.Run([&] { logic_.FilesDropped(paths); });
      return 0;
    }
    case kWmWatchWake:
      logic_.Run([this] { logic_.RunWatchPending(); });
      return 0;
    case WM_CLOSE:
      // The logic asks what to do when the settings cannot be written; the window closes after.
      logic_.Close();
      DestroyWindow(window_);
      return 0;
    case WM_DESTROY:
      // Closing the main window ends the program, whatever other window is still open.
      PostQuitMessage(0);
      return 0;
  }
  return FormWindow::HandleMessage(message, wParam, lParam);
}

std::optional<MenuPlace> TMainForm::ContextMenuPlace(HWND control, LPARAM screenPoint) const {
  if (control == window_) {
    // From the keyboard (no point) the menu is the focused control's.
    if (screenPoint == -1) {
      control = GetFocus();
    } else {
      POINT point{GET_X_LPARAM(screenPoint), GET_Y_LPARAM(screenPoint)};
      ScreenToClient(window_, &point);
      control = ChildWindowFromPointEx(window_, point, CWP_SKIPINVISIBLE);
    }
  }
  switch (control ? GetDlgCtrlID(control) : 0) {
    case Cmb_qvlFile:
      return MenuPlace::FormatBox;
    case Cmb_PixelFormat:
      return MenuPlace::PixelFormatBox;
    case Pnl_Thumbnail:
    case Img_Thumbnail:
      return MenuPlace::Thumbnail;
    case Btn_Vantrim:
      return MenuPlace::TemplateToSkinButton;
  }
  return std::nullopt;
}

void TMainForm::OnCommand(int id, int code) {
  switch (id) {
    case Edit_TemplateFileName:
      // A text field's handler runs whenever its text changes, whoever changes it.
      if (code == EN_CHANGE)
        logic_.Run([this] { logic_.Edit_TemplateFileNameChange(); });
      if (code == EN_KILLFOCUS) {
        KillTimer(window_, kTemplatePauseTimer);
        logic_.Run([this] { logic_.Edit_TemplateFileNameSettled(); });
      }
      break;
    case Edit_SkinRootFolder:
      if (code == EN_CHANGE)
        logic_.Run([this] { logic_.Edit_SkinRootFolderChange(); });
      break;
    case Cmb_qvlFile:
      // The boxes' handlers run on the user's choice only, never on the program's.
      if (code == CBN_SELCHANGE) {
        const int index = FormatIndex();
        logic_.Run([&] { logic_.Cmb_qvlFileChange(index); });
      }
      break;
    case Cmb_SkinName:
      if (code == CBN_EDITCHANGE || code == CBN_SELCHANGE)
        logic_.Run([this] { logic_.Cmb_SkinNameChange(); });
      break;
    case Btn_TemplateFile:
    case Btn_SkinRootFolder:
    case Btn_Vantrim:
    case Btn_Skin2Temp:
    case Btn_Help:
      if (code == BN_CLICKED) {
        logic_.Run([&] {
          switch (id) {
            case Btn_TemplateFile:
              logic_.Btn_TemplateFileClick();
              break;
            case Btn_SkinRootFolder:
              logic_.Btn_SkinRootFolderClick();
              break;
            case Btn_Vantrim:
              logic_.Btn_VantrimClick();
              break;
            case Btn_Skin2Temp:
              logic_.Btn_Skin2TempClick();
              break;
            default:
              logic_.Btn_HelpClick();
              break;
          }
        });
      }
      break;
  }
}

void TMainForm::Cmb_qvlFileDrawItem(const DRAWITEMSTRUCT& item) {
  const bool selected = (item.itemState & ODS_SELECTED) != 0;
  FillRect(item.hDC, &item.rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  if (item.itemID == static_cast<UINT>(-1) ||
      item.itemID >= static_cast<UINT>(logic_.FormatNames().size()))
    return;
  SetBkMode(item.hDC, TRANSPARENT);
  SetTextColor(item.hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  HGDIOBJ previous = SelectObject(item.hDC, font_.get());
  RECT text = item.rcItem;
  text.left += 1;
  const std::wstring title = FromParts(logic_.FormatItemText(static_cast<int>(item.itemID)));
  DrawTextW(item.hDC, title.c_str(), static_cast<int>(title.size()), &text,
            DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(item.hDC, previous);
}

std::string TMainForm::TemplateFileText() const {
  return ToAnsi(WindowText(Control(Edit_TemplateFileName)));
}

void TMainForm::SetTemplateFileText(const std::string& text) {
  // As a toolkit's text field, only a change of the text counts as one.
  if (text != TemplateFileText())
    SetWindowTextW(Control(Edit_TemplateFileName), FromAnsi(text).c_str());
}

std::string TMainForm::RootFolderText() const {
  return ToAnsi(WindowText(Control(Edit_SkinRootFolder)));
}

void TMainForm::SetRootFolderText(const std::string& text) {
  if (text != RootFolderText())
    SetWindowTextW(Control(Edit_SkinRootFolder), FromAnsi(text).c_str());
}

bool TMainForm::AutoSkinName() const {
  return SendMessageW(Control(Chk_AutoSkinName), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

std::string TMainForm::SkinNameText() const {
  return ToAnsi(WindowText(Control(Cmb_SkinName)));
}

void TMainForm::SetSkinNameText(const std::string& text) {
  SetWindowTextW(Control(Cmb_SkinName), FromAnsi(text).c_str());
}

void TMainForm::SetSkinNameItems(const std::vector<std::string>& items) {
  HWND box = Control(Cmb_SkinName);
  const std::wstring text = WindowText(box);
  SendMessageW(box, CB_RESETCONTENT, 0, 0);
  for (const std::string& item : items)
    SendMessageW(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(FromAnsi(item).c_str()));
  SetWindowTextW(box, text.c_str());
}

void TMainForm::SetFormatItems(const std::vector<std::string>& items) {
  HWND box = Control(Cmb_qvlFile);
  SendMessageW(box, CB_RESETCONTENT, 0, 0);
  for (const std::string& item : items)
    SendMessageW(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(FromAnsi(item).c_str()));
  SendMessageW(box, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
}

int TMainForm::FormatIndex() const {
  return static_cast<int>(SendMessageW(Control(Cmb_qvlFile), CB_GETCURSEL, 0, 0));
}

void TMainForm::SetFormatIndex(int index) {
  SendMessageW(Control(Cmb_qvlFile), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void TMainForm::SetFormatHint(const PartedText& hint) {
  formatHintText_.clear();
  for (wchar_t c : FromParts(hint)) {
    if (c == L'\n')
      formatHintText_ += L'\r';
    formatHintText_ += c;
  }
  TOOLINFOW tool{};
  tool.cbSize = TTTOOLINFOW_V2_SIZE;
  tool.hwnd = window_;
  tool.uId = reinterpret_cast<UINT_PTR>(Control(Cmb_qvlFile));
  tool.lpszText = formatHintText_.data();
  SendMessageW(formatHint_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
}

int TMainForm::PixelFormatIndex() const {
  return static_cast<int>(SendMessageW(Control(Cmb_PixelFormat), CB_GETCURSEL, 0, 0));
}

void TMainForm::SetPixelFormatIndex(int index) {
  SendMessageW(Control(Cmb_PixelFormat), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void TMainForm::SetCaptions(const MainWindowCaptions& captions) {
  SetLabel(Lb_TemplateFile, captions.TemplateFile);
  SetLabel(Lb_SkinRootFolder, captions.RootFolder);
  SetLabel(Lb_SkinName, captions.SkinName);
  SetLabel(Lb_qvlFile, captions.Format);
  SetWindowTextW(Control(Chk_AutoSkinName), FromSjis(captions.Auto).c_str());
  PlaceAutoCheckBox();
  SetWindowTextW(Control(Btn_Vantrim), FromSjis(captions.Vantrim).c_str());
  SetWindowTextW(Control(Btn_Skin2Temp), FromSjis(captions.Skin2Temp).c_str());
  SetWindowTextW(Control(Btn_Help), FromSjis(captions.Property).c_str());
  ShowMenuBarTitles();
}

TPoint TMainForm::Position() const {
  RECT frame;
  GetWindowRect(window_, &frame);
  return TPoint{frame.left, frame.top};
}

void TMainForm::SetPosition(TPoint position) {
  SetWindowPos(window_, nullptr, position.X, position.Y, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TMainForm::ShowThumbnail(const TABitmap& thumbnail, int left, int top) {
  thumbnail_ = thumbnail;
  HWND image = GetDlgItem(Control(Pnl_Thumbnail), Img_Thumbnail);
  SetWindowPos(image, nullptr, left, top, thumbnail.Width(),
               thumbnail.Width() > 0 ? thumbnail.Height() : 0, SWP_NOZORDER | SWP_NOACTIVATE);
  PictureBox::Refresh(image);
}

void TMainForm::SetStatusBarVisible(bool visible) {
  ShowWindow(Control(StatusBar1), visible ? SW_SHOW : SW_HIDE);
  SizeToControls();
}

void TMainForm::SetStatusText(const std::string& text) {
  HWND status = Control(StatusBar1);
  SendMessageW(status, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(FromAnsi(text).c_str()));
  UpdateWindow(status);
}

void TMainForm::ToggleHelpWindow() {
  if (!versionForm_)
    return;
  const bool show = !IsWindowVisible(versionForm_->Handle());
  // The help button opens the about page, whichever page the window showed last.
  if (show)
    versionForm_->ShowPage(HelpPage::About, {});
  versionForm_->SetVisible(show);
}

void TMainForm::SetOpenDialogFilter(const FileDialogFilter& filter) {
  std::wstring patterns;
  for (const std::string& pattern : filter.Patterns)
    patterns += (patterns.empty() ? L"" : L";") + FromAnsi(pattern);
  openFilter_ = FromAnsi(filter.Name) + L'\0' + patterns + L'\0' + L'\0';
}

void TMainForm::SetOpenDialogFolder(const std::string& folder) {
  openFolder_ = FromAnsi(folder);
}

std::optional<std::string> TMainForm::RunOpenDialog() {
  std::vector<wchar_t> file(kPathBuffer, L'\0');
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof(dialog);
  dialog.hwndOwner = window_;
  dialog.lpstrFilter = openFilter_.c_str();
  dialog.lpstrFile = file.data();
  dialog.nMaxFile = static_cast<DWORD>(file.size());
  dialog.lpstrInitialDir = openFolder_.empty() ? nullptr : openFolder_.c_str();
  dialog.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_EXPLORER;
  if (!GetOpenFileNameW(&dialog))
    return std::nullopt;
  return ToAnsi(file.data());
}

std::optional<std::string> TMainForm::RunSaveDialog(const std::string& fileName) {
  const std::vector<FileDialogFilter> filters = TemplateSaveFilters();
  return RunSaveDialogWith(fileName, filters);
}

std::optional<std::string> TMainForm::RunSaveDialogFor(const std::string& fileName,
                                                       const FileDialogFilter& filter) {
  return RunSaveDialogWith(fileName, {filter});
}

std::optional<std::string> TMainForm::RunSaveDialogWith(
    const std::string& fileName, const std::vector<FileDialogFilter>& filters) {
  // Per entry "Name (*.a;*.b)", then its patterns, each part ended by a zero, the list by
  // another.
  std::wstring list;
  for (const FileDialogFilter& filter : filters) {
    std::wstring patterns;
    for (const std::string& pattern : filter.Patterns)
      patterns += (patterns.empty() ? L"" : L";") + FromAnsi(pattern);
    list += FromAnsi(filter.Name) + L" (" + patterns + L")";
    list += L'\0';
    list += patterns;
    list += L'\0';
  }
  list += L'\0';
  const std::wstring extension = FromAnsi(DefaultSaveExtension(filters));
  return RunSaveFileDialog(fileName, list, extension.empty() ? nullptr : extension.c_str());
}

std::optional<std::string> TMainForm::RunSaveFileDialog(const std::string& fileName,
                                                        const std::wstring& filter,
                                                        const wchar_t* defaultExtension) {
  std::vector<wchar_t> file(kPathBuffer, L'\0');
  const std::wstring initial = FromAnsi(fileName);
  std::copy(initial.begin(), initial.begin() + std::min(initial.size(), kPathBuffer - 1),
            file.begin());
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof(dialog);
  dialog.hwndOwner = window_;
  dialog.lpstrFilter = filter.c_str();
  dialog.lpstrFile = file.data();
  dialog.nMaxFile = static_cast<DWORD>(file.size());
  dialog.lpstrDefExt = defaultExtension;
  dialog.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_EXPLORER;
  if (!GetSaveFileNameW(&dialog))
    return std::nullopt;
  return ToAnsi(file.data());
}

std::optional<std::string> TMainForm::RunFolderDialog(const std::string& folder) {
  const std::wstring start = FromAnsi(folder);
  const std::wstring title = L"フォルダーの選択";
  BROWSEINFOW browse{};
  browse.hwndOwner = window_;
  browse.lpszTitle = title.c_str();
  browse.ulFlags = BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT;
  browse.lpfn = BrowseCallback;
  browse.lParam = GetFileAttributesW(start.c_str()) != INVALID_FILE_ATTRIBUTES
                      ? reinterpret_cast<LPARAM>(start.c_str())
                      : 0;
  PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&browse);
  if (!chosen)
    return std::nullopt;
  wchar_t path[MAX_PATH] = L"";
  const bool isFolder = SHGetPathFromIDListW(chosen, path);
  CoTaskMemFree(chosen);
  // A choice that is no file-system folder leaves the folder as it was.
  return isFolder ? ToAnsi(path) : folder;
}

void TMainForm::ShowError(const std::string& message) {
  MessageBoxW(window_, FromAnsi(message).c_str(), L"quorvane", MB_OK | MB_ICONERROR);
}

std::optional<int> TMainForm::RunContextMenu(const std::vector<ContextMenuItem>& items) {
  const std::unique_ptr<std::remove_pointer_t<HMENU>, decltype(&DestroyMenu)> menu(
      CreatePopupMenu(), &DestroyMenu);
  if (!menu)
    return std::nullopt;
  // Item identifiers start at 1: TrackPopupMenu gives 0 when the menu is dismissed.
  for (size_t i = 0; i < items.size(); ++i) {
    const UINT flags = MF_STRING | (items[i].Checked ? MF_CHECKED : MF_UNCHECKED) |
                       (items[i].Enabled ? MF_ENABLED : MF_GRAYED);
    AppendMenuW(menu.get(), flags, i + 1, FromSjis(items[i].Text).c_str());
  }
  POINT cursor{};
  GetCursorPos(&cursor);
  const int chosen = TrackPopupMenu(menu.get(), TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON,
                                    cursor.x, cursor.y, 0, window_, nullptr);
  if (chosen <= 0)
    return std::nullopt;
  return chosen - 1;
}

void TMainForm::SetVantrimCaption(const std::string& text) {
  SetWindowTextW(Control(Btn_Vantrim), FromSjis(text).c_str());
}

void TMainForm::SetWindowTitle(const PartedText& title) {
  SetWindowTextW(window_, FromParts(title).c_str());
}

std::optional<uint32_t> TMainForm::RunColourDialog(uint32_t colour) {
  // A COLORREF is 0x00BBGGRR.
  const auto swapRedBlue = [](uint32_t value) {
    return (value & 0xFF) << 16 | (value & 0xFF00) | (value >> 16 & 0xFF);
  };
  CHOOSECOLORW dialog{};
  dialog.lStructSize = sizeof(dialog);
  dialog.hwndOwner = window_;
  dialog.rgbResult = swapRedBlue(colour);
  dialog.lpCustColors = customColours_.data();
  dialog.Flags = CC_RGBINIT | CC_FULLOPEN;
  if (!ChooseColorW(&dialog))
    return std::nullopt;
  return swapRedBlue(dialog.rgbResult);
}

void TMainForm::WakeWindowThread() {
  PostMessageW(window_, kWmWatchWake, 0, 0);
}

bool TMainForm::AskYesNo(const std::string& question) {
  return MessageBoxW(window_, FromAnsi(question).c_str(), L"quorvane",
                     MB_YESNO | MB_ICONQUESTION) == IDYES;
}

bool TMainForm::AskRetryCancel(const std::string& message) {
  return MessageBoxW(window_, FromAnsi(message).c_str(), L"quorvane",
                     MB_RETRYCANCEL | MB_ICONWARNING) == IDRETRY;
}
