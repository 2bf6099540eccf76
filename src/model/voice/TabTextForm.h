#pragma once
// What the TAB export writes beyond the typesetter's own lines, and what it counts on the
// reader holding: comment lines, which the typesetter passes over, that the import reads back.

#include <cstddef>
#include <string_view>

namespace vornel {

// Under the document's heading: the tuning of the exported line.
inline constexpr std::string_view kTabTuningComment = "%Tuning = ";
// Under a piece's heading: its time signature ("%Meter = 3/4"), which reading the piece back
// takes instead of measuring its first bar.
inline constexpr std::string_view kTabMeterComment = "%Meter = ";
// After a "b" line: the bar line is one the meter made where music no bar line closed, which
// reading leaves to the cutting, making it again where the bar fills (a "b" line alone is the
// file's own bar line, which stays where it stands).
inline constexpr std::string_view kTabMadeBarComment = "%Bar line of the meter";
// The typesetter's line buffer: it reads a line longer than the buffer holds (its line end
// included) in pieces, each as a line of its own, so the TAB export writes none so long.
inline constexpr size_t kTabLineBuffer = 790;
// The rhythm a reader holds at the start of a file, before any flag: a half note.
inline constexpr int kTabStartRhythm = 2;

}  // namespace vornel
