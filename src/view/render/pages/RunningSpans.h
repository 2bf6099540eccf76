#pragma once
// Hairpins, pedal lines and slurs that run past the end of a system: each line of the next
// system is told what its voices carry on from the same line of the system before, so that its
// staves resume them at their start.

namespace vornel {

class CStaveArray;
class CSystemArray;

// Sets the running spans of every stave of `system` from the system before it in `section`
// (none for the first system, or one the section does not hold), and whether the next system
// takes up what runs past its end.
void CarryRunningSpans(const CStaveArray& system, const CSystemArray& section);

}  // namespace vornel
