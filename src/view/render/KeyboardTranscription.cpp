#include "view/render/KeyboardTranscription.h"

#include <algorithm>
#include <array>
#include <climits>
#include <memory>
#include <optional>
#include <vector>

#include "model/instrument/CClef.h"
#include "model/instrument/CInstrumentDlg.h"
#include "model/instrument/CKey.h"
#include "model/events/CMetaEvent.h"
#include "model/events/MeterSigns.h"
#include "model/score/CVoicesArray.h"
#include "model/voice/nChord.h"
#include "model/voice/nNotes.h"

namespace vornel {

namespace {

using Handle = nChordArray::Handle;
constexpr uint32_t kTieSlurWord = nNotes::kTieSlurType << nNotes::kSlurTypeShift;
// The longest single value, a dotted breve: no piece of a tied note reaches further.
constexpr uint32_t kLongestValue = nChord::kBreveTicks * 3 / 2;

bool StrikesNotes(const nChord* e) { return e != nullptr && e->IsChord() && !e->notes.empty(); }

bool HasNotes(const nChordArray& voice) { return std::any_of(voice.begin(), voice.end(), [](const auto& e) {
  return StrikesNotes(e.get());
}); }

bool HasLowerVoiceMarks(const nChordArray& voice) {
  return std::any_of(voice.begin(), voice.end(), [](const auto& e) {
    return e != nullptr && e->IsChord() && std::any_of(e->notes.begin(), e->notes.end(), [](const auto& n) {
             return n != nullptr && (n->flags & nNotes::kLowerVoiceFlag) != 0;
           });
  });
}

bool TakesTime(const nChord& e) { return e.IsChord() && e.ChordMark() != nChord::kTimelessMark; }

// The rhythm word of a note that lasts exactly `ticks`, plain or dotted; none when no single
// value does.
std::optional<uint16_t> ValueOf(uint32_t ticks) {
  for (uint16_t code = 0; code < 8; ++code) {
    const uint32_t plain = nChord::kBreveTicks >> code;
    if (ticks == plain) return code;
    if (ticks == plain + plain / 2) return static_cast<uint16_t>(code | 8);
  }
  return std::nullopt;
}

// The beat of bars under `sign`: its note value, three of them in a compound time (6/8, 6/4,
// 9/8, 12/8).
uint32_t BeatOf(const MeterSign& sign) {
  if (sign.beatType <= 0 || sign.beatType > 64) return nChord::kWholeTicks / 4;
  const uint32_t value = nChord::kWholeTicks / static_cast<uint32_t>(sign.beatType);
  const bool compound = sign.beats > 3 && sign.beats % 3 == 0 && sign.look != MeterLook::kLoneFigure &&
                        sign.look != MeterLook::kCommonFigure;
  return std::max<uint32_t>(compound ? value * 3 : value, 1);
}

// A chord of the lute's voice that takes time in the bar being written out, with its notes of
// the hand.
struct Slot {
  size_t index = 0;  // in the lute's voice
  uint32_t onset = 0;
  uint32_t length = 0;
  const nChord* chord = nullptr;
  std::vector<const nNotes*> hand;
};

// What one voice of the staff holds from `onset` to `end`: a chord of `notes`, or a rest.
struct Span {
  size_t slot = 0;  // where it starts
  uint32_t onset = 0;
  uint32_t end = 0;
  std::vector<const nNotes*> notes;
  // How long the lute holds all its notes: until the first of their courses is struck again.
  uint32_t rings = 0;
};

// Notes struck together that end at different times cannot be one chord of one voice: none may
// sound on once its course is struck again. Where the held voice is free, the lower part goes to
// it (the notes that end first, or those that ring longest, when they lie under the others and
// end together); otherwise the chord ends with the note that ends first. `ends` holds where
// each note of `chord` ends.
void ClipToFirstEnd(Span& chord, const std::vector<uint32_t>& ends) {
  if (!ends.empty()) chord.end = *std::min_element(ends.begin(), ends.end());
}

void SplitByEnd(Span& chord, const std::vector<uint32_t>& ends, Span& held) {
  if (ends.empty() || ends.size() != chord.notes.size()) return;
  const auto [firstAt, lastAt] = std::minmax_element(ends.begin(), ends.end());
  const uint32_t first = *firstAt;
  const uint32_t last = *lastAt;
  if (first == last) return;
  Span early{chord.slot, chord.onset, first, {}, chord.rings};
  Span late{chord.slot, chord.onset, last, {}, chord.rings};
  for (size_t n = 0; n < ends.size(); ++n) {
    // The notes that end first end at more than one time: no part of them can be held.
    if (ends[n] != first && ends[n] != last) return ClipToFirstEnd(chord, ends);
    (ends[n] == last ? late : early).notes.push_back(chord.notes[n]);
  }
  const auto lowest = [](const Span& s) {
    int pitch = INT_MAX;
    for (const nNotes* note : s.notes) pitch = std::min(pitch, int{note->pitch});
    return pitch;
  };
  const auto highest = [](const Span& s) {
    int pitch = INT_MIN;
    for (const nNotes* note : s.notes) pitch = std::max(pitch, int{note->pitch});
    return pitch;
  };
  if (highest(early) < lowest(late)) {
    held = std::move(early);
    chord = std::move(late);
  } else if (highest(late) < lowest(early)) {
    held = std::move(late);
    chord = std::move(early);
  } else {
    ClipToFirstEnd(chord, ends);
  }
}

// An entry written into a voice of the staff, in time order.
struct Written {
  size_t index = 0;
  uint32_t onset = 0;
  uint32_t end = 0;
};

class HandWriter {
 public:
  HandWriter(const nChordArray& voice, bool lowerHand, int middlePitch, const CKey& key)
      : voice_(voice),
        lowerHand_(lowerHand),
        middlePitch_(middlePitch),
        key_(key),
        voiceMarks_(HasLowerVoiceMarks(voice)) {
    // Bars before the voice's first change of meter beat as the voice ends: in a system that
    // changes none, the meter it started in.
    if (const CMetaEvent* last = voice.CurrentTimeSignature()) sign_ = SignOf(*last);
  }

