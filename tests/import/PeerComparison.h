#pragma once
// Our playback of a score beside the peer's MIDI file of it, note by note, with the peer's own
// ways of playing what the score writes. Notes pair strictly: the same instrument, the same
// pitch, onsets and lengths within a 32nd of a quarter. What is left unpaired is explained,
// where it can be, by one of the peer's conventions (each named and counted):
//
//   - "one key once": the peer plays an instrument on one MIDI channel, where a key sounds
//     once: notes of one pitch of an instrument that overlap (a unison of two voices, a voice
//     striking a key another voice holds) are one note, from the first onset to the last end.
//     Ours plays each voice of a staff on its own channel, each as written. Applied to ours
//     before the notes pair. Where another voice strikes the key while a tie of ours holds it,
//     the peer ends the held note there and sounds the key anew to the end.
//   - "grace notes": the peer plays grace notes on the beat, taking their time from the
//     note they lead to, which it delays by as much (the note still ends where it ends),
//     and grace notes written after a note at that note's end, which it shortens; a short
//     grace note it may sound with the note it leads to, without delaying it (a run of them
//     one after another from that note's beat); a note with grace notes before and after it
//     it both delays and cuts; grace notes before a note that a tie reaches it sounds on that
//     note's beat, taking their time from the tied note; a note tied into a grace note it
//     holds on for the grace note's time; ours leaves grace notes out (the import counts them).
//   - "arpeggio": the peer rolls an arpeggiated chord, delaying each note a little after
//     the one below it (the first by as little as the tolerance, which leaves it paired but
//     shorter); ours strikes the chord. A note tied into a rolled chord ends as early as the
//     roll delays the chord's note it is tied to (by no more than a 16th).
//   - "non-arpeggiate": the peer rolls a chord the score marks not to be rolled (a bracket),
//     as it rolls an arpeggio; ours strikes it as the mark says.
//   - "ornament": the peer plays a trill, turn, mordent or shake as its notes around the
//     written one, for the written note's time, holding a key of it on where another voice
//     strikes that key meanwhile; ours sounds the written note.
//   - "tremolo": the peer plays a tremolo as the repeated note (or, between two notes, the
//     two notes by turns) over the written time; ours sounds the written notes.
//   - "glissando": the peer plays a glissando or slide as the keys between its two notes, one
//     after another over the first note's time; ours sounds the written notes.
//   - "cue notes": the peer sounds cue notes (another part's music written small), which
//     MusicXML says are silent and ours leaves out; a cue note in unison with a note of ours
//     that it outlasts holds the key on, also through notes of ours struck while it sounds.
//   - "tie over a gap": a tie between notes that do not touch (the first ends before the
//     second starts, often in another voice): the peer sounds the sum of the tied values from
//     the first note; ours holds the note until the last one ends, or (a chord's notes struck
//     one after another and tied into another voice's chord) strikes the tied note again.
//   - "tie across staves": a tie from a note on one staff of a part to a note on the other:
//     the peer strikes the tie's end again; ours holds the note on.
//   - "written value": a note the score gives more time (its duration) than its type, dots
//     and tuplet write: the peer sounds the written value and moves on by the duration; ours
//     sounds the duration, the time the score gives.
//   - "octave line before its start": grace notes that end a measure (after a trilled note,
//     as its close) where an octave line starts the next measure: the peer plays them
//     shortly while the note they follow sounds, an octave off (as if under the line); ours
//     leaves grace notes out.
//   - "measure rounded": the peer plays a measure whose notes last no whole number of 32nd
//     notes (13/3 quarters) as the nearest whole number of them (35/8), moving every later
//     note; ours plays the measure as long as its notes. Applied to ours before the notes pair.
//
// A convention only explains notes the score gives reason for: grace notes and the notes
// they lead to, arpeggiated chords and chords marked not to be rolled, ornamented, tremolo and
// glissando notes and cue notes of the pitch in question (ScoreMarks), and always with the
// timing the convention describes.

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "PeerPlayback.h"
#include "musicxml/tree/xmlelement.h"

namespace vornel::testing {

// What the score writes that the peer plays its own way, by sounding pitch (C4 is 60).
struct ScoreMarks {
  std::set<int> graceLeads;   // notes that grace notes lead to, or follow
  std::set<int> graces;       // grace notes
  std::set<std::pair<int64_t, int>> graceTimes;  // grace notes by time (units) and key
  std::set<std::pair<int, int>> gracePairs;      // a grace note's key, the key of a note it leads to
  std::set<int> arpeggiated;  // the notes of arpeggiated chords
  std::set<int> rolledTieEnds;  // notes of arpeggiated chords that end a tie
  std::set<int> tiesIntoGraces;  // grace notes that end a tie
  // Untied notes the score gives more time than their type, dots and tuplet write -> the
  // lengths (units) those write.
  std::map<int, std::set<int64_t>> writtenShorter;
  std::set<int> nonArpeggiated;  // the notes of chords marked not to be rolled
  std::set<int> ornamented;   // notes with a trill, turn, mordent or shake
  std::map<int, std::set<int>> tremolos;  // a tremolo's note -> the notes it plays by turns
  std::map<int, std::set<int>> glides;    // a glissando's first note -> the keys up to its last
  std::set<int> cues;                     // cue notes, and the notes of chords a cue note leads
  std::set<int> gappedTies;               // notes tied to a later note they do not reach
  std::set<int> crossStaffTies;           // notes tied to a note on the part's other staff
  // Grace notes that end a measure before an octave line, by the key the line moves them to
  // -> the keys of the note they follow.
  std::map<int, std::set<int>> gracesMovedByOctaveLine;
  // The score jumps (da capo, dal segno, to coda): the peer follows the jumps, our playback
  // shows them and plays on, so such a song differs as "jump not followed".
  bool jumps = false;
  // Measures of a score that repeats nothing whose length is no whole number of 32nd notes (a
  // bar of triplets and eighths): the peer plays each as the nearest whole number of them.
  // Where each ends (in ours, units) and what the peer adds to it.
  std::vector<std::pair<int64_t, int64_t>> roundedMeasures;
};

// The marks of a partwise score's parts.
ScoreMarks ReadScoreMarks(MusicXML2::xmlelement& score);

struct Comparison {
  size_t peerNotes = 0;
  size_t ourNotes = 0;
  // Notes each convention explains, by name.
  std::map<std::string, size_t> conventions;
  // What no convention explains: notes of one side only, and pairs whose lengths differ.
  std::vector<PlayedNote> peerOnly;
  std::vector<PlayedNote> oursOnly;
  std::vector<std::pair<PlayedNote, PlayedNote>> lengths;  // the peer's, ours

  // Every note pairs with no convention.
  bool Strict() const { return Matches() && conventions.empty(); }
  // Every note pairs, or differs only as the conventions explain.
  bool Matches() const { return peerOnly.empty() && oursOnly.empty() && lengths.empty(); }
  // The first differences in time order, at most `count`, one a line.
  std::string FirstDifferences(size_t count) const;
};

// Compares the peer's notes (instruments by channel) with ours (by track).
Comparison Compare(std::vector<PlayedNote> peer, std::vector<PlayedNote> ours, const ScoreMarks& marks);

}  // namespace vornel::testing
