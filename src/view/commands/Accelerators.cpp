/*
 * Holds the keyboard shortcut table, each entry being a command id, its keys, a description and a
 * group name, and answers lookups on it by linear scan. The first matching entry wins, so kRedo,
 * listed twice, reports Ctrl+Y. WithAcceleratorKeys puts a command's keys after a tab in its menu
 * text.
 */
#include "view/commands/Accelerators.h"

#include "platform/commands/CommandCatalogue.h"

namespace vornel::view {

namespace {

constexpr std::string_view kFiles = "Files and the program";
constexpr std::string_view kEditing = "Editing";
constexpr std::string_view kLayout = "Layout";
constexpr std::string_view kMoving = "Moving about";
constexpr std::string_view kPlaying = "Playing";

// Row order decides lookups: an earlier row for the same command or character shadows later ones,
// and the lookups here ignore the group.
constexpr Accelerator kAccelerators[] = {
    {cmd::kNew, "Ctrl+N", "New document", kFiles},
    {cmd::kOpen, "Ctrl+O", "Open a document", kFiles},
    {cmd::kSave, "Ctrl+S", "Save the document", kFiles},
    {cmd::kSaveAs, "Ctrl+Shift+S", "Save the document under another name", kFiles},
    {cmd::kClose, "Ctrl+W", "Close the document", kFiles},
    {cmd::kPrint, "Ctrl+P", "Print", kFiles},
    {cmd::kExit, "Ctrl+Q", "Exit", kFiles},
    {cmd::kHelp, "F1", "Help", kFiles},
    {cmd::kUndo, "Ctrl+Z", "Undo", kEditing},
    {cmd::kRedo, "Ctrl+Y", "Redo", kEditing},
    {cmd::kRedo, "Ctrl+Shift+Z", "Redo", kEditing},
    {cmd::kCut, "Ctrl+X", "Cut", kEditing},
    {cmd::kCopy, "Ctrl+C", "Copy", kEditing},
    {cmd::kPaste, "Ctrl+V", "Paste", kEditing},
    {cmd::kInsertStaticSpace, "Ctrl+K", "Insert static space", kEditing},
    {cmd::kLyric, "Ctrl+L", "Lyric", kEditing},
    {cmd::kFlagKinds, "Ctrl+B", "Set binary flag", kEditing},
    {cmd::kSetTripletFlags, "Ctrl+T", "Set triplet flags", kEditing},
    {cmd::kToggleFlagBeamDirection, "Ctrl+F", "Toggle flag beam direction", kEditing},
    {cmd::kSplitChordAndTieNotes, "Ctrl+\\", "Split chord into even tied notes", kEditing},
    {cmd::kChangeActiveVoice, "{", "Change Active voice", kEditing},
    {cmd::kSwitchNoteToOtherVoice, "}", "Switch note to other voice", kEditing},
    {cmd::kFormatSystem, "F12", "Format system", kLayout},
    {cmd::kReformatAllStaves, "Ctrl+F12", "Reformat all section staves", kLayout},
    {cmd::kProportionalSpacing, "F8", "Use proportional spacing", kLayout},
    {cmd::kShiftFirstVoiceBarToPreviousSystem, "Alt+Ctrl+Left", "Move first bar up", kLayout},
    {cmd::kShiftLastVoiceBarToNextSystem, "Alt+Ctrl+Right", "Move last bar down", kLayout},
    {cmd::kViewSlurBar, "F9", "View slur bar", kLayout},
    {cmd::kPreviousSection, "Alt+Left", "Previous section", kMoving},
    {cmd::kNextSection, "Alt+Right", "Next section", kMoving},
    {cmd::kPlaySingleVoice, "F11", "Play single voice", kPlaying},
    {cmd::kPlaySingleInstrument, "F10", "Play single instrument", kPlaying},
    {cmd::kPlayAllInstruments, "Ctrl+F10", "Play all instruments", kPlaying},
};

}  // namespace

std::span<const Accelerator> Accelerators() { return kAccelerators; }

std::string_view AcceleratorKeys(int command) {
  for (const Accelerator& entry : Accelerators()) {
    if (entry.command == command) return entry.keys;
  }
  // An empty view means the command has no shortcut, which WithAcceleratorKeys takes as leaving
  // the text unchanged.
  return {};
}

int CharacterCommand(char32_t character) {
  for (const Accelerator& entry : Accelerators()) {
    // Compares only the first byte of the keys with the character. If the "{" row passes
    // IsCharacter, "{" yields kChangeActiveVoice; 0 means no row matched.
    if (entry.IsCharacter() && static_cast<unsigned char>(entry.keys.front()) == character) return entry.command;
  }
  return 0;
}

std::string WithAcceleratorKeys(int command, std::string_view text) {
  const std::string_view keys = AcceleratorKeys(command);
  if (keys.empty()) return std::string(text);
  // Drops whatever follows the first tab and appends the keys: "Undo\tOld" for kUndo becomes
  // "Undo\tCtrl+Z". Text with no tab is kept whole before the new tab.
  return std::string(text.substr(0, text.find('\t'))) + '\t' + std::string(keys);
}

}  // namespace vornel::view
