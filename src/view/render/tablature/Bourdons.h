#pragma once
// The bourdons of a tablature: the letters of the courses below its lines, each in the row
// its chord's letters leave it (tablature/ChordLetters.h), with the strokes of its diapason
// style before it.

#include <cstdint>

#include "platform/draw/DrawTypes.h"

namespace vornel {

class StaveContext;
class nNotes;

// A bourdon's text below the lines at (x, y) with its strokes, in its row (see
// ChordLetters.h); returns its size and leaves its base line in the stave's marks.
Size DrawBourdon(StaveContext& stave, const nNotes& note, int32_t x, int32_t y);
// The offset of the next bourdon of the current chord from the row below the staff.
int32_t GetDiapasonOffset(StaveContext& stave, int course);

}  // namespace vornel
