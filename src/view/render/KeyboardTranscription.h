#pragma once
// A lute's one voice written out for one staff of a keyboard score (the grand staff of
// "Tablature + grand staff"). Each chord is split between the hands at middle C, or by the
// voice analysis' lower-voice marks where the voice has them; every note sounds until the next
// chord that strikes its course again, never past its bar. On a staff, the notes that end when
// the staff's next chord comes make the voice with stems up; those held under later notes of
// the staff make a second voice with stems down. A value that no single (dotted) note writes
// is tied over from one column of the tablature's rhythm to the next; where the first voice is
// silent it rests, over a held note too, so that each voice fills its bar and no more.
//
// The two voices keep one entry for each entry of the lute's voice, so that they stand on the
// tablature's columns: a chord, a rest, the lute's own bar line or event, or a blank entry
// where nothing starts. Their chords are new: drawing them changes nothing of the document.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/voice/nChordArray.h"

namespace vornel {

class CInstrumentDlg;
class CKey;
class CVoicesArray;

// The notes below middle C go to the left hand.
inline constexpr int kKeyboardSplitPitch = 60;

// Whether the staves of `definition` write its line's music out as a keyboard score: the
// definition has a tablature and a staff for each hand, and the line holds its music in its
// first voice only.
bool WritesKeyboardScore(const CInstrumentDlg& definition, const CVoicesArray& voices);

struct KeyboardStaff {
  nChordArray moving;  // stems up where `held` sounds beside it, else by the notes' place
  nChordArray held;    // stems down
  // For each rest of `moving`, the entries of `held` whose notes sound while it rests: struck
  // in its column or before it and tied on or held through it.
  std::vector<std::vector<size_t>> heldUnderRests;
};

// The staff of one hand. `middlePitch` is the pitch on the staff's middle line: a beam group of
// the moving voice that no held note sounds under turns its stems down when its notes lie
// further above that line than below it. Notes shorter than a quarter share a beam within a
// beat of the meter the staff writes (a half under three minims, a dotted quarter in 6/8); `key`
// spells the notes, to find heads a second apart.
KeyboardStaff TranscribeHand(const nChordArray& voice, bool lowerHand, int middlePitch, const CKey& key);

}  // namespace vornel
