#include "import/musicxml/TiesAcrossVoices.h"

#include <algorithm>

#include "model/voice/RhythmValues.h"
#include "model/voice/nChordArray.h"

namespace vornel {

namespace {

bool Sounds(const nChord* e) { return e != nullptr && e->IsChord() && e->ChordMark() != nChord::kTimelessMark; }

bool HasPitch(const nChord& chord, int pitch) {
  return std::any_of(chord.notes.begin(), chord.notes.end(), [&](const auto& n) { return n && n->pitch == pitch; });
}

// The times of a voice's chords, as bar cutting gives them: each value's whole ticks, and a
// tick more where the parts of a tick its exact length leaves over fill one.
class Clock {
 public:
  // The start of `e`, which the clock then passes.
  uint64_t Pass(const nChord& e) {
    const uint64_t start = ticks_;
    const nChord::ExactTicks exact = nChord::ExactDuration(e.rhythm);
    parts_ += exact.parts;
    ticks_ += exact.ticks;
    if (parts_ >= nChord::kTickParts) {
      parts_ -= nChord::kTickParts;
      ++ticks_;
    }
    return start;
  }
  uint64_t Now() const { return ticks_; }

 private:
  uint64_t ticks_ = 0;
  uint64_t parts_ = nChord::kTickParts / 2;  // a chord starts on the tick nearest its exact time
};

}  // namespace

std::optional<NoteSpan> SpanOf(const nChordArray& voice, const nChord* chord, int pitch) {
  if (chord == nullptr) return std::nullopt;
  std::optional<NoteSpan> span;
  Clock clock;
  for (const auto& handle : voice) {
    const nChord* e = handle.get();
    if (!Sounds(e)) continue;
    if (e == chord) {
      span = NoteSpan{clock.Pass(*e), 0};
      span->end = clock.Now();
    } else if (span) {
      // The chords of a length's further values hold the note on.
      if (clock.Now() != span->end || !HoldsNotesOn(*e) || !HasPitch(*e, pitch)) break;
      clock.Pass(*e);
      span->end = clock.Now();
    } else {
      clock.Pass(*e);
    }
  }
  return span;
}

const nChord* ChordHolding(const nChordArray& voice, const nNotes* note) {
  for (auto e = voice.end(); e != voice.begin();) {
    --e;
    if (*e != nullptr && std::any_of((*e)->notes.begin(), (*e)->notes.end(), [&](const auto& n) { return n.get() == note; })) {
      return e->get();
    }
  }
  return nullptr;
}

bool HoldFromBefore(const TieEndInVoice& end) {
  if (end.voice == nullptr) return false;
  // The end was timed in the voice it was read in; merged with the staff's other voices its
  // chord may start a little off that time, where a tuplet's values meet the others' on ticks.
  constexpr uint64_t kNear = nChord::kWholeTicks / 128;
  nNotes* nearest = nullptr;
  uint64_t distance = kNear + 1;
  Clock clock;
  for (const auto& handle : *end.voice) {
    nChord* e = handle.get();
    if (!Sounds(e)) continue;
    const uint64_t start = clock.Pass(*e);
    if (start + kNear < end.time) continue;
    if (start > end.time + kNear) break;
    const uint64_t off = start > end.time ? start - end.time : end.time - start;
    for (const auto& n : e->notes) {
      if (n == nullptr || n->pitch != end.pitch || n->IsTied() || off >= distance) continue;
      nearest = n.get();
      distance = off;
    }
  }
  if (nearest == nullptr) return false;
  nearest->slur = kHeldSlurWord;
  return true;
}

}  // namespace vornel
