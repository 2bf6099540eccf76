#include "model/score/SystemSlots.h"

#include <algorithm>
#include <cmath>
#include <compare>
#include <limits>
#include <optional>

#include "model/events/CMetaEvent.h"
#include "model/events/ClefChange.h"
#include "model/instrument/CTabInstrument.h"
#include "model/score/SortedRuns.h"
#include "model/voice/nChord.h"

namespace vornel {

namespace {

constexpr uint64_t kBarEnd = std::numeric_limits<uint64_t>::max();
constexpr uint64_t kQuarterTicks = nChord::kWholeTicks / 4;
// The rhythm-flag style of modern tablature.
constexpr int32_t kModernFlags = 2;

// Bar lines close their bar after everything in it; a change of signature or clef comes before
// the chords of its time.
enum Rank : int { kBarRank = 0, kEventRank = 1, kChordRank = 2 };

// Where an event stands: its bar, its time in the bar (a bar line at the bar's end), its kind,
// and for events of one voice that share all three, how many of them follow it (counted down,
// so that the last, the one that lasts, meets the other voices' event of that time).
struct Key {
  uint64_t bar = 0;
  uint64_t tick = 0;
  int rank = 0;
  int64_t ordinal = 0;
  auto operator<=>(const Key&) const = default;
};

bool ShowsTimeSignature(const nChord& bar) {
  const CMetaEvent* signature =
      bar.BarChange() == nChord::kMeterBarChange ? bar.metaEvents.Find(CMetaEvent::kTimeSignature) : nullptr;
  return signature != nullptr && (signature->value & CMetaEvent::kTimeShown) != 0;
}

// The half columns a key change on a bar line takes after it: its accidentals and the
// naturals that cancel those of the key before.
int32_t KeyChangeHalfColumns(const nChord& bar) {
  const CMetaEvent* change = bar.BarChange() == nChord::kClefBarChange ? bar.metaEvents.Find(CMetaEvent::kClef) : nullptr;
  const std::optional<clef_change::KeyChange> key = change != nullptr ? clef_change::KeyOf(*change) : std::nullopt;
  if (!key) return 0;
  // An accidental is about half of a half column wide; a natural or two are counted.
  const int32_t glyphs = key->count == 0 ? 3 : static_cast<int32_t>(key->count) + 1;
  return (glyphs + 1) / 2 + 1;
}

// One voice's events with their bars and times.
struct WalkedVoice {
  std::vector<Key> keys;                // one per event; unused for blank entries
  std::vector<uint64_t> absolute;       // each event's time from the system's start
  std::vector<uint64_t> barLineTicks;   // the time of each of its bar lines
  std::vector<uint64_t> barLengths;     // how far each bar reached, the last one included
};

WalkedVoice Walk(const SlotVoice& voice) {
  WalkedVoice w;
  const size_t n = voice.events.size();
  w.keys.resize(n);
  w.absolute.resize(n, 0);
  uint64_t bar = 0;
  uint64_t tick = 0;
  uint64_t total = 0;
  for (size_t i = 0; i < n; ++i) {
    const nChord* e = voice.events[i];
    w.absolute[i] = total;
    if (e == nullptr) continue;
    if (e->IsBarLine()) {
      w.keys[i] = {bar, kBarEnd, kBarRank, 0};
      w.barLineTicks.push_back(total);
      w.barLengths.push_back(tick);
      ++bar;
      tick = 0;
    } else if (e->IsSpecialEvent()) {
      w.keys[i] = {bar, tick, kEventRank, 0};
    } else {
      w.keys[i] = {bar, tick, kChordRank, 0};
      tick += e->GetDurationTicks();
      total += e->GetDurationTicks();
    }
  }
  w.barLengths.push_back(tick);
  return w;
}

// A voice without bar lines takes the bars of `reference` by time.
void TakeBarsOf(WalkedVoice& w, const SlotVoice& voice, const std::vector<uint64_t>& reference) {
  std::fill(w.barLengths.begin(), w.barLengths.end(), 0);
  w.barLengths.resize(reference.size() + 1, 0);
  for (size_t i = 0; i < voice.events.size(); ++i) {
    const nChord* e = voice.events[i];
    if (e == nullptr) continue;
    const uint64_t at = w.absolute[i];
    const auto bar = static_cast<uint64_t>(std::upper_bound(reference.begin(), reference.end(), at) - reference.begin());
    const uint64_t start = bar == 0 ? 0 : reference[bar - 1];
    w.keys[i].bar = bar;
    w.keys[i].tick = at - start;
    if (e->IsChord()) {
      w.barLengths[bar] = std::max(w.barLengths[bar], at - start + e->GetDurationTicks());
    }
  }
}

// Counts down the events of the voice that share bar, time and kind.
void NumberSharedKeys(WalkedVoice& w, const SlotVoice& voice) {
  std::vector<size_t> order;
  for (size_t i = 0; i < voice.events.size(); ++i) {
    if (voice.events[i] != nullptr) order.push_back(i);
  }
  const auto before = [&](size_t a, size_t b) { return w.keys[a] < w.keys[b]; };
  // A voice's events mostly come in the order of their keys already.
  if (!std::is_sorted(order.begin(), order.end(), before)) std::stable_sort(order.begin(), order.end(), before);
  for (size_t k = order.size(); k-- > 0;) {
    const bool sameAsNext = k + 1 < order.size() && w.keys[order[k]].bar == w.keys[order[k + 1]].bar &&
                            w.keys[order[k]].tick == w.keys[order[k + 1]].tick &&
                            w.keys[order[k]].rank == w.keys[order[k + 1]].rank;
    w.keys[order[k]].ordinal = sameAsNext ? w.keys[order[k + 1]].ordinal - 1 : 0;
  }
}

// The column of each event of each voice (unused for blank entries): where its key stands among
// the columns' `keys`. A voice's keys mostly ascend, so the search goes on from the column of the
// voice's event before, a few columns by steps and further by halving.
std::vector<std::vector<size_t>> SlotsOfEvents(const std::vector<Key>& keys, const std::vector<WalkedVoice>& walked,
                                               const std::vector<SlotVoice>& voices) {
  constexpr size_t kSteps = 8;
  std::vector<std::vector<size_t>> slots(voices.size());
  for (size_t v = 0; v < voices.size(); ++v) {
    slots[v].assign(voices[v].events.size(), 0);
    size_t at = 0;
    for (size_t i = 0; i < voices[v].events.size(); ++i) {
      if (voices[v].events[i] == nullptr) continue;
      const Key& key = walked[v].keys[i];
      if (at > 0 && !(keys[at - 1] < key)) {
        at = static_cast<size_t>(std::lower_bound(keys.begin(), keys.begin() + static_cast<std::ptrdiff_t>(at), key) -
                                 keys.begin());
      } else {
        for (size_t step = 0; step < kSteps && at < keys.size() && keys[at] < key; ++step) ++at;
        if (at < keys.size() && keys[at] < key) {
          at = static_cast<size_t>(std::lower_bound(keys.begin() + static_cast<std::ptrdiff_t>(at), keys.end(), key) -
                                   keys.begin());
        }
      }
      slots[v][i] = at;
    }
  }
  return slots;
}

// Every voice walked in bars: a voice without bar lines takes those of the voice with the most,
// and the events of a voice that share bar, time and kind are counted down.
std::vector<WalkedVoice> WalkInSharedBars(const std::vector<SlotVoice>& voices) {
  std::vector<WalkedVoice> walked;
  walked.reserve(voices.size());
  size_t reference = voices.size();
  for (size_t v = 0; v < voices.size(); ++v) {
    walked.push_back(Walk(voices[v]));
    if (reference == voices.size() || walked[v].barLineTicks.size() > walked[reference].barLineTicks.size()) {
      reference = v;
    }
  }
  if (reference < voices.size() && !walked[reference].barLineTicks.empty()) {
    const std::vector<uint64_t> bars = walked[reference].barLineTicks;
    for (size_t v = 0; v < voices.size(); ++v) {
      if (walked[v].barLineTicks.empty()) TakeBarsOf(walked[v], voices[v], bars);
    }
  }
  for (size_t v = 0; v < voices.size(); ++v) NumberSharedKeys(walked[v], voices[v]);
  return walked;
}

// The columns the voices share: one for each key any voice holds, in order; each bar as long as
// the voice that reaches furthest in it; and the column of each event of each voice.
struct SharedColumns {
  std::vector<Key> keys;
  std::vector<uint64_t> barLengths;
  std::vector<std::vector<size_t>> slots;
};

SharedColumns ShareColumns(const std::vector<WalkedVoice>& walked, const std::vector<SlotVoice>& voices) {
  SharedColumns columns;
  std::vector<size_t> voiceEnds;
  for (size_t v = 0; v < voices.size(); ++v) {
    const WalkedVoice& w = walked[v];
    if (columns.barLengths.size() < w.barLengths.size()) columns.barLengths.resize(w.barLengths.size(), 0);
    for (size_t b = 0; b < w.barLengths.size(); ++b) {
      columns.barLengths[b] = std::max(columns.barLengths[b], w.barLengths[b]);
    }
    for (size_t i = 0; i < voices[v].events.size(); ++i) {
      if (voices[v].events[i] != nullptr) columns.keys.push_back(w.keys[i]);
    }
    voiceEnds.push_back(columns.keys.size());
  }
  SortRuns(columns.keys, std::move(voiceEnds));
  columns.keys.erase(std::unique(columns.keys.begin(), columns.keys.end()), columns.keys.end());
  columns.slots = SlotsOfEvents(columns.keys, walked, voices);
  return columns;
}

// Whether the voice measured how far its events' ink reaches.
bool MeasuredInk(const SlotVoice& voice) { return voice.reach.size() == voice.events.size(); }

// A chord's column lasts until the next chord or bar line of its bar; the last chords of a bar
// left open last until the bar's end. Engraved, the column is as wide as that wait; as
// tablature is written, a column. The other columns are left for their entries.
std::vector<int32_t> ChordColumnWidths(const SharedColumns& columns, bool engraved) {
  const std::vector<Key>& keys = columns.keys;
  std::vector<int32_t> widths(keys.size(), 0);
  for (size_t s = 0; s < keys.size(); ++s) {
    if (keys[s].rank != kChordRank) continue;
    uint64_t next = keys[s].bar < columns.barLengths.size() ? columns.barLengths[keys[s].bar] : keys[s].tick;
    for (size_t t = s + 1; t < keys.size() && keys[t].bar == keys[s].bar; ++t) {
      if (keys[t].rank == kChordRank) {
        next = keys[t].tick;
        break;
      }
    }
    widths[s] = engraved ? ChordColumnUnits(next > keys[s].tick ? next - keys[s].tick : 0) : SystemSlots::kUnitsPerColumn;
  }
  return widths;
}

// A bar line, or a change of signature or clef, takes a column and the room after it. What the
// entry draws after its place (a clef after its bar line) stays in its column; a special event
// that measured what it draws (a time signature) takes just that room.
void WidenForEntries(std::vector<int32_t>& widths, const std::vector<SlotVoice>& voices,
                     const SharedColumns& columns, bool engraved) {
  constexpr int32_t kColumn = SystemSlots::kUnitsPerColumn;
  for (size_t v = 0; v < voices.size(); ++v) {
    for (size_t i = 0; i < voices[v].events.size(); ++i) {
      const nChord* e = voices[v].events[i];
      if (e == nullptr || e->IsChord()) continue;
      const size_t s = columns.slots[v][i];
      const nChord* next = i + 1 < voices[v].events.size() ? voices[v].events[i + 1] : nullptr;
      int32_t own = e->IsBarLine() && engraved
                        ? BarColumnUnits(*e, next)
                        : kColumn + ExtraHalfColumnsAfter(*e, voices[v].halfColumnBars, next) * (kColumn / 2);
      if (MeasuredInk(voices[v]) && voices[v].reach[i].second > 0) {
        const int32_t measured = voices[v].reach[i].second;
        own = e->IsSpecialEvent() ? measured : std::max(own, measured);
      }
      widths[s] = std::max(widths[s], own);
    }
  }
}

// A chord's ink keeps clear of a bar line next to it in its voice: the chord's column holds
// what it writes after its place before the bar line that follows it (or the end of the line,
// where the voice ends with it), and the bar line's what the chord after it writes before its
// place.
void WidenForInkBesideBarLines(std::vector<int32_t>& widths, const std::vector<SlotVoice>& voices,
                               const SharedColumns& columns) {
  for (size_t v = 0; v < voices.size(); ++v) {
    const SlotVoice& voice = voices[v];
    if (!MeasuredInk(voice)) continue;
    size_t last = voice.events.size();
    while (last > 0 && voice.events[last - 1] == nullptr) --last;
    if (last > 0 && voice.events[last - 1]->IsChord()) {
      const size_t s = columns.slots[v][last - 1];
      widths[s] = std::max(widths[s], voice.reach[last - 1].second);
    }
    for (size_t i = 0; i + 1 < voice.events.size(); ++i) {
      const nChord* e = voice.events[i];
      // A hidden change of meter after a bar line gives its column back: the chord after it
      // stands beside the bar line.
      size_t n = i + 1;
      while (e != nullptr && e->IsBarLine() && n + 1 < voice.events.size() && voice.events[n] != nullptr &&
             voice.events[n]->IsHiddenMeterChange()) {
        ++n;
      }
      const nChord* next = voice.events[n];
      if (e == nullptr || next == nullptr) continue;
      if (e->IsChord() && next->IsBarLine()) {
        const size_t s = columns.slots[v][i];
        widths[s] = std::max(widths[s], voice.reach[i].second);
      } else if (e->IsBarLine() && next->IsChord() && !JoinsNextBarLine(*e, next)) {
        const size_t s = columns.slots[v][i];
        widths[s] = std::max(widths[s], BarOffsetUnits(*e) + voice.reach[i].second + voice.reach[n].first);
      }
    }
  }
}

// A chord whose ink must keep clear of the chord before it in its voice.
struct Clearance {
  size_t voice;
  size_t event;
  size_t previous;
};

// The clearances by the column of their chord; none where no voice measured its ink.
std::vector<std::vector<Clearance>> ClearancesByColumn(const std::vector<SlotVoice>& voices,
                                                       const SharedColumns& columns) {
  const bool measured = std::any_of(voices.begin(), voices.end(), [](const SlotVoice& voice) {
    return !voice.events.empty() && MeasuredInk(voice);
  });
  std::vector<std::vector<Clearance>> clearances(measured ? columns.keys.size() : 0);
  for (size_t v = 0; v < voices.size(); ++v) {
    const SlotVoice& voice = voices[v];
    if (!MeasuredInk(voice)) continue;
    size_t previous = voice.events.size();
    for (size_t i = 0; i < voice.events.size(); ++i) {
      const nChord* e = voice.events[i];
      if (e == nullptr || !e->IsChord()) continue;
      if (previous < i && (voice.reach[previous].second > 0 || voice.reach[i].first > 0)) {
        clearances[columns.slots[v][i]].push_back({v, i, previous});
      }
      previous = i;
    }
  }
  return clearances;
}

// Each column starts where the one before it ends, or further where a chord in it would
// otherwise meet the ink of the chord before it in its voice.
void StartColumns(SystemSlots& result, const std::vector<int32_t>& widths, const std::vector<SlotVoice>& voices,
                  const SharedColumns& columns) {
  const std::vector<std::vector<Clearance>> clearances = ClearancesByColumn(voices, columns);
  result.starts.resize(columns.keys.size(), 0);
  int64_t at = 0;
  for (size_t s = 0; s < columns.keys.size(); ++s) {
    for (size_t k = 0; s < clearances.size() && k < clearances[s].size(); ++k) {
      const Clearance& c = clearances[s][k];
      const SlotVoice& voice = voices[c.voice];
      const int64_t before = result.starts[columns.slots[c.voice][c.previous]];
      at = std::max(at, before + voice.reach[c.previous].second + voice.reach[c.event].first);
    }
    result.starts[s] = at;
    at += widths[s];
  }
  result.end = at;
}

// Each event's place: the start of its column, a bar line its offset further. A clef changed
// between chords is drawn half a column before its entry's place: the place stands half a
// column into the entry's column, so that the clef stays inside it. Blank entries are left
// unplaced (-1).
std::vector<int64_t> EventPlaces(const SlotVoice& voice, const std::vector<size_t>& slots,
                                 const std::vector<int64_t>& starts) {
  constexpr int32_t kColumn = SystemSlots::kUnitsPerColumn;
  std::vector<int64_t> places(voice.events.size(), -1);
  for (size_t i = 0; i < voice.events.size(); ++i) {
    const nChord* e = voice.events[i];
    if (e == nullptr) continue;
    places[i] = starts[slots[i]] + (e->IsBarLine() ? BarOffsetUnits(*e) : 0) +
                (e->IsSpecialEvent() && e->metaEvents.Find(CMetaEvent::kClef) != nullptr ? kColumn / 2 : 0);
  }
  return places;
}

// Blank entries are spread between the events around them (those after the voice's last event
// over the column after it); no place goes back.
void SpreadBlankEntries(std::vector<int64_t>& places) {
  constexpr int32_t kColumn = SystemSlots::kUnitsPerColumn;
  int64_t previous = -1;
  for (size_t i = 0; i < places.size();) {
    if (places[i] >= 0) {
      places[i] = std::max(places[i], previous);
      previous = places[i];
      ++i;
      continue;
    }
    size_t j = i;
    while (j < places.size() && places[j] < 0) ++j;
    const int64_t from = previous >= 0 ? previous : 0;
    const int64_t to = j < places.size() ? std::max(places[j], from) : from + kColumn;
    const auto count = static_cast<int64_t>(j - i);
    for (size_t k = i; k < j; ++k) {
      places[k] = from + (to - from) * static_cast<int64_t>(k - i + 1) / (count + 1);
    }
    previous = places[j - 1];
    i = j;
  }
}

}  // namespace

bool JoinsNextBarLine(const nChord& e, const nChord* next) {
  return e.IsBarLine() && next != nullptr && next->IsBarLine() && !e.IsMultiBarRest() && !next->IsStaveBreak() &&
         !e.IsStaveBreak();
}

int32_t ExtraHalfColumnsAfter(const nChord& e, bool halfColumnBars, const nChord* next) {
  // A hidden change of time signature gives its column back, as a joined bar line does.
  if (e.IsHiddenMeterChange()) return -2;
  if (e.IsSpecialEvent()) return 1;
  if (!e.IsBarLine()) return 0;
  if (JoinsNextBarLine(e, next)) return -2;
  // A time signature shown after a bar line takes a column of its own.
  const int32_t signatureRoom = ShowsTimeSignature(e) ? 2 : 0;
  return (halfColumnBars ? 1 : 0) + (e.IsMultiBarRest() ? 2 : 0) + signatureRoom + KeyChangeHalfColumns(e);
}

bool SpacedAsEngraved(const CClef& stave, const CTabInstrument* tab) {
  if (!stave.IsTablature()) return true;
  return tab != nullptr && (tab->tabStyle == CTabInstrument::kOwnFlags || tab->flagStyle == kModernFlags);
}

int32_t ChordColumnUnits(uint64_t ticks) {
  constexpr double kQuarterUnits = SystemSlots::kUnitsPerColumn * 3 / 4.0;
  const double ratio = std::pow(static_cast<double>(ticks) / static_cast<double>(kQuarterTicks), 0.4);
  return static_cast<int32_t>(std::lround(kQuarterUnits * std::clamp(ratio, 4 / 9.0, 8 / 3.0)));
}

int32_t BarOffsetUnits(const nChord& bar) { return bar.IsMultiBarRest() ? SystemSlots::kUnitsPerColumn : 0; }

int32_t BarColumnUnits(const nChord& bar, const nChord* next) {
  constexpr int32_t kColumn = SystemSlots::kUnitsPerColumn;
  if (JoinsNextBarLine(bar, next)) return 0;
  return kColumn * 3 / 8 + BarOffsetUnits(bar) + (ShowsTimeSignature(bar) ? kColumn : 0) +
         KeyChangeHalfColumns(bar) * (kColumn / 2);
}

SystemSlots LaySystemSlots(const std::vector<SlotVoice>& voices, SlotSpacing spacing) {
  const bool engraved = spacing == SlotSpacing::kEngraved;
  const SharedColumns columns = ShareColumns(WalkInSharedBars(voices), voices);
  std::vector<int32_t> widths = ChordColumnWidths(columns, engraved);
  WidenForEntries(widths, voices, columns, engraved);
  WidenForInkBesideBarLines(widths, voices, columns);
  SystemSlots result;
  StartColumns(result, widths, voices, columns);
  result.places.resize(voices.size());
  for (size_t v = 0; v < voices.size(); ++v) {
    result.places[v] = EventPlaces(voices[v], columns.slots[v], result.starts);
    SpreadBlankEntries(result.places[v]);
  }
  return result;
}

}  // namespace vornel
