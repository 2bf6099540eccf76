#include "view/render/MergedVoices.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "model/events/CMetaEvent.h"
#include "model/events/MeterSigns.h"
#include "model/voice/RhythmValues.h"
#include "model/voice/nChord.h"
#include "model/voice/nNotes.h"

namespace vornel {

namespace {

using Handle = nChordArray::Handle;

constexpr uint16_t kMergedLower = nNotes::kLowerVoiceFlag | nNotes::kMergedVoiceFlag;
// The longest single value, a dotted breve.
constexpr uint32_t kLongestValue = nChord::kBreveTicks * 3 / 2;
constexpr size_t kUpper = 0;
constexpr size_t kLower = 1;
constexpr size_t kThird = 2;
constexpr size_t kVoices = 3;

bool InLowerVoice(const nNotes& note) { return (note.flags & kMergedLower) == kMergedLower; }
bool TakesTime(const nChord& e) { return e.IsChord() && e.ChordMark() != nChord::kTimelessMark; }

bool HoldsLowerNote(const nChord* e) {
  return e != nullptr && e->IsChord() && std::any_of(e->notes.begin(), e->notes.end(), [](const auto& n) {
           return n != nullptr && InLowerVoice(*n);
         });
}

// The one plain or dotted value that lasts `ticks`; none where no single value does.
std::optional<uint16_t> SingleValue(uint32_t ticks) {
  if (ticks == 0 || ticks > kLongestValue) return std::nullopt;
  const std::vector<uint16_t> words = RhythmsForTicks(ticks);
  if (words.size() != 1 || nChord::TupletNumber(words.front()) != 2) return std::nullopt;
  return words.front();
}

// The beat a rest keeps to: the note value of `sign`, three of them in a compound time (6/8,
// 9/8, 12/8, 6/4).
uint32_t BeatOf(const MeterSign& sign) {
  if (sign.beatType <= 0 || sign.beatType > 64) return nChord::kWholeTicks / 4;
  const uint32_t value = nChord::kWholeTicks / static_cast<uint32_t>(sign.beatType);
  const bool compound = sign.beats > 3 && sign.beats % 3 == 0 && sign.look == MeterLook::kFigures;
  return std::max<uint32_t>(compound ? value * 3 : value, 1);
}

// A chord of the bar being written out, with its notes of each voice.
struct Slot {
  size_t index = 0;  // in the voice
  uint32_t onset = 0;
  const nChord* chord = nullptr;
  std::array<std::vector<const nNotes*>, kVoices> notes;
};

// Whether voice `v` shows a rest where it is silent at `slot`: the upper voice where the chord
// is a rest of its own that the score shows, the lower voice where the merge found one of the
// merged voices' rests shown there, and the third voice only where that rest cannot be the
// lower voice's, as the lower voice sounds.
bool ShowsRest(const Slot& slot, size_t v) {
  const nChord& chord = *slot.chord;
  if (v == kUpper) return (chord.status & nChord::kUnshownRestFlag) == 0;
  const bool merged = (chord.status & nChord::kMergedRestFlag) != 0;
  return v == kLower ? merged : merged && !slot.notes[kLower].empty();
}

// What one voice holds from slot `first` up to slot `end`: a note struck (or tied over from
// before) and held on, or a rest.
struct Span {
  size_t first = 0;
  size_t end = 0;
  bool rest = false;
  bool shown = true;  // a rest the score shows; one it does not leaves the voice's entries blank
};

// A written entry of a voice, in time order.
struct Written {
  size_t index = 0;
  uint32_t onset = 0;
  uint32_t end = 0;
};

std::vector<int> PitchesOf(const std::vector<const nNotes*>& notes) {
  std::vector<int> pitches;
  pitches.reserve(notes.size());
  for (const nNotes* note : notes) pitches.push_back(note->pitch);
  std::sort(pitches.begin(), pitches.end());
  return pitches;
}

bool AllHeld(const std::vector<const nNotes*>& notes) {
  return !notes.empty() &&
         std::all_of(notes.begin(), notes.end(), [](const nNotes* n) { return n->slur == kHeldSlurWord; });
}

// Parts the merged voices' notes of a bar that sound over one another (a third voice striking
// while another holds on) into the lower voice and a third voice of their own. A note struck,
// with the notes that hold it on, is one strand; the strands struck and let go together are one
// chord of a voice. Each chord goes to a voice free at its onset, near the pitch that voice
// left, and the voice that sounds higher is the third (stems up). False, and the bar as it was,
// where two voices cannot hold the notes: a note held on that more than one note of the voices
// could have struck, or more than two chords sounding at once.
bool PartMergedNotes(std::vector<Slot>& bar) {
  struct Strand {
    size_t first = 0;
    size_t end = 0;
    int pitch = 0;
  };
  std::vector<Strand> strands;
  // For each slot, the strand of each of its merged notes.
  std::vector<std::vector<size_t>> strandOf(bar.size());
  std::vector<size_t> sounding;
  for (size_t k = 0; k < bar.size(); ++k) {
    std::vector<size_t> next;
    for (const nNotes* note : bar[k].notes[kLower]) {
      size_t s = strands.size();
      if (note->slur == kHeldSlurWord && k > 0) {
        size_t found = 0;
        for (const size_t open : sounding) {
          if (strands[open].pitch == note->pitch && strands[open].end == k) {
            s = open;
            ++found;
          }
        }
        if (found != 1) return false;
        strands[s].end = k + 1;
      } else {
        strands.push_back({k, k + 1, note->pitch});
      }
      strandOf[k].push_back(s);
      next.push_back(s);
    }
    sounding = std::move(next);
  }
  // The chords: strands of one onset and end, in order of onset, the lower first.
  struct Chord {
    size_t first = 0;
    size_t end = 0;
    int pitch = 0;  // the lowest
  };
  std::vector<Chord> chords;
  std::vector<size_t> chordOf(strands.size());
  std::map<std::pair<size_t, size_t>, size_t> chordAt;  // by onset and end
  for (size_t s = 0; s < strands.size(); ++s) {
    const auto [at, added] = chordAt.try_emplace({strands[s].first, strands[s].end}, chords.size());
    if (added) chords.push_back({strands[s].first, strands[s].end, strands[s].pitch});
    Chord& chord = chords[at->second];
    chord.pitch = std::min(chord.pitch, strands[s].pitch);
    chordOf[s] = at->second;
  }
  std::vector<size_t> order(chords.size());
  for (size_t c = 0; c < order.size(); ++c) order[c] = c;
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return std::tie(chords[a].first, chords[a].pitch) < std::tie(chords[b].first, chords[b].pitch);
  });
  struct Lane {
    size_t end = 0;
    int pitch = -1;  // the last chord's lowest; -1 before its first
    long pitchSum = 0;
    long notes = 0;
  };
  std::array<Lane, 2> lanes;
  std::vector<size_t> laneOf(chords.size());
  for (size_t o = 0; o < order.size();) {
    const size_t first = chords[order[o]].first;
    size_t until = o;
    while (until < order.size() && chords[order[until]].first == first) ++until;
    std::vector<size_t> free;
    for (size_t l = 0; l < lanes.size(); ++l) {
      if (lanes[l].end <= first) free.push_back(l);
    }
    if (until - o > free.size()) return false;
    if (until - o == 1 && free.size() == 2) {
      // One chord where both voices are free: the voice nearest its pitch, the lower voice
      // while the third has struck nothing.
      const int pitch = chords[order[o]].pitch;
      const auto distance = [&](const Lane& lane) { return std::abs(lane.pitch - pitch); };
      free = {lanes[1].pitch < 0 || distance(lanes[0]) <= distance(lanes[1]) ? size_t{0} : size_t{1}};
    } else if (free.size() == 2 && lanes[0].pitch > lanes[1].pitch) {
      std::swap(free[0], free[1]);
    }
    for (size_t c = o; c < until; ++c) {
      Lane& lane = lanes[free[c - o]];
      lane.end = chords[order[c]].end;
      lane.pitch = chords[order[c]].pitch;
      laneOf[order[c]] = free[c - o];
    }
    o = until;
  }
  for (size_t s = 0; s < strands.size(); ++s) {
    Lane& lane = lanes[laneOf[chordOf[s]]];
    lane.pitchSum += strands[s].pitch;
    ++lane.notes;
  }
  if (lanes[1].notes == 0) return false;
  const bool turned = lanes[1].pitchSum * lanes[0].notes < lanes[0].pitchSum * lanes[1].notes;
  for (size_t k = 0; k < bar.size(); ++k) {
    std::vector<const nNotes*> merged = std::move(bar[k].notes[kLower]);
    bar[k].notes[kLower].clear();
    for (size_t n = 0; n < merged.size(); ++n) {
      const bool third = (laneOf[chordOf[strandOf[k][n]]] == 1) != turned;
      bar[k].notes[third ? kThird : kLower].push_back(merged[n]);
    }
  }
  return true;
}

