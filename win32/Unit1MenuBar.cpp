// The main window's menu bar: each popup is filled from the window logic when it opens, so its
// items read as the context menus' do at that moment.

#include <iterator>

#include "win32/ControlIds.h"
#include "win32/Unit1.h"
#include "win32/Unit3.h"
#include "win32/WideText.h"

// Each popup goes in with an empty caption: ShowMenuBarTitles writes the titles later and
// FillMenuBarMenu the items. barMenus_ grows in step with kMenuBarMenus, so one index names the
// same menu in both.
void TMainForm::BuildMenuBar() {
  HMENU bar = CreateMenu();
  for (size_t i = 0; i < std::size(kMenuBarMenus); ++i) {
    HMENU popup = CreatePopupMenu();
    AppendMenuW(bar, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(popup), L"");
    barMenus_.push_back(popup);
  }
  // The window destroys its menu, popups included.
  SetMenu(window_, bar);
  // A menu bar takes its height from the client area, so the client size is set again once the
  // menu is attached.
  SetClientSize(Scaled(MainWindowLayout::kClientWidth), Scaled(MainWindowLayout::kClientHeight));
}

void TMainForm::ShowMenuBarTitles() {
  HMENU bar = GetMenu(window_);
  for (size_t i = 0; i < barMenus_.size(); ++i) {
    const std::wstring title = FromSjis(logic_.MenuBarTitle(kMenuBarMenus[i]));
    // The call replaces the whole item, so the popup's handle is passed again together with the
    // title.
    ModifyMenuW(bar, static_cast<UINT>(i), MF_BYPOSITION | MF_POPUP | MF_STRING,
                reinterpret_cast<UINT_PTR>(barMenus_[i]), title.c_str());
  }
  // Windows does not repaint a changed menu bar by itself.
  DrawMenuBar(window_);
}

bool TMainForm::FillMenuBarMenu(HMENU popup) {
  for (size_t menu = 0; menu < barMenus_.size(); ++menu) {
    if (barMenus_[menu] != popup)
      continue;
    // Position 0 is deleted each time because the remaining items move up; separators count as
    // items here.
    while (GetMenuItemCount(popup) > 0)
      DeleteMenu(popup, 0, MF_BYPOSITION);
    // Counts the logic's items, not the separators: for A, separator, B the indexes are 0 and 1,
    // the positions MenuBarChosen expects back.
    int index = 0;
    logic_.Run([&] {
      for (const ContextMenuItem& item : logic_.MenuBarItems(kMenuBarMenus[menu])) {
        if (item.SeparatorBefore)
          AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);
        const UINT flags = MF_STRING | (item.Checked ? MF_CHECKED : MF_UNCHECKED) |
                           (item.Enabled ? MF_ENABLED : MF_GRAYED);
        const int id = MenuBarCommandId(kMenuBarMenus[menu], index);
        AppendMenuW(popup, flags, static_cast<UINT_PTR>(id), FromSjis(item.Text).c_str());
        ++index;
      }
    });
    return true;
  }
  return false;
}

bool TMainForm::RunMenuBarCommand(int id) {
  const int menu = (id - kFirstMenuBarCommand) / kMenuBarCommandsPerMenu;
  // The id itself is tested too, since division rounds towards zero and an id just below the first
  // would otherwise give menu 0.
  if (id < kFirstMenuBarCommand || menu >= static_cast<int>(std::size(kMenuBarMenus)))
    return false;
  // The remainder is the item's index: kFirstMenuBarCommand + kMenuBarCommandsPerMenu + 2 gives
  // menu 1, index 2.
  const int index = (id - kFirstMenuBarCommand) % kMenuBarCommandsPerMenu;
  logic_.Run([&] { logic_.MenuBarChosen(kMenuBarMenus[menu], index); });
  return true;
}

void TMainForm::ShowHelpPage(HelpPage page) {
  if (!versionForm_)
    return;
  versionForm_->ShowPage(page, logic_.WorkflowPageLines());
  versionForm_->SetVisible(true);
  SetForegroundWindow(versionForm_->Handle());
}