  KeyboardStaff Write() {
    const size_t count = voice_.size();
    moving_.resize(count);
    held_.resize(count);
    heldUnderRests_.assign(count, {});
    std::vector<Slot> bar;
    uint32_t time = 0;
    for (size_t i = 0; i < count; ++i) {
      const nChord* e = voice_.at(i);
      if (e == nullptr) continue;
      if (e->IsBarLine()) {
        WriteBar(bar, time);
        bar.clear();
        time = 0;
        Share(i, e->BarChange() == 2);
        TakeMeter(i);
        continue;
      }
      if (e->IsSpecialEvent()) {
        Share(i, e->SpecialSubtype() == nChord::kClefChange);
        TakeMeter(i);
        continue;
      }
      std::vector<const nNotes*> hand = HandNotes(*e);
      const uint32_t length = TakesTime(*e) ? e->GetDurationTicks() : 0;
      if (length == 0) {
        // A chord outside the bar's time keeps its own value and holds nothing.
        if (!hand.empty()) moving_[i] = ChordOf(*e, *e, hand, e->rhythm, false);
        continue;
      }
      bar.push_back({i, time, length, e, std::move(hand)});
      time += length;
    }
    WriteBar(bar, time);
    SetBeamsAndStems();
    KeyboardStaff staff;
    staff.moving.reserve(count);
    staff.held.reserve(count);
    for (size_t i = 0; i < count; ++i) {
      staff.moving.push_back(std::move(moving_[i]));
      staff.held.push_back(std::move(held_[i]));
    }
    staff.heldUnderRests = std::move(heldUnderRests_);
    return staff;
  }

