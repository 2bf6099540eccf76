#pragma once
// A meter change on the bar line that ends a system is shown where its bars begin: at the start
// of the next system, as the opening bar line of a piece shows its meter, and not after the
// closing bar line, past the system's end. Each line of a system is told which of its voices
// end with such a change and which take one up from the same line of the system before; the
// staves lay out room for it before their first column and draw it there.

#include <cstddef>
#include <memory>

namespace vornel {

class CMetaEvent;
class CStaveArray;
class CSystemArray;
class nChord;
class nChordArray;

// The time signature shown after the bar line `voice` ends with, when music comes before that
// bar line; null otherwise (the opening bar line of a system without music keeps its own).
const CMetaEvent* MeterAtEnd(const nChordArray& voice);

// An opening bar line carrying a copy of `signature`, shown after the bar line.
std::shared_ptr<const nChord> CarriedMeterBar(const CMetaEvent& signature);

// Sets on every stave of `system` the meter changes its voices end with and those they take up
// from the system before it in `section` (none for the first system, or one the section does
// not hold).
void CarryMeterChanges(const CStaveArray& system, const CSystemArray& section);

}  // namespace vornel
