#pragma once
// Ties between the voices of an instrument. The walk reads its voices one after another and
// merges those of a staff into one; a tie goes from a voice into another in either order, on
// its staff or into the other staff's voice. A tie's end is
// matched to the open tie whose note ends where it starts, in time: in the voice being read,
// or in one read before; an end whose tie a voice read later starts waits, by its time and
// pitch in the merged voice, for that voice. The note then is held from the one before it, not
// struck again.

#include <cstdint>
#include <optional>
#include <vector>

namespace vornel {

class nChord;
class nChordArray;
class nNotes;

struct TieEndInVoice {
  nChordArray* voice = nullptr;  // the definition's voice that holds the end note
  uint64_t time = 0;             // the start of its chord, in ticks of the voice
  uint8_t pitch = 0;
};

// Where a chord of a voice starts and where its note of `pitch` stops sounding (at the end of
// the chord, or of the chords after it that hold the note on), in ticks from the voice's start
// as bar cutting times them (a tuplet's value takes the tick its exact time passes); nothing
// when the voice does not hold the chord.
struct NoteSpan {
  uint64_t start = 0;
  uint64_t end = 0;
};
std::optional<NoteSpan> SpanOf(const nChordArray& voice, const nChord* chord, int pitch);

// The chord of `voice` that holds `note`, searched from the voice's end; null when none does.
const nChord* ChordHolding(const nChordArray& voice, const nNotes* note);

// Marks the note of `end`'s pitch that a chord of its voice strikes at `end`'s time as held
// from the note before it; false when there is none.
bool HoldFromBefore(const TieEndInVoice& end);

}  // namespace vornel
