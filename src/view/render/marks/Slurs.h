#pragma once
// Slurs, ties, slides, legato lines and the mark glyphs of a note's slur word, on five-line
// and tablature-type staves.

#include <cstdint>
#include <vector>

#include "platform/draw/DrawTypes.h"

namespace vornel {

class StaveContext;
class nChordArray;
class nNotes;
struct DeferredSlur;
struct StaffInk;

// The glyphs of the flags face that slur types 5 and 6 show beside a tablature letter.
struct TabSlurGlyphs {
  uint32_t type5 = 0xDA;
  uint32_t type6 = 0x62;
};
inline constexpr TabSlurGlyphs kTabSlurMarkGlyphs{};

// Everything the slur word of a note at its head or letter asks for.
void DrawSlur(StaveContext& stave, const nNotes& note, Point head);
// A curve or slide to a later note, or a tie from an earlier one; w is the head width.
void DrawSlurCurve(StaveContext& stave, uint32_t slur, int32_t w, const nNotes& note, int32_t x, int32_t y);
// The slurs of a staff that waited for its notes, each raised or tilted as little as it takes
// to keep clear of `ink` (the stave's notes and their marks, and the slurs drawn before it;
// on a tablature its letters).
void DrawStaffSlurs(StaveContext& stave, std::vector<DeferredSlur> slurs, const std::vector<StaffInk>& ink);
// What is left of a tablature slur the system before left running: from the staff's start to
// the letter it ends on, `chords` chords into `voice`; `passed` of its chords stood before.
void DeferRunningTabSlur(StaveContext& stave, uint32_t slur, int course, int chords, int passed,
                         const nChordArray& voice);
// The arc of a tie from an earlier column to x, above the heads or (`below`) under them.
void DrawSlurArc(StaveContext& stave, int32_t startX, bool below, int32_t endX, int32_t y);
// Slur types 3 and 4: a line along the course to the next note on it. A span not yet known
// is learnt (at most 5 elements, 2 without such a note) and stored in the note.
void DrawStringLegato(StaveContext& stave, const nNotes& note, int32_t x, int32_t y);

// The tablature slur shapes of slur-word bits 12-14: 3 and 4 a slanted line through the
// letter toward the neighbouring course, 7 a hold line.
void DrawTabSlurShape(StaveContext& stave, const nNotes& note, int shape, int32_t x, int32_t y);

}  // namespace vornel
