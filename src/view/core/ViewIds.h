#pragma once
// What the score view answers to: its commands (named in the command catalogue; menus, the
// ribbon, keys, context menus and tests send them), its window timers and its context menus.

#include <cstddef>

#include "platform/commands/CommandCatalogue.h"

namespace vornel::view {

// --- printing
using cmd::kPrintSetup;    // "P&rint Setup..."
using cmd::kPrint;         // "&Print...\tCtrl+P"
using cmd::kQuickPrint;    // "Print the active document using current options"
using cmd::kPrintPreview;  // "Print Pre&view"

// --- pages, systems and sections
using cmd::kPageUp;
using cmd::kPageDown;
using cmd::kLinearMode;
using cmd::kAddNewPage;
using cmd::kViewSectionsTree;
using cmd::kInsertSystemAfter;
using cmd::kDeleteSystem;
using cmd::kInsertSystemBefore;
using cmd::kResetBarsPerStave;
using cmd::kAutoAdvanceToNextSystem;
using cmd::kDeleteSection;
using cmd::kAddSection;
// The navigation ids the keyboard console and the key handler send.
using cmd::kNavigatePageUp;
using cmd::kNavigatePageDown;
using cmd::kBeginningOfPiece;
using cmd::kPreviousSection;  // "Previous section (Alt+<-)"
using cmd::kNextSection;      // "Next section (Alt+->)"
using cmd::kFindBar;          // "Find bar number..."
using cmd::kPreviousSystem;   // "Previous system (SHIFT+Enter)"
using cmd::kNextSystem;       // "Next system (Enter)"
using cmd::kEndOfPiece;
// The active line's last bar goes to the next system (also when typing runs past a system's end
// just after a special event).
inline constexpr int kMoveLastBarDown = cmd::kShiftLastVoiceBarToNextSystem;  // "Move last bar down"
// A legato over the band the user draws from the caret (the band may come with the command).
using cmd::kDynamicLegato;  // "Dynamic legato"
// The editing ids the keyboard console and the ribbon send.
using cmd::kFormatSystem;         // "Format system" (F12)
using cmd::kDeleteChord;
using cmd::kInsertDynamicSpace;
using cmd::kCursorStepRight;
using cmd::kCursorStepBack;
using cmd::kIncreaseFlagValue;  // a longer note value
using cmd::kDecreaseFlagValue;  // a shorter note value
inline constexpr int kFirstNoteValue = cmd::kBreve;     // "Breve" ... the eight note values
// A double click in the sections list; the event's value is the chosen line (-1: none).
using cmd::kSectionsListDoubleClick;

// --- entry modes and display toggles
using cmd::kOverwriteMode;
using cmd::kCursorAutoAdvance;
using cmd::kEchoOnUpdate;
using cmd::kColorSyntax;
using cmd::kColoredVoices;
using cmd::kSystemTrackers;
using cmd::kMetaEventsTracing;  // shows the system trackers' flag

// --- playback
using cmd::kPlayMidiFile;
using cmd::kPause;
using cmd::kTempo;
using cmd::kMidiPatch;

// --- layout
using cmd::kPositionTitles;

// --- window timers
inline constexpr int kPanTimer = 999;          // 10 ms while the middle button pans
inline constexpr int kEchoTimer = 33162;       // 1000 ms: the echo of a typed chord ends
inline constexpr int kTipTimer = 33163;        // 500 or 800 ms: the tip goes
inline constexpr int kLayoutTimer = 998;       // 1 ms while pages of the section are left to measure
inline constexpr int kPanPeriodMs = 10;
inline constexpr int kEchoMs = 1000;
inline constexpr int kLayoutPeriodMs = 1;
// Systems measured at each tick of the layout timer (a few milliseconds' work).
inline constexpr size_t kLayoutSystemsPerTick = 64;

// --- context menus
inline constexpr int kScoreMenu = 695;      // "Properties", "Insert event", "Add ", "Delete", "Clear"
inline constexpr int kSelectionMenu = 702;  // what the selection commands do with the selection

}  // namespace vornel::view
