#include "view/render/pages/RunningSpans.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "model/events/CMetaEvent.h"
#include "model/instrument/CClef.h"
#include "model/instrument/CInstrument.h"
#include "model/score/CStaveArray.h"
#include "model/score/CSystemArray.h"
#include "model/voice/nChord.h"
#include "model/voice/nChordArray.h"
#include "view/render/StaffRenderer.h"
#include "view/render/layout/DrawnLayout.h"

namespace vornel {

namespace {

using RunningSpan = StavePlaces::RunningSpan;
using RunningSlur = StavePlaces::RunningSlur;

// A hairpin, or a dynamic drawn with a line over the chords it reaches (a pedal's).
bool SpansChords(const CMetaEvent& event) {
  return (event.kind == CMetaEvent::kCrescendo || event.kind == CMetaEvent::kDynamics) && event.Reach() != 0;
}

// A slur word drawn as a curve or line to a later chord: not a tie, a legato line along its
// course, a mark glyph or a hidden note.
bool SpansChords(uint32_t slur) {
  const uint32_t type = nNotes::SlurTypeOf(slur);
  if (type == 3 || type == 4 || type == 5 || type == 6 || type == 8 || type == 9 || type == 10 || type == 11) {
    return false;
  }
  return type == nNotes::kLineSlurType || type == nNotes::kThinLineSlurType || (slur & nNotes::kSlurPlaceMask) != 0;
}

// The spans and slurs of `voice` that reach more chords than follow them: the end of a span is
// its n-th chord ahead, as the stave draws it; a slur spans the chords its word counts.
void CollectRunningOut(const nChordArray& voice, size_t voiceIndex, std::vector<RunningSpan>& spans,
                       std::vector<RunningSlur>& slurs) {
  int32_t chordsAfter = 0;
  for (size_t i = 0; i < voice.size(); ++i) {
    const nChord* e = voice.at(i);
    if (e != nullptr && e->IsChord()) ++chordsAfter;
  }
  for (size_t i = 0; i < voice.size(); ++i) {
    const nChord* e = voice.at(i);
    if (e == nullptr) continue;
    if (e->IsChord()) --chordsAfter;
    for (const auto& event : e->metaEvents) {
      if (event == nullptr || !SpansChords(*event)) continue;
      const auto reach = static_cast<int32_t>(event->Reach());
      if (reach > chordsAfter) spans.push_back({std::make_shared<CMetaEvent>(*event), reach - chordsAfter, voiceIndex});
    }
    if (!e->IsChord()) continue;
    for (const auto& note : e->notes) {
      if (note == nullptr || !SpansChords(note->slur)) continue;
      const auto reach = static_cast<int32_t>(note->slur & nNotes::kSlurReachMask) + 1;
      if (reach > chordsAfter) slurs.push_back({note->slur, note->string, reach - chordsAfter, chordsAfter, voiceIndex});
    }
  }
}

// The first entry of a voice, or its last; null when it has none.
const nChord* EndEntry(const nChordArray& voice, bool last) {
  for (size_t k = 0; k < voice.size(); ++k) {
    const nChord* e = voice.at(last ? voice.size() - 1 - k : k);
    if (e != nullptr) return e;
  }
  return nullptr;
}

// The bar `line` ends in goes on in `next`: no bar line ends the one or begins the other.
bool BarGoesOn(const CInstrument& line, const CInstrument* next) {
  if (next == nullptr) return false;
  const size_t v = line.selectedVoice != 0 ? 1 : 0;
  const nChord* end = EndEntry(line.Voice(v), true);
  const nChord* start = EndEntry(next->Voice(v), false);
  return end != nullptr && !end->IsBarLine() && start != nullptr && !start->IsBarLine();
}

// The bar `line` ends in is closed by a repeat's bar line that opens `next`.
bool RepeatClosedInNext(const CInstrument& line, const CInstrument* next) {
  if (next == nullptr) return false;
  const size_t v = line.selectedVoice != 0 ? 1 : 0;
  const nChord* end = EndEntry(line.Voice(v), true);
  const nChord* start = EndEntry(next->Voice(v), false);
  return end != nullptr && !end->IsBarLine() && start != nullptr && start->IsBarLine() && ClosesRepeat(start->status);
}

}  // namespace

void CarryRunningSpans(const CStaveArray& system, const CSystemArray& section) {
  const CStaveArray* before = nullptr;
  const CStaveArray* after = nullptr;
  for (size_t s = 0; s < section.systems.size(); ++s) {
    if (section.systems.at(s) != &system) continue;
    if (s > 0) before = section.systems.at(s - 1);
    if (s + 1 < section.systems.size()) after = section.systems.at(s + 1);
  }
  for (size_t l = 0; l < system.lines.size(); ++l) {
    const CInstrument* line = system.lines.at(l);
    if (line == nullptr) continue;
    std::vector<RunningSpan> spans;
    std::vector<RunningSlur> slurs;
    const CInstrument* previous = before != nullptr && l < before->lines.size() ? before->lines.at(l) : nullptr;
    if (previous != nullptr) {
      const CVoicesArray& voices = previous->Voices();
      for (size_t v = 0; v < voices.size(); ++v) {
        if (voices.at(v) == nullptr) continue;
        CollectRunningOut(*voices.at(v), v, spans, slurs);
      }
    }
    const CInstrument* next = after != nullptr && l < after->lines.size() ? after->lines.at(l) : nullptr;
    const bool goesOn = next != nullptr;
    const bool barGoesOn = BarGoesOn(*line, next);
    const bool closesRepeat = RepeatClosedInNext(*line, next);
    const bool repeatClosedBefore = previous != nullptr && RepeatClosedInNext(*previous, line);
    for (size_t k = 0; k < line->staves.size(); ++k) {
      const CClef* stave = line->staves.at(k);
      if (stave == nullptr) continue;
      const StavePlaces& last = LastPlacesOf(*stave);
      if (!spans.empty() || !slurs.empty() || goesOn || repeatClosedBefore || !last.runningSpans.empty() ||
          !last.runningSlurs.empty() || last.goesOn || last.repeatClosedBefore) {
        PlacesOf(*stave).runningSpans = spans;
        PlacesOf(*stave).runningSlurs = slurs;
        PlacesOf(*stave).goesOn = goesOn;
        PlacesOf(*stave).barGoesOn = barGoesOn;
        PlacesOf(*stave).closesRepeat = closesRepeat;
        PlacesOf(*stave).repeatClosedBefore = repeatClosedBefore;
      }
    }
  }
}

}  // namespace vornel
