/*
 * Puts the main frame's commands on its table: the windows dialog, looks, on/off switches, panes,
 * toolbars, the metronome and help pages. Each handler forwards to the FrameControls, the app or
 * the Metronome, all held by reference. Where there is a check test, it reads the same state the
 * handler changes.
 */
#include "shell/commands/FrameCommands.h"

#include "platform/commands/CommandCatalogue.h"
#include "shell/app/ApplicationLooks.h"
#include "shell/app/CVornelTabApp.h"
#include "shell/bars/ToolbarTable.h"
#include "shell/commands/ExternalPrograms.h"
#include "shell/commands/HelpPages.h"
#include "shell/commands/Metronome.h"

namespace vornel {

namespace {

// The handler flips the switch, and the check test reads the same switch; no enable test is given.
void AddSwitch(view::CommandTable& table, int id, FrameControls& frame, FrameSwitch which) {
  table.Add(
      id, [&frame, which](const view::CommandEvent&) { frame.Switch(which, !frame.IsOn(which)); }, {},
      [&frame, which] { return frame.IsOn(which); });
}

}  // namespace

void AddFrameCommands(view::CommandTable& t, FrameControls& frame, CVornelTabApp& app, Metronome& metronome) {
  using view::CommandEvent;
  // Enabled only while at least one document is open.
  t.Add(cmd::kWindowsDialog, [&frame](const CommandEvent&) { frame.ShowWindowsDialog(); },
        [&frame] { return frame.DocumentCount() > 0; });
  // A look is checked when its id equals the application's current look.
  t.AddRange(
      cmd::kFirstLook, kLastLook, [&frame](const CommandEvent& e) { frame.ApplyLook(e.id); },
      {}, [&app](int id) { return app.look == id; });
  AddSwitch(t, cmd::kStatusBar, frame, FrameSwitch::kStatusBar);
  AddSwitch(t, cmd::kEditMode, frame, FrameSwitch::kEditMode);
  AddSwitch(t, cmd::kPropertiesView, frame, FrameSwitch::kPropertiesPane);
  AddSwitch(t, cmd::kOutputView, frame, FrameSwitch::kOutputPane);
  AddSwitch(t, cmd::kFullScreen, frame, FrameSwitch::kFullScreen);
  AddSwitch(t, cmd::kKeyboardConsole, frame, FrameSwitch::kKeyboardConsole);
  AddSwitch(t, cmd::kToggleToolbars, frame, FrameSwitch::kToolbars);
  // The check mark shows the ribbon pinned open.
  AddSwitch(t, cmd::kToggleRibbon, frame, FrameSwitch::kRibbonPanels);
  t.Add(cmd::kPreferences, [&frame](const CommandEvent&) { frame.RunPreferences(); });
  t.Add(cmd::kToolbarColumns, [](const CommandEvent&) {});
  t.Add(cmd::kCustomize, [&frame](const CommandEvent&) { frame.CustomizeToolbars(); });
  t.Add(cmd::kFloatMidiToolbar, [&frame](const CommandEvent&) { frame.FloatMidiToolbar(); });
  t.Add(cmd::kMidiPlaylist, [&frame](const CommandEvent&) { frame.ShowMidiPlaylist(); });
  // Enabled only once the wave resources are loaded, and checked while the metronome runs.
  t.Add(
      cmd::kRunMetronome, [&metronome](const CommandEvent&) { metronome.Toggle(); },
      [&app] { return app.waveResourcesLoaded; }, [&metronome] { return metronome.Running(); });
  t.Add(cmd::kViewAllPanes, [&frame](const CommandEvent&) { frame.ShowAllPanes(); });
  t.Add(cmd::kSwitchPaletteTab, [&frame](const CommandEvent&) { frame.SwitchPaletteTab("Sections"); });
  t.Add(cmd::kPaletteMenu, [&frame](const CommandEvent&) { frame.ShowPaletteMenu(); });
  // The entries that open no page ("Imports" ▸ "MIDI" and "TAB") are shown disabled.
  t.AddRange(
      kFirstHelpCommand, kLastHelpCommand,
      [&app](const CommandEvent& e) {
        // The page is looked up under the shipped "Documentation" folder, and when none is found
        // nothing opens.
        if (const auto page = FindHelpPage(e.id, app.shippedDataFolder + "Documentation")) {
          Programs().OpenWithDefault(*page);
        }
      },
      [](int id) { return HelpPageName(id).has_value(); });
}

}  // namespace vornel
