// The score view's key map and the path of a typed note.

#include "view/entry/NoteEntry.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <memory>
#include <string>
#include <utility>

#include "document/CBriotabDoc.h"
#include "model/instrument/CClef.h"
#include "model/instrument/CInstrument.h"
#include "model/instrument/CInstrumentDlg.h"
#include "model/score/CStaveArray.h"
#include "model/score/CSystemArray.h"
#include "model/score/StaveBreakPlaces.h"
#include "model/voice/RhythmValues.h"
#include "model/voice/nChord.h"
#include "platform/UserPrompts.h"
#include "platform/commands/CommandCatalogue.h"
#include "view/FramePanes.h"
#include "view/commands/ScoreCommandSupport.h"
#include "view/core/CBriotabView.h"
#include "view/commands/Accelerators.h"
#include "view/core/ViewIds.h"

namespace vornel::view {

namespace {

constexpr int kZoomStep = 10;
constexpr int kZoomMost = 500;
constexpr int kZoomLeast = 40;
constexpr int kAutoAdvancePane = 14;
constexpr const char* kNoAlfabetoChord = "The alfabeto chart has no chord for the letter ";
// The chart's letter of the cross, typed as "+".
constexpr char kAlfabetoCross = '[';
constexpr uint16_t kGhostMark = 13;
constexpr const char* kVoiceOnTablature =
    "On a tablature, Editing > View mode > Top voice or Lower voice chooses the voice typed into";

bool IsSpecialBarPause(const nChord& c) {
  return (c.status & 3) == 1 && (c.status & 12) == 12 && (c.status & 0xFF0) == 0x240;
}

}  // namespace

NoteEntry::NoteEntry(CBriotabView& view) : view_(view) {}

CBriotabDoc& NoteEntry::Doc() const { return view_.Document(); }
ScoreViewState& NoteEntry::State() const { return view_.State(); }
CInstrument* NoteEntry::Line() const { return view_.ActiveLine(); }
CClef* NoteEntry::Stave() const { return view_.ActiveStave(); }

nChord* NoteEntry::CursorChord() const {
  return Stave() != nullptr ? Doc().GetActiveChord() : nullptr;
}

nNotes* NoteEntry::GetCursorNote() const {
  CInstrument* line = Line();
  if (line == nullptr || Stave() == nullptr) return nullptr;
  return line->GetCursorNote();
}

void NoteEntry::AfterCursorMove() {
  view_.UpdateCaret();
  view_.ScrollCursorIntoView();
}

void NoteEntry::StepCursorOn() {
  CClef* stave = Stave();
  if (stave == nullptr) {
    Prompts().Beep(BeepKind::kExclamation);
    return;
  }
  if (stave->MoveCursor(7, 0, stave->CursorColumns(view_.Layout().FrameOf(*stave))) != 0) AfterCursorMove();
}

void NoteEntry::ContinueWideBar() {
  CInstrument* line = Line();
  CClef* stave = Stave();
  CSystemArray* section = view_.ActiveSection();
  if (line == nullptr || stave == nullptr || section == nullptr) return;
  const nChordArray& voice = line->GetSelectedVoice();
  if (stave->cursorColumn < 0 || static_cast<size_t>(stave->cursorColumn) < voice.size()) return;
  // The chords after the system's last bar line (its whole music when it has none).
  size_t chords = 0;
  for (size_t i = voice.size(); i-- > 0;) {
    const nChord* e = voice.at(i);
    if (e != nullptr && e->IsBarLine()) break;
    if (e != nullptr && e->IsChord()) ++chords;
  }
  const size_t holds = std::max(static_cast<size_t>(std::max(Doc().settings.GetCursorStepsPerPage(), 1)),
                                kLeastSystemRun);
  if (chords < holds) return;
  const int32_t active = section->activeSystem;
  const int32_t row = stave->cursorRow;
  Doc().SaveSnapshot();
  section->NewSystem(CSystemArray::kInsertAfterActive);
  Doc().SetModifiedFlag(true);
  Doc().UpdateAllViews(kHintRepaintAll);
  view_.GoToSystem(active + 1);
  // The typing goes on on the course it was on.
  if (CClef* next = Stave()) {
    next->cursorRow = row;
    view_.UpdateCaret();
  }
}

void NoteEntry::Edit(int hint, const std::function<bool()>& change) {
  Doc().SaveSnapshot();
  if (change()) Doc().NotifyChanged(hint);
}

void NoteEntry::EditActiveSystem(int hint, const std::function<bool()>& change) {
  Doc().SaveActivePageSnapshot();
  if (change()) Doc().NotifyChanged(hint);
}

// ---------------------------------------------------------------------------------------------
// A typed note

void NoteEntry::InputKeyCode(char code) {
  const ScoreViewState& state = State();
  const uint16_t value = state.RhythmByte();
  const bool clear = state.overwriteMode;
  TypeAtCursor([&](CInstrument& line) { return line.InputKeyAtCursor(code, value, clear, view_.Layout()); });
}

void NoteEntry::TypeAtCursor(const std::function<nChord*(CInstrument&)>& write) {
  ScoreViewState& state = State();
  if (Stave() == nullptr) {
    Prompts().Beep(BeepKind::kExclamation);
    return;
  }
  // A letter past the last chord makes a new chord, in a new bar once the bar before is full.
  const bool pastEnd = PastLastChord();
  const uint8_t typedValue = state.noteValue;
  const uint8_t typedKind = state.flagKind;
  nChord* chord = pastEnd ? Doc().WriteAtEnd(write, view_.Layout(), &view_.Layout()) : Doc().WriteAtCursor(write);
  if (chord == nullptr) return;
  // The chord the caret goes on from: the one typed, or the last that holds it on.
  nChord* last = chord;
  nChord* atCursor = CursorChord();
  if (atCursor != nullptr) view_.EchoChord(*atCursor);
  if (atCursor == nullptr || atCursor->IsChord()) {
    if (state.autoAdvance) {
      HandleEditKey(KeyEvent{keys::kSpace});
      // Past a value held on over a bar line: the next letter makes the next chord, of the value
      // typed, not of the part held on.
      bool skipped = false;
      for (nChord* held = CursorChord(); pastEnd && held != nullptr && held != chord && HoldsNotesOn(*held); held = CursorChord()) {
        const int32_t column = Stave()->cursorColumn;
        last = held;
        HandleEditKey(KeyEvent{keys::kSpace});
        skipped = true;
        if (Stave()->cursorColumn == column) break;
      }
      if (skipped) {
        state.noteValue = typedValue;
        state.flagKind = typedKind;
        view_.ShowNoteValue();
      }
    }
  } else {
    StepCursorOn();
  }
  if (chord->ChordMark() == kGhostMark) chord->ToggleGhost();
  if (pastEnd && state.autoAdvanceToNextSystem) CarryTypedBarDown(*last);
  ContinueWideBar();
}

bool NoteEntry::PastLastChord() const {
  CInstrument* line = Line();
  const CClef* stave = Stave();
  if (line == nullptr || stave == nullptr) return false;
  const nChordArray& voice = line->GetSelectedVoice();
  for (size_t i = static_cast<size_t>(std::max(stave->cursorColumn, 0)); i < voice.size(); ++i) {
    if (voice.at(i) != nullptr && voice.at(i)->IsChord()) return false;
  }
  return true;
}

void NoteEntry::CarryTypedBarDown(const nChord& chord) {
  CSystemArray* section = view_.ActiveSection();
  CInstrument* line = Line();
  CClef* stave = Stave();
  if (section == nullptr || line == nullptr || stave == nullptr || section->activeSystem < 0) return;
  const size_t active = static_cast<size_t>(section->activeSystem);
  if (!view_.SystemOverflows(active, false)) return;
  // A system of one bar keeps it.
  const nChordArray& voice = line->GetSelectedVoice();
  const size_t bars = CSystemArray::CountBars(voice);
  if (bars < 2) return;
  const auto indexOf = [](const nChordArray& v, const nChord& c) {
    for (size_t i = 0; i < v.size(); ++i) {
      if (v.at(i) == &c) return static_cast<int64_t>(i);
    }
    return int64_t{-1};
  };
  // Where the cursor stands from the chord typed (on it, or after it with auto-advance).
  const int64_t offset = int64_t{stave->cursorColumn} - indexOf(voice, chord);
  const int32_t row = stave->cursorRow;
  // Bars put in front of the music the next system holds would leave the caret among it, and
  // the letters typed next would go into it: they go into a system of their own instead. The
  // letter's undo entry of the page's systems holds it too.
  if (active + 1 >= section->systems.size() || !section->systems.at(active + 1)->HasNoMusic()) {
    Doc().HoldSystemAddedInUndo(active + 1);
    section->NewSystem(CSystemArray::kInsertAfterActive);
  } else {
    Doc().HoldSystemInUndo(active + 1);
  }
  section->MoveBarsDown(active, bars - 1);
  // Each system starts where the one before it ends: the bar it ends in now.
  section->RebarSystem(active, CSystemArray::VoiceAlignment::kAsTheyStand);
  section->RebarSystem(active + 1, CSystemArray::VoiceAlignment::kAsTheyStand);
  section->NumberBarsAfterEdit(active, Doc().KeepBarsAfter(active + 1), static_cast<int>(section->ActiveInstrumentIndex()));
  Doc().NotifyChanged(kHintRepaintFromSystem);
  view_.GoToSystem(static_cast<int>(active) + 1);
  CClef* next = Stave();
  if (next == nullptr) return;
  next->cursorRow = row;
  const nChordArray& moved = Line()->GetSelectedVoice();
  const StaveFrame& frame = view_.Layout().FrameOf(*next);
  next->RaiseCursorColumns(frame, static_cast<int32_t>(std::min<size_t>(moved.size(), INT32_MAX)));
  const int64_t at = indexOf(moved, chord);
  if (at >= 0) next->cursorColumn = static_cast<int32_t>(std::clamp<int64_t>(at + offset, 0, next->CursorColumns(frame)));
  view_.UpdateCaret();
  view_.ScrollCursorIntoView();
  view_.Window().Invalidate();
}

void NoteEntry::InputPianoKey(int pitch) {
  const CBriotabDoc::UnchangedStepCheck check(Doc());
  if (Stave() == nullptr) {
    Prompts().Beep(BeepKind::kExclamation);
    return;
  }
  nChord* chord = Doc().InputPianoNote(pitch, State().RhythmByte());
  if (chord == nullptr) {
    Prompts().Beep(BeepKind::kExclamation);
    return;
  }
  view_.EchoChord(*chord);
  if (CursorChord() != chord) {
    StepCursorOn();
    if (CClef* stave = Stave()) {
      const StaveFrame& frame = view_.Layout().FrameOf(*stave);
      stave->RaiseCursorColumns(frame, stave->CursorColumns(frame) + 1);
    }
  }
  if (State().autoAdvance) HandleEditKey(KeyEvent{keys::kSpace});
}

bool NoteEntry::AlfabetoInput(int mode, char letter, bool typed) {
  CInstrument* line = Line();
  if (line == nullptr) return false;
  // A letter the chart lacks is said, never typed as something else.
  if (line->definition == nullptr ||
      line->definition->tabInstrument.alfabeto.FindChordByLetter(static_cast<char16_t>(letter)) == nullptr) {
    Prompts().Beep(BeepKind::kExclamation);
    Prompts().ShowStatusText(std::string(kNoAlfabetoChord) + (letter == kAlfabetoCross ? '+' : letter));
    return true;
  }
  if (mode == kAlfabetoInputChart) {
    bool done = false;
    EditActiveSystem(kHintRepaintSystem, [&] { return done = line->SetCursorChordAlfabetoEvent(letter - 'A') != 0; });
    if (done) view_.Window().Invalidate();
    return done;
  }
  const bool keepLetter = mode == kAlfabetoInputSymbol;
  if (typed) {
    const uint16_t value = State().RhythmByte();
    TypeAtCursor([&](CInstrument& typedInto) {
      return typedInto.InputAlfabetoAtCursor(static_cast<char16_t>(letter), value, keepLetter, view_.Layout());
    });
    return true;
  }
  if (Doc().InsertAlfabetoChord(letter, State().noteValue, keepLetter) == 0) return false;
  if (nChord* chord = CursorChord()) view_.EchoChord(*chord);
  if (State().autoAdvance) {
    // The chord inserted is a column the last drawing did not count: the caret steps past it,
    // so that the next letter's chord follows it.
    if (CClef* stave = Stave()) {
      const StaveFrame& frame = view_.Layout().FrameOf(*stave);
      stave->RaiseCursorColumns(frame, stave->CursorColumns(frame) + 1);
    }
    StepCursorOn();
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Keys

bool NoteEntry::PressKey(const KeyEvent& key, char32_t typed) {
  view_.LayOutBeforeInput();
  // The undo step the key takes is named after it.
  const CBriotabDoc::ActionName name(Doc(), KeyActionName(key, typed));
  if (key.key != 0 && OnKeyDown(key)) return true;
  if (typed < 32 || key.ctrl || key.alt) return false;
  OnChar(typed);
  return true;
}

bool NoteEntry::OnKeyDown(const KeyEvent& key) {
  // Shift is used alone only if nothing else goes down before it comes up.
  shiftAlone_ = key.key == keys::kShift;
  const CBriotabDoc::UnchangedStepCheck check(Doc());
  return OnKeyDownChecked(key);
}

bool NoteEntry::OnKeyDownChecked(const KeyEvent& key) {
  ScoreViewState& state = State();
  keypad_ = false;
  if (state.playing) {
    view_.StopPlaying();
    return true;
  }
  if (key.key == keys::kAdd || key.key == keys::kSubtract) {
    const int32_t zoom = Doc().settings.pageSettings.zoom;
    if (key.key == keys::kAdd && zoom < kZoomMost) view_.SetZoomKeepingPosition(zoom + kZoomStep);
    if (key.key == keys::kSubtract && zoom > kZoomLeast) view_.SetZoomKeepingPosition(zoom - kZoomStep);
    return true;
  }
  const bool digit = key.key >= keys::kDigit0 && key.key <= keys::kDigit0 + 9;
  if (digit && key.ctrl) {
    // Ctrl + digit: frets 10-19 ('l'..'u') on letter tablatures; the digit styles count them
    // in digits.
    InputKeyCode(static_cast<char>(key.key + 60));
    return true;
  }
  CClef* stave = Stave();
  if (key.key == keys::kDigit0 && key.shift && stave != nullptr && !stave->IsTablature()) {
    CInstrument* line = Line();
    nChord* chord = line->GetCursorChord(true);
    if (line->GetCursorNote() != nullptr) return true;
    const uint16_t firstRhythm = chord->rhythm;
    if (chord->IsBarLine()) {
      stave->MoveCursor(7, 0, stave->CursorColumns(view_.Layout().FrameOf(*stave)));
      chord = line->GetCursorChord(true);
    }
    Doc().SaveSnapshot();
    nChord* entered = line->InputKeyAtCursor('a', firstRhythm & ~0x08, false, view_.Layout());
    if (entered != nullptr) Doc().NotifyChanged(kHintRepaintLine);
    (void)chord;
    return true;
  }
  if (key.key >= keys::kNumpad0 && key.key <= keys::kNumpad0 + 9) {
    keypad_ = true;
    const int digitValue = key.key - keys::kNumpad0;
    if (stave != nullptr && !stave->IsTablature()) {
      stave->cursorRow += key.ctrl ? digitValue : -digitValue;
      if (key.ctrl) InputKeyCode('a');
      AfterCursorMove();
      return true;
    }
    if (stave != nullptr && key.ctrl) {
      InputKeyCode(static_cast<char>('l' + digitValue));
      return true;
    }
    // The keypad's digit is no character to type: it only marks the key.
    return true;
  }
  if (HandleEditKey(key)) return true;
  if (key.key == keys::kBackslash) {
    if (nChord* chord = CursorChord(); chord != nullptr && IsSpecialBarPause(*chord)) {
      Doc().SplitChordAtCursor();
      return true;
    }
  }
  return false;
}

bool NoteEntry::HandleEditKey(const KeyEvent& key) {
  static constexpr int kEditKeys[] = {keys::kTab,   keys::kEnter, keys::kBackspace, keys::kDelete,
                                      keys::kUp,    keys::kDown,  keys::kSpace,     keys::kEnd,
                                      keys::kHome,  keys::kLeft,  keys::kRight,     keys::kInsert};
  const bool editKey = std::find(std::begin(kEditKeys), std::end(kEditKeys), key.key) != std::end(kEditKeys);
  CClef* stave = Stave();
  CInstrument* line = Line();
  if (stave == nullptr || line == nullptr) {
    // Another key goes on to type its character, which beeps once for itself.
    if (editKey) Prompts().Beep(BeepKind::kExclamation);
    return editKey;
  }
  const int mask = key.Mask();
  int code = key.key;
  if (code == keys::kTab) {
    if (!line->MoveCursorToAdjacentBar(mask != 0)) {
      code = keys::kEnter;
    } else {
      code = keys::kRight;
      // The bar walk placed the cursor; Right only refreshes the caret.
      AfterCursorMove();
      return true;
    }
  }
  bool moved = false;
  switch (code) {
    case keys::kEnter:
      view_.GoToSystem(view_.ActiveSection()->activeSystem + (mask == 1 ? -1 : 1));
      return true;
    case keys::kBackspace:
    case keys::kDelete:
      if (key.ctrl) {
        Doc().DeleteChordAtCursor();
      } else {
        EditActiveSystem(kHintRepaintLine, [line] { return line->DeleteNoteAtCursor() != 0; });
      }
      if (nChord* chord = CursorChord()) view_.EchoChord(*chord);
      return true;
    case keys::kUp:
    case keys::kDown:
      if (key.ctrl) {
        view_.Commands().Execute(
            CommandEvent{code == keys::kUp ? cmd::kMoveNotesUp : cmd::kMoveNotesDown, std::nullopt, {}});
      }
      moved = stave->MoveCursor(code - 32, stave->IsTablature() ? 0 : -12,
                                 stave->CursorColumns(view_.Layout().FrameOf(*stave))) != 0;
      break;
    case keys::kSpace:
    case keys::kEnd:
    case keys::kHome:
    case keys::kLeft:
    case keys::kRight:
      moved = stave->MoveCursor(code - 32, stave->IsTablature() ? 0 : -12,
                                 stave->CursorColumns(view_.Layout().FrameOf(*stave))) != 0;
      break;
    case keys::kInsert:
      // A chord (a rest until a letter goes into it) of the value VALUE shows.
      Doc().InsertChordAtCursor(std::make_unique<nChord>(nChord::kChord, State().RhythmByte()));
      return true;
    default:
      return false;
  }
  if (code == keys::kSpace) line->MoveCursorToNextChord();
  if (code == keys::kLeft) line->MoveCursorToPreviousChord();
  if (moved) AfterCursorMove();
  return true;
}

void NoteEntry::OnChar(char32_t character) {
  shiftAlone_ = false;
  const CBriotabDoc::UnchangedStepCheck check(Doc());
  OnCharChecked(character);
}

void NoteEntry::OnCharChecked(char32_t character) {
  // The characters the table of keys names ('{', '}') run their commands.
  if (const int command = CharacterCommand(character); command != 0) {
    const bool ran = view_.Commands().Execute(CommandEvent{command, std::nullopt, {}});
    // On a tablature the voice views choose the voice typed into.
    if (!ran && command == cmd::kChangeActiveVoice) Panes().SetStatusText(kMessageSlot, kVoiceOnTablature);
    return;
  }
  if (character == U'~') {
    view_.Commands().Execute(CommandEvent{cmd::kOneStepSlur, std::nullopt, {}});
    return;
  }
  if (character == U'@') {
    view_.Commands().Execute(CommandEvent{cmd::kMelodyNote, std::nullopt, {}});
    return;
  }
  // With proportional spacing in force the character only takes it out of force.
  if (Doc().settings.pageSettings.proportionalSpacing != 0) {
    Doc().SwitchOffProportionalSpacing();
    return;
  }
  CClef* stave = Stave();
  if (stave == nullptr || character > 0x7F) {
    // No line to type on.
    Prompts().Beep(BeepKind::kExclamation);
    return;
  }
  ScoreViewState& state = State();
  const bool tablature = stave->IsTablature();
  const CInstrument* line = Line();
  const int style = line->definition != nullptr ? line->definition->tabInstrument.tabStyle : 0;
  char code = static_cast<char>(character);
  // Capitals, and "+" for the cross where the chart has one, are typed as alfabeto chords;
  // elsewhere "+" moves the note at the caret to the course above.
  const bool cross = code == '+' && line->definition != nullptr &&
                     line->definition->tabInstrument.alfabeto.FindChordByLetter(kAlfabetoCross) != nullptr;
  if (tablature && ((code >= 'A' && code <= 'Z') || cross) && AlfabetoInput(alfabetoMode, cross ? kAlfabetoCross : code, true)) {
    return;
  }
  const bool digit = code >= '0' && code <= '9';
  if (digit && !keypad_ && code <= '5' && (!tablature || style == 0)) {
    view_.Commands().Execute(CommandEvent{cmd::kOpenString + (code - '0'), std::nullopt, {}});
    return;
  }
  // Letter styles take a digit as the letter 'k'..'t'; the digit styles enter its own fret.
  if (digit && !keypad_ && tablature && style != 1 && style != 2) code = static_cast<char>(code + 59);
  if (!tablature) {
    static constexpr std::string_view kValueRow = "qwertyui";
    if (const size_t at = kValueRow.find(code); at != std::string_view::npos) {
      state.noteValue = static_cast<uint8_t>(at);
      code = 'a';
    } else if (code == 'p') {
      Doc().InsertRest(state.noteValue, state.flagKind);
      if (state.autoAdvance) StepCursorOn();
      return;
    }
  }
  if (code == '<' || code == '>') {
    if (code == '<' && state.noteValue > 0) {
      view_.Commands().Execute(CommandEvent{cmd::kBreve + state.noteValue - 1, std::nullopt, {}});
    }
    if (code == '>' && state.noteValue < 7) {
      view_.Commands().Execute(CommandEvent{cmd::kBreve + state.noteValue + 1, std::nullopt, {}});
    }
    return;
  }
  if (!keypad_) InputKeyCode(code);
}

void NoteEntry::OnKeyUp(const KeyEvent& key) {
  if (key.key == keys::kShift) {
    // Shift that served as a modifier ('<', capitals, Shift+Enter, a click) leaves it.
    if (!std::exchange(shiftAlone_, false)) return;
    State().autoAdvance = !State().autoAdvance;
    Panes().SetStatusText(kAutoAdvancePane, State().autoAdvance ? "ON" : "OFF");
    view_.RecreateCaret();
    return;
  }
  if (key.key == keys::kDecimal) {
    const CBriotabDoc::UnchangedStepCheck check(Doc());
    if (key.ctrl) {
      Panes().DispatchCommand(cmd::kReformatAllStaves);
      view_.Window().TakeFocus();
    } else {
      view_.Commands().Execute(CommandEvent{cmd::kFormatSystem, std::nullopt, {}});
    }
  }
}

}  // namespace vornel::view
