// The command catalogue against what the windows show: every command a window offers (the
// ribbon and its menus, the tool bars, the context menus, the palettes, the keyboard console
// and the shortcut keys) has its name in the catalogue and exactly one handler on the
// editor's route; the title page's own commands wait for their view.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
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

// Each command a window shows is named and run by one handler: the first target of the route
// that carries it runs it (the title page's own commands wait for their view). A few are carried
// by two targets on purpose, the nearer taking them while it is on the route: the imports by the
// document and, with no document open, by the application; the tuning, font and MIDI slider
// commands by the score view and, with the title page active, by the document. Any other id
// carried twice would leave one of its handlers unreachable.
TEST(CommandCatalogue, EveryCommandTheWindowsShowIsNamedAndHasOneHandler) {
  const HeadlessCommandTargets targets;
  const std::vector<const view::CommandTable*> route = targets.Route();
  std::vector<int> unnamed;
  std::vector<int> notRun;
  std::vector<int> waiting;
  std::map<std::string, std::vector<int>> carriedTwice;  // "targets" -> ids
  for (const int id : ShownCommandIds()) {
    if (cmd::FindCommand(id) == nullptr) unnamed.push_back(id);
    std::string carriers;
    const view::CommandTable::Entry* first = nullptr;
    for (size_t t = 0; t < route.size(); ++t) {
      const view::CommandTable::Entry* entry = route[t]->Find(id);
      if (entry == nullptr) continue;
      if (first == nullptr) first = entry;
      if (entry->run) carriers += std::to_string(t);
    }
    if (first == nullptr || !first->run) {
      (bars::FindPendingCommand(id) != nullptr ? waiting : notRun).push_back(id);
    } else if (carriers.size() > 1) {
      carriedTwice[carriers].push_back(id);
    }
  }
  EXPECT_EQ(unnamed, std::vector<int>{});
  EXPECT_EQ(notRun, std::vector<int>{});
  EXPECT_EQ(waiting, (std::vector<int>{cmd::kCenterTitleElements, cmd::kAddTitlePageImage, cmd::kTitlePageFrame}));
  // Route positions: 0 the score view, 1 the document, 2 the main frame, 3 the application.
  const std::map<std::string, std::vector<int>> expected = {
      {"01", {cmd::kChangeCourseTuning, cmd::kInstrumentTuning, cmd::kDocumentFonts, cmd::kVolume, cmd::kExpression,
              cmd::kVelocity, cmd::kSustain, cmd::kPan, cmd::kAmplitude, cmd::kPortamento, cmd::kReverb, cmd::kChorus,
              cmd::kCeleste, cmd::kBalanceSlider, cmd::kVibratoController}},
      {"13", {cmd::kImportMidiFile, cmd::kImportAbcFile, cmd::kImportTabFile, cmd::kImportTabFolder,
              cmd::kImportMusicXml, cmd::kImportGuitarPro, cmd::kImportMidiFolder}},
  };
  EXPECT_EQ(carriedTwice, expected);
}

}  // namespace
}  // namespace vornel
