// Voice utilities of the commands and importers: rests, lyrics, merging, tick ranges, stems,
// slurs, markers and the "Remove all..." commands.

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include "model/instrument/CKey.h"
#include "model/score/CVoicesArray.h"
#include "model/voice/RhythmValues.h"
#include "model/voice/nChordArray.h"
#include "platform/BuildBudget.h"

namespace vornel {

namespace {

// More rests than this in one call is not music (importers pass counts read from files).
constexpr size_t kMaxAppendedRests = 1 << 16;

// The mark of the index finger (one dot) that off-beat notes take.
constexpr int kOneDotDecoration = 8;
constexpr uint16_t kOneDotMark = 1;

bool IsWordSeparator(char c) { return c == ' ' || c == '\r' || c == '\n'; }

}  // namespace

size_t nChordArray::AppendRests(size_t count, uint32_t noteValue) {
  if (noteValue < 1 || count > kMaxAppendedRests) return 0;
  // 1 + log2 of the value: 1 whole, 2 half, 3 quarter ...
  const uint16_t code = static_cast<uint16_t>(std::min<int>(std::bit_width(noteValue), 7));
  for (size_t i = 0; i < count; ++i) push_back(std::make_unique<nChord>(nChord::kChord, code));
  return count;
}

size_t nChordArray::RemoveEmptyChords(size_t start, size_t count) {
  if (start >= events_.size()) return 0;
  const size_t end = RunEnd(start, count);
  const auto first = events_.begin() + static_cast<std::ptrdiff_t>(start);
  const auto last = events_.begin() + static_cast<std::ptrdiff_t>(end);
  const auto kept = std::remove_if(first, last, [](const Handle& e) { return e != nullptr && e->IsRest(); });
  const size_t removed = static_cast<size_t>(last - kept);
  events_.erase(kept, last);
  return removed;
}

void nChordArray::GhostsToRests() {
  for (const Handle& e : events_) {
    if (e != nullptr && e->IsGhost()) e->ToggleGhost();
  }
}

void nChordArray::DistributeLyrics(std::string_view text, size_t start) {
  size_t index = start;
  size_t pos = 0;
  while (pos < text.size()) {
    while (pos < text.size() && IsWordSeparator(text[pos])) ++pos;
    if (pos == text.size()) break;
    const size_t wordEnd = std::find_if(text.begin() + static_cast<std::ptrdiff_t>(pos), text.end(), IsWordSeparator) -
                           text.begin();
    const std::string_view word = text.substr(pos, wordEnd - pos);
    pos = wordEnd;
    while (index < events_.size() && (events_[index] == nullptr || !events_[index]->IsChord() ||
                                      events_[index]->notes.empty())) {
      ++index;
    }
    if (index >= events_.size()) return;
    events_[index]->metaEvents.SetMetaEvent(CMetaEvent::kLyrics, word, 0, 0, 0);
    ++index;
  }
}

size_t nChordArray::MergeVoice(nChordArray& other, int32_t numerator, int32_t denominator, int voiceNumber) {
  RebarVoice(numerator, denominator, kFromBarStart);
  other.RebarVoice(numerator, denominator, kFromBarStart);
  const bool empty = std::all_of(events_.begin(), events_.end(), [](const Handle& e) { return e == nullptr; });
  if (empty) {
    CopyRange(other, 0, other.size());
    RebarVoice(numerator, denominator, kFromBarStart);
    return 0;
  }
  const uint16_t voiceMarks = nNotes::MergedVoiceMarks(voiceNumber);
  // The other voice's chords that sound, in time order (one after another, so their ends are
  // in order too).
  struct Span {
    uint32_t start;
    uint32_t end;
    const nChord* chord;
  };
  std::vector<Span> spans;
  // The other voice's rests that the score shows, in time order: the chords of this voice
  // within them are marked, for a staff that writes the two voices out.
  std::vector<std::pair<uint32_t, uint32_t>> shownRests;
  for (const Handle& source : other.events_) {
    if (source == nullptr || !source->IsChord() || source->ChordMark() == nChord::kTimelessMark) continue;
    if (source->notes.empty()) {
      if ((source->status & nChord::kUnshownRestFlag) == 0) {
        shownRests.emplace_back(source->time, source->time + source->GetDurationTicks());
      }
      continue;
    }
    spans.push_back({source->time, source->time + source->GetDurationTicks(), source.get()});
  }
  // The other voice's tuplet values, rests too, by their times.
  // Kept in order of their start, with the longest one's length, so that the tuplets over a
  // stretch are found from where they can start, not by walking them all for every chord.
  std::vector<std::tuple<uint32_t, uint32_t, uint32_t>> otherTuplets;
  uint32_t longestTuplet = 0;
  for (const Handle& source : other.events_) {
    if (source == nullptr || !source->IsChord() || source->GetTupletNumber() <= 2) continue;
    const uint32_t length = source->GetDurationTicks();
    otherTuplets.emplace_back(source->time, source->time + length, source->GetTupletNumber());
    longestTuplet = std::max(longestTuplet, length);
  }
  std::sort(otherTuplets.begin(), otherTuplets.end());
  size_t restAt = 0;
  const auto markShownRest = [&](nChord& piece) {
    while (restAt < shownRests.size() && shownRests[restAt].second <= piece.time) ++restAt;
    if (restAt < shownRests.size() && shownRests[restAt].first <= piece.time) piece.status |= nChord::kMergedRestFlag;
  };
  // A piece keeps its length exactly: where one value cannot hold it, the values after the
  // first wait here and become held chords once the merge is done.
  std::unordered_map<const nChord*, std::vector<uint16_t>> more;
  size_t approximated = 0;
  const auto setLength = [&](nChord& e, std::vector<uint16_t> words, uint32_t length) {
    if (words.empty()) {
      words = NearestRhythms({length, 1});
      ++approximated;
    }
    e.rhythm = words.front();
    if (words.size() > 1) more[&e] = std::vector<uint16_t>(words.begin() + 1, words.end());
  };
  size_t next = 0;  // the first span that has not ended at the time reached
  // The times inside (from, to) where a span starts or ends.
  const auto cutsWithin = [&](uint32_t from, uint32_t to) {
    std::vector<uint32_t> points;
    for (size_t k = next; k < spans.size() && spans[k].start < to; ++k) {
      if (spans[k].start > from) points.push_back(spans[k].start);
      if (spans[k].end > from && spans[k].end < to) points.push_back(spans[k].end);
    }
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());
    points.push_back(to);
    return points;
  };
  // Every span that sounds over [at, until) gives `target` its notes: struck, with its marks,
  // where it starts at `at`, held where it started before (so that every note of the other
  // voice sounds its whole length whatever this voice does meanwhile).
  const auto join = [&](nChord& target, uint32_t at, uint32_t until) {
    for (size_t k = next; k < spans.size() && spans[k].start < until; ++k) {
      const Span& span = spans[k];
      if (span.end <= at) continue;
      const bool struck = span.start == at;
      for (const auto& note : span.chord->notes) {
        if (note == nullptr || target.notes.size() >= nNoteArray::kMaxNotes) continue;
        auto copy = std::make_unique<nNotes>(*note);
        copy->SetMergedVoiceMarks(voiceMarks);
        if (!struck) {
          copy->slur = kHeldSlurWord;
          copy->ornament = 0;
          copy->fingering = 0;
        }
        target.notes.push_back(std::move(copy));
      }
      if (!struck) continue;
      // The other voice's marks (lyrics, dynamics, chord names ...) go with its notes; a mark
      // the chord holds already is not doubled.
      for (const auto& mark : span.chord->metaEvents) {
        if (mark == nullptr) continue;
        const bool held = std::any_of(target.metaEvents.begin(), target.metaEvents.end(),
                                      [&](const auto& m) { return m != nullptr && *m == *mark; });
        if (!held) target.metaEvents.push_back(std::make_unique<CMetaEvent>(*mark));
      }
    }
    target.notes.SortByPitch(true);
  };
  // The values of the pieces of [from, to) that end at `points`: those whole ticks hold, else
  // those of a tuplet of the chord cut or of the other voice, as long as the pieces together
  // still end on a whole tick (else every chord after them would move by the fraction); empty
  // for a piece no value holds.
  const auto piecesValues = [&](const nChord& own, uint32_t from, const std::vector<uint32_t>& points) {
    std::vector<uint32_t> tuplets{own.GetTupletNumber()};
    const uint32_t earliest = from > longestTuplet ? from - longestTuplet : 0;
    for (auto t = std::lower_bound(otherTuplets.begin(), otherTuplets.end(), std::make_tuple(earliest, 0u, 0u));
         t != otherTuplets.end() && std::get<0>(*t) <= points.back(); ++t) {
      if (std::get<1>(*t) >= from) tuplets.push_back(std::get<2>(*t));
    }
    std::vector<std::vector<uint16_t>> words(points.size());
    std::vector<bool> fractional(points.size(), false);
    uint64_t parts = 0;
    uint32_t at = from;
    for (size_t k = 0; k < points.size(); ++k) {
      words[k] = RhythmsForTicks(points[k] - at);
      if (words[k].empty() && tuplets.size() > 1) {
        words[k] = TupletRhythmsNear(points[k] - at, tuplets);
        fractional[k] = !words[k].empty();
        for (const uint16_t word : words[k]) parts += nChord::ExactDuration(word).parts;
      }
      at = points[k];
    }
    if (parts % nChord::kTickParts != 0) {
      for (size_t k = 0; k < points.size(); ++k) {
        if (fractional[k]) words[k].clear();
      }
    }
    return words;
  };
  // The pieces of [from, to): `first` (a chord of this voice, or a new rest) cut where the
  // other voice's chords start or end, the later pieces holding its notes on.
  std::vector<Handle> out;
  out.reserve(events_.size() + 2 * spans.size());
  const auto cutInto = [&](Handle first, uint32_t from, uint32_t to, bool keepValue) {
    while (next < spans.size() && spans[next].end <= from) ++next;
    const std::vector<uint32_t> points = cutsWithin(from, to);
    std::vector<Handle> pieces;
    pieces.push_back(std::move(first));
    for (size_t k = 1; k < points.size(); ++k) pieces.push_back(HeldContinuation(*pieces.front(), 0));
    const bool cut = points.size() > 1 || !keepValue;
    const std::vector<std::vector<uint16_t>> values =
        cut ? piecesValues(*pieces.front(), from, points) : std::vector<std::vector<uint16_t>>();
    uint32_t at = from;
    for (size_t k = 0; k < pieces.size(); ++k) {
      nChord& piece = *pieces[k];
      if (cut) setLength(piece, values[k], points[k] - at);
      piece.time = at;
      markShownRest(piece);
      join(piece, at, points[k]);
      at = points[k];
      out.push_back(std::move(pieces[k]));
    }
  };
  uint32_t reached = 0;
  for (Handle& e : events_) {
    if (e == nullptr || !e->IsChord() || e->ChordMark() == nChord::kTimelessMark) {
      out.push_back(std::move(e));
      continue;
    }
    const uint32_t start = e->time;
    const uint32_t stop = start + e->GetDurationTicks();
    // A rest the merge makes where this voice skips time is not one the score shows.
    if (start > reached) cutInto(std::make_shared<nChord>(nChord::kUnshownRestFlag), reached, start, false);
    cutInto(std::move(e), start, stop, true);
    reached = std::max(reached, stop);
  }
  // The other voice goes on after this one: rests and its chords.
  if (!spans.empty() && spans.back().end > reached) {
    cutInto(std::make_shared<nChord>(nChord::kUnshownRestFlag), reached, spans.back().end, false);
  }
  // The pieces that one value could not hold go on in held chords.
  events_.clear();
  events_.reserve(out.size());
  for (Handle& e : out) {
    const auto waiting = e != nullptr ? more.find(e.get()) : more.end();
    events_.push_back(std::move(e));
    if (waiting == more.end()) continue;
    for (const uint16_t word : waiting->second) events_.push_back(HeldContinuation(*events_.back(), word));
  }
  RebarVoice(numerator, denominator, kFromBarStart);
  return approximated;
}

