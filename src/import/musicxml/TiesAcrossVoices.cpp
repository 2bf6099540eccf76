#include "import/musicxml/TiesAcrossVoices.h"

#include <algorithm>

#include "model/voice/RhythmValues.h"
#include "model/voice/nChordArray.h"

namespace vornel {

namespace {

bool Holds(const nChord& chord, const nNotes* note) {
  return std::any_of(chord.notes.begin(), chord.notes.end(), [&](const auto& n) { return n.get() == note; });
}

// The note of `pitch` that `chord` holds on from the chord before it, if any.
bool HoldsPitchOn(const nChord& chord, uint8_t pitch) {
  return std::any_of(chord.notes.begin(), chord.notes.end(),
                     [&](const auto& n) { return n != nullptr && n->pitch == pitch && n->slur == kHeldSlurWord; });
}

}  // namespace

std::optional<uint32_t> HeldNoteEnd(const nChordArray& voice, const nNotes* note) {
  if (note == nullptr) return std::nullopt;
  std::optional<uint32_t> end;
  for (const auto& e : voice) {
    if (e == nullptr || !e->IsChord()) continue;
    if (!end) {
      if (Holds(*e, note)) end = e->time + e->GetDurationTicks();
      continue;
    }
    // The chords that follow at its end holding it on (a length no one value holds).
    if (e->time != *end || !HoldsPitchOn(*e, note->pitch)) break;
    end = e->time + e->GetDurationTicks();
  }
  return end;
}

std::vector<TieEndInVoice> TieEndsOf(const nChordArray& voice, const std::vector<const nNotes*>& notes) {
  std::vector<TieEndInVoice> ends;
  if (notes.empty()) return ends;
  for (const auto& e : voice) {
    if (e == nullptr || !e->IsChord()) continue;
    for (const nNotes* note : notes) {
      if (Holds(*e, note)) ends.push_back({e->time, note->pitch});
    }
  }
  return ends;
}

bool HoldFromBefore(nChordArray& voice, const TieEndInVoice& end) {
  for (const auto& e : voice) {
    if (e == nullptr || !e->IsChord() || e->time != end.time) continue;
    for (const auto& n : e->notes) {
      if (n == nullptr || n->pitch != end.pitch || n->IsTied()) continue;
      n->slur = kHeldSlurWord;
      return true;
    }
  }
  return false;
}

}  // namespace vornel
