#include "model/score/SharedStaveBreaks.h"

#include <algorithm>
#include <cstdint>

#include "model/score/SortedRuns.h"
#include "model/voice/nChord.h"

namespace vornel {

namespace {

constexpr int64_t kColumn = SystemSlots::kUnitsPerColumn;
// A run shorter than this stays whole.
constexpr int64_t kWholeRunColumns = 12;

// The entries of a voice between the stave breaks it already has: [first, end) of each system.
std::vector<std::pair<size_t, size_t>> Segments(const SlotVoice& voice) {
  std::vector<std::pair<size_t, size_t>> segments;
  size_t first = 0;
  for (size_t i = 0; i < voice.events.size(); ++i) {
    const nChord* e = voice.events[i];
    if (e == nullptr || !e->IsStaveBreak()) continue;
    segments.emplace_back(first, i);
    first = i + 1;
  }
  segments.emplace_back(first, voice.events.size());
  return segments;
}

// The stretch of every voice between two of the breaks the voices already have, laid out in the
// columns they share: where its bar lines and chords stand, and the entry each voice breaks
// before at a column.
class Segment {
 public:
  Segment(const std::vector<SlotVoice>& voices, const std::vector<std::vector<std::pair<size_t, size_t>>>& segments,
          size_t s, SlotSpacing spacing)
      : parts_(voices.size()), firsts_(voices.size(), 0), from_(voices.size(), 0) {
    for (size_t v = 0; v < voices.size(); ++v) {
      if (s >= segments[v].size()) continue;
      const auto [first, end] = segments[v][s];
      firsts_[v] = first;
      parts_[v].events.assign(voices[v].events.begin() + static_cast<std::ptrdiff_t>(first),
                              voices[v].events.begin() + static_cast<std::ptrdiff_t>(end));
      parts_[v].halfColumnBars = voices[v].halfColumnBars;
      if (voices[v].reach.size() == voices[v].events.size()) {
        parts_[v].reach.assign(voices[v].reach.begin() + static_cast<std::ptrdiff_t>(first),
                               voices[v].reach.begin() + static_cast<std::ptrdiff_t>(end));
      }
    }
    slots_ = LaySystemSlots(parts_, spacing);
    // Each voice's columns ascend with its places: they are merged voice by voice.
    std::vector<size_t> barEnds;
    std::vector<size_t> chordEnds;
    for (size_t v = 0; v < parts_.size(); ++v) {
      for (size_t i = 0; i < parts_[v].events.size(); ++i) {
        const nChord* e = parts_[v].events[i];
        if (e == nullptr) continue;
        // The columns of the bar lines, where a system may end, and of the chords, where a bar
        // too long for a system goes on in the next.
        if (e->IsBarLine()) bars_.push_back(slots_.places[v][i] - BarOffsetUnits(*e));
        if (e->IsChord()) chords_.push_back(slots_.places[v][i]);
      }
      barEnds.push_back(bars_.size());
      chordEnds.push_back(chords_.size());
    }
    SortRuns(bars_, std::move(barEnds));
    SortRuns(chords_, std::move(chordEnds));
    for (std::vector<int64_t>* columns : {&bars_, &chords_}) {
      columns->erase(std::unique(columns->begin(), columns->end()), columns->end());
    }
  }

  int64_t End() const { return slots_.end; }
  const std::vector<int64_t>& Bars() const { return bars_; }
  const std::vector<int64_t>& Chords() const { return chords_; }

  // Every voice breaks before its first entry at or after `column` (after the bar line standing
  // there, with `where` after). A voice that ends before the break does not break; one that
  // has nothing before it breaks before its first entry and leaves the system before it empty.
  void BreakAt(int64_t column, BreakAtBar where, std::vector<std::vector<size_t>>& places) {
    for (size_t v = 0; v < parts_.size(); ++v) {
      const std::vector<const nChord*>& events = parts_[v].events;
      size_t i = from_[v];
      while (i < events.size() && slots_.places[v][i] < column) ++i;
      if (where == BreakAtBar::kAfter && i < events.size() && events[i] != nullptr && events[i]->IsBarLine() &&
          slots_.places[v][i] - BarOffsetUnits(*events[i]) == column) {
        ++i;
      }
      if (i >= events.size()) continue;
      places[v].push_back(firsts_[v] + i);
      from_[v] = i;
    }
  }

