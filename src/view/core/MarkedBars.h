#pragma once
// Why the score marks a bar on the screen: a forced bar line, drawn red, stands where it was put
// (by the user or by the source of an import) whatever the time signature counts, and a bar
// line that ends a bar holding less than its time signature carries a "!", as does one an edit
// inside the music kept where its bar holds more. The status bar says so while the caret
// stands in such a bar.

#include <cstddef>
#include <string>

namespace vornel {
class CSystemArray;
class nChord;
}  // namespace vornel

namespace vornel::view {

// What the status bar says of the bar that the bar line `closing` ends, in a time signature
// of `numerator`/`denominator`: its forced bar line, and how much less (or more: "Bar too
// long") it holds than its time signature counts. Empty for a bar the screen does not mark.
std::string MarkedBarReason(const nChord& closing, int numerator, int denominator);

// The same for the bar the cursor of line `line` of system `system` stands in, in its voice
// `voice`: the bar that the first bar line at or after `column` ends (the next system's first
// bar line ends a system's last bar). Empty when the cursor stands past every bar line.
std::string MarkedBarReasonAt(const CSystemArray& section, size_t system, size_t line, size_t voice, size_t column);

}  // namespace vornel::view
