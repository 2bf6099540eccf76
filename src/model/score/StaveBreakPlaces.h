#pragma once
// Where breaking a voice list into systems puts stave breaks, shared by inserting the breaks
// into a list and by reflowing a section, which puts the list on its systems without them.

#include <algorithm>
#include <cstddef>
#include <vector>

#include "model/voice/nChord.h"

namespace vornel {

// Where a stave break stands beside the bar line it is placed at.
enum class BreakAtBar {
  kBefore,  // the bar line starts the next system (a voice's own break insertion)
  kAfter,   // the bar line ends its system (the music of a file read in)
};

// The fewest entries a system may be given before a bar too long for one goes on in the next.
inline constexpr size_t kLeastSystemRun = 12;

// The indices of the entries of a list of `count` entries (`entryAt(i)` gives entry i, or null)
// before which a stave break goes so that systems hold about `run` entries: at a bar line
// more than `run` entries after the last break (a break already in the list counts), before
// it or after it as `at` says, never before the first entry or among the last ten. A bar longer
// than that (an unmeasured prelude) goes on in the next system before a chord, each system
// holding `run` entries (at least kLeastSystemRun). A list of fewer than twelve entries stays
// whole.
template <typename EntryAt>
std::vector<size_t> StaveBreakPlaces(size_t count, size_t run, EntryAt&& entryAt, BreakAtBar where = BreakAtBar::kBefore) {
  std::vector<size_t> places;
  if (count < 12) return places;
  const size_t shift = where == BreakAtBar::kAfter ? 1 : 0;
  const size_t longest = std::max(run, kLeastSystemRun);
  size_t last = 0;  // position of the last break, counted with the breaks placed
  size_t barEnd = 0;  // the index of the bar line that ends the bar being walked (or `count`)
  bool longBar = false;
  for (size_t i = 1; i < count - 10; ++i) {
    const nChord* e = entryAt(i);
    if (i > barEnd) {
      // A new bar: how far it reaches, looked up once.
      size_t end = i;
      while (end < count && !(entryAt(end) != nullptr && entryAt(end)->IsBarLine())) ++end;
      barEnd = end;
      longBar = end - i > longest;
    }
    if (e == nullptr || !e->IsBarLine()) {
      const size_t at = i + places.size();
      if (longBar && e != nullptr && e->IsChord() && at - last >= longest) {
        last = at;
        places.push_back(i);
      }
      continue;
    }
    const size_t at = i + shift + places.size();
    if (e->IsStaveBreak()) {
      last = i + places.size();
    } else if (at - last > run) {
      last = at;
      places.push_back(i + shift);
    }
  }
  return places;
}

}  // namespace vornel
