// Cutting a voice into bars (nChordArray::RebarVoice): each entry in turn follows the rule of
// its kind, written here as one step each.

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "model/voice/nChordArray.h"
#include "platform/BuildBudget.h"

namespace vornel {

namespace {

// The status bits that name a bar line's kind, and the kind of a multi-bar rest's bar line.
constexpr uint16_t kBarKindMask = 0x0FFC;
constexpr uint16_t kBarPauseKind = 0x24C;

// The entries of a voice being cut into bars, written over the list they are read from: an
// entry kept moves down to the next free place, a new one takes a place an entry left free
// (a removed bar line's), and when none is free the entries so far and all that follow go to
// a new list, made once with room for the rest and a bar line in four.
class CutList {
 public:
  explicit CutList(std::vector<nChordArray::Handle>& events) : events_(events) {}
  // The next entry read is `r`.
  void Read(size_t r) { read_ = r; }
  void push_back(nChordArray::Handle entry) {
    if (!grown_) {
      events_[write_++] = std::move(entry);  // never past the entry read
      return;
    }
    list_.push_back(std::move(entry));
  }
  // A new entry before the one read.
  void Insert(nChordArray::Handle entry) {
    if (!grown_ && write_ < read_) {
      events_[write_++] = std::move(entry);
      return;
    }
    if (!grown_) Grow();
    list_.push_back(std::move(entry));
  }
  nChord* Back() const {
    if (grown_) return list_.empty() ? nullptr : list_.back().get();
    return write_ == 0 ? nullptr : events_[write_ - 1].get();
  }
  void Finish() {
    if (grown_) {
      events_ = std::move(list_);
    } else {
      events_.resize(write_);
    }
  }

 private:
  void Grow() {
    grown_ = true;
    const size_t rest = events_.size() - read_;
    list_.reserve(write_ + rest + rest / 4 + 1);
    for (size_t i = 0; i < write_; ++i) list_.push_back(std::move(events_[i]));
  }

  std::vector<nChordArray::Handle>& events_;
  std::vector<nChordArray::Handle> list_;
  size_t read_ = 0;
  size_t write_ = 0;
  bool grown_ = false;
};

}  // namespace

// One cutting of a voice: the time reached, the bar being cut and the list being written.
class nChordArray::BarCutter {
 public:
  BarCutter(nChordArray& voice, const Meter& meter, BarCut cut)
      : voice_(voice), beat_(voice.beat_), meter_(meter), inBar_(cut.startInBar), lastBar_(cut.lastBar),
        out_(voice.events_) {
    voice_.shortest_ = 65535;
    voice_.longest_ = 0;
    beat_ = BeatState{};
    beat_.timeInBar = cut.startInBar;
  }

  // Entry `r` takes the rule of its kind; after a change of meter without its signature the
  // rest stay as they are.
  void Take(size_t r) {
    out_.Read(r);
    Handle& handle = voice_.events_[r];
    nChord* e = handle.get();
    if (stopped_ || e == nullptr) return Keep(handle);
    e->position = 0;
    if (!e->IsChord()) e->time = t_;  // the end of the last chord before it
    if (e->IsMeterChange() && !ChangeMeter(*e)) {
      stopped_ = true;
      return Keep(handle);
    }
    if (e->ChordMark() == nChord::kTimelessMark || !(e->IsChord() || e->IsBarLine())) {
      e->time = t_;  // timeless: it stands where the music before it ends
      return Keep(handle);
    }
    if (e->IsChord()) return TakeChord(handle, r);
    TakeBarLine(handle);
  }

  // Writes the cut voice back and returns the bar length of the meter it ends in.
  uint32_t Finish() {
    out_.Finish();
    // The room kept for bar lines that were not needed is given back: a section holds many
    // voices, each cut again on every change.
    std::vector<Handle>& events = voice_.events_;
    if (events.capacity() - events.size() > events.size() / 8 + 2) events.shrink_to_fit();
    voice_.totalLength_ = t_;
    return meter_.barLength;
  }

 private:
  void Keep(Handle& handle) { out_.push_back(std::move(handle)); }

  // A new plain bar line before the entry read, at the time reached, holding the ticks the
  // music before it ran over the bar's end.
  void InsertBarLine(uint32_t ticksOver) {
    auto bar = std::make_shared<nChord>(nChord::kPlainBarLine, static_cast<uint16_t>(ticksOver));
    bar->time = t_;
    out_.Insert(std::move(bar));
  }

