/*
 * Holds the fixed tables of the keyboard console and the output pane, and forwards console buttons
 * to the active score view's command table. kLabels names each console command for lookup, while
 * kButtons lists the bar's buttons in display order. Running a button and reading its check mark
 * both go to the view table passed in, which is null when no view is active.
 */
#include "shell/console/ConsoleTable.h"

#include <array>

#include "platform/commands/CommandCatalogue.h"
#include "view/commands/CommandTable.h"

namespace vornel::console {

namespace {

// Lookup table for ConsoleCommandLabel. kInsertRightSpaceAcrossSystem has an empty label here and
// no entry in kButtons.
constexpr std::array<ConsoleCommand, 15> kLabels = {{
    {cmd::kFormatSystem, "Format staff"},
    {cmd::kDeleteChord, "Delete chord"},
    {cmd::kInsertDynamicSpace, "Insert dynamic space"},
    {cmd::kInsertSpaceAcrossSystem, "Insert static space across the system"},
    {cmd::kInsertRightSpaceAcrossSystem, ""},
    {cmd::kOverwriteMode, "Overwrite mode"},
    {cmd::kPreviousSystem, "Go to previous system"},
    {cmd::kNextSystem, "Go to next system"},
    {cmd::kCursorAutoAdvance, "Cursor auto-advance"},
    {cmd::kChordChart, "Chord chart"},
    {cmd::kCursorStepRight, "Cursor step right"},
    {cmd::kCursorStepBack, "Cursor step back"},
    {cmd::kIncreaseFlagValue, "Increase flag value"},
    {cmd::kDecreaseFlagValue, "Decrease flag value"},
    {cmd::kDot, "Dotted note or group of notes"},
}};

// The bar's buttons from left to right, in an order different from kLabels.
constexpr std::array<ConsoleCommand, 14> kButtons = {{
    {cmd::kCursorAutoAdvance, "Cursor auto-advance"},
    {cmd::kOverwriteMode, "Overwrite mode"},
    {cmd::kPreviousSystem, "Go to previous system"},
    {cmd::kNextSystem, "Go to next system"},
    {cmd::kCursorStepBack, "Cursor step back"},
    {cmd::kCursorStepRight, "Cursor step right"},
    {cmd::kInsertDynamicSpace, "Insert dynamic space"},
    {cmd::kInsertSpaceAcrossSystem, "Insert static space across the system"},
    {cmd::kDeleteChord, "Delete chord"},
    {cmd::kIncreaseFlagValue, "Increase flag value"},
    {cmd::kDecreaseFlagValue, "Decrease flag value"},
    {cmd::kDot, "Dotted note or group of notes"},
    {cmd::kChordChart, "Chord chart"},
    {cmd::kFormatSystem, "Format staff"},
}};

// The two closing lines that every output list shares.
constexpr std::string_view kMoreLines[] = {"The output is being displayed in rows of a list view",
                                          "but you can change the way it is displayed as you wish..."};
constexpr std::array<std::string_view, 3> kBuildLines = {"Build output is being displayed here.", kMoreLines[0],
                                                         kMoreLines[1]};
constexpr std::array<std::string_view, 3> kDebugLines = {"Debug output is being displayed here.", kMoreLines[0],
                                                         kMoreLines[1]};
constexpr std::array<std::string_view, 3> kFindLines = {"Find output is being displayed here.", kMoreLines[0],
                                                        kMoreLines[1]};
// Each list's id is its window id and its name is the tab text; its lines are shown as fixed rows.
constexpr std::array<OutputList, 3> kOutputLists = {{
    {2, "Build", kBuildLines},
    {3, "Debug", kDebugLines},
    {4, "Find", kFindLines},
}};

// A range test on the two bounds: any id numerically between them counts, whether or not it is
// listed in kLabels.
bool IsConsoleCommand(int id) { return id >= kFirstConsoleCommand && id <= kLastConsoleCommand; }

}  // namespace

std::span<const ConsoleCommand> ConsoleButtons() { return kButtons; }

std::string_view ConsoleCommandLabel(int id) {
  // Linear search. An unknown id gives an empty view, the same result as a command whose label is
  // empty.
  for (const ConsoleCommand& command : kLabels) {
    if (command.id == id) return command.label;
  }
  return {};
}

bool RunConsoleCommand(const view::CommandTable* viewCommands, int id) {
  if (viewCommands == nullptr || !IsConsoleCommand(id)) return false;
  // The event carries only the id; the view's table decides whether the command runs and reports
  // that.
  return viewCommands->Execute(view::CommandEvent{id, std::nullopt, {}});
}

std::optional<bool> ConsoleCheckState(const view::CommandTable* viewCommands, int id) {
  // Only the two toggle commands have check marks. Any other id gives nothing, and the button
  // keeps its look.
  if (viewCommands == nullptr || (id != cmd::kOverwriteMode && id != cmd::kCursorAutoAdvance)) return std::nullopt;
  return viewCommands->State(id).checked;
}

std::span<const OutputList> OutputLists() { return kOutputLists; }

}  // namespace vornel::console