bool nChordArray::CopyRangeBetweenTicks(nChordArray& destination, uint32_t firstTick, uint32_t lastTick) const {
  const size_t first = IndexOfChordAtTick(firstTick);
  const size_t last = IndexOfChordAtTick(lastTick);
  if (last >= events_.size() || first >= last) return false;
  for (size_t i = first; i <= last; ++i) destination.push_back(CopyEntry(events_[i]));
  return true;
}

bool nChordArray::DeleteRangeBetweenTicks(uint32_t firstTick, uint32_t lastTick) {
  const size_t first = IndexOfChordAtTick(firstTick);
  const size_t last = IndexOfChordAtTick(lastTick);
  if (last >= events_.size() || first >= last) return false;
  // Shared events (the stave break) only leave this voice.
  events_.erase(events_.begin() + static_cast<std::ptrdiff_t>(first),
                events_.begin() + static_cast<std::ptrdiff_t>(last + 1));
  return true;
}

void nChordArray::SetStemDirections(int middlePitch, bool startDown) {
  bool down = startDown;
  for (const Handle& e : events_) {
    if (e == nullptr || !e->IsChord() || e->notes.empty()) continue;
    e->status &= static_cast<uint16_t>(~nChord::kStemsTurned);
    // The note farthest from the middle line decides; a tie keeps the direction before.
    const int above = e->notes.HighestPitch() - middlePitch;
    const int below = middlePitch - e->notes.LowestPitch();
    if (above != below) down = above > below;
    if (down) e->status |= nChord::kStemsTurned;
    for (const auto& note : e->notes) {
      if (note == nullptr || !note->HasSlurPlace()) continue;
      note->SetSlurTurnedOver(down);
    }
  }
}

