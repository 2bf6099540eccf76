// The systems after an edit of some systems alone keep the bars they show: every system is cut
// into bars from where the system before it ends, as reading the section cuts them again.

#include <cstdint>
#include <memory>

#include "model/events/CMetaEvent.h"
#include "model/instrument/CInstrument.h"
#include "model/score/CStaveArray.h"
#include "model/score/CSystemArray.h"
#include "model/voice/nChord.h"
#include "model/voice/nChordArray.h"

namespace vornel {

namespace {

// The first entry of a voice that is not null; null when none.
nChord* FirstEntry(const nChordArray& voice, size_t* index = nullptr) {
  for (size_t i = 0; i < voice.size(); ++i) {
    if (nChord* e = voice.at(i)) {
      if (index != nullptr) *index = i;
      return e;
    }
  }
  return nullptr;
}

bool IsPlainBarLine(const nChord& e) { return e.status == nChord::kPlainBarLine && e.metaEvents.empty(); }

// A fixed bar line that carries nothing: what closes a short bar at a system's start.
bool IsBareFixedBarLine(const nChord& e) {
  return e.status == nChord::kFixedBarLine && e.metaEvents.empty() && e.rhythm != nChord::kSkipNumber;
}

// Every voice of the system that holds music starts with a bar line that bar cutting keeps:
// the bar the system before ends in is closed there.
void CloseBarAtStart(CStaveArray& system) {
  for (const auto& line : system.lines.items()) {
    for (nChordArray* voice : line->Voices()) {
      if (!voice->HoldsChords()) continue;
      size_t at = 0;
      nChord* first = FirstEntry(*voice, &at);
      if (first->IsBarLine()) {
        if (IsPlainBarLine(*first)) first->status = nChord::kFixedBarLine;
      } else if (!first->IsMeterChange()) {
        voice->insert(at, std::make_shared<nChord>(nChord::kFixedBarLine));
      }
    }
  }
}

// The bar line closing a short bar at the system's start is a plain one again.
void FreeBarAtStart(CStaveArray& system) {
  for (const auto& line : system.lines.items()) {
    for (nChordArray* voice : line->Voices()) {
      nChord* first = FirstEntry(*voice);
      if (first != nullptr && first->IsBarLine() && IsBareFixedBarLine(*first)) first->status = nChord::kPlainBarLine;
    }
  }
}

}  // namespace

bool CSystemArray::CutFromElsewhere(size_t next) const {
  if (next == 0 || next >= systems.size()) return false;
  const CStaveArray& before = *systems.at(next - 1);
  const CStaveArray& system = *systems.at(next);
  if (before.lines.empty() || system.lines.empty()) return false;
  return system.Line(0)->barStart != before.Line(0)->barPosition;
}

size_t CSystemArray::KeepBarsAfter(size_t next, const std::function<void(size_t)>& changing) {
  size_t s = next;
  for (; CutFromElsewhere(s); ++s) {
    const CInstrument& before = *systems.at(s - 1)->Line(0);
    CStaveArray& system = *systems.at(s);
    // The meter in force where the system before ends.
    const CMetaEvent* signature = before.firstVoice.CurrentTimeSignature();
    const Meter meter = signature != nullptr ? Meter::From(signature->cx, signature->cy) : Meter::From(numerator, denominator);
    const bool startedBar = system.Line(0)->barStart % meter.barLength == 0;
    const bool endsBar = before.barPosition % meter.barLength == 0;
    // A system without music changes only where its bars are counted from.
    if (changing && !system.HasNoMusic()) changing(s);
    if (startedBar && !endsBar) {
      CloseBarAtStart(system);
    } else if (endsBar) {
      FreeBarAtStart(system);
    }
    const uint32_t end = system.Line(0)->barPosition;
    RebarSystem(s, false);
    // From a system that ends where it did, the systems after it start where they did.
    if (system.Line(0)->barPosition == end) return s + 1;
  }
  return s;
}

}  // namespace vornel
