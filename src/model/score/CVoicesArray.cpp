#include "model/score/CVoicesArray.h"

#include <algorithm>
#include <limits>
#include <map>
#include <optional>
#include <queue>

#include "model/instrument/CKey.h"

namespace vornel {

void CVoicesArray::DeleteAllChords() {
  for (nChordArray* voice : voices_) voice->DeleteChords();
}

uint32_t CVoicesArray::SetTimeSignatureAndRebar(const CMetaEvent* timeSignature, int32_t numerator,
                                                int32_t denominator) {
  for (nChordArray* voice : voices_) {
    voice->SetCurrentTimeSignature(timeSignature);
    barLength = voice->RebarVoice(numerator, denominator, nChordArray::kFromBarStart);
  }
  return barLength;
}

void CVoicesArray::RebarAll(int32_t numerator, int32_t denominator) {
  for (nChordArray* voice : voices_) voice->RebarAndFreeFixedBars(numerator, denominator);
}

std::pair<uint32_t, uint32_t> CVoicesArray::ShortestAndLongest() const {
  uint32_t shortest = 65535;
  uint32_t longest = 0;
  for (const nChordArray* voice : voices_) {
    shortest = std::min(shortest, voice->Shortest());
    longest = std::max(longest, voice->Longest());
  }
  return {shortest, longest};
}

size_t CVoicesArray::LongestVoice() const {
  size_t longest = 0;
  for (const nChordArray* voice : voices_) {
    size_t count = voice->size();
    if (count > 0 && (voice->back() == nullptr || !voice->back()->IsChord())) --count;
    longest = std::max(longest, count);
  }
  return longest;
}

void CVoicesArray::Compact() {
  for (nChordArray* voice : voices_) voice->Compact();
}

namespace {

constexpr uint32_t kReachMask = 0xFF;

// An ending's reach counts the chords of its own voice. The aligned voices all take the first
// voice's bar lines, ending included, so each ending is measured in time there (the start of
// the first chord it no longer covers) and counted again in each voice's chords. An ending
// that runs on into the next system keeps its count: what it covers there is not here.
std::map<uint32_t, uint32_t> EndingEnds(const nChordArray& first, const CBarArray& bars) {
  std::map<uint32_t, uint32_t> ends;
  for (const auto& record : bars) {
    const CMetaEvent* ending = record != nullptr ? record->items.Find(CMetaEvent::kEnding) : nullptr;
    if (ending == nullptr || (ending->value & kReachMask) == 0) continue;
    const uint32_t reach = ending->value & kReachMask;
    uint32_t seen = 0;
    std::optional<uint32_t> end;
    for (const auto& e : first) {
      if (e == nullptr || !e->IsChord() || e->time < record->tickPosition) continue;
      if (seen++ == reach) {
        end = e->time;
        break;
      }
    }
    // Covering the system's last chords exactly, it covers every voice's to the system's end.
    if (!end && seen == reach) end = std::numeric_limits<uint32_t>::max();
    if (end) ends.emplace(record->tickPosition, *end);
  }
  return ends;
}

void CountEndingsIn(nChordArray& voice, const std::map<uint32_t, uint32_t>& ends) {
  for (size_t i = 0; i < voice.size(); ++i) {
    const nChord* bar = voice.at(i);
    CMetaEvent* ending = bar != nullptr && bar->IsBarLine() ? bar->metaEvents.Find(CMetaEvent::kEnding) : nullptr;
    const auto end = ending != nullptr ? ends.find(bar->time) : ends.end();
    if (end == ends.end()) continue;
    uint32_t chords = 0;
    for (size_t j = i + 1; j < voice.size(); ++j) {
      const nChord* e = voice.at(j);
      if (e == nullptr || !e->IsChord()) continue;
      if (e->time >= end->second) break;
      ++chords;
    }
    ending->value = (ending->value & ~kReachMask) | std::min(chords, kReachMask);
  }
}

}  // namespace

void CVoicesArray::AlignVoices(uint32_t length) {
  if (voices_.empty()) return;
  Compact();
  CBarArray scratch;
  voices_.front()->NumberBars(0, scratch);
  for (nChordArray* voice : voices_) {
    voice->BarsToSpecialEvents();
    voice->cursor = 0;
  }
  for (const auto& record : scratch) record->phase = length != 0 ? record->tickPosition % length : record->tickPosition;

  // Every distinct chord start time, ascending: the voices offer their next events and the
  // earliest wins (on equal times the later voice). The offers wait in a heap, so that a
  // section of many lines costs its events times the logarithm of its voices.
  std::vector<uint32_t> times{0};
  using Offer = std::pair<uint32_t, size_t>;  // time, voice
  const auto later = [](const Offer& a, const Offer& b) { return a.first != b.first ? a.first > b.first : a.second < b.second; };
  std::priority_queue<Offer, std::vector<Offer>, decltype(later)> offers(later);
  const auto offer = [&](size_t v) {
    if (const nChord* next = voices_[v]->NextEvent(v != 0)) offers.emplace(next->time, v);
  };
  for (size_t v = 0; v < voices_.size(); ++v) offer(v);
  while (!offers.empty()) {
    const size_t winner = offers.top().second;
    offers.pop();
    nChordArray& voice = *voices_[winner];
    const nChord* best = voice.NextEvent(winner != 0);
    if (best->IsChord() && best->time > times.back()) times.push_back(best->time);
    ++voice.cursor;
    offer(winner);
  }

  const std::map<uint32_t, uint32_t> endingEnds = EndingEnds(*voices_.front(), scratch);
  size_t largest = 0;
  for (nChordArray* voice : voices_) {
    voice->SpreadToTimes(times);
    voice->RestoreBarLines(scratch);
    if (!endingEnds.empty()) CountEndingsIn(*voice, endingEnds);
    largest = std::max(largest, voice->size());
  }

  for (nChordArray* voice : voices_) {
    if (voice->empty() || voice->size() >= largest) continue;
    const bool beforeLast = voice->back() != nullptr && voice->back()->IsBarLine();
    voice->InsertNulls(beforeLast ? voice->size() - 1 : voice->size(), largest - voice->size());
  }
  for (nChordArray* voice : voices_) voice->FoldSpecialEventsIntoBars();
}

uint32_t CVoicesArray::MeasureVoices() {
  uint32_t longest = 0;
  size_t bars = 0;
  for (const nChordArray* voice : voices_) {
    longest = std::max(longest, voice->TotalLength());
    const size_t barLines = static_cast<size_t>(std::count_if(voice->begin(), voice->end(), [](const auto& e) {
      return e != nullptr && e->IsBarLine();
    }));
    bars = std::max(bars, barLines + 1);
  }
  largestBarCount = static_cast<int32_t>(bars);
  return longest;
}

size_t CVoicesArray::GetMaxEventCount() const {
  size_t most = 0;
  for (const nChordArray* voice : voices_) most = std::max(most, voice->CountBarsAndEvents());
  return most;
}

void CVoicesArray::ClearItems(ClearCommand command) {
  for (nChordArray* voice : voices_) voice->ClearItems(command);
}

void CVoicesArray::RespellVoices(const CKey& key) {
  // The bar-by-bar pass spells every note of every chord with its status bit 2, as respelling
  // keeping marks does, and sets or clears bit 5 itself: a respelling pass before it would be
  // all overwritten.
  for (nChordArray* voice : voices_) voice->RespellInKey(key);
}

}  // namespace vornel
