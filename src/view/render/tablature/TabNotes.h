#pragma once
// Notes on tablature-type staves: the course lines, the fret letters or numbers with their
// colours, white boxes and shifts, the bourdons below the lines with their strokes, the
// fingering marks of the low nibble, the tablature slur shapes and the rhythm flags above.
// Lengths are device pixels; "spacing" is the tablature's line spacing.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/draw/DeviceContext.h"
#include "platform/draw/DrawObjects.h"
#include "platform/draw/DrawTypes.h"

namespace vornel {

class StaveContext;
class nChord;
class nNotes;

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

// One note of a tablature-type stave at position.x; position.y comes back as its letter's
// base line.
void DrawTabNoteAt(StaveContext& stave, nNotes& note, Point& position, uint16_t rhythm, std::string_view fingers);
// The fret text of a note at `point` (base line, centred) in its colour; returns its size.
// A note whose fret has no text and which asks for it (status bit 1) is drawn once more on
// the course its pitch takes; without such a course nothing is drawn.
Size DrawFretText(StaveContext& stave, const nNotes& note, Point point);
// With "Draw opaque" set, the white squares that clear the lines behind the chord's letters on
// the lines (not its bourdons), drawn before any of its letters and marks so that none of them
// is hidden: a square the width of "a" centred on the letter's middle, widened to any part of
// the letter's ink beyond it.
void DrawLetterBoxes(StaveContext& stave, const nChord& chord, int32_t x);
// The letter colour of a note.
COLORREF GetTabNoteColor(const StaveContext& stave, const nNotes& note);

// A bourdon's text below the lines at (x, y) with its strokes, in its row (see
// ChordLetters.h); returns its size and leaves its base line in the stave's marks.
Size DrawBourdon(StaveContext& stave, const nNotes& note, int32_t x, int32_t y);
// The offset of the next bourdon of the current chord from the row below the staff.
int32_t GetDiapasonOffset(StaveContext& stave, int course);
// `count` strokes of a diapason style left of a bourdon letter of height `height` at (x, y).
void DrawDiapasonStrokes(StaveContext& stave, int count, int kind, int32_t height, int32_t textWidth, int32_t x,
                         int32_t y);
// Where the k-th of `count` strokes stands before a letter at `letter` on a tablature of
// `spacing`: the right end of a stroke glyph or '/', the top end of a drawn stroke.
Point DiapasonStrokePoint(int kind, int k, int count, int32_t height, int32_t textWidth, int32_t spacing,
                          Point letter);
// How far left of the letter's x the ink of `count` strokes reaches; the letter's font is
// selected, `flagsFont` is the tablature's flags face (for the stroke glyphs).
int32_t DiapasonStrokesReach(DeviceContext& dc, const std::optional<FontSpec>& flagsFont, int count, int kind,
                             int32_t height, int32_t textWidth, int32_t spacing);


// The tablature slur shapes of slur-word bits 12-14: 3 and 4 a slanted line through the
// letter toward the neighbouring course, 7 a hold line.
void DrawTabSlurShape(StaveContext& stave, const nNotes& note, int shape, int32_t x, int32_t y);

}  // namespace vornel
