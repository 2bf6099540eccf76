#pragma once
// The bars of a section by the numbers it shows (and prints): where a bar of a given number
// begins. The numbers are those the section's numbering left on the bar lines, read as they
// stand: a caller numbers the bars edits left owed first (CSystemArray::NumberOwedBars).
//
// A bar begins at its system's start (the system's first bar, after the bar line that may open
// the system) or after a counted bar line, which carries the number of the bar it opens. A bar
// line that does not count goes on with the bar before it; a bar that runs on into the next
// system begins where it began; hidden systems are not numbered and hold no bar.

#include <cstddef>
#include <cstdint>
#include <optional>

namespace vornel {

class CSystemArray;
class nChordArray;

struct ShownBar {
  size_t system = 0;
  uint32_t number = 0;
  uint32_t ticks = 0;  // where in its system the bar begins
};

// The bar numbered `number`, in the section's order (numbers that start again count in the
// order they are met). A number no bar carries (a numbering that skips, as past a rest of
// several bars, or one below or past all of them) finds the bar that holds it: the last one
// numbered below it, else the section's first bar. None when the section holds no bar.
std::optional<ShownBar> FindShownBar(const CSystemArray& section, uint32_t number);

// The lowest and the highest bar number the section shows; none when it holds no bar.
struct ShownBarRange {
  uint32_t lowest = 0;
  uint32_t highest = 0;
};
std::optional<ShownBarRange> ShownBarNumbers(const CSystemArray& section);

// The entry of `voice`, a voice of the system `bar` was found in, that the bar begins with: its
// first chord (the first entry after the line that opens the bar when the bar holds none). A
// voice without the line that opens the bar (another voice, barred otherwise) goes by the
// time the bar begins at.
size_t FirstEntryOfBar(const nChordArray& voice, const ShownBar& bar, uint32_t firstBar);

}  // namespace vornel