class VoiceSeparator {
 public:
  VoiceSeparator(const nChordArray& voice, const std::vector<uint8_t>& lineGroups)
      : voice_(voice), lineGroups_(lineGroups) {
    // Bars before the voice's first change of meter beat as the voice ends.
    if (const CMetaEvent* last = voice.CurrentTimeSignature()) sign_ = SignOf(*last);
  }

  MergedStaffVoices Write() {
    const size_t count = voice_.size();
    upper_.assign(count, nullptr);
    lower_.assign(count, nullptr);
    third_.assign(count, nullptr);
    upperBeams_.assign(count, 0);
    size_t barStart = 0;
    for (size_t i = 0; i <= count; ++i) {
      const nChord* e = i < count ? voice_.at(i) : nullptr;
      if (i < count && (e == nullptr || !e->IsBarLine())) continue;
      WriteBar(barStart, i);
      if (i < count) {
        Share(i);
        TakeMeter(i);
      }
      barStart = i + 1;
    }
    RecountSlurs(upper_);
    RecountSlurs(lower_);
    RecountSlurs(third_);
    MergedStaffVoices out;
    out.voices.moving.reserve(count);
    out.voices.held.reserve(count);
    if (hasThird_) out.third.reserve(count);
    for (size_t i = 0; i < count; ++i) {
      out.voices.moving.push_back(std::move(upper_[i]));
      out.voices.held.push_back(std::move(lower_[i]));
      if (hasThird_) out.third.push_back(std::move(third_[i]));
    }
    out.upperBeams = std::move(upperBeams_);
    return out;
  }

