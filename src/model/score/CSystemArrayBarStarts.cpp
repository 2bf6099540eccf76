// The systems after an edit of some systems alone keep the bars they show: every system is cut
// into bars from where the system before it ends, as reading the section cuts them again.

#include <algorithm>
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

// Every voice of the system that holds music keeps the bar it opens in where that bar ends:
// at a bar line at its start (put there when there is none) when the system started a new bar,
// the bar the system before ends in being the one closed there; else at its first bar line,
// the bar having begun in the system before.
void KeepBarSystemOpensIn(CStaveArray& system, bool startedBar) {
  for (const auto& line : system.lines.items()) {
    for (nChordArray* voice : line->Voices()) {
      if (!voice->HoldsChords()) continue;
      size_t at = 0;
      nChord* first = FirstEntry(*voice, &at);
      if (startedBar) {
        if (first->IsMeterChange()) continue;
        if (!first->IsBarLine()) first = voice->insert(at, std::make_shared<nChord>(nChord::kPlainBarLine));
        first->MarkKeepsBar(true);
        continue;
      }
      for (size_t i = at; i < voice->size(); ++i) {
        nChord* e = voice->at(i);
        if (e == nullptr || !(e->IsBarLine() || e->IsMeterChange()) || e->IsStaveBreak()) continue;
        e->MarkKeepsBar(true);
        break;
      }
    }
  }
}

// The bar line kept at the system's start to close a short bar lets it go: a plain one the
// cutting takes out; one the player placed stays as it is.
void FreeBarAtStart(CStaveArray& system) {
  for (const auto& line : system.lines.items()) {
    for (nChordArray* voice : line->Voices()) {
      nChord* first = FirstEntry(*voice);
      if (first != nullptr && first->KeepsBar()) first->ReleaseKeptBar();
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

bool CSystemArray::StartsBar(size_t s) const {
  if (s == 0 || s >= systems.size() || systems.at(s)->lines.empty()) return true;
  const CInstrument& line = *systems.at(s)->Line(0);
  // A system that went on with a bar another edit kept across its start still does, however
  // full the bar grew before it.
  return line.barStart % MeterAtEnd(s - 1).barLength == 0 && !line.firstVoice.OpensWithSpanningKeptBar();
}

Meter CSystemArray::MeterAtEnd(size_t s) const {
  const CMetaEvent* signature = s < systems.size() && !systems.at(s)->lines.empty()
                                    ? systems.at(s)->Line(0)->firstVoice.CurrentTimeSignature()
                                    : nullptr;
  return signature != nullptr ? Meter::From(signature->cx, signature->cy) : Meter::From(numerator, denominator);
}

size_t CSystemArray::KeepBarsAfter(size_t last, const std::function<void(size_t)>& changing) {
  size_t s = last + 1;
  for (; CutFromElsewhere(s); ++s) {
    const CInstrument& before = *systems.at(s - 1)->Line(0);
    CStaveArray& system = *systems.at(s);
    const Meter meter = MeterAtEnd(s - 1);
    const bool startedBar = StartsBar(s);
    const bool endsBar = before.barPosition % meter.barLength == 0;
    // A system without music changes only where its bars are counted from.
    if (changing && !system.HasNoMusic()) changing(s);
    // The bar the system opens in ends where it did, whatever it holds now; a system that
    // starts a bar where the one before ends one needs no bar line at its start.
    if (startedBar && endsBar) {
      FreeBarAtStart(system);
    } else {
      KeepBarSystemOpensIn(system, startedBar);
    }
    const uint32_t end = system.Line(0)->barPosition;
    RebarSystem(s, VoiceAlignment::kAsTheyStand);
    // From a system that ends where it did, the systems after it start where they did.
    if (system.Line(0)->barPosition == end) return s + 1;
  }
  return s;
}

size_t CSystemArray::KeepBarOfEdit(size_t s, nChordArray& voice, size_t first, size_t end,
                                   const std::function<void(size_t)>& changing) {
  if (s >= systems.size()) return s;
  end = std::max(end, first + 1);
  // Every bar line from the edit on, up to the one that closes the bar of its last entry.
  bool closed = false;
  for (size_t i = first; i < voice.size() && !closed; ++i) {
    nChord* e = voice.at(i);
    if (e == nullptr || !(e->IsBarLine() || e->IsMeterChange()) || e->IsStaveBreak()) continue;
    closed = i + 1 >= end;
    if (!e->IsBarLine()) continue;
    // The first bar line of a system that began inside a bar closes a bar the system before
    // began.
    e->MarkKeepsBar(!StartsBar(s) && voice.AfterFirstBarLine() == i + 1);
  }
  // The bar goes on past the system's end: the next system closes it.
  closed = closed || s + 1 >= systems.size() || systems.at(s + 1)->HasNoMusic() || systems.at(s)->lines.empty();
  if (!closed) {
    CStaveArray& after = *systems.at(s + 1);
    if (changing) changing(s + 1);
    KeepBarSystemOpensIn(after, StartsBar(s + 1));
  }
  RebarSystem(s, VoiceAlignment::kAsTheyStand);
  if (closed || s + 1 >= systems.size()) return s;
  // The next system is cut again where it starts now, the bar it closes kept (or released,
  // full again), and the systems after it go on from there.
  RebarSystem(s + 1, VoiceAlignment::kAsTheyStand);
  return s + 1;
}

}  // namespace vornel
