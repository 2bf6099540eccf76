#pragma once
// Standard MIDI File fixtures written as hex (a header and track bodies, wrapped in their
// chunks with the right lengths), and a small section to play and export.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "model/events/CMetaEvent.h"
#include "model/instrument/CInstrumentDlg.h"
#include "model/score/CSystemArray.h"
#include "model/voice/nChord.h"
#include "model/voice/nNotes.h"
#include "support/Bytes.h"

namespace vornel::testing {

// "MThd" 6, then format, track count and division, then each body as an "MTrk" chunk.
inline std::vector<uint8_t> Smf(uint16_t format, uint16_t tracks, uint16_t division,
                                std::initializer_list<std::string> bodies) {
  std::vector<uint8_t> out = HexBytes("4D 54 68 64 00 00 00 06");
  for (uint16_t v : {format, tracks, division}) {
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
  }
  for (const std::string& body : bodies) {
    const std::vector<uint8_t> b = HexBytes(body);
    const std::vector<uint8_t> head = HexBytes("4D 54 72 6B");
    out.insert(out.end(), head.begin(), head.end());
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(b.size() >> shift));
    out.insert(out.end(), b.begin(), b.end());
  }
  return out;
}

// A chord of the given rhythm code (3 a quarter) with a note per pitch on courses 0, 1 ...
inline std::unique_ptr<nChord> Chord(uint16_t rhythm, std::initializer_list<uint8_t> pitches) {
  auto c = std::make_unique<nChord>(0, rhythm);
  uint8_t string = 0;
  for (uint8_t p : pitches) {
    auto n = std::make_unique<nNotes>();
    n->pitch = p;
    n->string = string++;
    c->notes.push_back(std::move(n));
  }
  return c;
}

// "Air" by "Anon" at 90 bpm: a lute plays C and E, a bar line, then G for a half note.
inline void FillAir(CSystemArray& section) {
  section.Title().text = "Air";
  section.Author().text = "Anon";
  section.tempo = 90;
  CInstrumentDlg& lute = *section.Definition(0);
  lute.nameText.text = "Lute";
  lute.midi.patch = 24;
  nChordArray& voice = section.System(0)->Line(0)->Voice(0);
  voice.push_back(Chord(3, {60}));
  voice.push_back(Chord(3, {64}));
  voice.push_back(std::make_unique<nChord>(1));
  voice.push_back(Chord(2, {67}));
}

// "Volta": C |: D |1. E :|2. F, a quarter note to a bar, on a lute; a bass line below plays
// its octave, with bar lines but no repeat signs or endings of its own.
inline void FillVolta(CSystemArray& section) {
  section.Title().text = "Volta";
  auto bass = std::make_unique<CInstrumentDlg>(*section.Definition(0));
  bass->midi.patch = 32;
  section.AddInstrument(std::move(bass));
  const auto bar = [](uint16_t status, const char* ending, int style) {
    auto e = std::make_unique<nChord>(status);
    if (ending != nullptr) e->metaEvents.SetMetaEvent(CMetaEvent::kEnding, ending, 0x50201, 0, style);
    return e;
  };
  nChordArray& lute = section.System(0)->Line(0)->Voice(0);
  nChordArray& bassVoice = section.System(0)->Line(1)->Voice(0);
  const uint8_t pitches[] = {60, 62, 64, 65};
  const uint16_t statuses[] = {0x91, 0x11, 0x81};
  const char* endings[] = {nullptr, "1.", "2."};
  for (size_t i = 0; i < 4; ++i) {
    if (i > 0) {
      lute.push_back(bar(statuses[i - 1], endings[i - 1], i == 3 ? 1 : 0));
      bassVoice.push_back(std::make_unique<nChord>(0x11));
    }
    lute.push_back(Chord(3, {pitches[i]}));
    bassVoice.push_back(Chord(3, {static_cast<uint8_t>(pitches[i] - 12)}));
  }
}

}  // namespace vornel::testing
