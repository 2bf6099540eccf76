#include "view/render/tablature/TabFlags.h"

#include <algorithm>

#include "model/instrument/CInstrumentDlg.h"
#include "model/instrument/CTabInstrument.h"
#include "model/score/SystemSlots.h"
#include "model/voice/nChord.h"
#include "model/voice/nChordArray.h"
#include "view/render/NotationGlyphs.h"
#include "view/render/StaveContext.h"
#include "view/render/TupletTracker.h"
#include "view/render/tablature/TabGeometry.h"

namespace vornel {

namespace {

constexpr uint16_t kJoinedFlagMark = 5;

// In the beam modes a chord of a short value that shares a beam group with a neighbour gets
// its stem and beams from the group pass, not a flag of its own.
bool InBeamGroup(const StaveContext& stave, const nChord& chord) {
  const auto joins = [&stave](const nChord& c, size_t index) {
    return c.IsChord() && stave.BeamIndexOf(c, index) != 0 && (c.status & nChord::kChordStyleBits) != 0x20;
  };
  if (joins(chord, stave.ElementIndex())) return true;
  const nChordArray* voice = stave.Voice();
  const size_t next = stave.ElementIndex() + 1;
  if (voice == nullptr || next >= voice->size()) return false;
  const nChord* following = voice->at(next);
  return following != nullptr && joins(*following, next);
}

// The definition's flag colour in colour mode, the rhythm's own colour with coloured flags.
COLORREF FlagColour(const StaveContext& stave, const CTabInstrument& tab, int code) {
  if (tab.coloredFlags != 0) return kFlagColours[std::clamp(code, 0, 7)];
  return stave.ColourOn() ? tab.flagsFont.color : 0;
}

// Whether the element being drawn stands in a bar without a single note (a track that is
// silent there): between the bar lines around it, no chord has a note.
bool InBarOfRests(const StaveContext& stave) {
  const nChordArray* voice = stave.Voice();
  const size_t index = stave.ElementIndex();
  if (voice == nullptr || index >= voice->size()) return false;
  MarkState::BarOfRests& bar = stave.Marks().barOfRests;
  if (index >= bar.from && index < bar.to) return bar.silent;
  const auto isBarLine = [voice](size_t i) {
    const nChord* e = voice->at(i);
    return e != nullptr && e->IsBarLine();
  };
  size_t from = index;
  while (from > 0 && !isBarLine(from - 1)) --from;
  size_t to = index;
  bool silent = true;
  for (; to < voice->size() && !isBarLine(to); ++to) {
    const nChord* e = voice->at(to);
    if (e != nullptr && e->IsChord() && !e->notes.empty()) silent = false;
  }
  bar = {from, std::max(to, index + 1), silent};
  return silent;
}

}  // namespace

bool ChordFlagShown(const StaveContext& stave, const nChord& chord) {
  const uint16_t mark = chord.ChordMark();
  // Mode 3 hides every flag.
  if (mark == nChord::kFlagHiddenMark || stave.Places().tabMode == 3) return false;
  const int code = nChord::ShownValueCode(chord.rhythm);
  // Modern tablature leaves a bar in which the track is silent empty rather than flag each
  // of its rests.
  if (chord.notes.empty() && SpacedAsEngraved(stave.Stave()) && InBarOfRests(stave)) return false;
  return chord.notes.empty() || stave.Places().tabMode != 0 || mark == nChord::kFlagShownMark ||
         code != stave.Marks().lastFlag;
}

void DrawChordFlag(StaveContext& stave, const nChord& chord, int32_t x) {
  if (ChordFlagShown(stave, chord)) DrawRhythmFlag(stave, chord, x, chord.rhythm, chord.GetTupletNumber());
}

void DrawRhythmFlag(StaveContext& stave, const nChord& chord, int32_t x, uint16_t rhythm, uint32_t tuplet) {
  const CTabInstrument* tab = stave.Stave().tabInstrument;
  if (tab == nullptr) return;
  const InkSourceScope ink(stave.Graphics().dc, InkSource::kRhythmFlag);
  const int mode = stave.Places().tabMode;
  const int code = nChord::ShownValueCode(rhythm);
  const bool rest = chord.notes.empty();
  if (chord.ChordMark() == nChord::kRhythmMark && stave.Stave().hideFlags != 0) return;
  if ((mode == 1 || mode == 2) && code >= 4 && InBeamGroup(stave, chord)) return;

  DeviceContext& dc = stave.Graphics().dc;
  GraphicUtil& g = stave.Graphics();
  const int32_t s = stave.Spacing();
  const int32_t base = stave.Places().textBaseline;
  int32_t y = base;
  uint32_t glyph = 0;
  if (rest && tab->restsOnTab != 0) {
    glyph = 100 + static_cast<uint32_t>(code);
    const nChord* previous = stave.PreviousElement();
    if (previous == nullptr || previous->ChordMark() != kJoinedFlagMark) y -= s;
  } else {
    glyph = tab->RhythmSignGlyph(code);
  }
  if (TabStyle(stave) == CTabInstrument::kSpanish && stave.Marks().diapasonCount > 1) y -= s;

  ScopedFlagsFont flags{stave};
  if (!flags) return;
  const COLORREF oldColour = dc.SetTextColor(FlagColour(stave, *tab, code));
  const unsigned oldAlign = dc.SetTextAlign(TA_CENTER | TA_BASELINE);
  const std::string text = GlyphText(glyph);
  dc.TextOut(x, y, text);
  const int32_t flagWidth = dc.GetTextExtent(text).cx;
  stave.Marks().lastFlag = rest ? -1 : code;

  // The tuplet's digit above the flag, where no bracket over the run shows it.
  if (tuplet != 2 && mode != 3 && (tab->flagGroup & 0x80) == 0 && !TupletTracker::Bracketed(code)) {
    Point at{x, stave.Places().annotationTop};
    if (mode == 2) {
      at.y += (code > 1 ? 4 : 3) * s;
      at.x -= s / 3;
    }
    const InkSourceScope digit(dc, InkSource::kTuplet);
    g.DrawNumberAt(at.x, at.y, static_cast<int32_t>(tuplet), 8);
  }
  if ((rhythm & nChord::kDotted) != 0) {
    dc.SetTextAlign(TA_LEFT | TA_BASELINE);
    stave.DrawGlyph(kTabDotGlyph, x + flagWidth / 2, mode == 2 ? y + s / 2 : y);
  }
  if (chord.ChordMark() == kJoinedFlagMark) {
    const int32_t joinY = base + s / 4;
    g.DrawCurveBetween(3 * s / 4, 1, stave.GetPrevColumnX(), joinY, x, joinY, dc.GetTextColor());
  }
  dc.SetTextAlign(oldAlign);
  dc.SetTextColor(oldColour);
}

void DrawRhythmMark(StaveContext& stave, const nChord& chord, int32_t x) {
  const CTabInstrument* tab = stave.Stave().tabInstrument;
  if (tab == nullptr) return;
  const InkSourceScope ink(stave.Graphics().dc, InkSource::kRhythmFlag);
  DeviceContext& dc = stave.Graphics().dc;
  const int32_t s = stave.Spacing();
  const int code = nChord::ShownValueCode(chord.rhythm);
  const unsigned oldAlign = dc.SetTextAlign(TA_CENTER | TA_BASELINE);
  const COLORREF oldColour = dc.SetTextColor(stave.NoteColour());
  // A tablature that writes its rhythm as notes shows the chord's note above the staff.
  if (tab->flagStyle == 2) {
    const bool downward = chord.EffectForm() == 2;
    const uint32_t glyph = static_cast<uint32_t>((downward ? 110 : 100) + code);
    const int32_t y = stave.Top() - (downward ? 3 : 1) * s;
    const FontSpec previous = stave.SelectNotationFont(0);
    stave.DrawGlyph(glyph, x, y);
    if ((chord.rhythm & nChord::kDotted) != 0) stave.DrawGlyph(0x9A, x + 2 * s / 3, y);
    dc.SelectFont(previous);
  } else if (ScopedFlagsFont flags{stave}) {
    stave.DrawGlyph(0x119, x, stave.Top() + std::max(stave.LineCount() - 1, 0) * s / 2);
  }
  dc.SetTextColor(oldColour);
  dc.SetTextAlign(oldAlign);
}

void DrawTabChordExtras(StaveContext& stave, const nChord& chord, int32_t x) {
  // The staves under the tablature write the rhythm once, as notes.
  if (stave.RhythmOnStaves()) return;
  if (chord.ChordMark() == nChord::kRhythmMark) DrawRhythmMark(stave, chord, x);
  DrawChordFlag(stave, chord, x);
}

}  // namespace vornel
