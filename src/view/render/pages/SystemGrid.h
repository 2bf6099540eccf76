#pragma once
// The columns the lines of a system share when it is drawn: what sounds together on any of its
// staves stands one above the other, and a chord stands far enough from the one before it for
// its syllable and its fret digits to keep clear of theirs.

#include <array>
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

// The width of a character of the line's notation font as its staves draw it at `zoom` on
// `dc` (the space is a staff space); 0 without one.
int32_t NotationCharWidth(DeviceContext& dc, const CInstrument& line, int32_t zoom, char32_t code);

// Whether the staves of a line draw its first and its second voice.
std::array<bool, 2> DrawnVoices(const CInstrument& line);

// How far the ink of each event of `voices[k]` (a voice of `lines[k]`) reaches beside its
// place, in units of columns `columnWidth` wide, measured on a device like `dc` at `zoom`: the
// fret digits, note heads, accidentals and syllables of chords, a clef changed at a bar line, a
// time signature of its own (SlotVoice::reach).
void MeasureSlotReach(std::vector<SlotVoice>& voices, const std::vector<const CInstrument*>& lines, DeviceContext& dc,
                      int32_t zoom, int32_t columnWidth);

// Whether a voice the line's staves draw ends with a bar line of its own.
bool EndsWithBarLine(const CInstrument& line);

struct SystemGrid {
  std::vector<std::pair<CInstrument*, size_t>> voices;  // the line and voice of each list of places
  SystemSlots slots;
  bool engraved = false;  // spaced as engravers space notes, not a column to a chord
  int32_t columnWidth = 0;  // the width of a column the slots were laid out at
};

// Engraved columns narrowed to fit a system keep at least this share of the column width.
inline constexpr int32_t kLeastEngravedSharePercent = 60;

// Whether the voices a system draws stand on columns it lays out (SystemGrid): several voices
// do; a voice alone does where every stave of its line is spaced as engraved, so that its
// columns follow the durations as several voices' do. A voice alone on tablature written a
// column to a chord keeps the columns of its own stave.
bool SharesColumns(size_t drawnVoices, bool engraved, bool allEngraved);

// The shared columns of the system's shown lines, their ink measured on `dc` at `zoom` with
// columns `columnWidth` wide. Nothing where the voices do not share columns (SharesColumns) or
// no drawn voice holds anything. Engraved columns that would pass `width` (when
// given) are laid out narrower, as wide as fits, each chord keeping its ink clear of the chord
// before it, down to kLeastEngravedSharePercent of the column width.
std::optional<SystemGrid> LayOutSystemGrid(const CStaveArray& system, DeviceContext& dc, int32_t zoom,
                                           int32_t columnWidth, int64_t width = 0);

// The voices with the ink their events reach measured in pixels (MeasureSlotReach with a
// column of kUnitsPerColumn pixels) given in units of columns `columnWidth` pixels wide.
std::vector<SlotVoice> WithReachAt(const std::vector<SlotVoice>& pixels, int32_t columnWidth);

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
