#include "platform/commands/CommandCatalogue.h"

#include <algorithm>
#include <array>

namespace vornel::cmd {

namespace {

constexpr auto kCommands = std::to_array<CommandInfo>({
#define X(name, id, label, title) {id, #name, label, title},
#include "platform/commands/Commands.def"
#undef X
});

constexpr bool StrictlyAscending() {
  for (size_t i = 1; i < kCommands.size(); ++i) {
    if (kCommands[i - 1].id >= kCommands[i].id) return false;
  }
  return true;
}
// Lookups search by id; one id with two names would make one of them a lie.
static_assert(StrictlyAscending(), "Commands.def lists each id once, ascending");

}  // namespace

std::span<const CommandInfo> Catalogue() { return kCommands; }

const CommandInfo* FindCommand(int id) {
  const auto it = std::lower_bound(kCommands.begin(), kCommands.end(), id,
                                   [](const CommandInfo& info, int value) { return info.id < value; });
  return it != kCommands.end() && it->id == id ? &*it : nullptr;
}

}  // namespace vornel::cmd
