#pragma once
// The bars of a section as its first line's first voice cuts them, system by system: what a
// test compares between the window and the file saved from it, read back. Each chord with its
// length and its notes (course, pitch, and whether it is held on from the chord before), and
// the bar line that closes the bar as the window marks it: forced (red) or not, and the ticks
// its bar holds where the bar is marked short or too long ("!").

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "model/instrument/CInstrument.h"
#include "model/score/CStaveArray.h"
#include "model/score/CSystemArray.h"
#include "model/voice/RhythmValues.h"
#include "model/voice/nChord.h"
#include "model/voice/nNotes.h"

namespace vornel::testing {

struct ChordRecord {
  std::vector<std::pair<int, int>> notes;  // course and pitch of each note
  uint32_t ticks = 0;
  bool held = false;  // every note held on from the chord before
  bool operator==(const ChordRecord&) const = default;
};
struct BarRecord : std::vector<ChordRecord> {
  bool forced = false;  // closed by a bar line of the forced kind (style "fixed", drawn red)
  uint32_t marked = 0;  // the ticks of a bar marked "!", 0 for one the window does not mark
  bool operator==(const BarRecord&) const = default;
};

inline void PrintTo(const ChordRecord& chord, std::ostream* out) {
  *out << "{" << chord.ticks << (chord.held ? " held" : "");
  for (const auto& [course, pitch] : chord.notes) *out << " " << course << ":" << pitch;
  *out << "}";
}

inline void PrintTo(const BarRecord& bar, std::ostream* out) {
  *out << "[";
  for (const ChordRecord& chord : bar) PrintTo(chord, out);
  if (bar.marked != 0) *out << " !" << bar.marked;
  *out << (bar.forced ? " forced]" : "]");
}

// The bars of each system of the first line's first voice, as its bar lines cut them (the
// chords after a system's last bar line make a bar of that system).
inline std::vector<std::vector<BarRecord>> SystemBars(const CSystemArray& section) {
  std::vector<std::vector<BarRecord>> systems;
  // The last system before with music, while no bar line has closed the bar it ends in.
  size_t open = SIZE_MAX;
  for (size_t s = 0; s < section.systems.size(); ++s) {
    std::vector<BarRecord> bars(1);
    const nChordArray& voice = section.systems.at(s)->Line(0)->Voice(0);
    bool ends = false;  // the last entry is a chord
    for (size_t i = 0; i < voice.size(); ++i) {
      const nChord* e = voice.at(i);
      if (e == nullptr) continue;
      if (e->IsBarLine() && !e->IsStaveBreak()) {
        // A system's opening bar line closes the bar the system before ends in.
        BarRecord* closed = !bars.back().empty() ? &bars.back() : open < systems.size() ? &systems[open].back() : nullptr;
        if (closed != nullptr) {
          closed->forced = e->BarVariant() == nChord::kFixedBarLine;
          closed->marked = e->position;
        }
        if (!bars.back().empty()) bars.emplace_back();
      } else if (e->IsChord()) {
        ChordRecord chord;
        chord.ticks = e->GetDurationTicks();
        chord.held = HoldsNotesOn(*e);
        for (size_t n = 0; n < e->notes.size(); ++n) chord.notes.emplace_back(e->notes.at(n)->string, e->notes.at(n)->pitch);
        bars.back().push_back(std::move(chord));
      }
      open = SIZE_MAX;
      ends = e->IsChord();
    }
    if (bars.back().empty()) bars.pop_back();
    systems.push_back(std::move(bars));
    if (ends) open = systems.size() - 1;
  }
  return systems;
}

inline uint32_t BarTicks(const BarRecord& bar) {
  uint32_t ticks = 0;
  for (const ChordRecord& chord : bar) ticks += chord.ticks;
  return ticks;
}

// The lengths in ticks of the bars of the whole piece, as its first line's first voice holds
// them: bar lines end bars, and a bar going on across systems is one bar.
inline std::vector<uint32_t> PieceBars(const CSystemArray& section) {
  std::vector<uint32_t> bars(1, 0);
  bool chordInBar = false;
  for (size_t s = 0; s < section.systems.size(); ++s) {
    const nChordArray& voice = section.systems.at(s)->Line(0)->firstVoice;
    for (size_t i = 0; i < voice.size(); ++i) {
      const nChord* e = voice.at(i);
      if (e == nullptr) continue;
      if (e->IsBarLine() && !e->IsStaveBreak() && chordInBar) {
        bars.push_back(0);
        chordInBar = false;
      } else if (e->IsChord()) {
        bars.back() += e->GetDurationTicks();
        chordInBar = true;
      }
    }
  }
  if (!chordInBar) bars.pop_back();
  return bars;
}

// Bar lengths on one line, for a test's report.
inline std::string BarLengthsText(const std::vector<uint32_t>& bars) {
  std::string text;
  for (const uint32_t bar : bars) text += " " + std::to_string(bar);
  return text;
}

// The index of the `n`-th chord (from 0) of the first voice of system `system`; -1 when it has
// fewer.
inline int64_t ChordIndex(const CSystemArray& section, size_t system, size_t n) {
  const nChordArray& voice = section.systems.at(system)->Line(0)->firstVoice;
  for (size_t i = 0; i < voice.size(); ++i) {
    if (voice.at(i) != nullptr && voice.at(i)->IsChord() && n-- == 0) return static_cast<int64_t>(i);
  }
  return -1;
}

}  // namespace vornel::testing
