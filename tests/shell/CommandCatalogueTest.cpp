// The command catalogue against what the windows show: every command a window offers (the
// ribbon and its menus, the tool bars, the context menus, the palettes, the keyboard console
// and the shortcut keys) has its name in the catalogue and exactly one handler on the
// editor's route; the title page's own commands wait for their view.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "platform/commands/CommandCatalogue.h"
#include "shell/bars/PendingCommands.h"
#include "shell/commands/CommandRoute.h"
#include "shell/commands/HeadlessCommandTargets.h"
#include "shell/console/ConsoleTable.h"
#include "shell/palettes/PaletteTable.h"
#include "view/commands/Accelerators.h"
#include "view/commands/CommandTable.h"

namespace vornel {
namespace {

std::set<int> ShownCommandIds() {
  std::set<int> ids;
  for (const int id : WindowCommandIds()) ids.insert(id);
  for (const palettes::PaletteInfo& palette : palettes::AllPalettes()) {
    ids.insert(palette.command);
    for (const palettes::PaletteButton& button : palette.buttons) ids.insert(button.command);
  }
  for (const console::ConsoleCommand& button : console::ConsoleButtons()) ids.insert(button.id);
  for (const view::Accelerator& key : view::Accelerators()) ids.insert(key.command);
  ids.erase(0);
  return ids;
}

TEST(CommandCatalogue, NamesEachIdOnceAndFindsItsEntries) {
  const std::span<const cmd::CommandInfo> all = cmd::Catalogue();
  ASSERT_FALSE(all.empty());
  std::set<std::string_view> names;
  for (const cmd::CommandInfo& info : all) {
    EXPECT_TRUE(names.insert(info.name).second) << info.name;
    ASSERT_EQ(cmd::FindCommand(info.id), &info) << info.name;
  }
  // The ids are the stored ones: a name always stands for the same number.
  EXPECT_EQ(cmd::kNew, 57600);
  EXPECT_EQ(cmd::kZipDocument, 33707);
  EXPECT_EQ(cmd::kFormatSystem, 32784);
  EXPECT_EQ(cmd::kAddNewPage, 810);
  EXPECT_EQ(cmd::FindCommand(33707)->name, "kZipDocument");
  EXPECT_EQ(cmd::FindCommand(33707)->label, "ZIP document");
  EXPECT_EQ(cmd::FindCommand(33707)->title, "Zip document");
  for (const int notACommand : {0, 12345, 33162, 99999}) EXPECT_EQ(cmd::FindCommand(notACommand), nullptr);
}

TEST(CommandCatalogue, EveryCommandTheWindowsShowIsNamedAndHasOneHandler) {
  const HeadlessCommandTargets targets;
  const std::vector<const view::CommandTable*> route = targets.Route();
  std::vector<int> unnamed;
  std::vector<std::string> notOnce;
  std::vector<int> waiting;
  for (const int id : ShownCommandIds()) {
    if (cmd::FindCommand(id) == nullptr) unnamed.push_back(id);
    int handlers = 0;
    for (const view::CommandTable* table : route) {
      const view::CommandTable::Entry* entry = table->Find(id);
      if (entry != nullptr && entry->run) ++handlers;
    }
    if (handlers == 0 && bars::FindPendingCommand(id) != nullptr) {
      waiting.push_back(id);
    } else if (handlers != 1) {
      notOnce.push_back(std::to_string(id) + " has " + std::to_string(handlers) + " handlers");
    }
  }
  EXPECT_EQ(unnamed, std::vector<int>{});
  EXPECT_EQ(notOnce, std::vector<std::string>{});
  // Only the title page's own commands wait, for their view.
  EXPECT_EQ(waiting, (std::vector<int>{33178, 34076, 34078}));
}

}  // namespace
}  // namespace vornel
