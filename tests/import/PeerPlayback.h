#pragma once
// Our playback of a score set beside a peer's MIDI file of the same score, note by note: onset,
// pitch and duration, timed in quarter notes (tempo plays no part). See PeerPlayback.cpp for
// the peer's conventions the comparison allows for.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vornel::testing {

// Times in units of a quarter note: every division the files use (480 and 192) divides it.
constexpr int64_t kUnitsPerQuarter = 960;
// Two onsets (or durations) closer than this are the same: a 32nd of a quarter.
constexpr int64_t kTolerance = kUnitsPerQuarter / 32;

struct PlayedNote {
  int64_t onset = 0;
  int pitch = 0;
  int64_t duration = 0;
  int part = 0;  // the instrument that plays it: a track of ours, a channel of the peer's
  bool operator<(const PlayedNote& b) const;
};

// The notes of a Standard MIDI File, sorted by onset, each from its note-on to the first
// note-off of its channel and key; `partByChannel` names each note's instrument by its channel
// (the peer writes a track per staff), else by its track. Empty for bytes that are no MIDI file.
std::vector<PlayedNote> PlayedNotes(std::span<const uint8_t> bytes, bool partByChannel);

// A time in quarter notes: "3", "1/2", "2 3/4".
std::string Quarters(int64_t units);
// A MIDI key's name: C4 is 60, sharps for the black keys but Eb and Bb.
std::string PitchName(int pitch);
// A note as the messages show it: "Eb4@12 1/2+1/2" (its onset and length in quarter notes).
std::string Describe(const PlayedNote& note);

}  // namespace vornel::testing