  // A change of time signature ends a bar that is full where it stands, and the next bar
  // starts in the new meter. False when it lacks its signature: the cutting ends there.
  bool ChangeMeter(nChord& e) {
    const nChord* previous = out_.Back();
    if (e.IsSpecialEvent() && t_ > 0 && inBar_ >= meter_.barLength && (previous == nullptr || !previous->IsBarLine())) {
      InsertBarLine(inBar_ % meter_.barLength);
    }
    beat_ = BeatState{};
    inBar_ = 0;
    barHasChord_ = false;
    atStart_ = false;
    const CMetaEvent* signature = e.metaEvents.Find(CMetaEvent::kTimeSignature);
    if (signature == nullptr) return false;
    voice_.SetCurrentTimeSignature(signature);
    meter_ = Meter::From(signature->cx, signature->cy);
    return true;
  }

  // A chord: it starts on its tick, joins its beat group, and opens a new bar when the bar it
  // would stand in is full already (and goes on by no kept bar line); its length moves time on.
  void TakeChord(Handle& handle, size_t r) {
    nChord& e = *handle;
    const uint32_t tuplet = e.GetTupletNumber();
    TakeTickRemainder(e);
    e.status &= static_cast<uint16_t>(~0x0Bu);
    const uint16_t code = e.rhythm & 7;
    e.beamIndex = JoinBeatGroup(beat_, tuplet, code, meter_);
    if (inBar_ >= meter_.barLength && !BarGoesOn(r + 1)) EndFullBar();
    barHasChord_ = true;
    e.time = t_;
    Advance(e, code);
    Keep(handle);
  }

  // A chord starts on the tick nearest its exact time: the fractions of a tick the values leave
  // add up, and the chord they make a whole tick with takes that tick (kTakesRemainder).
  void TakeTickRemainder(nChord& e) {
    parts_ += nChord::ExactDuration(e.rhythm).parts;
    if (parts_ >= nChord::kTickParts) {
      e.rhythm |= nChord::kTakesRemainder;
      parts_ -= nChord::kTickParts;
    } else {
      e.rhythm &= static_cast<uint16_t>(~nChord::kTakesRemainder);
    }
  }

  // Every bar ends where it fills, whatever bar line closes it in the source: a chord that ran
  // past the bar's end leaves the ticks it ran over to the new bar line, which the chord is cut
  // and tied at afterwards (TieOverBarLine).
  void EndFullBar() {
    inBar_ %= meter_.barLength;
    beat_.timeInBar = inBar_;
    InsertBarLine(inBar_);
    atStart_ = false;
  }

  // The chord's length moves time on: the bar, the beat group, the shortest and longest value.
  void Advance(nChord& e, uint16_t code) {
    const uint32_t d = e.GetDurationTicks();
    t_ += d;
    inBar_ += d;
    voice_.shortest_ = std::min(voice_.shortest_, d);
    voice_.longest_ = std::max(voice_.longest_, d);
    if (code < meter_.groupThreshold) e.beamIndex = 0;
    AdvanceBeat(beat_, d, meter_);
    beat_.previousDuration = d;
    if (beat_.remainder == 0) e.status |= 8;
  }

  // Whether the bar of the entry at `from`, full already, goes on uncut, an edit having kept
  // it long: a bar a chord of this voice opened, or at the voice's start the bar the system
  // before left open, when the bar line of this voice that closes it says it began there.
  bool BarGoesOn(size_t from) {
    if (!barHasChord_ && !atStart_) return false;
    const nChord* end = ClosingFrom(from);
    if (end == nullptr) return LastBarGoesOn();
    if (!end->KeepsBar() || end->IsMeterChange()) return false;
    return barHasChord_ || end->KeptSpans();
  }

  // The last bar's rule: the bar the voice ends in is cut like any other, unless the caller
  // leaves it uncut for the next system's first bar line, which keeps it (LastBar::kLeftUncut).
  bool LastBarGoesOn() const { return barHasChord_ && lastBar_ == LastBar::kLeftUncut; }

  // The bar line or meter change that closes the bar of the entry at `from` (the first from
  // there on; null past the voice's end), found once for the entries before it. The entries
  // after the one read are not moved yet.
  const nChord* ClosingFrom(size_t from) {
    if (from < ahead_) return closing_;
    const std::vector<Handle>& events = voice_.events_;
    ahead_ = from;
    while (ahead_ < events.size()) {
      const nChord* a = events[ahead_].get();
      if (a != nullptr && (a->IsBarLine() || a->IsMeterChange())) break;
      ++ahead_;
    }
    closing_ = ahead_ < events.size() ? events[ahead_].get() : nullptr;
    ++ahead_;
    return closing_;
  }