 private:
  uint8_t LineGroup(size_t i) const {
    if (i < lineGroups_.size() && lineGroups_.size() == voice_.size()) return lineGroups_[i];
    const nChord* e = voice_.at(i);
    return e != nullptr ? e->beamIndex : 0;
  }

  std::vector<Handle>& Entries(size_t v) { return v == kUpper ? upper_ : v == kLower ? lower_ : third_; }

  // The upper voice keeps the voice's own entry; the lower and third voices take its bar lines
  // as lines that draw nothing, and the changes of clef that place their notes.
  void Keep(size_t i) {
    upper_[i] = voice_.HandleAt(i);
    upperBeams_[i] = LineGroup(i);
  }

  void Share(size_t i) {
    Keep(i);
    const nChord* e = voice_.at(i);
    const bool placesNotes = (e->IsBarLine() && e->BarChange() == 2) ||
                             (e->IsSpecialEvent() && e->SpecialSubtype() == nChord::kClefChange);
    for (std::vector<Handle>* under : {&lower_, &third_}) {
      if (placesNotes) {
        (*under)[i] = voice_.HandleAt(i);
      } else if (e->IsBarLine()) {
        (*under)[i] = std::make_shared<nChord>(nChord::kHiddenBarLine);
      }
    }
  }

  // The meter a change of it at `i` brings: the sign a staff writes over the bars it holds.
  void TakeMeter(size_t i) {
    const nChord* e = voice_.at(i);
    const CMetaEvent* signature = e->IsMeterChange() ? e->metaEvents.Find(CMetaEvent::kTimeSignature) : nullptr;
    if (signature == nullptr) return;
    sign_ = (signature->value & CMetaEvent::kTimeShown) != 0 ? StaffSignAt(voice_, i, *signature)
                                                            : SignOverBars(sign_, signature->cx, signature->cy);
  }

