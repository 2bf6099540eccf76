#include "model/score/CSystemArray.h"

#include <cstddef>
#include <cstdint>

#include "model/voice/nChordArray.h"
#include "platform/BuildBudget.h"

namespace vornel {

namespace {

// Calls `visit(nChord&)` for every non-null entry of the list GatherVoice(first, instrument,
// voice, …) builds, in its order: the voice of each shown system followed by the section's
// system break, the breaks at the end left out. The lines must be reachable (CanGatherLines).
template <typename Visit>
void ForEachGatheredEvent(const CSystemArray& section, size_t first, size_t instrument, size_t voice, Visit&& visit) {
  const nChordArray::Handle& systemBreak = section.SystemBreak();
  // Breaks are held back until an entry follows them: the trailing ones are not listed.
  size_t heldBreaks = 0;
  const auto take = [&](const nChordArray::Handle& entry) {
    if (entry == systemBreak) {
      ++heldBreaks;
      return;
    }
    for (; heldBreaks > 0; --heldBreaks) visit(*systemBreak);
    if (entry != nullptr) visit(*entry);
  };
  for (size_t s = first; s < section.systems.size(); ++s) {
    const CStaveArray& system = *section.systems.at(s);
    if (system.hidden != 0) continue;
    for (const nChordArray::Handle& entry : system.Line(instrument)->Voice(voice)) take(entry);
    take(systemBreak);
  }
}

}  // namespace

bool CSystemArray::CanGatherLines(size_t first, size_t instrument) const {
  if (instrument >= definitions.size()) return false;
  for (size_t s = first; s < systems.size(); ++s) {
    const CStaveArray& system = *systems.at(s);
    if (system.hidden == 0 && instrument >= system.lines.size()) return false;
  }
  return true;
}

void CSystemArray::UpdateGatheredTicks(size_t first, size_t instrument, size_t voice) const {
  CheckBuildBudget();  // a pass over the music: an import's budget is checked between passes
  const Meter meter = Meter::From(numerator, denominator);
  uint32_t t = 0;
  ForEachGatheredEvent(*this, first, instrument, voice, [&](nChord& e) {
    e.delta = t;
    if (e.IsChord()) {
      e.number = t / meter.barLength;
      t += e.GetDurationTicks();
    }
  });
}

void CSystemArray::RecalculateNotation() {
  for (size_t d = 0; d < definitions.size(); ++d) {
    // The chords are respelled where they stand, walked as gathering lists them (and with the
    // tick positions it sets); a line out of reach throws as gathering does.
    CInstrumentDlg& definition = *definitions.at(d);
    if (!CanGatherLines(0, d)) GatherVoice(0, d, 0, 0);
    for (size_t v = 0; v < definition.gathered.size(); ++v) UpdateGatheredTicks(0, d, v);
    for (size_t v = 0; v < definition.gathered.size(); ++v) {
      ForEachGatheredEvent(*this, 0, d, v, [&](nChord& e) {
        if (e.IsChord()) e.notes.Respell(definition.key);
      });
    }
    definition.ReleaseGatheredVoices();
  }
}

}  // namespace vornel
