#pragma once
// Every command id of the editor, named once. The ribbon, the tool bars, the palettes, the
// icons, the accelerators, the consoles, the menus and the command handlers all refer to
// commands by these names; the numbers themselves live only in Commands.def. The ids are the
// system's own (option files and tool-bar settings store them), so none is ever renumbered.
// To find what a button does: its label → its name here → the handler that names it.

#include <span>
#include <string_view>

namespace vornel::cmd {

#define X(name, id, label, title) inline constexpr int name = id;
#include "platform/commands/Commands.def"
#undef X

struct CommandInfo {
  int id = 0;
  std::string_view name;   // "kZipDocument"
  std::string_view label;  // what the windows show first, "" when none shows it
  std::string_view title;  // the command's own name, "" when it has none
};

// Every command, ascending by id, each id once.
std::span<const CommandInfo> Catalogue();
// The command `id`, or null when `id` names none.
const CommandInfo* FindCommand(int id);

}  // namespace vornel::cmd
