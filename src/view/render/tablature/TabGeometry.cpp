/*
 * Answers where a tablature stave's letters stand and what they show, reading the stave's
 * tablature instrument and delegating line and base-line positions to the stave's own geometry.
 * Style and course count come from the instrument, and the other helpers build on them; a stave
 * without an instrument gets zero or nothing from each. ShowFret picks a note's text and course,
 * LetterShift its horizontal offset, and GetTabNoteColor its colour. None of them keeps state
 * between calls.
 */
#include "view/render/tablature/TabGeometry.h"

#include <algorithm>

#include "model/instrument/CInstrumentDlg.h"
#include "model/instrument/CPedal.h"
#include "model/instrument/CTabInstrument.h"
#include "model/ornament/COrnamentTable.h"
#include "model/voice/nChord.h"
#include "view/render/StaveContext.h"

namespace vornel {

namespace {

// Chord mark whose letters move a quarter of the average character width in the direction of the
// stave's shift sign.
constexpr uint16_t kAlternateShiftMark = 6;
// Slur type whose note is left out when not drawing on screen.
constexpr uint32_t kHiddenSlur = 11;
// Slur type that takes the tied-notes colour.
constexpr uint32_t kTieSlur = 8;

const CTabInstrument* Tab(const StaveContext& stave) { return stave.Stave().tabInstrument; }

}  // namespace

int TabCourseCount(const StaveContext& stave) {
  const CTabInstrument* tab = Tab(stave);
  // A line count outside 0..kMaxCourses is cut to that range.
  return tab != nullptr ? std::clamp(tab->tuning.lines, 0, static_cast<int32_t>(nTuning::kMaxCourses)) : 0;
}

int TabStyle(const StaveContext& stave) {
  const CTabInstrument* tab = Tab(stave);
  // Only the low three bits count, so the result is 0 to 7.
  return tab != nullptr ? (tab->tabStyle & 7) : 0;
}

bool WritesFretNumbers(const StaveContext& stave) {
  const int style = TabStyle(stave);
  return style == CTabInstrument::kItalian || style == CTabInstrument::kSpanish;
}

int32_t GetCourseY(const StaveContext& stave, int course) { return stave.Stave().CourseLineY(stave.Frame(), course); }

int32_t GetLetterBaseline(const StaveContext& stave, int course) { return stave.Stave().LetterBaseline(stave.Frame(), course); }

// Later steps override earlier ones: melody or tablature-font colour, then the pedal's colour,
// then the tied-notes colour. Without colour mode, or without an instrument or definition, the
// stave's note colour stands.
COLORREF GetTabNoteColor(const StaveContext& stave, const nNotes& note) {
  const CTabInstrument* tab = Tab(stave);
  const CInstrumentDlg* d = stave.Definition();
  COLORREF colour = stave.NoteColour();
  if (stave.ColourOn() && tab != nullptr && d != nullptr) {
    colour = note.IsMelodyNote() ? d->ornaments.table.colors[COrnamentTable::kMelody] : tab->tabFont.color;
    // While pedals are in force a course takes the colour of its pedal, black without one.
    if (stave.PedalsInForce()) {
      const CPedal* pedal = stave.PedalOn(note.string);
      colour = pedal != nullptr ? pedal->color : 0;
    }
    if (note.SlurType() == kTieSlur) colour = d->ornaments.table.colors[COrnamentTable::kTiedNotes];
  }
  return colour;
}

std::optional<ShownFret> ShowFret(const StaveContext& stave, const nChord& chord, const nNotes& note) {
  const CTabInstrument* tab = Tab(stave);
  if (tab == nullptr) return std::nullopt;
  const uint16_t mark = chord.ChordMark();
  if (mark == nChord::kRhythmMark) return std::nullopt;
  const HeldNote held = stave.HeldNoteOf(note);
  if (!stave.OnScreen() &&
      (note.SlurType() == kHiddenSlur || mark == nChord::kGreyedMark || held == HeldNote::kNotWritten)) {
    return std::nullopt;
  }
  ShownFret shown;
  shown.course = note.string;
  tab->GetFretText(note.pitch - 23, note.string, shown.text);
  if (!shown.text.empty()) {
    // A note held over a bar line stands in parentheses on the lines (a bourdon's sign has
    // none to take them).
    if (held == HeldNote::kReminder && note.string < TabCourseCount(stave)) shown.text = "(" + shown.text + ")";
    return shown;
  }
  // Asked for (status bit 1): the note is drawn once on the course its pitch takes.
  if ((note.status & nNotes::kOttava) == 0) return std::nullopt;
  // Reached only when the note's own course gave no text; the same offset pitch is looked up
  // again.
  const int course = tab->FindStringForPitch(note.pitch - 23, -1);
  // Nothing is shown if no course fits, or only the course that already failed does.
  if (course < 0 || course == note.string) return std::nullopt;
  shown.course = course;
  tab->GetFretText(note.pitch - 23, course, shown.text);
  if (shown.text.empty()) return std::nullopt;
  return shown;
}

// Example: with an average width of 12, mark 6 and a shift sign of -1 give -3; slur shape 2 adds
// 4, for +1.
int32_t LetterShift(const StaveContext& stave, uint16_t chordMark, const nNotes& note, const TextMetrics& metrics) {
  int32_t x = 0;
  if (chordMark == kAlternateShiftMark) x += stave.ShiftSign() * metrics.tmAveCharWidth / 4;
  const uint32_t shift = note.SlurShape();
  if (shift == 1) x -= metrics.tmAveCharWidth / 3;
  if (shift == 2) x += metrics.tmAveCharWidth / 3;
  return x;
}

}  // namespace vornel
