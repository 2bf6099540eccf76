#pragma once
// Drums on a five-line staff as drum notation writes them: each General MIDI drum key has its
// place on the staff (the kick in the bottom space, the snare in the third, the hi-hat above
// the staff, the cymbals over it) and its head: a black head for the drums, a cross for the
// cymbals and the hi-hat.

namespace vornel {

struct DrumPlace {
  int pitch = 72;      // the natural pitch on a treble staff whose line or space it takes
  bool cross = false;  // a cross head
};

// The place of a drum key; a key no drum kit has stands in the third space with a black head.
DrumPlace DrumPlaceOf(int key);

}  // namespace vornel
