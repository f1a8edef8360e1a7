#include "window/ContextMenus.h"

std::vector<const ContextMenus::Command*> ContextMenus::CommandsOf(MenuPlace place) const {
  std::vector<const Command*> commands;
  for (const Command& command : commands_) {
    if (command.Place == place)
      commands.push_back(&command);
  }
  return commands;
}

std::vector<ContextMenuItem> ContextMenus::Items(MenuPlace place) const {
  std::vector<ContextMenuItem> items;
  for (const Command* command : CommandsOf(place)) {
    items.push_back({command->Text(), command->Checked && command->Checked(),
                     !command->Enabled || command->Enabled()});
  }
  return items;
}

void ContextMenus::Run(MenuPlace place, int index) const {
  const std::vector<const Command*> commands = CommandsOf(place);
  if (index < 0 || index >= static_cast<int>(commands.size()))
    return;
  const Command& command = *commands[index];
  if (command.Enabled && !command.Enabled())
    return;
  command.Run();
}
