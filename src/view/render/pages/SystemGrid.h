#pragma once
// The columns the lines of a system share when it is drawn: what sounds together on any of its
// staves stands one above the other, and a chord stands far enough from the one before it for
// its syllable and its fret digits to keep clear of theirs.

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "model/score/SystemSlots.h"
#include "platform/draw/DeviceContext.h"

namespace vornel {

class CInstrument;
class CStaveArray;

// A line is shown unless its instrument is hidden.
bool LineShown(const CInstrument* line);

// Whether a voice the line's staves draw ends with a bar line of its own.
bool EndsWithBarLine(const CInstrument& line);

struct SystemGrid {
  std::vector<std::pair<CInstrument*, size_t>> voices;  // the line and voice of each list of places
  SystemSlots slots;
  bool engraved = false;  // spaced as engravers space notes, not a column to a chord
};

// The shared columns of the system's shown lines, their ink measured on `dc` at `zoom` with
// columns `columnWidth` wide. Nothing when fewer than two drawn voices hold anything: a voice
// alone keeps the columns of its own stave.
std::optional<SystemGrid> LayOutSystemGrid(const CStaveArray& system, DeviceContext& dc, int32_t zoom,
                                           int32_t columnWidth);

// The place in grid units of the bar line every voice of the grid ends with (the farthest);
// nothing when a voice ends otherwise.
std::optional<int64_t> FinalBarPlace(const SystemGrid& grid);

// Puts the grid's places on the staves of its lines at `unit` device units to a unit of the
// grid; every other voice of the system (all of them without a grid) keeps its stave's own
// columns. `linesEnd`, when not negative, is where every stave's lines end, from its left;
// `atFinalBar` ends each stave's lines at the bar line its voice ends with instead (a
// section's last system, laid out by the stave).
void PlaceGrid(const CStaveArray& system, const SystemGrid* grid, double unit, int32_t linesEnd = -1,
               bool atFinalBar = false);

}  // namespace vornel