 private:
  bool InHand(const nNotes& note) const {
    const bool lower = voiceMarks_ ? (note.flags & nNotes::kLowerVoiceFlag) != 0 : note.pitch < kKeyboardSplitPitch;
    return lower == lowerHand_;
  }

  // The meter a change of it at `i` brings: the sign a staff writes over the bars it holds; a
  // hidden length alone keeps the sign in force where it holds as much.
  void TakeMeter(size_t i) {
    const nChord* e = voice_.at(i);
    const CMetaEvent* signature = e->IsMeterChange() ? e->metaEvents.Find(CMetaEvent::kTimeSignature) : nullptr;
    if (signature == nullptr) return;
    if ((signature->value & CMetaEvent::kTimeShown) != 0) {
      sign_ = StaffSignAt(voice_, i, *signature);
    } else {
      sign_ = SignOverBars(sign_, signature->cx, signature->cy);
    }
  }

  std::vector<const nNotes*> HandNotes(const nChord& chord) const {
    std::vector<const nNotes*> notes;
    for (const auto& note : chord.notes) {
      if (note != nullptr && InHand(*note)) notes.push_back(note.get());
    }
    return notes;
  }

  // The moving voice draws the lute's own bar lines and events; the held voice a bar line
  // that only closes its groups, and of the events only the changes of clef that place its notes.
  void Share(size_t i, bool heldToo) {
    moving_[i] = voice_.HandleAt(i);
    if (heldToo) {
      held_[i] = voice_.HandleAt(i);
    } else if (voice_.at(i)->IsBarLine()) {
      held_[i] = std::make_shared<nChord>(nChord::kHiddenBarLine);
    }
  }

  // A new chord of copies of `notes` (a rest without them) in the column of `column`, struck
  // by the chord `origin`; a tied chord carries on the notes of the chord before it without
  // striking them again.
  static Handle ChordOf(const nChord& column, const nChord& origin, const std::vector<const nNotes*>& notes,
                        uint16_t rhythm, bool tied) {
    auto chord = std::make_shared<nChord>(nChord::kChord, rhythm);
    if (notes.empty()) return chord;
    chord->status = static_cast<uint16_t>(column.status & nChord::kChordMarkBits);
    chord->al = origin.al;
    for (const nNotes* note : notes) {
      auto copy = std::make_unique<nNotes>(*note);
      copy->flags &= static_cast<uint16_t>(~(nNotes::kOwnValueBits | nNotes::kLowerVoiceFlag));
      if (tied) {
        copy->slur = kTieSlurWord;
        copy->status |= nNotes::kNoAccidental;
        copy->ornament = 0;
        copy->fingering = 0;
      }
      chord->AddNote(std::move(copy));
    }
    return chord;
  }

  // Where each note of the hand is written to: the next chord that strikes its course again,
  // or one that strikes a note of the staff at or below it (a held note is the lower part; a
  // tune that rings on over the next note of its staff is written to that note). One pass
  // from the bar's end keeps, for every course and every pitch, the next chord that ends it.
  // `rings` receives, for each note, the next chord that strikes its course again alone: how long
  // the lute holds it.
  std::vector<std::vector<uint32_t>> NoteEnds(const std::vector<Slot>& bar, uint32_t barEnd,
                                              std::vector<std::vector<uint32_t>>& rings) const {
    std::array<uint32_t, 256> nextOnCourse;
    std::array<uint32_t, 128> nextAtOrBelow;
    nextOnCourse.fill(barEnd);
    nextAtOrBelow.fill(barEnd);
    std::vector<std::vector<uint32_t>> ends(bar.size());
    rings.assign(bar.size(), {});
    for (size_t k = bar.size(); k-- > 0;) {
      const Slot& slot = bar[k];
      for (const nNotes* note : slot.hand) {
        ends[k].push_back(std::min(nextOnCourse[note->string], nextAtOrBelow[std::min<size_t>(note->pitch, 127)]));
        rings[k].push_back(nextOnCourse[note->string]);
      }
      for (const auto& note : slot.chord->notes) {
        if (note != nullptr) nextOnCourse[note->string] = slot.onset;
      }
      for (const nNotes* note : slot.hand) {
        std::fill(nextAtOrBelow.begin() + std::min<size_t>(note->pitch, 127), nextAtOrBelow.end(), slot.onset);
      }
    }
    return ends;
  }