size_t nChordArray::ReplaceOrnament(uint8_t from, uint8_t to) {
  size_t count = 0;
  for (const Handle& e : events_) {
    if (e == nullptr) continue;
    for (const auto& note : e->notes) {
      if (note != nullptr && note->ornament == from) {
        note->ornament = to;
        ++count;
      }
    }
  }
  return count;
}

void nChordArray::SetTimeSignatureShort(bool shortForm) {
  for (const Handle& e : events_) {
    if (e == nullptr) continue;
    if (CMetaEvent* signature = e->metaEvents.Find(CMetaEvent::kTimeSignature)) {
      signature->value = shortForm ? (signature->value | CMetaEvent::kTimeNumeratorOnly) : (signature->value & ~CMetaEvent::kTimeNumeratorOnly);
    }
  }
}

void nChordArray::SetSlurWidth(bool wide) {
  for (const Handle& e : events_) {
    if (e == nullptr || !e->IsChord()) continue;
    for (const auto& note : e->notes) {
      if (note == nullptr || (note->slur & (nNotes::kSlurPlaceMask | nNotes::kSlurTypeMask)) == 0) continue;
      const uint32_t type = note->SlurType();
      if (wide && type == 0) note->slur |= nNotes::kWideSlurType << nNotes::kSlurTypeShift;
      if (!wide && type == nNotes::kWideSlurType) note->slur &= ~nNotes::kSlurTypeMask;
    }
  }
}

