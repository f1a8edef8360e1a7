#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

// The controls of the main window whose right click opens a context menu.
enum class MenuPlace { FormatBox, PixelFormatBox, Thumbnail, TemplateToSkinButton };

// One item of a context menu as a face shows it; Text is Shift_JIS.
struct ContextMenuItem {
  std::string Text;
  bool Checked = false;
  bool Enabled = true;

  bool operator==(const ContextMenuItem&) const = default;
};

// The commands of the main window's context menus: each feature adds its own once, and a
// right click on a control lists the commands of its place, in the order they were added.
class ContextMenus {
 public:
  struct Command {
    MenuPlace Place;
    // Asked whenever the menu opens, so that captions and states are current.
    std::function<std::string()> Text;
    std::function<void()> Run;
    // A command without them is unticked and enabled.
    std::function<bool()> Checked = {};
    std::function<bool()> Enabled = {};
  };

  void Add(Command command) { commands_.push_back(std::move(command)); }

  // The menu of place; empty when place has no commands.
  std::vector<ContextMenuItem> Items(MenuPlace place) const;
  // Runs the command that Items(place) listed at index; nothing for an index it did not list
  // or a disabled command.
  void Run(MenuPlace place, int index) const;

 private:
  std::vector<const Command*> CommandsOf(MenuPlace place) const;

  std::vector<Command> commands_;
};