  void WriteBar(const std::vector<Slot>& bar, uint32_t barEnd) {
    if (bar.empty()) return;
    std::vector<std::vector<uint32_t>> rings;
    const std::vector<std::vector<uint32_t>> ends = NoteEnds(bar, barEnd, rings);
    std::vector<size_t> struck;  // the slots with notes of the hand
    for (size_t k = 0; k < bar.size(); ++k) {
      if (!bar[k].hand.empty()) struck.push_back(k);
    }
    std::vector<Span> moving;
    std::vector<Span> held;
    for (size_t q = 0; q < struck.size(); ++q) {
      const size_t k = struck[q];
      const uint32_t next = q + 1 < struck.size() ? bar[struck[q + 1]].onset : barEnd;
      Span ending{k, bar[k].onset, 0, {}, barEnd};
      Span staying{k, bar[k].onset, barEnd, {}, barEnd};
      // Only the lower part is held: a note struck over a held one that sounds on moves on.
      const bool holding = !held.empty() && held.back().end > bar[k].onset;
      std::vector<uint32_t> endings;  // where each note of `ending` ends
      for (size_t n = 0; n < bar[k].hand.size(); ++n) {
        const nNotes* note = bar[k].hand[n];
        const uint32_t end = ends[k][n];
        if (end > next && !holding) {
          staying.notes.push_back(note);
          staying.end = std::min(staying.end, end);
        } else {
          ending.notes.push_back(note);
          endings.push_back(std::min(end, next));
          ending.end = std::max(ending.end, endings.back());
          ending.rings = std::min(ending.rings, rings[k][n]);
        }
      }
      if (staying.notes.empty() && !holding) {
        SplitByEnd(ending, endings, staying);
      } else {
        ClipToFirstEnd(ending, endings);
      }
      if (!ending.notes.empty()) moving.push_back(std::move(ending));
      if (!staying.notes.empty()) held.push_back(std::move(staying));
    }
    BridgeShortSilences(moving, held);
    // Where the moving voice is silent it rests, over a held note too: the rest shows which
    // voice holds (a held whole note has no stem to say it).
    std::vector<std::pair<uint32_t, uint32_t>> sounding;
    for (const Span& s : moving) sounding.emplace_back(s.onset, s.end);
    std::sort(sounding.begin(), sounding.end());
    std::vector<Span> rests;
    uint32_t from = 0;
    for (const auto& [onset, end] : sounding) {
      if (onset > from) rests.push_back({SlotAt(bar, from), from, onset, {}});
      from = std::max(from, end);
    }
    if (from < barEnd) rests.push_back({SlotAt(bar, from), from, barEnd, {}});
    const size_t movingStart = movingWritten_.size();
    const size_t heldStart = heldWritten_.size();
    for (const Span& s : rests) Write(moving_, movingWritten_, bar, barEnd, s);
    for (const Span& s : moving) Write(moving_, movingWritten_, bar, barEnd, s);
    for (const Span& s : held) Write(held_, heldWritten_, bar, barEnd, s);
    std::sort(movingWritten_.begin() + static_cast<std::ptrdiff_t>(movingStart), movingWritten_.end(),
              [](const Written& a, const Written& b) { return a.index < b.index; });
    NoteHeldUnderRests(movingStart, heldStart);
    bars_.push_back({movingWritten_.size(), heldWritten_.size(), BeatOf(sign_)});
    for (const Slot& slot : bar) SetHeldHeadsApart(slot.index);
  }

