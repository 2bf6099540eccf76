/*
 * Holds a voice as an ordered list of shared handles to nChord events, where null entries are
 * blank slots that keep places aligned. Meter::From turns a time signature into bar, beat and
 * group lengths, and the timing passes (tick positions, beam groups) take the signature in force
 * over the meter they are given. Around re-barring, BarsToSpecialEvents takes bar lines out and
 * keeps their changes as special events. RestoreBarLines rebuilds bar lines from bar records of
 * the kind NumberBars writes, and FoldSpecialEventsIntoBars moves changes back onto the bar lines
 * before them. Events a section shares keep one handle through copies and archive loads, and
 * cursor and searchIndex_ are resume points for NextEvent and EditMetaEventAt.
 */
#include "model/voice/nChordArray.h"

#include <algorithm>
#include <bit>
#include <stdexcept>
#include <string>
#include <utility>

#include "model/events/DrawnEvents.h"
#include "model/events/MetaEventEditor.h"
#include "platform/archive/ArchiveReader.h"
#include "platform/archive/ArchiveWriter.h"
#include "platform/xml/XmlHelpers.h"
#include "platform/xml/XmlSink.h"
#include "platform/BuildBudget.h"

namespace vornel {

// Turns a time signature into the lengths the voice's passes count in. A numerator outside 1 to
// 999, or a denominator that is not a power of two up to 64, gives a default Meter.
Meter Meter::From(int64_t numerator, int64_t denominator) {
  Meter m;
  if (numerator < 1 || numerator > 999 || denominator < 1 || denominator > 64 ||
      !std::has_single_bit(static_cast<uint64_t>(denominator))) {
    return m;  // 4/4
  }
  m.numerator = static_cast<uint32_t>(numerator);
  m.denominator = static_cast<uint32_t>(denominator);
  // Ticks of the denominator's value times the numerator: 3/4 gives 768 >> 2 = 192, times 3 = 576;
  // 6/8 gives 96 times 6, also 576.
  m.barLength = (nChord::kWholeTicks >> std::countr_zero(m.denominator)) * m.numerator;
  // In eighths the beat is three eighths (3 x 96), in halves a half, otherwise a quarter.
  m.beat = m.denominator == 8 ? 288 : m.denominator == 2 ? 384 : 192;
  // Value codes below this get beam index 0 in BeamGroups: codes 0-3 (breve to quarter) in most
  // meters, 0-2 in halves.
  m.groupThreshold = m.denominator == 2 ? 3 : 4;
  return m;
}

// ---------------------------------------------------------------------------------------------
// The list

nChordArray::nChordArray(const nChordArray& other) : Persistent(other) { *this = other; }

// The copy constructor runs through here. Each entry goes through CopyEntry, and the search of
// EditMetaEventAt starts over in the copy while the cursor is kept.
nChordArray& nChordArray::operator=(const nChordArray& other) {
  if (this == &other) return *this;
  std::vector<Handle> copies;
  copies.reserve(other.events_.size());
  for (const Handle& e : other.events_) copies.push_back(CopyEntry(e));
  events_ = std::move(copies);
  currentTimeSignature_ = other.currentTimeSignature_;
  shortest_ = other.shortest_;
  longest_ = other.longest_;
  totalLength_ = other.totalLength_;
  cursor = other.cursor;
  searchIndex_ = 0;
  beat_ = other.beat_;
  return *this;
}

bool nChordArray::operator==(const nChordArray& other) const { return ElementsEqual(events_, other.events_); }

// Bounds-checked access that throws std::out_of_range naming the index.
const nChordArray::Handle& nChordArray::Checked(size_t i) const {
  if (i >= events_.size()) throw std::out_of_range("event index " + std::to_string(i) + " out of range");
  return events_[i];
}

nChord* nChordArray::push_back(std::unique_ptr<nChord> event) { return push_back(Handle(std::move(event))); }

// The raw pointer returned stays valid only while some handle to the event lives.
nChord* nChordArray::push_back(Handle event) {
  events_.push_back(std::move(event));
  return events_.back().get();
}

nChord* nChordArray::insert(size_t i, std::unique_ptr<nChord> event) { return insert(i, Handle(std::move(event))); }

// i may equal the size, which appends; anything beyond it throws.
nChord* nChordArray::insert(size_t i, Handle event) {
  if (i > events_.size()) throw std::out_of_range("event index " + std::to_string(i) + " out of range");
  return events_.insert(events_.begin() + static_cast<std::ptrdiff_t>(i), std::move(event))->get();
}

// The handle is copied before the erase, so the caller keeps the event alive; later entries move
// down one place.
nChordArray::Handle nChordArray::release(size_t i) {
  Handle event = Checked(i);
  events_.erase(events_.begin() + static_cast<std::ptrdiff_t>(i));
  return event;
}

// Null stays null and a shared event (IsShared) keeps its handle, so a section's stave break stays
// one object in every voice. Any other event is copied by nChord's copy constructor, which starts
// its beam index at 0.
nChordArray::Handle nChordArray::CopyEntry(const Handle& entry) {
  return entry == nullptr || entry->IsShared() ? entry : std::make_shared<nChord>(*entry);
}

// Matches by pointer identity, not by value; a null argument finds the first null entry.
int nChordArray::IndexOf(const nChord* event) const {
  for (size_t i = 0; i < events_.size(); ++i) {
    if (events_[i].get() == event) return static_cast<int>(i);
  }
  return -1;
}

// at may equal the size, which appends count nulls.
void nChordArray::InsertNulls(size_t at, size_t count) {
  if (at > events_.size()) throw std::out_of_range("event index " + std::to_string(at) + " out of range");
  events_.insert(events_.begin() + static_cast<std::ptrdiff_t>(at), count, nullptr);
}

// Pads the voice with nulls so that chords line up with the slots of `times`, read from the front
// in order. Each chord takes one null for every time below its own, then consumes one more slot,
// the one it stands in. Non-chord events pass through without consuming a slot.
void nChordArray::SpreadToTimes(const std::vector<uint32_t>& times) {
  CheckBuildBudget();  // a pass over the music: an import's budget is checked between passes
  std::vector<Handle> out;
  out.reserve(std::max(events_.size(), times.size()) + 1);
  size_t k = 0;
  size_t i = 0;
  for (; i < events_.size(); ++i) {
    const nChord* e = events_[i].get();
    if (e != nullptr && e->IsChord()) {
      const uint32_t t = e->time;
      // From the first chord with this time on, everything is moved across unchanged.
      if (t == 0xFFFFFFFFu) break;
      size_t below = 0;
      while (k < times.size() && times[k] < t) {
        ++below;
        ++k;
      }
      // Example: times {0, 96, 192} and chords at 0 and 192. The first chord consumes 0. The
      // second passes 96 (below 1) and consumes 192, so the result is chord, null, chord.
      if (k < times.size()) ++k;
      if (below > 0) {
        size_t at = out.size();
        while (at > 0 && out[at - 1] != nullptr && out[at - 1]->time == t) --at;
        out.insert(out.begin() + static_cast<std::ptrdiff_t>(at), below, nullptr);
      }
    }
    out.push_back(std::move(events_[i]));
  }
  for (; i < events_.size(); ++i) out.push_back(std::move(events_[i]));
  events_ = std::move(out);
}

// Only the events and the signature in force are cleared; the other computed fields keep their
// values.
void nChordArray::DeleteChords() {
  events_.clear();
  currentTimeSignature_.reset();
}

// Indices change, so the cursor goes back to the start; returns how many entries remain.
size_t nChordArray::Compact() {
  std::erase(events_, nullptr);
  cursor = 0;
  return events_.size();
}

// Keeps its own copy of a time-signature meta-event. Any other kind, or null, clears it, so the
// passes fall back on the meter they are given.
void nChordArray::SetCurrentTimeSignature(const CMetaEvent* event) {
  if (event != nullptr && event->kind == CMetaEvent::kTimeSignature) {
    currentTimeSignature_ = std::make_shared<const CMetaEvent>(*event);
  } else {
    currentTimeSignature_.reset();
  }
}

Meter nChordArray::MeterInForce(int32_t numerator, int32_t denominator) const {
  // The signature in force wins over the arguments, with cx as numerator and cy as denominator.
  if (currentTimeSignature_) return Meter::From(currentTimeSignature_->cx, currentTimeSignature_->cy);
  return Meter::From(numerator, denominator);
}

// ---------------------------------------------------------------------------------------------
// Time

void nChordArray::UpdateTickPositions(int32_t numerator, int32_t denominator) {
  // Every non-null entry gets as delta the summed durations of the chords before it. Only chords
  // advance the count, so a bar line shares the start of the chord after it. A chord's number is
  // its 0-based bar: in 4/4 (768 a bar), a chord at 1536 is in bar 2.
  const Meter meter = MeterInForce(numerator, denominator);
  uint32_t t = 0;
  for (const Handle& e : events_) {
    if (e == nullptr) continue;
    e->delta = t;
    if (e->IsChord()) {
      e->number = t / meter.barLength;
      t += e->GetDurationTicks();
    }
  }
}

// Returns the chord's index within its beam group. The chord joins the current group only when the
// bar is off a group boundary, the group has room beyond one tick, the chord before was more than
// a tick shorter than a beat, and the tuplet is the same. Otherwise a new group starts at index 0.
uint8_t nChordArray::JoinBeatGroup(BeatState& b, uint32_t tuplet, uint16_t code, const Meter& meter) {
  if (b.remainder != 0 && b.timeInGroup + 1 < b.groupLength && b.previousDuration + 1 < meter.beat &&
      tuplet == b.groupTuplet) {
    return ++b.groupIndex;
  }
  b.groupIndex = 0;
  // Carries into the new group how far the last one ran past its length.
  if (b.groupLength != 0) b.timeInGroup %= b.groupLength;
  b.groupTuplet = tuplet;
  // 1536 >> code, but at least 192, so eighths and shorter get 192; that becomes 288 in eighths
  // and 384 in halves, one beat of Meter::From.
  uint32_t length = std::max<uint32_t>(nChord::kBreveTicks >> code, 192);
  if (meter.denominator == 8) length = length * 3 / 2;
  if (meter.denominator == 2) length *= 2;
  b.groupLength = length;
  return 0;
}

// Advances the bar and group positions; the remainder then tells JoinBeatGroup whether the bar
// stands on a group boundary.
void nChordArray::AdvanceBeat(BeatState& b, uint32_t duration, const Meter& meter) {
  int64_t d = duration;
  if (b.groupTuplet > 2) {
    // A tuplet group that ends within its rounding ends on the group boundary.
    const int64_t distance = static_cast<int64_t>(b.groupLength) - (static_cast<int64_t>(b.timeInGroup) + d);
    // Example: tuplet 5, groupLength 192, timeInGroup 152 and duration 38 give distance 2, inside
    // ±5, so d becomes 40 and the group ends at 192.
    if (distance > -static_cast<int64_t>(b.groupTuplet) && distance < static_cast<int64_t>(b.groupTuplet)) {
      d = std::max<int64_t>(0, d + distance);
    }
  }
  b.timeInBar += static_cast<uint32_t>(d);
  b.timeInGroup += static_cast<uint32_t>(d);
  // Before any group has a length, the remainder is taken against the beat.
  b.remainder = b.groupLength != 0 ? b.timeInBar % b.groupLength : b.timeInBar % meter.beat;
}

// Computes each chord's beam index without changing any event. Entries that are not chords, and
// timeless chords, get 0.
std::vector<uint8_t> nChordArray::BeamGroups(int32_t numerator, int32_t denominator) const {
  std::vector<uint8_t> groups(events_.size(), 0);
  Meter meter = MeterInForce(numerator, denominator);
  BeatState beat;
  for (size_t i = 0; i < events_.size(); ++i) {
    const nChord* e = events_[i].get();
    if (e == nullptr) continue;
    // A meter change starts the state afresh. If it carries a time-signature meta-event, that
    // meter holds from here on; otherwise the previous one stays.
    if (e->IsMeterChange()) {
      beat = BeatState{};
      if (const CMetaEvent* signature = e->metaEvents.Find(CMetaEvent::kTimeSignature)) {
        meter = Meter::From(signature->cx, signature->cy);
      }
    }
    // Group length, tuplet and previous duration survive the bar line, but the remainder of 0
    // makes the bar's first chord start a new group.
    if (e->IsBarLine()) {
      beat.timeInBar = 0;
      beat.timeInGroup = 0;
      beat.remainder = 0;
      continue;
    }
    if (!e->IsChord() || e->ChordMark() == nChord::kTimelessMark) continue;
    const uint16_t code = e->rhythm & 7;
    const uint8_t index = JoinBeatGroup(beat, e->GetTupletNumber(), code, meter);
    // Wraps a bar that ran past its length without a bar line.
    if (beat.timeInBar >= meter.barLength) beat.timeInBar %= meter.barLength;
    const uint32_t d = e->GetDurationTicks();
    // Values below the threshold get 0 but still advance the group state.
    groups[i] = code < meter.groupThreshold ? 0 : index;
    AdvanceBeat(beat, d, meter);
    beat.previousDuration = d;
  }
  return groups;
}

// Timeless chords and events that are not chords keep the beam index they had.
void nChordArray::UpdateBeamGroups(int32_t numerator, int32_t denominator) {
  const std::vector<uint8_t> groups = BeamGroups(numerator, denominator);
  for (size_t i = 0; i < events_.size(); ++i) {
    nChord* e = events_[i].get();
    if (e != nullptr && e->IsChord() && e->ChordMark() != nChord::kTimelessMark) e->beamIndex = groups[i];
  }
}

// Only the first bar line or meter change decides. True when it is a kept bar line whose bar began
// in the system before; a bar line carrying a time-signature change gives false.
bool nChordArray::OpensWithSpanningKeptBar() const {
  for (const Handle& e : events_) {
    if (e == nullptr || !(e->IsBarLine() || e->IsMeterChange())) continue;
    return e->KeepsBar() && !e->IsMeterChange() && e->KeptSpans();
  }
  return false;
}

// Takes what the passes computed from a voice holding the same events at the same indices. Entries
// are paired by index up to the shorter list, and pairs with a null on either side are skipped.
// The cursor and searchIndex_ are not copied.
void nChordArray::CopyComputedState(const nChordArray& from) {
  currentTimeSignature_ = from.currentTimeSignature_;
  shortest_ = from.shortest_;
  longest_ = from.longest_;
  totalLength_ = from.totalLength_;
  beat_ = from.beat_;
  for (size_t i = 0; i < std::min(events_.size(), from.events_.size()); ++i) {
    nChord* to = events_[i].get();
    const nChord* original = from.events_[i].get();
    if (to == nullptr || original == nullptr) continue;
    to->position = original->position;
    to->beamIndex = original->beamIndex;
    to->delta = original->delta;
    to->number = original->number;
    to->time = original->time;
    // The spelled names come from the key, not from the record.
    for (size_t n = 0; n < std::min(to->notes.size(), original->notes.size()); ++n) {
      if (to->notes.at(n) != nullptr && original->notes.at(n) != nullptr) to->notes.at(n)->name = original->notes.at(n)->name;
    }
  }
}

// Numbers the bar lines of one system's voice and writes its bar records. Record 0 opens the
// system with firstNumber; each later record holds a bar line's time, status, rhythm, passes,
// number and meta-events. Returns the number the next system counts from.
uint32_t nChordArray::NumberBars(uint32_t firstNumber, CBarArray& bars) {
  CheckBuildBudget();  // a pass over the music: an import's budget is checked between passes
  uint32_t running = firstNumber + 1;
  CBar* record = bars.GetOrCreateBar(0);
  size_t recordIndex = 0;
  record->elementIndex = 0;
  record->tickPosition = 0;
  record->statusWord = 0;
  record->barNumber = static_cast<int32_t>(firstNumber);
  record->items.clear();
  int32_t count = 0;
  uint32_t end = 0;

  for (size_t i = 0; i < events_.size(); ++i) {
    nChord* e = events_[i].get();
    if (e == nullptr || !e->IsBarLine()) {
      ++count;
      // end follows the last chord in order, not the largest end, and becomes totalLength_.
      if (e != nullptr && e->IsChord()) end = e->time + e->GetDurationTicks();
      continue;
    }
    // The record keeps the larger of the count it holds and the entries counted since the last bar
    // line, nulls included.
    record->eventCount = std::max(record->eventCount, count);
    count = 0;
    if (const CMetaEvent* pause = e->metaEvents.Find(CMetaEvent::kBarPause)) {
      // Example: with running at 5 and cx 3, this bar line, if counted, gets 8 and the next one 9.
      running += static_cast<uint32_t>(pause->cx);
    }
    // The not-counted mark is the document's: numbering reads it and never clears it, so that
    // a bar line a later layout moves inside a system stays uncounted.
    // A clef change names its stave by the flag word: a system's first bar line keeps it.
    if (i == 0) {
      // A bar line first in the voice takes no number, since record 0 carries firstNumber. Its
      // rhythm word is cleared unless it is the skip mark, a clef change's stave flag or kept-bar
      // marks.
      if (!e->SkipsNumber() && e->BarChange() != 2 && !e->KeepsBar()) e->rhythm = 0;
    } else if (!e->SkipsNumber()) {
      e->number = running++;
    }
    // Two bar lines at one time make one bar record.
    if (e->time == 0 || e->time != record->tickPosition) record = bars.GetOrCreateBar(++recordIndex);
    record->elementIndex = static_cast<int32_t>(i);
    record->tickPosition = e->time;
    record->statusWord = (static_cast<uint32_t>(e->rhythm) << 8) | e->status;
    record->barStatus = e->status;
    record->barRhythm = e->rhythm;
    record->repeatPasses = e->RepeatPasses();
    record->barNumber = static_cast<int32_t>(e->number);
    record->items = e->metaEvents;
  }
  record->eventCount = std::max(record->eventCount, count);
  totalLength_ = end;
  bars.largestElementCount = std::max(bars.largestElementCount, static_cast<int32_t>(events_.size()));
  bars.largestTickLength = std::max(bars.largestTickLength, totalLength_);
  // After a counted bar line that ends the voice the next system counts on from its number
  // (the next system starts from the number returned, plus one).
  if (!events_.empty() && events_.back() != nullptr && events_.back()->IsBarLine() &&
      !events_.back()->SkipsNumber()) {
    // Example: firstNumber 10 and two counted bar lines after the first entry give 11 and 12,
    // leaving running at 13. It returns 12 if the second bar line ends the voice, else 13, the
    // number of the open bar.
    --running;
  }
  return running;
}

// Adds shift to every counted bar line but the first entry, and to record 0. Every other record
// rereads the number of the bar line at its elementIndex, so a record of an uncounted bar line
// keeps its number.
void nChordArray::ShiftBarNumbers(uint32_t shift, CBarArray* bars) {
  for (size_t i = 1; i < events_.size(); ++i) {
    nChord* e = events_[i].get();
    if (e != nullptr && e->IsBarLine() && !e->SkipsNumber()) e->number += shift;
  }
  if (bars == nullptr || bars->empty()) return;
  bars->at(0)->barNumber = static_cast<int32_t>(static_cast<uint32_t>(bars->at(0)->barNumber) + shift);
  for (size_t r = 1; r < bars->size(); ++r) {
    CBar* record = bars->at(r);
    const size_t at = static_cast<size_t>(record->elementIndex);
    if (record->elementIndex > 0 && at < events_.size() && events_[at] != nullptr && events_[at]->IsBarLine()) {
      record->barNumber = static_cast<int32_t>(events_[at]->number);
    }
  }
}

// Returns the first bar line or chord (chords only when asked) from the cursor on, skipping nulls
// and special events. The cursor stays on the event returned, so the caller moves it on before
// calling again. At the end it returns null, with the cursor at the size.
nChord* nChordArray::NextEvent(bool chordsOnly) {
  for (; cursor < events_.size(); ++cursor) {
    nChord* e = events_[cursor].get();
    if (e == nullptr || e->IsSpecialEvent()) continue;
    if (chordsOnly && !e->IsChord()) continue;
    return e;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Bar lines around re-barring

void nChordArray::BarsToSpecialEvents() {
  // A clef change (class bits 8) becomes special event 0x92, subtype kClefChange; a time-signature
  // change (4) becomes 0x12, subtype kTimeSignatureChange. Both keep their meta-events. Every
  // other bar line, a multi-bar rest (12) included, is removed.
  CheckBuildBudget();  // a pass over the music: an import's budget is checked between passes
  std::erase_if(events_, [](const Handle& e) {
    if (e == nullptr || !e->IsBarLine()) return false;
    switch (e->status & 12) {
      case 8:
        e->status = 0x92;  // clef change
        return false;
      case 4:
        e->status = 0x12;  // time-signature change
        return false;
      default:
        return true;
    }
  });
}

// Puts back a bar line for each record after record 0, built from its status, rhythm, passes,
// time, number and meta-events. It goes before the first element at or after the record's time
// that can stand after a bar line. Returns how many went after the last element.
size_t nChordArray::RestoreBarLines(const CBarArray& bars) {
  CheckBuildBudget();  // a pass over the music: an import's budget is checked between passes
  // reach[i]: the latest time of the elements up to i that can stand after a bar line. The
  // first element at or after a time is where reach first gets there.
  const auto canFollow = [this](size_t i) {
    const nChord* e = events_[i].get();
    return e != nullptr && !(e->IsSpecialEvent() && e->SpecialSubtype() == nChord::kStaticSpace);
  };
  std::vector<uint32_t> reach(events_.size());
  bool any = false;
  uint32_t latest = 0;
  // Example: times 0, 192, 384 (a static space) and 384 give reach 0, 192, 192, 384. A record at
  // 384 finds index 3, so its bar line goes after the static space and before the chord.
  for (size_t i = 0; i < events_.size(); ++i) {
    const nChord* e = events_[i].get();
    if (canFollow(i)) {
      latest = any ? std::max(latest, e->time) : e->time;
      any = true;
    }
    reach[i] = any ? latest : 0;
  }
  struct Placement {
    size_t at;
    Handle bar;
  };
  std::vector<Placement> placements;
  size_t missing = 0;
  for (size_t r = 1; r < bars.size(); ++r) {
    const CBar* record = bars[r];
    if (record == nullptr) continue;
    size_t at = events_.size();
    if (any) {
      const auto found = std::lower_bound(reach.begin(), reach.end(), record->tickPosition);
      at = static_cast<size_t>(found - reach.begin());
      // Leading entries that cannot stand after a bar line read as time 0.
      while (at < events_.size() && !(canFollow(at) && events_[at]->time >= record->tickPosition)) ++at;
    }
    // A bar line after the last element (the final bar line) is appended rather than lost.
    if (at == events_.size()) ++missing;
    auto bar = std::make_shared<nChord>(record->barStatus, record->barRhythm);
    bar->SetRepeatPasses(record->repeatPasses);
    bar->time = record->tickPosition;
    bar->number = static_cast<uint32_t>(record->barNumber);
    bar->metaEvents = record->items;
    placements.push_back({at, std::move(bar)});
  }
  // Stable, so bar lines meeting at one place keep the records' order.
  std::stable_sort(placements.begin(), placements.end(),
                   [](const Placement& a, const Placement& b) { return a.at < b.at; });
  std::vector<Handle> out;
  out.reserve(events_.size() + placements.size());
  size_t next = 0;
  // Runs to the size inclusive, so bar lines placed at the end follow the last element.
  for (size_t i = 0; i <= events_.size(); ++i) {
    while (next < placements.size() && placements[next].at == i) out.push_back(std::move(placements[next++].bar));
    if (i < events_.size()) out.push_back(std::move(events_[i]));
  }
  events_ = std::move(out);
  return missing;
}

// Moves a time-signature or clef special event that follows a bar line into that bar line's
// meta-events. The bar line is marked for it and takes its rhythm word, and the special event is
// dropped. A folded event is not output, so the bar line stays last and the next special event can
// fold into it too.
void nChordArray::FoldSpecialEventsIntoBars() {
  std::vector<Handle> out;
  out.reserve(events_.size());
  for (Handle& handle : events_) {
    nChord* bar = out.empty() ? nullptr : out.back().get();
    const nChord* special = handle.get();
    if (bar != nullptr && bar->IsBarLine() && special != nullptr && special->IsSpecialEvent()) {
      // Any value other than these two, higher bits included, reads as kDeleteMe and folds
      // nothing.
      const uint16_t kindBits = special->status & 0xFFF0;
      const uint8_t kind = kindBits == 0x90   ? CMetaEvent::kClef
                           : kindBits == 0x10 ? CMetaEvent::kTimeSignature
                                              : CMetaEvent::kDeleteMe;
      // A change without its event has nothing to carry: it stays where it is.
      const CMetaEvent* source = kind != CMetaEvent::kDeleteMe ? special->metaEvents.Find(kind) : nullptr;
      CMetaEvent* copy = source != nullptr ? bar->metaEvents.Find(kind) : nullptr;
      // A hidden time signature that keeps a bar's length stays after a bar line that shows one:
      // folded, it would take the place of the sign the bar line shows.
      const bool keepsShownSign = kind == CMetaEvent::kTimeSignature && copy != nullptr &&
                                  (copy->value & CMetaEvent::kTimeShown) != 0 &&
                                  (source->value & CMetaEvent::kTimeShown) == 0;
      // A bar line marks one change: one that already marks another (a clef or key changed at a
      // time signature, a caption) keeps it, and the special event stays after it.
      const uint16_t marked = bar->BarChange();
      const uint16_t folded = kind == CMetaEvent::kClef ? 2 : 1;
      // Folds only where the bar line marks no change or the same one (BarChange 2 clef, 1 time
      // signature). An existing meta-event of that kind is overwritten; otherwise a copy is added.
      if (source != nullptr && !keepsShownSign && (marked == 0 || marked == folded)) {
        if (copy != nullptr) {
          *copy = *source;
        } else {
          copy = bar->metaEvents.push_back(std::make_unique<CMetaEvent>(*source));
        }
        if (kind == CMetaEvent::kTimeSignature) copy->value |= 0x80;
        bar->MarkForMetaEvent(kind);
        bar->rhythm = special->rhythm;
        continue;
      }
    }
    out.push_back(std::move(handle));
  }
  events_ = std::move(out);
}

// Releases every kept bar, rebars from a bar's start, then makes plain again each fixed bar line
// with no meta-events, position 0 and a number, so the next cutting may move it. Returns
// RebarVoice's result.
uint32_t nChordArray::RebarAndFreeFixedBars(int32_t numerator, int32_t denominator) {
  // The bars edits kept at their lengths are cut by the meter again too.
  for (const Handle& e : events_) {
    if (e != nullptr && e->KeepsBar()) e->ReleaseKeptBar();
  }
  const uint32_t barLength = RebarVoice(numerator, denominator, kFromBarStart);
  for (const Handle& e : events_) {
    // A bar that the numbering skips stays fixed: freed, it would be made again numbered.
    if (e != nullptr && e->IsBarLine() && e->BarVariant() == nChord::kFixedBarLine && e->metaEvents.empty() &&
        e->position == 0 && !e->SkipsNumber()) {
      e->status = nChord::kPlainBarLine;
    }
  }
  return barLength;
}

nChord* nChordArray::AppendBarLine(int code) {
  static constexpr uint16_t kStyles[12] = {nChord::kFixedBarLine,
                                           nChord::kRepeatEndBarLine,
                                           nChord::kRepeatStartBarLine,
                                           nChord::kRepeatBothBarLine,
                                           nChord::kDoubleBarLine,
                                           nChord::RepeatBarLine(nChord::kDotsOnlyForm),
                                           nChord::RepeatBarLine(nChord::kDotsBetweenThinForm),
                                           nChord::kHiddenBarLine,
                                           nChord::kThickBarLine,
                                           nChord::kThickBetweenThinBarLine,
                                           nChord::kSectionEndBarLine,
                                           nChord::RepeatBarLine(nChord::kDotsBesideThinForm)};
  // The code indexes kStyles (0 fixed, 1 repeat end, 2 repeat start, 3 both, and on). Any other
  // code appends status 0, which reads as a chord without notes, a rest.
  const uint16_t status = code >= 0 && code < 12 ? kStyles[code] : 0;
  return push_back(std::make_shared<nChord>(status));
}

nChord* nChordArray::AppendTimeSignature(int32_t numerator, int32_t denominator) {
  // Status 0x12: a special event of subtype kTimeSignatureChange.
  auto event = std::make_unique<nChord>(0x12);
  event->metaEvents.push_back(
      std::make_unique<CMetaEvent>(CMetaEvent::kTimeSignature, "true", 1, numerator, denominator));
  return push_back(std::move(event));
}

// The last entry is never counted. Each bar line and special event counts once, and one whose
// status has both class bits and style 0x240 counts a second time.
size_t nChordArray::CountBarsAndEvents() const {
  size_t count = 0;
  for (size_t i = 0; i + 1 < events_.size(); ++i) {
    const nChord* e = events_[i].get();
    if (e == nullptr || e->IsChord()) continue;
    if (e->IsBarLine() || e->IsSpecialEvent()) ++count;
    if ((e->status & 12) == 12 && (e->status & 0xFF0) == 0x240) ++count;  // special events too
  }
  return count;
}

// Multi-bar rests, with the last entry left out.
size_t nChordArray::CountSpecialBars() const {
  size_t count = 0;
  for (size_t i = 0; i + 1 < events_.size(); ++i) {
    const nChord* e = events_[i].get();
    if (e != nullptr && e->IsMultiBarRest()) ++count;
  }
  return count;
}

// Bar lines carrying a clef change (class bits 8); here the last entry counts too.
size_t nChordArray::CountClefBars() const {
  return static_cast<size_t>(std::count_if(events_.begin(), events_.end(), [](const Handle& e) {
    return e != nullptr && e->IsBarLine() && (e->status & 12) == 8;
  }));
}

// Marks the status again for the meta-event the class bits name: 4 a time signature, 8 a clef, 12
// the kind in status bits 4-11. It returns false and changes nothing for anything but a bar line
// with class bits holding a meta-event of that kind.
bool nChordArray::RemarkBarLine(size_t index) {
  nChord* e = at(index);
  if (e == nullptr || !e->IsBarLine() || (e->status & 12) == 0 || e->metaEvents.empty()) return false;
  uint8_t kind;
  switch (e->status & 12) {
    case 4: kind = CMetaEvent::kTimeSignature; break;
    case 8: kind = CMetaEvent::kClef; break;
    default: kind = static_cast<uint8_t>(e->status >> 4); break;
  }
  if (e->metaEvents.Find(kind) == nullptr) return false;
  e->MarkForMetaEvent(kind);
  return true;
}

// Adds kSkipNumber to the rhythm word of each fixed bar line, keeping its other bits.
void nChordArray::MarkFixedBarsUnnumbered() {
  for (const Handle& e : events_) {
    if (e != nullptr && e->IsBarLine() && e->BarVariant() == nChord::kFixedBarLine) e->MarkUnnumbered();
  }
}

// ---------------------------------------------------------------------------------------------
// Meta-events of the voice

void nChordArray::ResetMetaEventLocations() {
  for (const Handle& e : events_) {
    if (e == nullptr) continue;
    for (const auto& meta : e->metaEvents) meta->ResetLocation();
  }
}

// Tests the point against each meta-event's drawn rectangle in the view, from searchIndex_ on. The
// first hit is followed (a hyperlink) or edited, and one the edit turns into kDeleteMe is removed.
// searchIndex_ stays on the event hit; a search with no hit resets it to 0.
bool nChordArray::EditMetaEventAt(int32_t x, int32_t y, bool tablature, const DrawnEvents& drawn) {
  const int view = tablature ? EventLocation::kTablature : EventLocation::kNotation;
  for (; searchIndex_ < events_.size(); ++searchIndex_) {
    const Handle holder = events_[searchIndex_];  // kept alive while its editor runs
    nChord* e = holder.get();
    if (e == nullptr) continue;
    for (size_t m = 0; m < e->metaEvents.size(); ++m) {
      CMetaEvent* meta = e->metaEvents[m];
      if (!drawn.DrawnRect(*meta, view).Contains(Point{x, y})) continue;
      if (meta->kind == CMetaEvent::kHyperlink) {
        MetaEventEditors().FollowHyperlink(*meta);
      } else {
        meta->Edit(view);
        if (meta->kind == CMetaEvent::kDeleteMe) e->metaEvents.erase(m);
      }
      // Left without meta-events, a special event leaves the voice, and a bar line loses class
      // bits 2-3, so it marks no change.
      if (e->metaEvents.empty()) {
        if (e->IsSpecialEvent()) {
          erase(searchIndex_);
        } else if (e->IsBarLine()) {
          e->status &= static_cast<uint16_t>(~0x0Cu);
        }
      }
      return true;
    }
  }
  searchIndex_ = 0;
  return false;
}

// ---------------------------------------------------------------------------------------------
// Stored forms

tinyxml2::XMLElement* nChordArray::WriteXml(tinyxml2::XMLDocument& doc) const {
  return BuildXmlElement(doc, [&](XmlSink& out) { WriteXml(out); });
}

// The entry count, then each entry with its 1-based place; nulls are written as blank events, so
// places survive.
void nChordArray::WriteXml(XmlSink& out) const {
  out.Open("staff");
  out.Int("count", static_cast<int32_t>(events_.size()));
  for (size_t i = 0; i < events_.size(); ++i) {
    const auto position = static_cast<int32_t>(i + 1);
    if (events_[i] != nullptr) {
      events_[i]->WriteXml(out, position);
    } else {
      nChord::WriteBlankXml(out, position);
    }
  }
  out.Close();
}

const tinyxml2::XMLElement* nChordArray::ReadXml(const tinyxml2::XMLElement* element) {
  element = ExpectChildElement(element, "staff");
  events_.clear();
  const int32_t count = ReadIntAttribute(element, "count");
  const tinyxml2::XMLElement* child = element->FirstChildElement();
  // Reads at most count children, fewer if they run out; children beyond count are handed to
  // NoteChildrenLeftOut.
  for (int32_t i = 0; i < count && child != nullptr; ++i) {
    // Made shared at once: the event and its handle's count in one block.
    auto event = std::make_shared<nChord>();
    child = event->ReadXml(child);
    // A blank event becomes a null entry again, as WriteXml wrote it.
    if (event->status == nChord::kBlankStatus) event.reset();
    push_back(std::move(event));
  }
  NoteChildrenLeftOut(element, child, "event");
  return element->NextSiblingElement();
}

void nChordArray::Store(ArchiveWriter& ar) const { ar.WriteObjectArray(events_); }

// Builds the list apart and replaces events_ only at the end. A new shared event registers its
// handle with the reader, so later back references get that same handle; a null object gives a
// null entry.
void nChordArray::Load(ArchiveReader& ar) {
  const size_t count = ar.ReadCount(2);
  std::vector<Handle> loaded;
  loaded.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    std::unique_ptr<nChord> created;
    nChord* event = ar.ReadObject<nChord>(created);
    if (created != nullptr) {
      loaded.emplace_back(std::move(created));
      if (loaded.back()->IsShared()) ar.KeepSharedHandle(loaded.back());
    } else if (event == nullptr) {
      loaded.emplace_back();
    } else {
      // A back reference: only the events a section shares may stand in two places.
      Handle shared = std::static_pointer_cast<nChord>(ar.SharedHandleOf(event));
      // A back reference to an event that is not shared, or one the reader holds no handle for,
      // fails the read.
      if (!event->IsShared() || shared == nullptr) {
        ar.Fail(ArchiveErrorCode::kBadIndex, "an event that is not shared stands twice");
      }
      loaded.push_back(std::move(shared));
    }
  }
  events_ = std::move(loaded);
}

}  // namespace vornel