 private:
  std::vector<SlotVoice> parts_;
  std::vector<size_t> firsts_;
  std::vector<size_t> from_;
  SystemSlots slots_;
  std::vector<int64_t> bars_;
  std::vector<int64_t> chords_;
};

// Each stretch of the voices (between the breaks they have) laid out in turn.
template <typename Walk>
std::vector<std::vector<size_t>> WalkSegments(const std::vector<SlotVoice>& voices, SlotSpacing spacing, Walk&& walk) {
  std::vector<std::vector<size_t>> places(voices.size());
  std::vector<std::vector<std::pair<size_t, size_t>>> segments;
  size_t count = 0;
  for (const SlotVoice& voice : voices) {
    segments.push_back(Segments(voice));
    count = std::max(count, segments.back().size());
  }
  for (size_t s = 0; s < count; ++s) {
    Segment segment(voices, segments, s, spacing);
    if (segment.End() < kWholeRunColumns * kColumn) continue;
    walk(s, segment, places);
  }
  return places;
}

}  // namespace

std::vector<std::vector<size_t>> SharedStaveBreakPlaces(const std::vector<SlotVoice>& voices, size_t run,
                                                        SlotSpacing spacing, BreakAtBar where) {
  const int64_t runUnits = static_cast<int64_t>(std::min<size_t>(run, INT32_MAX)) * kColumn;
  const int64_t longestUnits = std::max<int64_t>(runUnits, static_cast<int64_t>(kLeastSystemRun) * kColumn);
  // Engraved, each system takes the bars that fit in the run (a bar longer than the run stands
  // alone); tablature, as a voice alone breaks, ends after the first bar line past it.
  const bool fit = spacing == SlotSpacing::kEngraved;
  return WalkSegments(voices, spacing, [&](size_t, Segment& segment, std::vector<std::vector<size_t>>& places) {
    int64_t last = 0;
    int64_t fitting = 0;
    // Breaks before the chords of a bar between the columns of its bar lines wherever
    // the system since the last break would hold more than the longest run.
    const auto cutLongBar = [&](int64_t barStart, int64_t barEnd) {
      if (barEnd - barStart <= longestUnits) return;
      const std::vector<int64_t>& chords = segment.Chords();
      for (auto c = std::upper_bound(chords.begin(), chords.end(), barStart); c != chords.end() && *c < barEnd; ++c) {
        if (*c - last < longestUnits) continue;
        segment.BreakAt(*c, where, places);
        last = *c;
      }
    };
    int64_t previousBar = 0;
    for (const int64_t bar : segment.Bars()) {
      if (bar <= 0 || bar >= segment.End()) continue;
      cutLongBar(previousBar, bar);
      previousBar = bar;
      if (fit && bar - last > runUnits && fitting > last) {
        segment.BreakAt(fitting, where, places);
        last = fitting;
      }
      if (bar - last > runUnits) {
        segment.BreakAt(bar, where, places);
        last = bar;
      }
      fitting = bar;
    }
    cutLongBar(previousBar, segment.End());
  });
}

namespace {

// How many of the segment's chords stand at or after `column`.
int64_t ChordsFrom(const Segment& segment, int64_t column) {
  const std::vector<int64_t>& chords = segment.Chords();
  return chords.end() - std::lower_bound(chords.begin(), chords.end(), column);
}

// The most chords a piece's last system may hold and still want company: its final chord alone,
// or a short final bar.
constexpr int64_t kLoneChordsAtTheEnd = 2;

// Where a system that starts at `systemStart` and holds up to the bar line `bar` ends: there,
// unless that leaves the piece's final chord, or a short final bar, alone in the next system;
// then the bar before goes down with it where the next system holds both and this one keeps a
// bar still.
int64_t BreakKeepingTheFinalChordCompany(const Segment& segment, int64_t systemStart, int64_t bar, size_t system,
                                         const SystemHolds& holds) {
  const int64_t last = ChordsFrom(segment, bar);
  if (last < 1 || last > kLoneChordsAtTheEnd) return bar;
  const std::vector<int64_t>& bars = segment.Bars();
  const auto at = std::lower_bound(bars.begin(), bars.end(), bar);
  if (at == bars.begin() || *(at - 1) <= systemStart || !holds(system + 1, *(at - 1), segment.End())) return bar;
  return *(at - 1);
}

}  // namespace

std::vector<std::vector<size_t>> FittingStaveBreakPlaces(const std::vector<SlotVoice>& voices, SlotSpacing spacing,
                                                         BreakAtBar where, const SystemHolds& holds) {
  size_t system = 0;  // the section's system being filled
  return WalkSegments(voices, spacing, [&](size_t s, Segment& segment, std::vector<std::vector<size_t>>& places) {
    if (s > 0) ++system;
    int64_t last = 0;
    const auto breakAt = [&](int64_t column) {
      segment.BreakAt(column, where, places);
      last = column;
      ++system;
    };
    // A bar that no system holds goes on in the next system before the first chord that
    // does not fit.
    const auto cutLongBar = [&](int64_t barStart, int64_t barEnd) {
      if (holds(system, barStart, barEnd)) return;
      const std::vector<int64_t>& chords = segment.Chords();
      int64_t previous = barStart;
      for (auto c = std::upper_bound(chords.begin(), chords.end(), barStart); c != chords.end() && *c < barEnd; ++c) {
        if (!holds(system, last, *c) && previous > last) breakAt(previous);
        previous = *c;
      }
    };
    // A bar line that does not fit ends the system at the one before; the closing bar line
    // stays with its system, never one alone.
    const auto fitTo = [&](int64_t bar, int64_t fitting) {
      if (holds(system, last, bar) || fitting <= last || ChordsFrom(segment, fitting) == 0) return;
      breakAt(BreakKeepingTheFinalChordCompany(segment, last, fitting, system, holds));
    };
    int64_t fitting = 0;
    for (const int64_t bar : segment.Bars()) {
      if (bar <= 0 || bar >= segment.End()) continue;
      fitTo(bar, fitting);
      cutLongBar(last, bar);
      fitting = bar;
    }
    fitTo(segment.End(), fitting);
    cutLongBar(last, segment.End());
  });
}

}  // namespace vornel
