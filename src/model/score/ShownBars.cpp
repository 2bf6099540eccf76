#include "model/score/ShownBars.h"

#include <algorithm>

#include "model/instrument/CInstrument.h"
#include "model/score/CStaveArray.h"
#include "model/score/CSystemArray.h"
#include "model/voice/nChord.h"
#include "model/voice/nChordArray.h"

namespace vornel {

namespace {

bool CountedBarLine(const nChord* e) { return e != nullptr && e->IsBarLine() && e->rhythm != nChord::kSkipNumber; }

// The voice the section's numbering counts a system's bars on; null when it has no line.
const nChordArray* NumberedVoiceOf(const CStaveArray& system) {
  if (system.lines.empty() || system.Line(0) == nullptr) return nullptr;
  const CInstrument& line = *system.Line(0);
  return &line.Voice(CSystemArray::NumberedVoice(line));
}

// Where a bar that begins with entry `from` of `voice` begins in time: at the entry's start, or
// at the end of the voice when it has no entry there.
uint32_t TicksAt(const nChordArray& voice, size_t from) {
  for (size_t i = from; i < voice.size(); ++i) {
    if (const nChord* e = voice.at(i)) return e->time;
  }
  uint32_t end = 0;
  for (size_t i = 0; i < voice.size(); ++i) {
    if (const nChord* e = voice.at(i); e != nullptr && e->IsChord()) end = std::max(end, e->time + e->GetDurationTicks());
  }
  return end;
}

// Calls `bar` with each bar the section shows, in order, until it returns true.
template <typename Visit>
void ForEachShownBar(const CSystemArray& section, Visit bar) {
  for (size_t s = 0; s < section.systems.size(); ++s) {
    const CStaveArray* system = section.systems.at(s);
    if (system == nullptr || system->hidden != 0) continue;
    const nChordArray* voice = NumberedVoiceOf(*system);
    if (voice == nullptr || voice->empty()) continue;
    // The bar the system opens with: after its opening line when it has one.
    const size_t opening = voice->at(0) != nullptr && voice->at(0)->IsBarLine() ? 1 : 0;
    if (opening < voice->size() && bar(ShownBar{s, system->firstBar, TicksAt(*voice, opening)})) return;
    for (size_t i = 1; i < voice->size(); ++i) {
      // A counted line that ends the system opens the bar the next system opens with.
      if (!CountedBarLine(voice->at(i)) || i + 1 >= voice->size()) continue;
      if (bar(ShownBar{s, voice->at(i)->number, TicksAt(*voice, i + 1)})) return;
    }
  }
}

// The first chord of a bar whose entries begin at `from`, before the next bar line; `from` when
// the bar holds none.
size_t FirstChordFrom(const nChordArray& voice, size_t from) {
  for (size_t i = from; i < voice.size(); ++i) {
    const nChord* e = voice.at(i);
    if (e == nullptr) continue;
    if (e->IsBarLine()) break;
    if (e->IsChord()) return i;
  }
  return std::min(from, voice.size());
}

}  // namespace

std::optional<ShownBar> FindShownBar(const CSystemArray& section, uint32_t number) {
  std::optional<ShownBar> first;
  std::optional<ShownBar> below;
  std::optional<ShownBar> found;
  ForEachShownBar(section, [&](const ShownBar& bar) {
    if (!first) first = bar;
    if (bar.number == number) {
      found = bar;
      return true;
    }
    if (bar.number < number) {
      below = bar;
    } else if (below) {
      // The numbering passed the number: the bar before holds it.
      found = below;
      return true;
    }
    return false;
  });
  if (found) return found;
  return below ? below : first;
}

std::optional<ShownBarRange> ShownBarNumbers(const CSystemArray& section) {
  std::optional<ShownBarRange> range;
  ForEachShownBar(section, [&](const ShownBar& bar) {
    if (!range) range = ShownBarRange{bar.number, bar.number};
    range->lowest = std::min(range->lowest, bar.number);
    range->highest = std::max(range->highest, bar.number);
    return false;
  });
  return range;
}

size_t FirstEntryOfBar(const nChordArray& voice, const ShownBar& bar, uint32_t firstBar) {
  if (voice.empty()) return 0;
  const size_t opening = voice.at(0) != nullptr && voice.at(0)->IsBarLine() ? 1 : 0;
  if (bar.number == firstBar) return FirstChordFrom(voice, opening);
  for (size_t i = 1; i < voice.size(); ++i) {
    if (CountedBarLine(voice.at(i)) && voice.at(i)->number == bar.number) return FirstChordFrom(voice, i + 1);
  }
  // Barred otherwise: the first chord that sounds from the bar's start on.
  for (size_t i = 0; i < voice.size(); ++i) {
    const nChord* e = voice.at(i);
    if (e != nullptr && e->IsChord() && e->time >= bar.ticks) return i;
  }
  return voice.size();
}

}  // namespace vornel
