#pragma once
// The order in which a section's repeated passages and their endings (voltas) play, worked out
// from the repeat records the event builder leaves at bar lines, and the records of a line
// played in that order.
//
// A closing repeat sign sends the play back to the opening sign before it (the start of the
// music, or the last passage played out, when there is none), and the play goes on past the
// closing signs of a passage already played out there; a passage plays twice, or as
// many times as its closing sign counts (nChord::RepeatPasses), or as its endings are
// numbered, whichever is more; where a later ending closes with a repeat sign of its own, once
// more than its closing signs, the added passes taking the last ending. On each pass an ending
// whose numbers do not hold the pass is left out for the next ending that does ("1." on the
// first pass, "2." on the second).
// Repeats nest: a passage inside another is played out before the outer one goes on.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "midi/strMidiNote.h"

namespace vornel {

// The passes an ending's text names, bit k for pass k + 1: "1." → 1, "2" → 2, "1, 2." → 3,
// "1.-3." → 7, "3, 5, 7" → 0x54; 0 when it names none (passes beyond 32 are not kept).
uint32_t EndingPasses(std::string_view text);

// Whether a bar line of this status closes a repeated passage (dots on its left, or on both
// sides), as the event builder reads it.
bool IsClosingRepeat(uint16_t barStatus);

class MidiRepeatPlan {
 public:
  // Everything once, in order.
  MidiRepeatPlan() = default;

  // The plan of the repeat records in `lines` (the records of each line played): the signs of
  // the first line that closes a passage, so that every line takes the same path.
  static MidiRepeatPlan Of(std::span<const strMidiBuffer* const> lines);

  // Whether anything plays more than once or is left out.
  bool Changes() const { return !segments_.empty(); }

  // The records in playing order, times counted from the start of the play; the repeat
  // records are left out and every note ends its duration after it starts. Where the play
  // goes back, the controllers, tempo and dynamics in force at the place it goes back to are
  // given again when they differ from those in force where it left.
  strMidiBuffer Play(const strMidiBuffer& records) const;

  // When the music at `time` first plays (a place left out plays from where the play goes on).
  uint32_t FirstPlayed(uint32_t time) const;

 private:
  // The music of [from, to) plays from `at` on.
  struct Segment {
    uint32_t from = 0;
    uint32_t to = 0;
    uint64_t at = 0;
  };
  std::vector<Segment> segments_;
};

}  // namespace vornel
