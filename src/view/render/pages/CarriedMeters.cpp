/*
 * Carries a meter change that ends a system over to the start of the next one. MeterAtEnd checks a
 * voice's last bar line, and CarriedMeterBar wraps a copy of its time signature in a new opening
 * bar line. CarryMeterChanges locates the system before the given one, then for each line and each
 * of its two voices records on every stave whether the voice ends with such a meter and which bar
 * it takes up from the line before.
 */
#include "view/render/pages/CarriedMeters.h"

#include <array>

#include "model/events/CMetaEvent.h"
#include "model/instrument/CClef.h"
#include "model/instrument/CInstrument.h"
#include "model/score/CStaveArray.h"
#include "model/score/CSystemArray.h"
#include "model/voice/nChord.h"
#include "model/voice/nChordArray.h"
#include "view/render/layout/DrawnLayout.h"

namespace vornel {

namespace {

// A bar line that marks a meter change after it (the kind its markers name).
constexpr uint16_t kMeterBarLine = 0x15;
constexpr uint16_t kMarkersBar = 0x04;

}  // namespace

const CMetaEvent* MeterAtEnd(const nChordArray& voice) {
  // Trailing null entries are skipped, so `last` counts up to the last real element.
  size_t last = voice.size();
  while (last > 0 && voice.at(last - 1) == nullptr) --last;
  if (last == 0) return nullptr;
  const nChord& bar = *voice.at(last - 1);
  // The end bar must be a bar line whose change bits equal kMarkersBar.
  if (!bar.IsBarLine() || (bar.status & nChord::kBarChangeBits) != kMarkersBar) return nullptr;
  const CMetaEvent* signature = bar.metaEvents.Find(CMetaEvent::kTimeSignature);
  if (signature == nullptr || (signature->value & CMetaEvent::kTimeShown) == 0) return nullptr;
  // Scans everything before the bar for a chord: a voice holding only bar lines yields null.
  for (size_t i = 0; i + 1 < last; ++i) {
    const nChord* e = voice.at(i);
    if (e != nullptr && e->IsChord()) return signature;
  }
  return nullptr;
}

std::shared_ptr<const nChord> CarriedMeterBar(const CMetaEvent& signature) {
  auto bar = std::make_shared<nChord>(kMeterBarLine);
  CMetaEvent* copy = bar->metaEvents.push_back(std::make_unique<CMetaEvent>(signature));
  // Shown after its bar line, as one folded into a bar line is.
  copy->value |= 0x80;
  return bar;
}

void CarryMeterChanges(const CStaveArray& system, const CSystemArray& section) {
  const CStaveArray* before = nullptr;
  // Starting at 1 leaves the first system without a predecessor; a system the section does not
  // list keeps `before` null.
  for (size_t s = 1; s < section.systems.size(); ++s) {
    if (section.systems.at(s) == &system) before = section.systems.at(s - 1);
  }
  for (size_t l = 0; l < system.lines.size(); ++l) {
    const CInstrument* line = system.lines.at(l);
    if (line == nullptr) continue;
    // A previous system with fewer lines carries nothing into this line.
    const CInstrument* previous = before != nullptr && l < before->lines.size() ? before->lines.at(l) : nullptr;
    std::array<bool, 2> shownNext{};
    std::array<std::shared_ptr<const nChord>, 2> carried;
    for (size_t v = 0; v < 2; ++v) {
      shownNext[v] = MeterAtEnd(line->Voice(v)) != nullptr;
      const CMetaEvent* from = previous != nullptr ? MeterAtEnd(previous->Voice(v)) : nullptr;
      if (from != nullptr) carried[v] = CarriedMeterBar(*from);
    }
    for (const auto& stave : line->staves.items()) {
      if (stave == nullptr) continue;
      const StavePlaces& last = LastPlacesOf(*stave);
      const bool any = shownNext[0] || shownNext[1] || carried[0] != nullptr || carried[1] != nullptr;
      const bool had = last.meterShownNext[0] || last.meterShownNext[1] || last.carriedMeters[0] != nullptr ||
                       last.carriedMeters[1] != nullptr;
      // A stave is written only when it shows or carries something now or did last time, so a
      // stale meter is cleared while untouched staves keep their places.
      if (!any && !had) continue;
      PlacesOf(*stave).meterShownNext = shownNext;
      PlacesOf(*stave).carriedMeters = carried;
    }
  }
}

}  // namespace vornel
