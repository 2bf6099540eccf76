// A chord entered past a voice's music stands at the time of its column: the voice is filled
// with rests up to it, never with blank places that take no time.

#include <algorithm>
#include <memory>
#include <vector>

#include "model/instrument/CInstrument.h"
#include "model/instrument/DrawnColumns.h"
#include "model/voice/RhythmValues.h"
#include "model/voice/nChord.h"

namespace vornel {

namespace {

// Where the event at `index` of `voice` starts, in ticks from the voice's start (its end for
// an index past its last event); blank places take no time.
uint32_t StartTicks(const nChordArray& voice, size_t index) {
  uint64_t ticks = 0;
  for (size_t i = 0; i < std::min(index, voice.size()); ++i) {
    const nChord* e = voice.at(i);
    if (e != nullptr && e->IsChord()) ticks += e->GetDurationTicks();
  }
  return static_cast<uint32_t>(std::min<uint64_t>(ticks, UINT32_MAX));
}

// The times at which the bars of `voice` end.
std::vector<uint32_t> BarEnds(const nChordArray& voice) {
  std::vector<uint32_t> ends;
  uint64_t ticks = 0;
  for (size_t i = 0; i < voice.size(); ++i) {
    const nChord* e = voice.at(i);
    if (e == nullptr) continue;
    if (e->IsChord()) ticks += e->GetDurationTicks();
    if (e->IsBarLine() && !e->IsStaveBreak()) ends.push_back(static_cast<uint32_t>(std::min<uint64_t>(ticks, UINT32_MAX)));
  }
  return ends;
}

}  // namespace

bool CInstrument::RestUpToCursor(const DrawnColumns* drawn) {
  CClef* stave = GetCurrentStave();
  if (stave == nullptr || stave->cursorColumn < 0) return false;
  const int32_t index = selectedVoice != 0 ? 1 : 0;
  nChordArray& voice = Voice(static_cast<size_t>(index));
  const nChordArray& other = Voice(static_cast<size_t>(1 - index));
  const size_t cursor = static_cast<size_t>(stave->cursorColumn);
  // One past the last event the voice holds; right there a chord simply follows it.
  size_t end = voice.size();
  while (end > 0 && voice.at(end - 1) == nullptr) --end;
  if (cursor <= end) return false;

  // The other voice's event that stands where the cursor's column was drawn gives its time.
  int64_t otherColumn = static_cast<int64_t>(cursor);
  if (drawn != nullptr) {
    const int64_t x = drawn->ColumnX(*stave, index, voice, otherColumn);
    if (const int64_t placed = drawn->ColumnAt(*stave, 1 - index, other, x); placed >= 0) otherColumn = placed;
  }
  const uint32_t target = StartTicks(other, static_cast<size_t>(otherColumn));
  uint32_t from = StartTicks(voice, end);

  while (voice.size() > end) voice.erase(voice.size() - 1);
  std::vector<uint32_t> cuts = BarEnds(other);
  std::erase_if(cuts, [&](uint32_t cut) { return cut <= from || cut >= target; });
  cuts.push_back(target);
  for (const uint32_t cut : cuts) {
    if (cut <= from) continue;
    std::vector<uint16_t> values = RhythmsForTicks(cut - from);
    if (values.empty()) values = NearestRhythms(TickLength{cut - from, 1});
    for (const uint16_t value : values) {
      auto rest = std::make_unique<nChord>(nChord::kChord, value);
      // The flags of a tablature give the rhythm of both voices: the second voice's rests
      // show none there.
      if (index != 0) rest->status = static_cast<uint16_t>(rest->status | (nChord::kFlagHiddenMark << 8));
      voice.push_back(std::move(rest));
    }
    from = cut;
  }
  stave->cursorColumn = static_cast<int32_t>(std::min<size_t>(voice.size(), INT32_MAX));
  return true;
}

}  // namespace vornel