  void WriteBar(size_t from, size_t to) {
    bool merged = false;
    for (size_t i = from; i < to && !merged; ++i) merged = HoldsLowerNote(voice_.at(i)) && TakesTime(*voice_.at(i));
    if (!merged) {
      for (size_t i = from; i < to; ++i) {
        if (voice_.at(i) == nullptr) continue;
        Keep(i);
        TakeMeter(i);
      }
      return;
    }
    std::vector<Slot> bar;
    uint32_t time = 0;
    for (size_t i = from; i < to; ++i) {
      const nChord* e = voice_.at(i);
      if (e == nullptr) continue;
      if (!TakesTime(*e)) {
        // Events and chords outside the bar's time stand as they are.
        if (e->IsSpecialEvent()) {
          Share(i);
          TakeMeter(i);
        } else {
          Keep(i);
        }
        continue;
      }
      Slot slot{i, time, e, {}};
      for (const auto& note : e->notes) {
        if (note != nullptr) slot.notes[InLowerVoice(*note) ? kLower : kUpper].push_back(note.get());
      }
      bar.push_back(std::move(slot));
      time += e->GetDurationTicks();
    }
    beat_ = BeatOf(sign_);
    barBeats_ = sign_.beats;
    // The merged voices' notes go to the lower voice, or where they sound over one another,
    // to it and a third voice. Where the bar cannot be written so, each voice keeping its own
    // values (a value or rest that no single value on the columns holds, more voices), it
    // stays as the voice writes it.
    std::array<std::vector<Span>, kVoices> spans;
    bool third = false;
    std::optional<std::vector<Span>> upper = SpansOf(bar, time, kUpper);
    std::optional<std::vector<Span>> lower = upper ? SpansOf(bar, time, kLower) : std::nullopt;
    if (upper && !lower && PartMergedNotes(bar)) {
      lower = SpansOf(bar, time, kLower);
      std::optional<std::vector<Span>> found = lower ? SpansOf(bar, time, kThird) : std::nullopt;
      if (!found) lower.reset();
      if (found) spans[kThird] = std::move(*found);
      third = true;
    }
    if (!lower) {
      for (size_t i = from; i < to; ++i) {
        if (voice_.at(i) != nullptr && TakesTime(*voice_.at(i))) Keep(i);
      }
      return;
    }
    spans[kUpper] = std::move(*upper);
    spans[kLower] = std::move(*lower);
    hasThird_ = hasThird_ || third;
    for (size_t v = 0; v < (third ? kVoices : kThird); ++v) {
      std::vector<Written> written;
      for (const Span& span : spans[v]) WriteSpan(bar, time, span, v, written);
      SetBeams(bar, v, written);
    }
  }

  // What voice `v` holds in the bar, span by span, each with the values that write it; none
  // where no single value on the voice's columns writes a note or rest of its own, or the
  // voice holds notes of more than one voice (a note struck or let go while another holds on).
  std::optional<std::vector<Span>> SpansOf(const std::vector<Slot>& bar, uint32_t barEnd, size_t v) {
    std::vector<Span> spans;
    for (size_t k = 0; k < bar.size(); ++k) {
      const std::vector<const nNotes*>& notes = bar[k].notes[v];
      Span* last = spans.empty() ? nullptr : &spans.back();
      if (notes.empty()) {
        const bool shown = ShowsRest(bar[k], v);
        if (last != nullptr && last->rest && last->shown == shown) {
          last->end = k + 1;
        } else {
          spans.push_back({k, k + 1, true, shown});
        }
        continue;
      }
      const bool held = AllHeld(notes);
      const bool someHeld = std::any_of(notes.begin(), notes.end(),
                                        [](const nNotes* n) { return n->slur == kHeldSlurWord; });
      if (someHeld && !held && k > 0) return std::nullopt;
      // Notes held on from the slot before, cut where the other voice strikes or by a tie of
      // the voice's own, go on in one value. Held notes that did not all sound in the slot
      // before belong to another voice.
      if (held && k > 0) {
        if (last == nullptr || last->rest || PitchesOf(notes) != PitchesOf(bar[k - 1].notes[v])) return std::nullopt;
        last->end = k + 1;
        continue;
      }
      spans.push_back({k, k + 1, false});
    }
    for (const Span& span : spans) {
      if (span.rest && !span.shown) continue;
      if (!Pieces(bar, barEnd, span)) return std::nullopt;
    }
    return spans;
  }

