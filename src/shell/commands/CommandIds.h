#pragma once
// The commands the shell carries, as menus, tool bars and the ribbon send them (their ids are
// named in the command catalogue).

#include "platform/commands/CommandCatalogue.h"

namespace vornel::commands {

// --- the application
using cmd::kNew;
using cmd::kOpen;
using cmd::kPrintSetup;
using cmd::kAbout;
using cmd::kExit;
using cmd::kHelp;
using cmd::kRunAbcSoftware;
using cmd::kRunTabProgram;
using cmd::kViewXmlIndex;
using cmd::kWebSite;
using cmd::kSaveAll;
using cmd::kImportVornelXml;
using cmd::kMetronomeOn;
using cmd::kMetronomePatch;
// The recent files of the "File" menu: one id per entry.
inline constexpr int kFirstRecentFile = cmd::kRecentFile1;
inline constexpr int kLastRecentFile = kFirstRecentFile + 11;

// --- the document (the framework's)
using cmd::kClose;
using cmd::kSave;
using cmd::kSaveAs;
using cmd::kUndo;
using cmd::kRedo;

// --- the main frame
using cmd::kWindowsDialog;
using cmd::kCustomize;
inline constexpr int kFirstLookCommand = cmd::kFirstLook;
inline constexpr int kLastLookCommand = cmd::kLookPaleBlue;
using cmd::kStatusBar;
using cmd::kEditMode;
using cmd::kPropertiesView;
using cmd::kOutputView;
using cmd::kFullScreen;
using cmd::kKeyboardConsole;
using cmd::kSearchFiles;
using cmd::kResetGroupTitle;
using cmd::kRemoveFromGroup;
using cmd::kAddToGroup;
using cmd::kExportGroupHtml;
using cmd::kDeleteGroup;
using cmd::kReindexGroup;
using cmd::kExportHtmlPage;
using cmd::kPreferences;
using cmd::kToggleRibbon;
using cmd::kToggleToolbars;
using cmd::kToolbarColumns;
using cmd::kFloatMidiToolbar;
using cmd::kMidiPlaylist;  // "Play list": the MIDI play list window
using cmd::kRunMetronome;
using cmd::kViewAllPanes;
using cmd::kSwitchPaletteTab;
using cmd::kPaletteMenu;
inline constexpr int kFirstHelpPage = cmd::kHelpAccelerators;
inline constexpr int kLastHelpPage = cmd::kHelpTabImport;
// Sent to the view after the panes were laid out again.
using cmd::kFormatSystem;

}  // namespace vornel::commands
