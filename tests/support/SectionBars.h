#pragma once
// The bars of a section as its first line's first voice cuts them, system by system: what a
// test compares between the window and the file saved from it, read back. Each chord with its
// length and its notes (course, pitch, and whether it is held on from the chord before).

#include <cstdint>
#include <ostream>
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
using BarRecord = std::vector<ChordRecord>;

inline void PrintTo(const ChordRecord& chord, std::ostream* out) {
  *out << "{" << chord.ticks << (chord.held ? " held" : "");
  for (const auto& [course, pitch] : chord.notes) *out << " " << course << ":" << pitch;
  *out << "}";
}

// The bars of each system of the first line's first voice, as its bar lines cut them (the
// chords after a system's last bar line make a bar of that system).
inline std::vector<std::vector<BarRecord>> SystemBars(const CSystemArray& section) {
  std::vector<std::vector<BarRecord>> systems;
  for (size_t s = 0; s < section.systems.size(); ++s) {
    std::vector<BarRecord> bars(1);
    const nChordArray& voice = section.systems.at(s)->Line(0)->Voice(0);
    for (size_t i = 0; i < voice.size(); ++i) {
      const nChord* e = voice.at(i);
      if (e == nullptr) continue;
      if (e->IsBarLine() && !e->IsStaveBreak()) {
        if (!bars.back().empty()) bars.emplace_back();
      } else if (e->IsChord()) {
        ChordRecord chord;
        chord.ticks = e->GetDurationTicks();
        chord.held = HoldsNotesOn(*e);
        for (size_t n = 0; n < e->notes.size(); ++n) chord.notes.emplace_back(e->notes.at(n)->string, e->notes.at(n)->pitch);
        bars.back().push_back(std::move(chord));
      }
    }
    if (bars.back().empty()) bars.pop_back();
    systems.push_back(std::move(bars));
  }
  return systems;
}

inline uint32_t BarTicks(const BarRecord& bar) {
  uint32_t ticks = 0;
  for (const ChordRecord& chord : bar) ticks += chord.ticks;
  return ticks;
}

}  // namespace vornel::testing