  // Whether a rest from `onset` to `end` keeps to the beats of the meter: within one beat, or
  // whole beats from one that do not reach over the middle of a bar of four beats or more
  // unless it fills the bar.
  bool RestKeepsBeats(uint32_t onset, uint32_t end, uint32_t barEnd) const {
    if (onset / beat_ == (end - 1) / beat_) return true;
    if (onset % beat_ != 0 || end % beat_ != 0) return false;
    if (onset == 0 && end == barEnd) return true;
    if (barBeats_ >= 4 && barBeats_ % 2 == 0 && barEnd == static_cast<uint32_t>(barBeats_) * beat_) {
      const uint32_t middle = barEnd / 2;
      if (onset < middle && end > middle) return false;
    }
    return true;
  }

  // The values that write a span: from each column, the longest single value that ends on a
  // column of the span (a rest keeping to the beats), the pieces of a note tied. A note held
  // over the other voice's strikes is one value; it is tied only where the voice ties it
  // itself, as its own tie stands on a column. None where a piece finds no value.
  std::optional<std::vector<std::pair<size_t, uint16_t>>> Pieces(const std::vector<Slot>& bar, uint32_t barEnd,
                                                                 const Span& span) const {
    const auto endOf = [&](size_t k) { return k < bar.size() ? bar[k].onset : barEnd; };
    std::vector<std::pair<size_t, uint16_t>> pieces;
    size_t k = span.first;
    while (k < span.end) {
      const uint32_t onset = bar[k].onset;
      std::optional<std::pair<size_t, uint16_t>> piece;
      for (size_t j = span.end; j > k && !piece; --j) {
        if (span.rest && !RestKeepsBeats(onset, endOf(j), barEnd)) continue;
        if (const auto value = SingleValue(endOf(j) - onset)) {
          piece = {j, *value};
        } else if (j == k + 1 && SingleValue(bar[k].chord->GetDurationTicks()) == std::nullopt &&
                   endOf(j) - onset == bar[k].chord->GetDurationTicks()) {
          // A column of a tuplet keeps the chord's own value.
          piece = {j, bar[k].chord->rhythm};
        }
      }
      if (!piece) return std::nullopt;
      pieces.push_back(*piece);
      k = piece->first;
    }
    return pieces;
  }

  // A span in the values Pieces finds; a rest the score does not show leaves its entries blank.
  void WriteSpan(const std::vector<Slot>& bar, uint32_t barEnd, const Span& span, size_t v,
                 std::vector<Written>& written) {
    if (span.rest && !span.shown) return;
    const auto endOf = [&](size_t k) { return k < bar.size() ? bar[k].onset : barEnd; };
    const auto pieces = Pieces(bar, barEnd, span);
    if (!pieces) return;
    size_t k = span.first;
    for (const auto& [to, rhythm] : *pieces) {
      const Slot& slot = bar[k];
      auto chord = std::make_shared<nChord>(nChord::kChord, rhythm);
      if (!span.rest) {
        chord->status =
            static_cast<uint16_t>(slot.chord->status & (v == kUpper ? nChord::kChordLookBits : nChord::kChordMarkBits));
        chord->al = slot.chord->al;
        // A chord's effect (an arpeggio, a strum) goes with the upper voice's notes, or with
        // the lower voice's where the upper strikes none.
        const bool effect = k == span.first && (v == kUpper || (v == kLower && bar[k].notes[kUpper].empty()));
        if (effect) chord->dy = slot.chord->dy;
        for (const nNotes* note : slot.notes[v]) {
          auto copy = std::make_unique<nNotes>(*note);
          if (v != kUpper) copy->flags &= static_cast<uint16_t>(~(kMergedLower | nNotes::kOwnValueBits));
          // Beside another voice a tie bends on its stems' side, away from the other voice.
          if (copy->IsTied()) copy->slur |= nNotes::kSlurTurnedOver;
          chord->AddNote(std::move(copy));
        }
      }
      Entries(v)[slot.index] = std::move(chord);
      written.push_back({slot.index, slot.onset, endOf(to)});
      k = to;
    }
  }

