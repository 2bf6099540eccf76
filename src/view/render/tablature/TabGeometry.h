#pragma once
// Where a tablature's letters stand and what they show: the stave's tablature style, the y of
// its courses' lines and of the letters' base lines, the text a note shows and on which course,
// its shift and its colour. Lengths are device pixels.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/draw/DrawObjects.h"
#include "platform/draw/DrawTypes.h"

namespace vornel {

class StaveContext;
class nChord;
class nNotes;

// The courses on the stave's lines (none without a tablature instrument).
int TabCourseCount(const StaveContext& stave);
// The tablature style of the stave's instrument (0 French, 1 Italian, 2 Spanish/modern with
// the first course on the bottom line, 3 mixed French, 4 percussion).
int TabStyle(const StaveContext& stave);
// Whether the stave writes its frets as numbers on the lines (Italian and Spanish/modern
// styles), as guitar tablature does.
bool WritesFretNumbers(const StaveContext& stave);
// The y of a course's line; courses past the lines (bourdons) one line below the staff
// (Spanish/modern: a third of a spacing above it). The stave's own geometry (CClef) gives it.
int32_t GetCourseY(const StaveContext& stave, int course);

// The base line of a letter on a course (its fine offset applied, half a spacing lower when
// letters sit between the lines), as the stave's geometry gives it.
int32_t GetLetterBaseline(const StaveContext& stave, int course);
// The text a note of `chord` shows and the course it stands on: its own, or for a note whose
// fret has no text and which asks for it (status bit 1) once the course its pitch takes;
// nothing when the note shows nothing (a rhythm-only chord, a hidden or greyed note in print).
struct ShownFret {
  std::string text;
  int course = 0;
};
std::optional<ShownFret> ShowFret(const StaveContext& stave, const nChord& chord, const nNotes& note);
// How far a note's letter stands right of its column (left when negative): the chord mark's
// alternating shift and the note's own shift.
int32_t LetterShift(const StaveContext& stave, uint16_t chordMark, const nNotes& note, const TextMetrics& metrics);
// The letter colour of a note.
COLORREF GetTabNoteColor(const StaveContext& stave, const nNotes& note);

}  // namespace vornel
