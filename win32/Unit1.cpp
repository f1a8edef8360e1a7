#include "win32/Unit1.h"

#include <commctrl.h>
#include <commdlg.h>
#include <shlobj.h>
#include <windowsx.h>

#include <algorithm>
#include <memory>
#include <type_traits>
#include <vector>

#include "win32/PictureBox.h"
#include "win32/Unit2.h"
#include "win32/Unit3.h"
#include "win32/WideText.h"

namespace {

constexpr int kClientWidth = 332;
constexpr int kLabelHeight = 12;
constexpr int kThumbnailSide = MainWindowLogic::kThumbnailSide;
constexpr int kPanelLeft = 216;
constexpr int kPanelTop = 80;
constexpr int kStatusBarTop = 230;
constexpr int kStatusBarHeight = 19;
constexpr int kFormatItemHeight = 14;
// How far a drop-down list opens below its box.
constexpr int kDropDownHeight = 200;
constexpr wchar_t kClassName[] = L"TMainForm";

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
    : font_(CreateWindowFont()),
      boldFont_(CreateWindowFont(true)),
      logic_(state, std::move(appFolder), *this) {
  CreateForm(kClassName, L"quorvane", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
             kClientWidth, kStatusBarTop, nullptr);
  BuildControls();
  logic_.Create();
}

TMainForm::~TMainForm() = default;

void TMainForm::BuildControls() {
  const HFONT font = font_.get();
  const DWORD label = WS_VISIBLE | SS_LEFT | SS_NOPREFIX;
  const DWORD edit = WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL;
  const DWORD button = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
  // Labels and the thumbnail first; then the controls that take the focus, in the designed
  // keyboard order (the creation order is the order of the tab key).
  CreateControl(L"STATIC", L"Template file", label, 0, 0, 100, kLabelHeight, Lb_TemplateFile, font);
  CreateControl(L"STATIC", L"Skin root-folder", label, 0, 40, 100, kLabelHeight, Lb_SkinRootFolder,
                font);
  CreateControl(L"STATIC", L"Skin name", label, 0, 80, 50, kLabelHeight, Lb_SkinName, font);
  CreateControl(L"STATIC", L"Format", label, 0, 120, 50, kLabelHeight, Lb_qvlFile, font);
  CreateControl(L"STATIC", L"Pixel-Format", label, 0, 160, 100, kLabelHeight, Lb_PixelFormat, font);
  SetLabel(Lb_PixelFormat, "Pixel-Format");
  // The thumbnail lies inside its panel, which leaves it the drawing.
  HWND panel = CreateControl(L"STATIC", L"", WS_VISIBLE | WS_CLIPCHILDREN, kPanelLeft, kPanelTop,
                             kThumbnailSide, kThumbnailSide, Pnl_Thumbnail, font);
  HWND image = PictureBox::Create(panel, 0, 0, kThumbnailSide, kThumbnailSide, thumbnail_);
  SetWindowLongPtrW(image, GWLP_ID, Img_Thumbnail);

  CreateControl(L"EDIT", FromAnsi(MainWindowLogic::kInitialTemplateFile), edit, 0, 16, 313, 20,
                Edit_TemplateFileName, font, WS_EX_CLIENTEDGE);
  CreateControl(L"EDIT", FromAnsi(MainWindowLogic::kInitialRootFolder), edit, 0, 56, 313, 20,
                Edit_SkinRootFolder, font, WS_EX_CLIENTEDGE);
  CreateControl(L"BUTTON", L"...", button, 312, 16, 20, 20, Btn_TemplateFile, font);
  CreateControl(L"BUTTON", L"...", button, 312, 56, 20, 20, Btn_SkinRootFolder, font);
  CreateControl(L"BUTTON", L"temp>>skin", button, 0, 200, 153, 25, Btn_Vantrim, boldFont_.get());
  CreateControl(L"BUTTON", L"help", button, 256, 200, 75, 25, Btn_Help, font);
  HWND automatic = CreateControl(L"BUTTON", L"Auto", WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 56,
                                 80, 121, 15, Chk_AutoSkinName, font);
  SendMessageW(automatic, BM_SETCHECK, BST_CHECKED, 0);
  CreateControl(L"BUTTON", L"skin>>temp", button, 160, 200, 89, 25, Btn_Skin2Temp, font);
  HWND formats = CreateControl(
      L"COMBOBOX", L"",
      WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS,
      0, 136, 209, kDropDownHeight, Cmb_qvlFile, font);
  CreateControl(L"COMBOBOX", L"",
                WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL, 0, 96, 209,
                kDropDownHeight, Cmb_SkinName, font);
  HWND pixelFormats =
      CreateControl(L"COMBOBOX", L"", WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 0,
                    176, 209, kDropDownHeight, Cmb_PixelFormat, font);
  for (const PixelFormatItem& item : PixelFormatItems)
    SendMessageW(pixelFormats, CB_ADDSTRING, 0,
                 reinterpret_cast<LPARAM>(FromAnsi(item.Text).c_str()));
  SendMessageW(pixelFormats, CB_SETCURSEL, 0, 0);

  HWND status = CreateControl(STATUSCLASSNAMEW, L"", CCS_NOPARENTALIGN | CCS_NORESIZE, 0,
                              kStatusBarTop, kClientWidth, kStatusBarHeight, StatusBar1, font);
  (void)status;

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
  SendMessageW(formatHint_, TTM_SETMAXTIPWIDTH, 0, 400);
}

void TMainForm::SetLabel(ControlId id, const std::string& sjisText) {
  // A label sizes itself to its text; its height stays that of one line of the window font.
  HWND label = Control(id);
  const std::wstring text = FromSjis(sjisText);
  SetWindowTextW(label, text.c_str());
  HDC dc = GetDC(label);
  HGDIOBJ previous = SelectObject(dc, font_.get());
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  SelectObject(dc, previous);
  ReleaseDC(label, dc);
  SetWindowPos(label, nullptr, 0, 0, size.cx, kLabelHeight,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TMainForm::AttachWindows(TReportForm& report, TVersionForm& help) {
  logic_.AttachReport(report.Logic());
  versionForm_ = &help;
  help.OnShowDebugClicked = [this](bool ticked) { logic_.ShowDebugClicked(ticked); };
}

LRESULT TMainForm::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      OnCommand(LOWORD(wParam), HIWORD(wParam));
      return 0;
    case WM_MEASUREITEM: {
      auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      if (item->CtlID == Cmb_qvlFile) {
        item->itemHeight = kFormatItemHeight;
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
    case WM_CLOSE:
      // A window whose settings could not be written stays open; closing again tries again.
      if (logic_.Close())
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
  const std::wstring title = FromAnsi(logic_.FormatItemText(static_cast<int>(item.itemID)));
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

void TMainForm::SetFormatHint(const std::string& hint) {
  formatHintText_.clear();
  for (wchar_t c : FromAnsi(hint)) {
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
  // The check box stands 8 pixels right of the skin-name label's text.
  RECT label;
  GetWindowRect(Control(Lb_SkinName), &label);
  SetWindowPos(Control(Chk_AutoSkinName), nullptr, label.right - label.left + 8, 80, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  SetWindowTextW(Control(Btn_Vantrim), FromSjis(captions.Vantrim).c_str());
  SetWindowTextW(Control(Btn_Skin2Temp), FromSjis(captions.Skin2Temp).c_str());
  SetWindowTextW(Control(Btn_Help), FromSjis(captions.Property).c_str());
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
  // The window encloses its visible controls: the status line adds its height below them.
  SetClientSize(kClientWidth, visible ? kStatusBarTop + kStatusBarHeight : kStatusBarTop);
}

void TMainForm::SetStatusText(const std::string& text) {
  HWND status = Control(StatusBar1);
  SendMessageW(status, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(FromAnsi(text).c_str()));
  UpdateWindow(status);
}

void TMainForm::ToggleHelpWindow() {
  if (versionForm_)
    versionForm_->SetVisible(!IsWindowVisible(versionForm_->Handle()));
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
  std::vector<wchar_t> file(kPathBuffer, L'\0');
  const std::wstring initial = FromAnsi(fileName);
  std::copy(initial.begin(), initial.begin() + std::min(initial.size(), kPathBuffer - 1),
            file.begin());
  static constexpr wchar_t kFilter[] = L"BMP (*.bmp)\0*.bmp\0PNG (*.png)\0*.png\0";
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof(dialog);
  dialog.hwndOwner = window_;
  dialog.lpstrFilter = kFilter;
  dialog.lpstrFile = file.data();
  dialog.nMaxFile = static_cast<DWORD>(file.size());
  dialog.lpstrDefExt = L"bmp";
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