  // Which held notes sound under each rest the bar's moving voice was just given. The pieces of
  // each voice follow each other in time without overlapping, so one pass of both does.
  void NoteHeldUnderRests(size_t movingFrom, size_t heldFrom) {
    size_t first = heldFrom;
    for (size_t w = movingFrom; w < movingWritten_.size(); ++w) {
      const Written& rest = movingWritten_[w];
      if (StrikesNotes(moving_[rest.index].get())) continue;
      while (first < heldWritten_.size() && heldWritten_[first].end <= rest.onset) ++first;
      for (size_t h = first; h < heldWritten_.size() && heldWritten_[h].onset < rest.end; ++h) {
        heldUnderRests_[rest.index].push_back(heldWritten_[h].index);
      }
    }
  }

  // In fast divisions that pass between the hands on one course, each note of a staff is cut
  // short by the other hand's strike; in those that pass between two courses of one hand, by
  // the lower note the held voice takes while the lute holds the upper one. A note followed by a
  // silence no longer than itself and than a sixteenth, in which the staff strikes nothing or
  // the lute still holds it, is written on to the staff's next note, as a keyboard player reads
  // the line, rather than as a note and a rest each of a thirty-second.
  static void BridgeShortSilences(std::vector<Span>& moving, const std::vector<Span>& held) {
    constexpr uint32_t kShortest = nChord::kWholeTicks / 16;
    std::sort(moving.begin(), moving.end(), [](const Span& a, const Span& b) { return a.onset < b.onset; });
    for (size_t s = 0; s + 1 < moving.size(); ++s) {
      Span& note = moving[s];
      const uint32_t next = moving[s + 1].onset;
      if (next <= note.end) continue;
      const uint32_t silence = next - note.end;
      const bool struck = std::any_of(held.begin(), held.end(), [&](const Span& h) {
        return h.onset >= note.end && h.onset < next;
      });
      if ((!struck || note.rings >= next) && silence <= kShortest && silence <= note.end - note.onset) note.end = next;
    }
  }

  // Where a held note lies a second or less under a note struck over it, their heads would
  // meet: the held one, whose stem points down, stands left of the other. A note drawn as one
  // glyph with its stem moves a head's width; a shorter one moves with its column's stem and
  // flag or beam, a third of a column, unless a mark of its chord places the column already.
  void SetHeldHeadsApart(size_t i) const {
    const nChord* moving = moving_[i].get();
    nChord* held = held_[i].get();
    if (!StrikesNotes(moving) || !StrikesNotes(held)) return;
    int lowestMoving = INT32_MAX;
    int highestHeld = INT32_MIN;
    for (const auto& note : moving->notes) lowestMoving = std::min(lowestMoving, StepOf(*note));
    for (const auto& note : held->notes) highestHeld = std::max(highestHeld, StepOf(*note));
    if (lowestMoving - highestHeld > 1) return;
    if (nChord::ShownValueCode(held->rhythm) <= 3) {
      for (const auto& note : held->notes) note->flags |= nNotes::kHeadSetLeft;
    } else if (held->ChordMark() == 0) {
      held->SetChordMark(nChord::kOffsetLeftMark);
    }
  }

  // The slot that starts at `onset` (every span starts where a chord of the bar does).
  static size_t SlotAt(const std::vector<Slot>& bar, uint32_t onset) {
    const auto at = std::lower_bound(bar.begin(), bar.end(), onset,
                                     [](const Slot& s, uint32_t t) { return s.onset < t; });
    return at != bar.end() ? static_cast<size_t>(at - bar.begin()) : bar.size() - 1;
  }

