#pragma once
// Rhythm flags above a tablature: one per chord where the rhythm changes (or for every chord,
// or again after each bar), rests as flags, dots, tuplet digits, joined flags; and the rhythm
// mark of a rhythm-only chord.

#include <cstdint>

#include "platform/draw/DrawObjects.h"

namespace vornel {

class StaveContext;
class nChord;

// Flag colours of coloured flags, by rhythm code.
inline constexpr COLORREF kFlagColours[8] = {0x000000, 0x2D52A0, 0xC80000, 0x0000FA,
                                             0xC800C8, 0x00A2C8, 0x00C800, 0x00DCFA};

// Whether the chord's flag is drawn after its notes (not where it repeats the flag before).
bool ChordFlagShown(const StaveContext& stave, const nChord& chord);
// The flag of a chord after its notes (or of a rest) at x; the rhythm mark of chord mark 4.
void DrawChordFlag(StaveContext& stave, const nChord& chord, int32_t x);
void DrawRhythmFlag(StaveContext& stave, const nChord& chord, int32_t x, uint16_t rhythm, uint32_t tuplet);
void DrawRhythmMark(StaveContext& stave, const nChord& chord, int32_t x);

// What a tablature-type stave draws after a chord's notes: the rhythm mark of chord mark 4
// and the chord's flag (nothing where the staves under it write the rhythm).
void DrawTabChordExtras(StaveContext& stave, const nChord& chord, int32_t x);

}  // namespace vornel
