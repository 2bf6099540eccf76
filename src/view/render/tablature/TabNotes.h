#pragma once
// The letters of a tablature's notes: a note's fret letter or number in its colour and shift
// with its marks (ornament, slur, fingering), the white boxes behind a chord's letters on the
// lines. Lengths are device pixels; "spacing" is the tablature's line spacing.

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




// One note of a tablature-type stave at position.x; position.y comes back as its letter's
// base line.
void DrawTabNoteAt(StaveContext& stave, const nNotes& note, Point& position, uint16_t rhythm, std::string_view fingers);
// The fret text of a note at `point` (base line, centred) in its colour; returns its size.
// A note whose fret has no text and which asks for it (status bit 1) is drawn once more on
// the course its pitch takes; without such a course nothing is drawn.
Size DrawFretText(StaveContext& stave, const nNotes& note, Point point);
// With "Draw opaque" set, the white squares that clear the lines behind the chord's letters on
// the lines (not its bourdons), drawn before any of its letters and marks so that none of them
// is hidden: a square the width of "a" centred on the letter's middle, widened to any part of
// the letter's ink beyond it.
void DrawLetterBoxes(StaveContext& stave, const nChord& chord, int32_t x);




}  // namespace vornel
