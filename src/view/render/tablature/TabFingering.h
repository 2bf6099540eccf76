#pragma once
// The fingering of a tablature's notes: the figures and right-hand signs of the high nibble,
// the dots, signs and finger letters of the low one, each placed clear of the letters, flags
// and marks around it (tablature/TabMarks.h).

#include <cstdint>

namespace vornel {

class StaveContext;
class nNotes;

// The fingering of a note of a tablature at its letter's base line (x, y), w the letter's
// width: the high nibble's figures and right-hand signs, the low nibble's dots, signs and
// finger letters, each placed clear as PlaceTabMark places it.
void DrawTabFingering(StaveContext& stave, const nNotes& note, int32_t x, int32_t y, int32_t w);

}  // namespace vornel
