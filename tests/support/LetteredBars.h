#pragma once
// The bars of a baroque guitar piece with each chord written as the alfabeto letter of its
// shape (the Italian chart), as a test compares what capitals typed wrote: "+" for the cross,
// "p" for a chord of other notes. The first line's first voice across the systems: bar lines
// end bars, and a bar going on across systems is one bar.

#include <string>
#include <vector>

#include "model/instrument/CInstrument.h"
#include "model/instrument/CInstrumentDlg.h"
#include "model/instrument/ItalianAlfabeto.h"
#include "model/instrument/nTuning.h"
#include "model/score/CStaveArray.h"
#include "model/score/CSystemArray.h"
#include "model/voice/nChord.h"
#include "model/voice/nNotes.h"

namespace vornel::testing {

inline char ShapeLetter(const nChord& chord, const nTuning& tuning) {
  for (const AlfabetoShape& shape : kItalianAlfabeto) {
    if (chord.notes.size() != shape.frets.size()) continue;
    bool same = true;
    for (size_t n = 0; n < chord.notes.size() && same; ++n) {
      const nNotes& note = *chord.notes.at(n);
      const int fret = note.pitch - tuning.courses.at(note.string).pitch - kCoursePitchOffset;
      same = note.string < shape.frets.size() && fret == shape.frets[note.string];
    }
    if (same) return shape.letter == u'[' ? '+' : static_cast<char>(shape.letter);
  }
  return 'p';
}

inline std::vector<std::string> LetteredBars(const CSystemArray& section) {
  std::vector<std::string> bars(1);
  for (size_t s = 0; s < section.systems.size(); ++s) {
    const CInstrument& line = *section.systems.at(s)->Line(0);
    for (size_t i = 0; i < line.firstVoice.size(); ++i) {
      const nChord* e = line.firstVoice.at(i);
      if (e == nullptr) continue;
      if (e->IsBarLine() && !e->IsStaveBreak() && !bars.back().empty()) bars.emplace_back();
      if (e->IsChord()) bars.back().push_back(ShapeLetter(*e, line.definition->tabInstrument.tuning));
    }
  }
  if (bars.back().empty()) bars.pop_back();
  return bars;
}

}  // namespace vornel::testing
