// The cursor of a line's active stave and what is entered there: frets and note names typed
// at the keyboard, pitches from the piano keyboard, bourdon frets, alfabeto chords, the note
// at the cursor and its changes, chord splits and the rhythm pattern.

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "model/instrument/CInstrument.h"
#include "model/instrument/CInstrumentDlg.h"
#include "model/instrument/CKey.h"
#include "model/events/CMetaEvent.h"
#include "model/events/ClefChange.h"
#include "model/instrument/CTabInstrument.h"
#include "model/instrument/DrawnFrames.h"
#include "model/voice/EntryForms.h"
#include "model/events/MetaEventEditor.h"
#include "model/voice/nNotes.h"
#include "model/instrument/nTuning.h"
#include "platform/UserPrompts.h"
#include "platform/text/NumberText.h"

namespace vornel {

namespace {

// This message is shown whenever the element at the cursor is not a chord. ChordTypedInto steps
// past a bar line before it checks.
constexpr const char* kSpecialEventRefused = "Cannot input notes in special event";
// The dot bit of the old rhythm is kept when a new value is typed.
constexpr uint16_t kDotBit = 0x08;

// The fret a typed key names: 'a' open, 'j' counted as 'i', digits their own fret; -1 else.
int FretOfKey(char key) {
  if (key >= '0' && key <= '9') return key - '0';
  // Letters from 'j' onward are shifted down one: 'a' gives 0, 'i' 8, 'j' 8 and 'k' 9.
  if (key >= 'a' && key <= 'z') return key <= 'i' ? key - 'a' : key - 'a' - 1;
  return -1;
}

const CKey& KeyOf(const CInstrumentDlg* definition) {
  // A default key is used when there is no definition.
  static const CKey kPlain;
  return definition != nullptr ? definition->key : kPlain;
}

const CTabInstrument* TabOf(const CInstrumentDlg* definition) {
  return definition != nullptr ? &definition->tabInstrument : nullptr;
}

// The staff pitch of a step in a key, less the key's transposition.
int StaffPitch(const CKey& key, int step) { return key.StepToPitch(step) - key.transpose; }

int Courses(const CTabInstrument& tab) { return static_cast<int>(tab.tuning.CoursesInUse()); }
// The MIDI pitch of an open course.
int OpenMidi(const CTabInstrument& tab, int string) {
  // Every caller checks string against Courses before calling this.
  return tab.tuning.courses[static_cast<size_t>(string)].pitch + kCoursePitchOffset;
}

// The pitch is clamped to the MIDI range 0 to 127.
uint8_t PitchByte(int pitch) { return static_cast<uint8_t>(std::clamp(pitch, 0, 127)); }

// Sets a note of `pitch` on course `string`, spelled in the key (a chord without notes loses
// its note position first).
nNotes* SetSpelledNote(nChord& chord, int pitch, int string, const CKey& key) {
  uint16_t name = 0;
  char accidental = 0;
  // SpellPitch returns the staff step and fills in the note's name.
  const int interval = key.SpellPitch(pitch, name, accidental);
  if (chord.notes.empty()) chord.dy = 0;
  // The final true makes SetNote match an existing note by course.
  nNotes* note = chord.notes.SetNote(PitchByte(pitch), static_cast<uint8_t>(string), static_cast<uint8_t>(interval), true);
  if (note != nullptr) {
    note->interval = static_cast<uint8_t>(interval);
    note->name = name;
  }
  return note;
}

}  // namespace

CInstrument::CursorPlace CInstrument::GetCursor() const {
  const CClef* stave = GetCurrentStave();
  // The active stave must exist; at() throws outside the list.
  return CursorPlace{stave->cursorColumn, stave->cursorRow};
}

nChord* CInstrument::GetCursorChord(bool create) {
  CClef* stave = GetCurrentStave();
  nChordArray& voice = GetSelectedVoice();
  if (create) {
    // A cursor before the start (a backward bar walk from the first bar) enters at the start.
    if (stave->cursorColumn < 0) stave->cursorColumn = 0;
    // No drawing at hand: the other voice's event at the cursor's index gives the time.
    RestUpToCursor(nullptr);
    return voice.GetOrCreateChord(static_cast<size_t>(stave->cursorColumn));
  }
  // Without create, a column outside the voice gives null rather than an element.
  if (stave->cursorColumn < 0 || static_cast<size_t>(stave->cursorColumn) >= voice.size()) return nullptr;
  return voice.at(static_cast<size_t>(stave->cursorColumn));
}

nChord* CInstrument::GetChordBeforeCursor() const {
  const int32_t index = GetCurrentStave()->cursorColumn - 1;
  const nChordArray& voice = selectedVoice != 0 ? secondVoice : firstVoice;
  if (index < 0 || static_cast<size_t>(index) >= voice.size()) return nullptr;
  return voice.at(static_cast<size_t>(index));
}

nChord* CInstrument::GetChordTwoBeforeCursor() const {
  const int32_t column = GetCurrentStave()->cursorColumn;
  // At column 0 the index is 0, the cursor's own element. At column 1 the index is -1, so null
  // comes back.
  const int32_t index = column < 1 ? 0 : column - 2;
  const nChordArray& voice = selectedVoice != 0 ? secondVoice : firstVoice;
  if (index < 0 || static_cast<size_t>(index) >= voice.size()) return nullptr;
  return voice.at(static_cast<size_t>(index));
}

int CInstrument::RowToString(int32_t row) const {
  const CTabInstrument* tab = TabOf(definition);
  // The Spanish style counts rows from the other side: with 6 lines, row 0 is course 5 and row 5
  // is course 0. Rows at or past the line count, the bass courses, pass through unchanged.
  if (tab != nullptr && tab->tabStyle == CTabInstrument::kSpanish) {
    const int courses = tab->tuning.lines;
    if (row < courses) return courses - row - 1;
  }
  return row;
}

int CInstrument::CursorStepAt(int32_t index) const {
  const CClef* stave = GetCurrentStave();
  const nChordArray& voice = selectedVoice != 0 ? secondVoice : firstVoice;
  // The last clef change before index decides the step; without one, the stave's own clef does.
  if (const CMetaEvent* clef = voice.FindPrecedingClefChange(index)) {
    return stave->GetCursorStepAt(clef_change::ClefOf(*clef), clef->cx);
  }
  return stave->GetCursorStep();
}

nNotes* CInstrument::FindNote(int32_t index, int32_t row, bool byString) {
  nChordArray& voice = GetSelectedVoice();
  if (index < 0 || static_cast<size_t>(index) >= voice.size()) return nullptr;
  nChord* e = voice.at(static_cast<size_t>(index));
  if (e == nullptr) return nullptr;
  if (GetCurrentStave()->IsTablature()) {
    // Courses and intervals are kept in a byte, so rows outside 0 to 255 cannot match any note.
    if (row < 0 || row > 255) return nullptr;
    return byString ? e->notes.NoteOnCourse(static_cast<uint8_t>(row)) : e->notes.NoteWithInterval(static_cast<uint8_t>(row));
  }
  const int step = CursorStepAt(index);
  if (step < 0 || step > 255) return nullptr;
  return e->notes.NoteWithInterval(static_cast<uint8_t>(step));
}

nNotes* CInstrument::GetCursorNote() {
  const CClef* stave = GetCurrentStave();
  // Only tablature rows go through the Spanish mapping; on a staff the row is used as it is.
  const int32_t row = stave->IsTablature() ? RowToString(stave->cursorRow) : stave->cursorRow;
  return FindNote(stave->cursorColumn, row, stave->IsTablature());
}

std::string CInstrument::GetCursorNoteLetter() {
  const CClef* stave = GetCurrentStave();
  if (stave->IsTablature()) {
    const CTabInstrument* tab = TabOf(definition);
    const int string = RowToString(stave->cursorRow);
    if (tab == nullptr || string < 0 || string >= Courses(*tab)) return {};
    std::string name = tab->GetStringNoteName(string);
    // Spaces in the course's name are removed.
    name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
    return name;
  }
  static constexpr std::string_view kLetters = "cdefgabCDEFGAB";
  const int step = CursorStepAt(stave->cursorColumn);
  // The step is reduced modulo 7 and made non-negative, so step -3 gives 4, the letter 'g'.
  const int at = ((step % 7) + 7) % 7;
  return std::string(1, kLetters[static_cast<size_t>(at)]);
}

void CInstrument::MoveCursorToNextChord() {
  CClef* stave = GetCurrentStave();
  const nChordArray& voice = GetSelectedVoice();
  // The search starts at the cursor's own column, so a cursor already on a chord stays where it
  // is. A negative column starts the search at 0.
  for (size_t i = static_cast<size_t>(std::max(stave->cursorColumn, 0)); i < voice.size(); ++i) {
    const nChord* e = voice.at(i);
    if (e != nullptr && e->IsChord()) {
      stave->cursorColumn = static_cast<int32_t>(i);
      return;
    }
  }
}

void CInstrument::MoveCursorToPreviousChord() {
  CClef* stave = GetCurrentStave();
  const nChordArray& voice = GetSelectedVoice();
  if (voice.empty()) return;
  const int last = static_cast<int>(voice.size()) - 1;
  // A column past the end starts the search at the last element.
  for (int i = std::min(stave->cursorColumn, last); i >= 0; --i) {
    const nChord* e = voice.at(static_cast<size_t>(i));
    if (e != nullptr && e->IsChord()) {
      stave->cursorColumn = i;
      return;
    }
  }
}

bool CInstrument::MoveCursorToAdjacentBar(bool backward) {
  CClef* stave = GetCurrentStave();
  const nChordArray& voice = GetSelectedVoice();
  int position = stave->cursorColumn;
  bool ran = false;
  if (!backward) {
    // SkipToNextBar and PrevBarLine move position and report whether they ran into an end. Going
    // backward from past the voice's end counts as running into it.
    ran = voice.SkipToNextBar(position);
  } else if (position < static_cast<int>(voice.size())) {
    ran = voice.PrevBarLine(position);
  } else {
    ran = true;
  }
  // The cursor lands one before the position found; for example, position 8 gives column 7.
  stave->cursorColumn = position - 1;
  return !ran;
}

nChord* CInstrument::ChordTypedInto(bool keepsBarLine) {
  CClef* stave = GetCurrentStave();
  nChord* chord = GetCursorChord(true);
  // At a bar line the cursor moves one to the right, and the element there is used, created if
  // needed.
  if (chord->IsBarLine()) {
    ++stave->cursorColumn;
    chord = GetCursorChord(true);
  }
  if (chord->IsGhost()) chord->ToggleGhost();
  // A second bar line in a row becomes a chord unless keepsBarLine is set. When it is set, the bar
  // line stays and the check below refuses it.
  if (chord->status == nChord::kBarLine && !keepsBarLine) chord->status = nChord::kChord;
  if (!chord->IsChord()) {
    Prompts().ShowMessage(kSpecialEventRefused);
    // The pointer is cleared so that no later step uses a note from an earlier entry.
    lastEnteredNote = nullptr;
    return nullptr;
  }
  return chord;
}

void CInstrument::TypedValue(nChord& chord, uint16_t rhythmWord, const DrawnFrames& frames) {
  // Only the old dot bit survives, and the new value word is ORed in.
  chord.rhythm = static_cast<uint16_t>((chord.rhythm & kDotBit) | rhythmWord);
  CClef* stave = GetCurrentStave();
  const StaveFrame& frame = frames.FrameOf(*stave);
  // When the cursor sits on the last column it can reach, one more column is allowed, so typing
  // can carry on to the right.
  if (const int32_t columns = stave->CursorColumns(frame); stave->cursorColumn == columns) {
    stave->RaiseCursorColumns(frame, columns + 1);
  }
}

nChord* CInstrument::InputKeyAtCursor(char key, uint16_t rhythmWord, bool clear, const DrawnFrames& frames) {
  // When no note moves, '+' and '-' fail the letter-and-digit check below and give null.
  if ((key == '+' || key == '-') && MoveCursorNoteToAdjacentString(key) != 0) return GetCursorChord();
  const bool digit = key >= '0' && key <= '9';
  if (!digit && !(key >= 'a' && key <= 'z')) return nullptr;
  CClef* stave = GetCurrentStave();
  nChord* chord = ChordTypedInto(key == '-');
  if (chord == nullptr) return nullptr;
  const CKey& k = KeyOf(definition);
  const CTabInstrument* tab = TabOf(definition);
  int pitch = -1;
  int string = -1;
  int interval = 0;
  uint16_t name = 0;
  char accidental = 0;
  if (stave->IsTablature()) {
    string = RowToString(stave->cursorRow);
    const int fret = FretOfKey(key);
    if (tab != nullptr && string >= 0 && string < Courses(*tab) && fret >= 0) {
      pitch = OpenMidi(*tab, string) + fret;
      // Pitches above 127 are refused. For example, an open course at 64 with fret 9 gives 73,
      // which is accepted.
      if (pitch > 127) pitch = -1;
    }
    if (pitch >= 0) interval = k.SpellPitch(pitch, name, accidental);
  } else {
    interval = CursorStepAt(stave->cursorColumn);
    // The key 'x' takes the step's pitch from a default key, so the key's signature is ignored,
    // but its transposition is still subtracted.
    if (key == 'x') {
      pitch = CKey().StepToPitch(interval) - k.transpose;
    } else {
      pitch = StaffPitch(k, interval);
      // The keys 'd' and 's' raise the pitch one semitone, and 'f' and 'b' lower it one; any other
      // letter gives the plain pitch of the step.
      if (key == 'd') key = 's';
      if (key == 'f') key = 'b';
      if (key == 's') ++pitch;
      if (key == 'b') --pitch;
    }
    if (interval < 0 || interval > 255 || pitch < 1 || pitch > 127) {
      pitch = -1;
    } else if (tab != nullptr) {
      // A staff note takes a course that plays its pitch, found by the tablature definition.
      string = tab->FindStringForPitch(pitch - kCoursePitchOffset, -1);
    }
    if (string < 0) string = nNotes::kNoCourse;
  }
  if (pitch < 0 || string < 0) {
    lastEnteredNote = nullptr;
    return nullptr;
  }
  // With clear the chord is emptied first, so the note replaces the chord's notes rather than
  // joining them.
  if (clear) chord->notes.DeleteAll();
  if (chord->notes.empty()) chord->dy = 0;
  const bool byCourse = stave->IsTablature();
  nNotes* note = chord->notes.SetNote(PitchByte(pitch), static_cast<uint8_t>(string), static_cast<uint8_t>(interval), byCourse);
  lastEnteredNote = note;
  if (note != nullptr) {
    note->interval = static_cast<uint8_t>(interval);
    note->string = static_cast<uint8_t>(string);
    // The status bit is toggled only when the key reports that the sharp or flat needs respelling.
    if ((key == 's' || key == 'b') && k.NeedsRespelling(pitch, interval, key == 's' ? '#' : '&') != 0) {
      note->status ^= 0x4;
    }
  }
  TypedValue(*chord, rhythmWord, frames);
  return chord;
}

nChord* CInstrument::InputPitch(int pitch, uint16_t rhythmWord) {
  const CTabInstrument* tab = TabOf(definition);
  if (tab == nullptr || pitch < 1 || pitch > 127) return nullptr;
  nChord* chord = GetCursorChord(true);
  // Bar lines and special events take no notes.
  if (!chord->IsChord()) {
    Prompts().ShowMessage(kSpecialEventRefused);
    return nullptr;
  }
  if (chord->IsGhost()) chord->ToggleGhost();
  // When no course plays the pitch, the function returns null, and the chord that
  // GetCursorChord(true) made stays in the voice.
  const int string = tab->FindStringForPitch(pitch - kCoursePitchOffset, -1);
  if (string < 0) return nullptr;
  SetSpelledNote(*chord, pitch, string, KeyOf(definition));
  // The whole rhythm is replaced here, so unlike a typed key, this drops the dot.
  chord->rhythm = rhythmWord;
  lastPitch = pitch;
  return chord;
}

nChord* CInstrument::EnterFretAtCursor(char key, int bourdon, uint16_t rhythmWord, bool clear) {
  const CTabInstrument* tab = TabOf(definition);
  const int fretted = tab != nullptr ? tab->tuning.lines : 0;
  // What is entered is checked first, so that a refused fret leaves the voice as it was.
  const int fret = FretOfKey(key);
  // Bourdons are numbered after the fretted lines: with 6 lines, bourdon 2 is course 8.
  const int string = fretted + bourdon;
  const bool enters = bourdon != 8;
  if (enters && (fret < 0 || tab == nullptr || bourdon < 0 || bourdon > 7 || string >= Courses(*tab) ||
                 OpenMidi(*tab, string) + fret > 127)) {
    return nullptr;
  }
  // A special event at the cursor is refused before GetCursorChord(true) can create anything.
  if (const nChord* there = GetCursorChord(); there != nullptr && !there->IsChord()) return nullptr;
  nChord* chord = GetCursorChord(true);
  if (clear) {
    chord->notes.DeleteAll();
  } else {
    // Without clear, only notes on bourdon courses (course at or past the fretted count) are
    // removed. The walk goes backward so that each erase shifts only indices already visited.
    for (size_t i = chord->notes.size(); i-- > 0;) {
      const nNotes* n = chord->notes.at(i);
      if (n != nullptr && n->string >= fretted) chord->notes.erase(i);
    }
  }
  // Bourdon 8 returns here, after the bourdon notes have been cleared.
  if (!enters) return chord;
  const int pitch = OpenMidi(*tab, string) + fret;
  SetSpelledNote(*chord, pitch, string, KeyOf(definition));
  chord->rhythm = static_cast<uint16_t>((chord->rhythm & kDotBit) | rhythmWord);
  return chord;
}

int CInstrument::DeleteNoteAtCursor() {
  nChord* chord = GetCursorChord();
  if (chord == nullptr) return 0;
  const CClef* stave = GetCurrentStave();
  // On a tablature the note on the cursor's course is deleted, and the function returns 1 even
  // when there was no such note.
  if (stave->IsTablature()) {
    const int string = RowToString(stave->cursorRow);
    if (string < 0 || string > 255) return 0;
    int index = -1;
    if (nNotes* note = chord->notes.NoteOnCourse(static_cast<uint8_t>(string), &index)) {
      // The note's meta-events are removed first, while the note still exists.
      chord->metaEvents.RemoveNoteEvents(*note);
      chord->notes.erase(static_cast<size_t>(index));
    }
    return 1;
  }
  const int pitch = StaffPitch(KeyOf(definition), CursorStepAt(stave->cursorColumn));
  // On a staff, the note nearest the pitch of the cursor's step is removed.
  return chord->notes.RemoveNoteNearPitch(pitch) ? 1 : 0;
}

nChord* CInstrument::MoveCursorNoteVertically(int keyCode) {
  nChord* chord = GetCursorChord();
  if (chord == nullptr) return nullptr;
  const bool up = keyCode == 38;
  CClef* stave = GetCurrentStave();
  if (stave->IsTablature()) {
    MoveCursorNoteToAdjacentString(up ? '+' : '-');
    return chord;
  }
  if (chord->notes.empty()) {
    // A chord without notes shifts its dy by one. dy is unsigned, so 0 - 1 wraps to 65535.
    chord->dy = static_cast<uint16_t>(chord->dy + (up ? 1 : -1));
    return chord;
  }
  nNotes* note = GetCursorNote();
  if (note == nullptr) return nullptr;
  const CClef::StepRange range = stave->GetStepRange();
  // A note on the step next to either end of the range cannot move past it; for example, with high
  // 20, a note at 19 cannot go up.
  if (up ? note->interval == range.high - 1 : note->interval == range.low + 1) return nullptr;
  const int interval = note->interval + (up ? 1 : -1);
  if (interval < 0 || interval > 255) return nullptr;
  const int pitch = StaffPitch(KeyOf(definition), interval);
  if (pitch < 1 || pitch > 127) return nullptr;
  note->interval = static_cast<uint8_t>(interval);
  note->pitch = static_cast<uint8_t>(pitch);
  if (const CTabInstrument* tab = TabOf(definition)) {
    // The course is chosen again for the new pitch, or kNoCourse when none plays it.
    const int string = tab->FindStringForPitch(pitch - kCoursePitchOffset, -1);
    note->string = string < 0 ? nNotes::kNoCourse : static_cast<uint8_t>(string);
  }
  return chord;
}

int CInstrument::MoveCursorNoteToAdjacentString(char sign) {
  if (!GetCurrentStave()->IsTablature()) return 0;
  nNotes* note = GetCursorNote();
  const CTabInstrument* tab = TabOf(definition);
  if (note == nullptr || tab == nullptr) return 0;
  // '+' goes towards the lower course index.
  nChordArray::MoveNoteToAdjacentString(*note, sign == '+' ? 1 : -1, *tab);
  // After the move the notes are re-sorted, which keeps the chord in course order.
  GetCursorChord()->notes.SortByCourse();
  return 1;
}

int CInstrument::ModifyCursorNote(int code) {
  nNotes* note = GetCursorNote();
  if (note == nullptr) return 0;
  nChord* chord = GetCursorChord();
  const CClef* stave = GetCurrentStave();
  if (code == 6) {
    // The fret as a text event of kind 12, edited in place.
    CMetaEvent* event = chord->metaEvents.Find(CMetaEvent::kEnding);
    // An existing kEnding event with cy 4 or 5 is edited in place. Otherwise a new event holds the
    // current fret as text; for example, pitch 69 on a course open at 64 gives "5".
    if (event == nullptr || (event->cy != 5 && event->cy != 4)) {
      const CTabInstrument* tab = TabOf(definition);
      const int fret = tab != nullptr && note->string < Courses(*tab) ? note->pitch - OpenMidi(*tab, note->string) : 0;
      event = chord->metaEvents.SetMetaEvent(CMetaEvent::kEnding, FormatInt(fret), 0x40200, 1, 4);
    }
    if (event == nullptr || !MetaEventEditors().RunEditor(*event, stave->IsTablature() ? 1 : 0)) {
      // If the editor fails or is cancelled, every kEnding event on the chord is removed.
      chord->metaEvents.RemoveKind(CMetaEvent::kEnding);
      return 0;
    }
    return 1;
  }
  if (code == 61) {
    CMetaEvent* event = nullptr;
    // The last floating ornament whose value matches the note's course wins.
    for (const auto& m : chord->metaEvents) {
      if (m != nullptr && m->kind == CMetaEvent::kFloatingOrnament && m->value == note->string) event = m.get();
    }
    const bool tablature = stave->IsTablature();
    // A tablature keeps the symbol in cx and a staff keeps it in cy, and the assignment below
    // follows the same choice.
    const int32_t current = event == nullptr ? 0 : (tablature ? event->cx : event->cy);
    const std::optional<int32_t> symbol = EntryFormsInForce().ChooseSymbol(current, tablature);
    if (!symbol) return 0;
    if (event == nullptr) {
      event = chord->metaEvents.push_back(std::make_unique<CMetaEvent>(CMetaEvent::kFloatingOrnament, "", note->string, 0, 0));
    }
    if (event == nullptr) return 0;
    (tablature ? event->cx : event->cy) = *symbol == ' ' ? 0 : *symbol;
    // The event is removed once both cx and cy are 0.
    if (event->cx == 0 && event->cy == 0) chord->metaEvents.RemoveKind(CMetaEvent::kFloatingOrnament);
    note->ornament = static_cast<uint16_t>(note->ornament | 0x80);
    return 1;
  }
  note->ToggleDecoration(code);
  return 1;
}

int CInstrument::SwitchCursorNoteToOtherVoice() {
  nChord* chord = GetCursorChord();
  nNotes* note = GetCursorNote();
  if (chord == nullptr || note == nullptr) return 0;
  nChordArray& other = selectedVoice != 0 ? firstVoice : secondVoice;
  for (size_t i = 0; i < other.size(); ++i) {
    nChord* e = other.at(i);
    // The first chord in the other voice whose delta is at or past this chord's delta decides the
    // outcome. If that delta differs, no chord stands at the same time, and the function returns
    // 0.
    if (e == nullptr || !e->IsChord() || e->delta < chord->delta) continue;
    if (e->delta != chord->delta) return 0;
    if (e->notes.empty()) e->dy = 0;
    nNotes* copy = e->notes.SetNote(note->pitch, note->string, note->interval, GetCurrentStave()->IsTablature());
    if (copy == nullptr) return 0;
    copy->interval = note->interval;
    copy->string = note->string;
    // The original note is removed, together with its meta-events, only after the copy has been
    // made.
    for (size_t k = 0; k < chord->notes.size(); ++k) {
      if (chord->notes.at(k) == note) {
        chord->metaEvents.RemoveNoteEvents(*note);
        chord->notes.erase(k);
        break;
      }
    }
    return 1;
  }
  return 0;
}

int CInstrument::SplitCursorChord(bool noTie) {
  nChord* chord = GetCursorChord();
  if (chord == nullptr) return 0;
  nChordArray& voice = GetSelectedVoice();
  const size_t index = static_cast<size_t>(GetCurrentStave()->cursorColumn);
  if (chord->IsMultiBarRest()) {
    const CMetaEvent* pause = chord->metaEvents.Find(CMetaEvent::kBarPause);
    if (pause == nullptr) return 1;
    // The low 4 bits hold the count and the next 4 bits the value. The code is 1 +
    // floor(log2(value)), so value 4 gives code 3, and value 0 or 1 gives code 1.
    const uint32_t count = pause->value & 0x0F;
    const uint32_t value = (pause->value >> 4) & 0x0F;
    const uint16_t code = value <= 1 ? 1 : static_cast<uint16_t>(1 + static_cast<int>(std::floor(std::log2(value))));
    voice.erase(index);
    // Each insert goes in at the same index, so count chords replace the rest.
    for (uint32_t i = 0; i < count; ++i) voice.insert(index, std::make_unique<nChord>(nChord::kChord, code));
    return 1;
  }
  auto copy = std::make_unique<nChord>(*chord);
  // A dotted chord loses its dot, and its copy gets the next code; for example, 0x0B becomes 0x03,
  // and the copy becomes 0x04. Masking with 0x00F7 also clears the high byte.
  if ((chord->rhythm & kDotBit) != 0) {
    chord->rhythm &= 0x00F7;
    copy->rhythm = static_cast<uint16_t>(chord->rhythm + 1);
  } else {
    // Never past the shortest value.
    if ((chord->rhythm & 7) < 7) ++chord->rhythm;
    // Undotted, both halves take the shortened code; for example, 3 becomes 4 on both.
    copy->rhythm = chord->rhythm;
  }
  if (!noTie) {
    for (const auto& n : copy->notes) {
      if (n != nullptr) n->slur = 2048;
    }
  }
  // The copy goes in right after the original.
  voice.insert(index + 1, std::move(copy));
  return 1;
}

std::unique_ptr<nChord> CInstrument::AlfabetoChord(char16_t letter) const {
  if (definition == nullptr) return nullptr;
  // The chart's chord is copied, and then each note's interval and name are respelled in the
  // line's key; the pitches do not change.
  const nChord* shape = definition->tabInstrument.alfabeto.FindChordByLetter(letter);
  if (shape == nullptr) return nullptr;
  auto chord = std::make_unique<nChord>(*shape);
  for (const auto& n : chord->notes) {
    if (n == nullptr) continue;
    uint16_t name = 0;
    char accidental = 0;
    n->interval = static_cast<uint8_t>(definition->key.SpellPitch(n->pitch, name, accidental));
    n->name = name;
  }
  return chord;
}

nChord* CInstrument::InputAlfabetoAtCursor(char16_t letter, uint16_t rhythmWord, bool keepLetter,
                                           const DrawnFrames& frames) {
  std::unique_ptr<nChord> shape = AlfabetoChord(letter);
  if (shape == nullptr) return nullptr;
  nChord* chord = ChordTypedInto(false);
  if (chord == nullptr) return nullptr;
  // The chart's chord replaces the notes and the chart letters the chord had; its value,
  // marks and other events stay, as under a letter.
  chord->notes = std::move(shape->notes);
  chord->name = shape->name;
  chord->al = shape->al;
  chord->metaEvents.RemoveKind(CMetaEvent::kAlfabeto);
  chord->metaEvents.RemoveKind(CMetaEvent::kChordChart);
  if (keepLetter) {
    for (const auto& event : shape->metaEvents) {
      // Only kAlfabeto events are copied onto the chord.
      if (event != nullptr && event->kind == CMetaEvent::kAlfabeto) chord->metaEvents.push_back(std::make_unique<CMetaEvent>(*event));
    }
  }
  // An alfabeto chord has no single entered note, so the pointer is cleared.
  lastEnteredNote = nullptr;
  TypedValue(*chord, rhythmWord, frames);
  return chord;
}

nChord* CInstrument::InsertAlfabetoChordAtCursor(char letter, uint16_t rhythmWord) {
  std::unique_ptr<nChord> chord = AlfabetoChord(static_cast<char16_t>(letter));
  if (chord == nullptr) return nullptr;
  // Only the low byte of the rhythm word is used.
  chord->rhythm = static_cast<uint16_t>(rhythmWord & 0xFF);
  CClef* stave = GetCurrentStave();
  if (stave->cursorColumn < 0) stave->cursorColumn = 0;
  nChordArray& voice = GetSelectedVoice();
  // The column is clamped to the voice's size, so a cursor past the end appends, and otherwise the
  // chord goes in before the element at the cursor rather than over it.
  const size_t at = std::min(static_cast<size_t>(stave->cursorColumn), voice.size());
  return voice.insert(at, std::move(chord));
}

int CInstrument::SetCursorChordAlfabetoEvent(int letterIndex) {
  nChord* chord = GetCursorChord();
  // 'A' to 'Z' and the cross ('[', the letter after 'Z').
  if (chord == nullptr || definition == nullptr || letterIndex < 0 || letterIndex > CAlfabeto::kLetterAfterZ - u'A') return 0;
  const nChord* shape =
      definition->tabInstrument.alfabeto.FindChordByLetter(static_cast<char16_t>(u'A' + letterIndex));
  if (shape == nullptr) return 0;
  chord->metaEvents.RemoveKind(3);
  // Any earlier kind 3 event is removed first. The new event holds the chart chord's name as text
  // and the letter index as its value.
  chord->metaEvents.push_back(std::make_unique<CMetaEvent>(3, shape->name, static_cast<uint32_t>(letterIndex), 0, 0));
  return 1;
}

CInstrument* CInstrument::GenerateRhythmPattern() {
  const RhythmPattern& p = rhythmPattern;
  if (p.bars < 0) return nullptr;
  // c is the value code 1 to 8 taken from flags, and d is the denominator code plus one.
  const int c = (p.flags & 7) + 1;
  const int d = p.denominatorCode + 1;
  int n = p.chordsPerBar;
  // The chords per bar are scaled to the value. With 4 per bar: c 3 and d 3 give 4, c 4 and d 3
  // give 2, and c 2 and d 3 give 8. The shift is capped at 16.
  if (d < c) {
    n /= c - d + 1;
  } else if (d > c) {
    n <<= std::min(d - c, 16);
  }
  // Each chord's rhythm combines the value code with the dot bit and the flag bits 4 to 7 from
  // flags.
  const uint16_t chordFlags = static_cast<uint16_t>(c | (p.flags & kDotBit) | (p.flags & 0xF0));
  nChordArray& voice = GetSelectedVoice();
  voice.DeleteChords();
  CClef* stave = GetCurrentStave();
  stave->cursorColumn = 0;
  // The pattern is written on row 2, starting from column 0 of the emptied voice.
  stave->cursorRow = 2;
  const CKey& key = KeyOf(definition);
  const CTabInstrument* tab = TabOf(definition);
  for (int32_t bar = 0; bar < p.bars; ++bar) {
    for (int k = 0; k < n; ++k) {
      nChord* chord = voice.GetOrCreateChord(static_cast<size_t>(stave->cursorColumn));
      // A bar line is skipped the same way as in typed entry.
      if (chord->IsBarLine()) {
        ++stave->cursorColumn;
        chord = voice.GetOrCreateChord(static_cast<size_t>(stave->cursorColumn));
      }
      if (!chord->IsChord()) {
        Prompts().ShowMessage(kSpecialEventRefused);
        // With option bit 2, a refused special event also loses its notes.
        if ((p.options & 4) != 0) chord->notes.DeleteAll();
      } else {
        int pitch = -1;
        int string = -1;
        if (stave->IsTablature()) {
          string = RowToString(stave->cursorRow);
          if (tab != nullptr && string >= 0 && string < Courses(*tab)) {
            // On a tablature the note is the open course of the mapped row.
            pitch = OpenMidi(*tab, string);
          } else {
            string = -1;
          }
        } else {
          pitch = StaffPitch(key, CursorStepAt(stave->cursorColumn));
          if (tab != nullptr && pitch > 0 && pitch < 128) string = tab->FindStringForPitch(pitch - kCoursePitchOffset, -1);
        }
        if (string >= 0 && pitch > 0 && pitch < 128) {
          uint16_t name = 0;
          char accidental = 0;
          const int interval = key.SpellPitch(pitch, name, accidental);
          chord->notes.DeleteAll();
          if (nNotes* note = chord->notes.SetNote(static_cast<uint8_t>(pitch), static_cast<uint8_t>(string),
                                                 static_cast<uint8_t>(interval), true)) {
            note->interval = static_cast<uint8_t>(interval);
            note->name = name;
          }
          chord->rhythm = chordFlags;
          lastPitch = pitch;
        } else {
          // The rhythm is set even when no note fits, which leaves a chord without notes.
          chord->rhythm = chordFlags;
        }
      }
      ++stave->cursorColumn;
    }
    // Each bar ends with an event of status 17, and the cursor then moves past the end of the
    // voice.
    voice.push_back(std::make_unique<nChord>(static_cast<uint16_t>(17)));
    stave->cursorColumn = static_cast<int32_t>(voice.size());
  }
  // The denominator is a power of two, clamped between 1 and 64; for example, d 3 gives 4.
  const int32_t denominator = 1 << std::clamp(d - 1, 0, 6);
  if ((p.options & 1) != 0) InsertInitialTimeSignature(n, denominator);
  // The voice is re-barred at n per bar, with at least 1.
  voice.RebarVoice(std::max(n, 1), denominator, nChordArray::kFromBarStart);
  return this;
}

}  // namespace vornel