void nChordArray::MarkOffbeatNotes(int divisor) {
  if (divisor <= 0) return;
  const Meter meter = MeterInForce(4, 4);
  const uint32_t unit = meter.barLength / static_cast<uint32_t>(divisor);
  if (unit == 0) return;
  UpdateTickPositions(4, 4);
  for (const Handle& e : events_) {
    if (e == nullptr || !e->IsChord() || e->notes.size() != 1 || e->delta % unit == 0) continue;
    nNotes* note = e->notes.GetHighestNote();
    if ((note->fingering & 0x0F) != kOneDotMark) note->ToggleDecoration(kOneDotDecoration);
  }
}

void nChordArray::CountPitchClasses(int (&table)[12]) const {
  const size_t end = std::min<size_t>(events_.size(), 122);
  for (size_t i = 0; i < end; ++i) {
    const nChord* e = events_[i].get();
    if (e == nullptr || !e->IsChord()) continue;
    for (const auto& note : e->notes) {
      if (note != nullptr) ++table[note->pitch % 12];
    }
  }
}

nChordArray::TickRange nChordArray::FindMarkedRange() const {
  if (events_.empty()) return {-1, 0};
  TickRange range;
  bool begun = false;
  bool ended = false;
  for (const Handle& e : events_) {
    if (e == nullptr) continue;
    for (const auto& meta : e->metaEvents) {
      if (meta == nullptr || meta->kind != CMetaEvent::kMarker) continue;
      meta->referent = e.get();
      if (!begun && meta->cx == 0) {
        range.start = e->delta;
        begun = true;
      } else if (begun && !ended && meta->cx != 0) {
        range.end = e->delta;
        ended = true;
      }
    }
  }
  return range;
}