  // A span as one note, or as notes tied from one column of the tablature's rhythm to the
  // next where no single value lasts as long: each piece as far as a single value reaches.
  void Write(std::vector<Handle>& voice, std::vector<Written>& written, const std::vector<Slot>& bar,
             uint32_t barEnd, const Span& span) {
    const nChord& origin = *bar[span.slot].chord;
    const bool heldVoice = &voice == &held_;
    size_t k = span.slot;
    bool tied = false;
    while (k < bar.size() && bar[k].onset < span.end) {
      const Slot& slot = bar[k];
      // The furthest column a single value reaches, else the chord's own value.
      size_t to = k + 1;
      uint16_t rhythm = slot.chord->rhythm;
      const uint32_t reach = std::min(span.end, slot.onset + kLongestValue);
      const size_t last = static_cast<size_t>(
          std::upper_bound(bar.begin() + static_cast<std::ptrdiff_t>(k), bar.end(), reach,
                           [](uint32_t t, const Slot& s) { return t < s.onset; }) -
          bar.begin());
      for (size_t j = last + 1; j-- > k + 2;) {
        const uint32_t end = j < bar.size() ? bar[j].onset : barEnd;
        if (end > reach) continue;
        if (const auto value = ValueOf(end - slot.onset)) {
          to = j;
          rhythm = *value;
          break;
        }
      }
      const uint32_t end = to < bar.size() ? bar[to].onset : barEnd;
      Handle chord = ChordOf(*slot.chord, origin, span.notes, rhythm, tied);
      if (tied && heldVoice) {
        for (const auto& note : chord->notes) note->SetSlurTurnedOver(true);
      }
      // A chord's effect (an arpeggio, a strum) goes with its notes of the moving voice, or
      // with those held when the moving voice strikes none there.
      if (!tied && !span.notes.empty() && (!heldVoice || !StrikesNotes(moving_[slot.index].get()))) {
        chord->dy = origin.dy;
      }
      voice[slot.index] = std::move(chord);
      written.push_back({slot.index, slot.onset, end});
      tied = true;
      k = to;
    }
  }

  nChord* Moving(size_t w) const { return moving_[movingWritten_[w].index].get(); }

  // The staff step a note is written on, as the staff spells it in its key.
  int StepOf(const nNotes& note) const {
    uint16_t name = 0;
    char accidental = 0;
    const int step = note.WrittenSpelling(key_, note.pitch, name, accidental);
    return step >= 0 ? step : key_.SpellPitch(note.pitch, name, accidental, (note.status & nNotes::kOtherSpelling) != 0);
  }

  // Chords share a beam where the lute's chords between them share their beat's group and the
  // first lasts until the second. Each group of the moving voice under which a note is held
  // keeps its stems up (its ties over them); one alone on the staff turns its stems down when
  // its notes lie further above the middle line than below it.
  void SetBeamsAndStems() {
    size_t movingFrom = 0;
    size_t heldFrom = 0;
    bool down = false;
    for (const auto& [movingTo, heldTo, beat] : bars_) {
      SetBeams(moving_, movingWritten_, movingFrom, movingTo, beat);
      SetBeams(held_, heldWritten_, heldFrom, heldTo, beat);
      size_t h = heldFrom;
      for (size_t g = movingFrom; g < movingTo;) {
        size_t last = g;
        while (last + 1 < movingTo && Moving(last + 1)->beamIndex != 0) ++last;
        const uint32_t start = movingWritten_[g].onset;
        const uint32_t end = movingWritten_[last].end;
        while (h < heldTo && heldWritten_[h].end <= start) ++h;
        const bool underHeld = h < heldTo && heldWritten_[h].onset < end;
        if (const std::optional<bool> wanted = underHeld ? false : StemsDownByPlace(g, last)) {
          if (*wanted != down) {
            Moving(g)->status |= nChord::kStemsTurned;
            down = *wanted;
          }
        }
        if (underHeld) TurnTies(g, last);
        g = last + 1;
      }
      movingFrom = movingTo;
      heldFrom = heldTo;
    }
  }

