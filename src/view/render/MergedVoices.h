#pragma once
// A voice that holds a second voice merged into it (the two voices of one staff of a score
// read from another program, the line's second voice merged into its first), written out for
// a staff as the two voices it holds. The merge keeps the sound: each chord holds the notes of
// both voices that sound over its value, a note of one voice cut where the other strikes goes
// on in held notes. A staff reads each voice's own rhythm back from that: in every bar where
// notes of the merged voice (nNotes::kMergedVoiceFlag with the lower-voice flag) sound, the
// upper voice (stems up) and the lower voice (stems down) each write a held note as one value
// where a single (dotted) value lasts as long, else tied from column to column, and rest where
// they are silent and the score shows a rest (nChord::kUnshownRestFlag, kMergedRestFlag), in
// rests that keep to the beats. Where the merged notes sound over one another (a third voice
// strikes while another holds on), the higher of them is written as a third voice of its own,
// stems up, with its own values. Within such a bar a tie the voice writes itself is not told
// from a note the merge cut: it is written as one value too where one holds it (the same
// sound). The other bars keep the voice's own entries in the upper voice, ties and all, and so
// does a bar that these voices cannot write keeping every value (a fourth voice sounding with
// them, a piece that no single value writes on the columns): it is drawn as the merged voice.
//
// The two voices keep one entry for each entry of the voice, so that they stand on its
// columns: a chord, a rest, the voice's own bar line or event, or a blank entry where nothing
// starts. Their chords are new, without events (the staff draws the voice's own): drawing them
// changes nothing of the document.

#include <cstdint>
#include <vector>

#include "model/voice/nChordArray.h"
#include "view/render/KeyboardTranscription.h"

namespace vornel {

// Whether a chord of `voice` holds a note of a merged voice.
bool HoldsMergedVoice(const nChordArray& voice);

struct MergedStaffVoices {
  KeyboardStaff voices;  // `moving` the upper voice, `held` the lower
  // The third voice, on the same columns (stems up); empty where no bar writes one.
  nChordArray third;
  // The beam index of each entry of the upper voice: the line's own (`lineGroups`) where it
  // keeps the voice's entry, its own beat group's where it writes one.
  std::vector<uint8_t> upperBeams;
};

// `lineGroups`: the beam index of each entry of `voice` as the system works them out (by the
// meter), empty where it has none; a written note or rest joins the one before it in its voice
// where the voice's chords between them share one group.
MergedStaffVoices SeparateMergedVoices(const nChordArray& voice, const std::vector<uint8_t>& lineGroups);

}  // namespace vornel