size_t nChordArray::RespellInKey(const CKey& key) {
  CheckBuildBudget();  // a pass over the music: an import's budget is checked between passes
  struct Heard {
    int step;
    int pitch;
  };
  std::vector<Heard> bar;
  size_t distinct = 0;
  for (const Handle& e : events_) {
    if (e == nullptr) continue;
    if (e->IsBarLine()) {
      bar.clear();
      continue;
    }
    if (!e->IsChord()) continue;
    for (const auto& note : e->notes) {
      if (note == nullptr) continue;
      char accidental = 0;
      int step = note->SpellInKey(key, (note->status & nNotes::kOtherSpelling) != 0, accidental);
      const int pitch = note->pitch;
      // A writer's spelling stands as written.
      const bool written = (note->status & nNotes::kWrittenSpelling) != 0;
      const auto heard = std::find_if(bar.begin(), bar.end(), [&](const Heard& h) { return h.pitch == pitch; });
      if (heard != bar.end() && (!written || heard->step == step)) {
        // The pitch sounded earlier in the bar: it keeps that spelling, whose accidental stands.
        if (heard->step != step) {
          note->status ^= nNotes::kOtherSpelling;
          note->SpellInKey(key, (note->status & nNotes::kOtherSpelling) != 0, accidental);
        }
        note->status |= nNotes::kNoAccidental;
        continue;
      }
      note->status &= ~nNotes::kNoAccidental;
      if (accidental != 0 && (note->status & nNotes::kOtherSpelling) == 0 && !written &&
          std::any_of(bar.begin(), bar.end(), [&](const Heard& h) { return h.step == step; })) {
        // Another pitch on this step in the bar: this one takes the other spelling. The name
        // follows the mark at once, so that spelling the voice again changes nothing.
        note->status |= nNotes::kOtherSpelling;
        step = note->SpellInKey(key, true, accidental);
      }
      bar.push_back({step, pitch});
      ++distinct;
    }
  }
  return distinct;
}

void nChordArray::ClearItems(ClearCommand command) {
  if (command == ClearCommand::kStaticSpaces) {
    for (Handle& e : events_) {
      if (e == nullptr || !e->IsSpecialEvent()) continue;
      // A static space is this voice's own; a subtype-0x18 event only leaves the slot.
      if (e->SpecialSubtype() == nChord::kStaticSpace || e->SpecialSubtype() == nChord::kSectionOwned) e.reset();
    }
    return;
  }
  for (const Handle& e : events_) {
    if (e == nullptr || !e->IsChord()) continue;
    switch (command) {
      case ClearCommand::kVoicingCues:
      case ClearCommand::kNoteBeamFormatting:
        if (e->status & nChord::kStemsTurned) e->status &= static_cast<uint16_t>(~(nChord::kStemsTurned | nChord::kChordStyleBits));
        break;
      case ClearCommand::kLyrics:
        e->metaEvents.RemoveKind(CMetaEvent::kLyrics);
        break;
      case ClearCommand::kMetaEvents:
        e->metaEvents.clear();
        break;
      case ClearCommand::kMarkers:
        e->metaEvents.RemoveKind(CMetaEvent::kMarker);
        break;
      case ClearCommand::kEndMarkers:
        if (const CMetaEvent* marker = e->metaEvents.Find(CMetaEvent::kMarker); marker != nullptr && marker->cx != 0) {
          e->metaEvents.RemoveKind(CMetaEvent::kMarker);
        }
        break;
      default:
        break;
    }
    // An ornament word tied to a floating ornament the chord may have lost.
    const bool dangling = command == ClearCommand::kDanglingFloatingOrnaments &&
                          e->metaEvents.Find(CMetaEvent::kFloatingOrnament) == nullptr;
    for (const auto& note : e->notes) {
      if (note == nullptr) continue;
      switch (command) {
        case ClearCommand::kFingerings: note->fingering = 0; break;
        case ClearCommand::kOrnaments: note->ornament = 0; break;
        case ClearCommand::kLinks: note->slur = 0; break;
        case ClearCommand::kVoicingCues: note->flags &= 0x000E; break;
        case ClearCommand::kSectionNotes: note->status &= ~nNotes::kOtherSpelling; break;
        case ClearCommand::kNoteFlag6: note->flags &= static_cast<uint16_t>(~nNotes::kSecondDot); break;
        case ClearCommand::kDanglingFloatingOrnaments:
          if (dangling && note->ornament != 0) note->ornament &= static_cast<uint16_t>(~nNotes::kFloatingOrnamentLink);
          break;
        case ClearCommand::kPackSlurs: {
          const uint32_t w = note->slur;
          note->slur = ((((w >> 1) & 0x180) | (w & 0x70)) >> 1) | (w & 7);
          break;
        }
        case ClearCommand::kNoteBeamFormatting: note->flags = 0; break;
        case ClearCommand::kNoteValues: note->flags &= 0x00F0; break;
        default: break;
      }
    }
  }
}

}  // namespace vornel