  // Chords share a beam within one beat of the bar, where nothing between them stands outside
  // the bar's time; rests stand apart.
  void SetBeams(const std::vector<Handle>& voice, const std::vector<Written>& written, size_t from, size_t to,
                uint32_t beat) const {
    for (size_t w = from; w < to; ++w) {
      nChord* chord = voice[written[w].index].get();
      chord->beamIndex = 0;
      if (w == from) continue;
      const Written& before = written[w - 1];
      const nChord* previous = voice[before.index].get();
      // A rest beside the notes keeps its own place: no beam starts or ends on one.
      const bool beamed = nChord::ShownValueCode(chord->rhythm) >= 4 && nChord::ShownValueCode(previous->rhythm) >= 4 && before.end == written[w].onset &&
                          !chord->notes.empty() && !previous->notes.empty() &&
                          chord->GetTupletNumber() == previous->GetTupletNumber() &&
                          before.onset / beat == (written[w].end - 1) / beat &&
                          NothingTimelessBetween(before.index, written[w].index);
      if (beamed) chord->beamIndex = static_cast<uint8_t>(std::min(previous->beamIndex + 1, 255));
    }
  }

  bool NothingTimelessBetween(size_t from, size_t to) const {
    for (size_t i = from + 1; i <= to; ++i) {
      const nChord* e = voice_.at(i);
      if (e != nullptr && e->IsChord() && !TakesTime(*e)) return false;
    }
    return true;
  }

  // None for a group of rests, which keeps the direction before.
  std::optional<bool> StemsDownByPlace(size_t first, size_t last) const {
    int highest = -1;
    int lowest = 1000;
    for (size_t w = first; w <= last; ++w) {
      for (const auto& note : Moving(w)->notes) {
        highest = std::max<int>(highest, note->pitch);
        lowest = std::min<int>(lowest, note->pitch);
      }
    }
    if (highest < 0) return std::nullopt;
    return highest - middlePitch_ >= middlePitch_ - lowest;
  }

  // Ties of the upper voice bend away from the held notes under it.
  void TurnTies(size_t first, size_t last) const {
    for (size_t w = first; w <= last; ++w) {
      for (const auto& note : Moving(w)->notes) {
        if (note->IsTied()) note->SetSlurTurnedOver(true);
      }
    }
  }

  const nChordArray& voice_;
  const bool lowerHand_;
  const int middlePitch_;
  const CKey& key_;
  const bool voiceMarks_;
  std::vector<Handle> moving_;
  std::vector<Handle> held_;
  std::vector<std::vector<size_t>> heldUnderRests_;
  std::vector<Written> movingWritten_;
  std::vector<Written> heldWritten_;
  // Where each bar's entries end in the two lists, and the bar's beat.
  struct BarEnd {
    size_t moving = 0;
    size_t held = 0;
    uint32_t beat = 0;
  };
  std::vector<BarEnd> bars_;
  MeterSign sign_{4, 4};
};

}  // namespace

bool WritesKeyboardScore(const CInstrumentDlg& definition, const CVoicesArray& voices) {
  bool tablature = false;
  bool upper = false;
  bool lower = false;
  for (const auto& s : definition.staves) {
    if (s == nullptr) continue;
    if (s->IsTablature()) {
      tablature = true;
    } else {
      upper = upper || s->enabledVoices == CClef::kUpperVoice;
      lower = lower || s->enabledVoices == CClef::kLowerVoice;
    }
  }
  // A line that holds a second voice shows its voices as they are.
  return tablature && upper && lower && voices.size() >= 2 && voices.at(0) != nullptr &&
         (voices.at(1) == nullptr || !HasNotes(*voices.at(1)));
}

KeyboardStaff TranscribeHand(const nChordArray& voice, bool lowerHand, int middlePitch, const CKey& key) {
  return HandWriter(voice, lowerHand, middlePitch, key).Write();
}

}  // namespace vornel