  // A bar line read: a kept one holds its bar; a plain one goes, to be made again where bars
  // end; any other ends the bar where it stands.
  void TakeBarLine(Handle& handle) {
    nChord& e = *handle;
    barHasChord_ = false;
    atStart_ = false;
    JoinRepeats(e);
    MendBarLineEvents(e);
    if (e.KeepsBar() && HoldKeptBar(e)) return Keep(handle);
    // One that carries meta-events (an ending, say) is kept so that they are not lost.
    if (e.status == nChord::kPlainBarLine && e.metaEvents.empty()) {
      handle.reset();
      return;
    }
    EndBarAt(e);
    Keep(handle);
  }

  // Two repeat signs in a row make one repeat on both sides.
  void JoinRepeats(nChord& e) {
    nChord* previous = out_.Back();
    if (previous == nullptr || !e.IsRepeatBarLine() || !previous->IsRepeatBarLine()) return;
    const uint16_t here = nChord::BarFormOf(e.status);
    const uint16_t before = nChord::BarFormOf(previous->status);
    if ((here == nChord::kRepeatStartForm && before == nChord::kRepeatEndForm) ||
        (here == nChord::kRepeatEndForm && before == nChord::kRepeatStartForm)) {
      // The first takes both sides' dots; the second is left a plain bar line.
      previous->status = static_cast<uint16_t>((previous->status & ~nChord::kBarFormBits) |
                                               nChord::RepeatBarLine(nChord::kRepeatBothForm));
      e.status &= static_cast<uint16_t>(~(nChord::kRepeatBarBit | nChord::kBarFormBits));
    }
  }

  // A bar line's first dynamics mark is an ending; a multi-bar rest's pause lasts its bars in
  // the meter in force.
  void MendBarLineEvents(nChord& e) {
    if (!e.metaEvents.empty() && e.metaEvents.front()->kind == CMetaEvent::kDynamics) {
      e.metaEvents.front()->kind = CMetaEvent::kEnding;
      e.metaEvents.front()->cy = 0;
    }
    if ((e.status & kBarKindMask) != kBarPauseKind) return;
    if (CMetaEvent* pause = e.metaEvents.Find(CMetaEvent::kBarPause)) {
      pause->value = static_cast<uint32_t>(pause->cx) * meter_.barLength;
      pause->cy = static_cast<int32_t>((meter_.denominator << 4) | meter_.numerator);
    }
  }

  // A bar line an edit kept: while its bar holds other than the meter, it stands, its position
  // the whole bar's length (drawn "!", short or long), and the next bar starts where it says.
  // Once its bar is full again it is released to what it was before; false then.
  bool HoldKeptBar(nChord& e) {
    const uint32_t carry = e.KeptCarry();
    if (inBar_ == meter_.barLength && carry == 0) {
      e.ReleaseKeptBar();
      return false;
    }
    e.position = inBar_;
    inBar_ = carry;
    beat_.timeInBar = carry;
    beat_.timeInGroup = 0;
    beat_.remainder = 0;
    return true;
  }

  // Any other bar line ends the bar where it stands, holding how far into the bar that is; the
  // next bar starts with it.
  void EndBarAt(nChord& e) {
    e.position = beat_.timeInBar % meter_.barLength;
    beat_.timeInBar = 0;
    inBar_ = 0;
    beat_.timeInGroup = 0;
    beat_.remainder = 0;
  }

  nChordArray& voice_;
  BeatState& beat_;
  Meter meter_;
  // Where the bar is full is measured on the chords' own ticks: the beat's time snaps a tuplet
  // group to its beat, which a tuplet of many notes over several beats (fifteen in a bar)
  // reaches before its last note.
  uint32_t inBar_;
  const LastBar lastBar_;
  uint32_t t_ = 0;
  // The exact time's fraction of a tick, in kTickParts, half a tick ahead: a chord starts on
  // the tick nearest to its exact time.
  uint64_t parts_ = nChord::kTickParts / 2;
  bool stopped_ = false;
  // The cut voice is written over the one read, so that inserting and removing bar lines stays
  // linear without a second list: kept entries move down into the room that removed bar lines
  // leave, and only a bar line that finds no room there sends the rest to a new list.
  CutList out_;
  // ClosingFrom's answer and the index after it.
  size_t ahead_ = 0;
  const nChord* closing_ = nullptr;
  // A chord of this voice stands in the bar being cut; no bar line has been read or made yet.
  bool barHasChord_ = false;
  bool atStart_ = true;
};

uint32_t nChordArray::RebarVoice(int32_t numerator, int32_t denominator, BarCut cut) {
  CheckBuildBudget();  // a pass over the music: an import's budget is checked between passes
  BarCutter cutter(*this, MeterInForce(numerator, denominator), cut);
  for (size_t r = 0; r < events_.size(); ++r) cutter.Take(r);
  return cutter.Finish();
}

}  // namespace vornel
