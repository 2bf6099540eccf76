// Walking and searching a voice by index, bar and tick.

#include <algorithm>

#include "model/voice/nChordArray.h"

namespace vornel {

namespace {

// Null slots never count as chords, so the chord searches below can step over holes in the array.
bool IsChordEvent(const nChord* e) { return e != nullptr && e->IsChord(); }

// A clef special event, or a bar line that announces a clef.
bool IsClefChange(const nChord* e) {
  // Does not test for null; FindPrecedingClefChange skips null slots before calling it.
  return (e->IsSpecialEvent() && e->SpecialSubtype() == nChord::kClefChange) || (e->IsBarLine() && e->BarChange() == nChord::kClefBarChange);
}

}  // namespace

// n counts bar lines from 1, so with bar lines at indices 3 and 7, n=2 gives 7 and n=3 gives
// size(); n=0 gives 0.
size_t nChordArray::GetBarLineIndex(size_t n) const {
  if (n == 0) return 0;
  size_t seen = 0;
  for (size_t i = 0; i < events_.size(); ++i) {
    if (events_[i] != nullptr && events_[i]->IsBarLine() && ++seen == n) return i;
  }
  return events_.size();
}

// Stops at the first bar line numbered above the target and returns 0 there, so with bars 1, 2, 4
// a search for 3 gives 0. It gives size() only when no bar line reaches the number.
size_t nChordArray::FindBarByNumber(uint32_t number) const {
  for (size_t i = 0; i < events_.size(); ++i) {
    const nChord* e = events_[i].get();
    if (e == nullptr || !e->IsBarLine()) continue;
    if (e->number == number) return i;
    if (e->number > number) return 0;
  }
  return events_.size();
}

// Returns size() when there is no bar line.
size_t nChordArray::AfterFirstBarLine() const {
  for (size_t i = 0; i < events_.size(); ++i) {
    if (events_[i] != nullptr && events_[i]->IsBarLine()) return i + 1;
  }
  return events_.size();
}

// The scan starts at the second-to-last event, so a bar line in the final slot is not considered.
// Returns 0 when no earlier bar line exists.
int nChordArray::LastBarStart() const {
  if (events_.empty()) return -1;
  for (size_t i = events_.size() - 1; i-- > 0;) {
    const nChord* e = events_[i].get();
    if (e == nullptr || !e->IsBarLine()) continue;
    // A plain bar line goes with the bar after it (the cutting makes it again); one that
    // stands where it is (placed, or kept by an edit) closes the bar before it.
    return static_cast<int>(e->status == nChord::kPlainBarLine && !e->KeepsBar() ? i : i + 1);
  }
  return 0;
}

// Falls back to the last event of any kind when no bar line reaches the tick, and to null only
// when the voice is empty.
nChord* nChordArray::FindBarAtTick(uint32_t tick) const {
  for (const Handle& e : events_) {
    if (e != nullptr && e->IsBarLine() && e->time >= tick) return e.get();
  }
  return events_.empty() ? nullptr : events_.back().get();
}

// Compares tick against each chord's delta, not its time. Returns size() when no chord matches.
size_t nChordArray::IndexOfChordAtTick(uint32_t tick) const {
  for (size_t i = 0; i < events_.size(); ++i) {
    const nChord* e = events_[i].get();
    if (IsChordEvent(e) && e->delta >= tick) return i;
  }
  return events_.size();
}

// Leaves the index in cursor, which equals size() when nothing matched.
nChord* nChordArray::FindChordAtTick(uint32_t tick) {
  cursor = IndexOfChordAtTick(tick);
  return cursor < events_.size() ? events_[cursor].get() : nullptr;
}

// The search includes index itself and clamps negatives to 0. On a hit index moves one past the
// chord, so with chords at 2, 5, 6, index 3 and n=2 it returns the chord at 6 with index 7. n<=0
// leaves index unchanged.
nChord* nChordArray::NextNthChord(int n, int& index) const {
  if (n <= 0) return nullptr;
  int seen = 0;
  for (size_t i = static_cast<size_t>(std::max(index, 0)); i < events_.size(); ++i) {
    if (IsChordEvent(events_[i].get()) && ++seen == n) {
      index = static_cast<int>(i + 1);
      return events_[i].get();
    }
  }
  index = static_cast<int>(events_.size());
  return nullptr;
}

// Unlike NextNthChord, index lands on the chord itself, so calling again without advancing returns
// the same chord.
nChord* nChordArray::SeekChord(int& index) const {
  for (size_t i = static_cast<size_t>(std::max(index, 0)); i < events_.size(); ++i) {
    if (IsChordEvent(events_[i].get())) {
      index = static_cast<int>(i);
      return events_[i].get();
    }
  }
  index = static_cast<int>(events_.size());
  return nullptr;
}

// The start is clamped to the last slot and included; on failure index becomes -1.
nChord* nChordArray::SeekChordBackward(int& index) const {
  const int last = static_cast<int>(events_.size()) - 1;
  for (int i = std::min(index, last); i >= 0; --i) {
    if (IsChordEvent(events_[static_cast<size_t>(i)].get())) {
      index = i;
      return events_[static_cast<size_t>(i)].get();
    }
  }
  index = -1;
  return nullptr;
}

// Starts one before index, so the event at index is never tested; index 0 returns false with index
// left at 0. Any event holding a note within a semitone matches, not only chords.
bool nChordArray::FindPrevNearPitch(int& index, int pitch) const {
  if (index == 0) return false;
  const int last = static_cast<int>(events_.size()) - 1;
  for (int i = std::min(index - 1, last); i >= 0; --i) {
    const nChord* e = events_[static_cast<size_t>(i)].get();
    if (e != nullptr && e->notes.FindNoteNearPitch(pitch) != nullptr) {
      index = i;
      return true;
    }
  }
  index = -1;
  return false;
}

// The return value is reversed: false means a bar line was found and index sits just past it, true
// means the end was reached.
bool nChordArray::SkipToNextBar(int& index) const {
  for (size_t i = static_cast<size_t>(std::max(index, 0)); i < events_.size(); ++i) {
    if (events_[i] != nullptr && events_[i]->IsBarLine()) {
      index = static_cast<int>(i + 1);
      return false;
    }
  }
  index = static_cast<int>(events_.size());
  return true;
}

// Also reversed: false leaves index on the earlier bar line, true sets it to 0.
bool nChordArray::PrevBarLine(int& index) const {
  const int last = static_cast<int>(events_.size()) - 1;
  for (int i = std::min(index - 1, last); i >= 0; --i) {
    const nChord* e = events_[static_cast<size_t>(i)].get();
    if (e != nullptr && e->IsBarLine()) {
      index = i;
      return false;
    }
  }
  index = 0;
  return true;
}

// Only the first non-null event after index is examined; if it is neither a rest nor a
// ghost-marked event, the result is null without looking further.
nChord* nChordArray::NextRestOrGhost(int index) const {
  for (size_t i = static_cast<size_t>(std::max(index + 1, 0)); i < events_.size(); ++i) {
    nChord* e = events_[i].get();
    if (e == nullptr) continue;
    return (e->IsRest() || e->ChordMark() == nChord::kGhostMark) ? e : nullptr;
  }
  return nullptr;
}

// Includes index and stops at the nearest clef change, returning whatever its clef meta-event
// lookup yields.
CMetaEvent* nChordArray::FindPrecedingClefChange(int index) const {
  const int last = static_cast<int>(events_.size()) - 1;
  for (int i = std::min(index, last); i >= 0; --i) {
    const nChord* e = events_[static_cast<size_t>(i)].get();
    if (e == nullptr) continue;
    if (IsClefChange(e)) return e->metaEvents.Find(CMetaEvent::kClef);
  }
  return nullptr;
}

// Only chord events after index are searched; index ends on the chord holding the note, or at
// size() on failure.
nNotes* nChordArray::FindNextNoteOnString(uint8_t course, int& index) const {
  for (size_t i = static_cast<size_t>(std::max(index + 1, 0)); i < events_.size(); ++i) {
    const nChord* e = events_[i].get();
    if (!IsChordEvent(e)) continue;
    if (nNotes* note = e->notes.NoteOnCourse(course)) {
      index = static_cast<int>(i);
      return note;
    }
  }
  index = static_cast<int>(events_.size());
  return nullptr;
}

}  // namespace vornel