  // Notes shorter than a quarter share a beam where the voice's chords between them share a
  // group of the line; a rest keeps its own place.
  void SetBeams(const std::vector<Slot>& bar, size_t v, const std::vector<Written>& written) {
    std::vector<Handle>& voice = Entries(v);
    for (size_t w = 0; w < written.size(); ++w) {
      nChord* chord = voice[written[w].index].get();
      uint8_t beam = 0;
      if (w > 0) {
        const Written& before = written[w - 1];
        const nChord* previous = voice[before.index].get();
        bool beamed = nChord::ShownValueCode(chord->rhythm) >= 4 && nChord::ShownValueCode(previous->rhythm) >= 4 &&
                      !chord->notes.empty() && !previous->notes.empty() && before.end == written[w].onset &&
                      chord->GetTupletNumber() == previous->GetTupletNumber();
        for (const Slot& slot : bar) {
          if (beamed && slot.index > before.index && slot.index <= written[w].index) beamed = LineGroup(slot.index) != 0;
        }
        if (beamed) beam = static_cast<uint8_t>(std::min(previous->beamIndex + 1, 255));
      }
      chord->beamIndex = beam;
      if (v == kUpper) upperBeams_[written[w].index] = beam;
    }
  }

  // A slur reaches over a count of its voice's chords (bits 0-2 of its word, one less): each
  // written voice counts its own chords up to the one the slur ends on in the voice. A chord
  // of the voice kept whose count changes is copied first.
  void RecountSlurs(std::vector<Handle>& written) const {
    for (size_t i = 0; i < written.size(); ++i) {
      if (written[i] == nullptr || !written[i]->IsChord()) continue;
      for (size_t n = 0; n < written[i]->notes.size(); ++n) {
        const uint32_t slur = written[i]->notes.at(n)->slur;
        if (!written[i]->notes.at(n)->HasSlurPlace() || written[i]->notes.at(n)->IsTied()) continue;
        const int reach = static_cast<int>(slur & nNotes::kSlurReachMask) + 1;
        int after = static_cast<int>(i) + 1;
        if (voice_.NextNthChord(reach, after) == nullptr) continue;
        int count = 0;
        for (size_t j = i + 1; j < static_cast<size_t>(after) && j < written.size(); ++j) {
          if (written[j] != nullptr && written[j]->IsChord()) ++count;
        }
        if (count < 1 || count > static_cast<int>(nNotes::kSlurReachMask) + 1 || count == reach) continue;
        if (written[i] == voice_.HandleAt(i)) written[i] = std::make_shared<nChord>(*written[i]);
        nNotes& note = *written[i]->notes.at(n);
        note.slur = (slur & ~nNotes::kSlurReachMask) | static_cast<uint32_t>(count - 1);
      }
    }
  }

  const nChordArray& voice_;
  const std::vector<uint8_t>& lineGroups_;
  std::vector<Handle> upper_;
  std::vector<Handle> lower_;
  std::vector<Handle> third_;
  bool hasThird_ = false;
  std::vector<uint8_t> upperBeams_;
  MeterSign sign_{4, 4};
  uint32_t beat_ = nChord::kWholeTicks / 4;
  int32_t barBeats_ = 4;
};

}  // namespace

bool HoldsMergedVoice(const nChordArray& voice) {
  return std::any_of(voice.begin(), voice.end(), [](const Handle& e) { return HoldsLowerNote(e.get()); });
}

MergedStaffVoices SeparateMergedVoices(const nChordArray& voice, const std::vector<uint8_t>& lineGroups) {
  return VoiceSeparator(voice, lineGroups).Write();
}

}  // namespace vornel
