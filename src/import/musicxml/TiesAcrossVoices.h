#pragma once
// Ties from one voice of a staff into another. The walk reads a staff's voices one after
// another and merges them into one; a tie from a voice read later into one read earlier has its
// end read first. Its end waits, by its time and pitch in the merged voice, for the tie that
// reaches it: the note then is held from the one before it, not struck again.

#include <cstdint>
#include <optional>
#include <vector>

namespace vornel {

class nChordArray;
class nNotes;

struct TieEndInVoice {
  uint32_t time = 0;  // the start of the chord that holds the end note, in ticks of the voice
  uint8_t pitch = 0;
};

// Where `note` of `voice` (re-barred) stops sounding: the end of its chord, or of the chords
// after it that hold it on; nothing when no chord of the voice holds it.
std::optional<uint32_t> HeldNoteEnd(const nChordArray& voice, const nNotes* note);

// The tie ends of `voice` (re-barred) among `notes`, by time and pitch; notes it does not hold
// are left out.
std::vector<TieEndInVoice> TieEndsOf(const nChordArray& voice, const std::vector<const nNotes*>& notes);

// Marks the note of `end`'s pitch that a chord of `voice` strikes at `end`'s time as held from
// the note before it; false when there is none.
bool HoldFromBefore(nChordArray& voice, const TieEndInVoice& end);

}  // namespace vornel
