#pragma once
// The sign of a time signature as the page shows it, and the sign a staff writes where the bars
// under it hold another length than it counts: a tablature prints the sign its source writes
// (the common-time sign, a lone proportional figure "3"), while a staff transcription and an
// export write the time its bars hold (three minims under "3" make 3/2).

#include <cstddef>
#include <cstdint>

namespace vornel {

class CMetaEvent;
class nChordArray;

// kCommonFigure: a proportion written as the common-time sign followed by its figure ("C3").
enum class MeterLook { kFigures, kCommon, kCut, kLoneFigure, kCommonFigure };

struct MeterSign {
  int32_t beats = 0;
  int32_t beatType = 0;
  MeterLook look = MeterLook::kFigures;
  bool operator==(const MeterSign&) const = default;
};

// The figures and look of a time signature event.
MeterSign SignOf(const CMetaEvent& signature);

// The sign written over bars that hold `heldBeats`/`heldBeatType` under `sign`: the sign itself
// where they hold what it counts; a lone figure over the note value that fills the bar with it;
// else the held figures.
MeterSign SignOverBars(const MeterSign& sign, int32_t heldBeats, int32_t heldBeatType);

// The hidden time signature that keeps the bars after the event at `index` of `voice` as long as
// they are: the last hidden change before the first chord that takes time. None where there is
// none, or a shown change comes first.
const CMetaEvent* MeterHeldAfter(const nChordArray& voice, size_t index);

// The sign a staff writes for the time signature `signature` at `index` of `voice`: the sign over
// the bars it holds (as a hidden change after it keeps them, else as most bars after it up to the
// next change shown are long).
MeterSign StaffSignAt(const nChordArray& voice, size_t index, const CMetaEvent& signature);

// How long most bars of `voice` from `from` on are, in ticks, up to the next change of meter
// shown: the bars closed by bar lines on both sides (the first also where `atBar` says it opens
// at one). 0 where no bar is closed.
uint64_t HeldBarTicks(const nChordArray& voice, size_t from, bool atBar);

// The sign written over bars of `barTicks` under `sign` (SignOverBars); the sign itself for 0 or
// a length no figures write.
MeterSign StaffSignOverBars(const MeterSign& sign, uint64_t barTicks);

}  // namespace vornel
