// The fingering of tablature notes: figures and right-hand signs of the high nibble, dots,
// signs and finger letters of the low nibble, each where its code puts it unless that meets
// other ink (PlaceTabMark).

#include "view/render/tablature/TabFingering.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>

#include "model/instrument/CInstrumentDlg.h"
#include "model/ornament/COrnamentTable.h"
#include "model/voice/nChord.h"
#include "platform/draw/MulDiv.h"
#include "view/draw/FontDrawing.h"
#include "view/draw/MeasuredInk.h"
#include "view/render/LabelDrawing.h"
#include "view/render/NotationGlyphs.h"
#include "view/render/StaveContext.h"
#include "view/render/tablature/ChordLetters.h"
#include "view/render/tablature/TabMarks.h"
#include "view/render/tablature/TabGeometry.h"

namespace vornel {

namespace {

// A glyph of the flags face drawn at `origin` with `alignment`, moved clear where it must be; a
// dot that lands on a course line is boxed there whatever the letters are.
void DrawPlacedGlyph(StaveContext& stave, const nNotes& note, uint32_t glyph, Point origin, unsigned alignment,
                     bool dot = false) {
  ScopedFlagsFont flags{stave};
  if (!flags) return;
  DeviceContext& dc = stave.Graphics().dc;
  const unsigned old = dc.SetTextAlign(alignment);
  const Point at = PlaceTabMark(stave, note, origin, InkAt(dc, GlyphText(glyph), origin, alignment), dot);
  stave.DrawGlyph(glyph, at.x, at.y);
  dc.SetTextAlign(old);
}

// Where a glyph drawn at `origin` stands just under the letter of `note`: centred on it, or for a
// dot of one side in that half of the letter (`side` -1 left, 1 right), its ink a hair's breadth
// below the letter's and clear of the course line under it. `origin` when the letter shows no
// ink.
Point UnderItsLetter(StaveContext& stave, const nNotes& note, uint32_t glyph, Point origin, int side = 0) {
  const std::optional<PlacedLetter> letter = PlacedLetterOf(stave, note);
  const std::optional<FontSpec>& face = stave.FlagsFont();
  if (!letter || !face) return origin;
  DeviceContext& measuring = stave.MeasuringDevice();
  if (!(measuring.GetFont() == *face)) measuring.SelectFont(*face);
  const Rect ink = InkAt(measuring, GlyphText(glyph), origin, TA_CENTER | TA_BASELINE);
  if (ink.IsEmpty()) return origin;
  const int32_t hug = std::max(LetterGap(stave) / 2, 1);
  const int32_t centre = letter->at.x + side * letter->ink.Width() / 4;
  Rect placed = ink;
  placed.Offset(centre - ink.CenterPoint().x, letter->ink.bottom + hug - ink.top);
  // A dot on a course line is lost in it: it stands in the space under the line, a clear gap
  // from it (the line's ink reaches past its nominal thickness).
  const int32_t s = stave.Spacing();
  const int32_t thickness = std::max(stave.Frame().lineThickness, 1);
  const int32_t clear = std::max(s / 6, hug + 2);
  for (int32_t k = 0; k < stave.LineCount(); ++k) {
    const int32_t y = stave.Top() + k * s;
    if (y + thickness + clear <= placed.top || y - clear >= placed.bottom) continue;
    // Below the line, or in the middle of the space where the mark is too tall for the gaps.
    const int32_t room = s - thickness;
    const int32_t down = placed.Height() + 2 * clear <= room ? y + thickness + clear
                                                             : y + thickness + (room - placed.Height()) / 2;
    placed.Offset(0, down - placed.top);
    break;
  }
  return {origin.x + placed.left - ink.left, origin.y + placed.top - ink.top};
}

// A text drawn by `draw` at a point, first at `origin`, moved clear where it must be.
void DrawPlacedText(StaveContext& stave, const nNotes& note, Point origin,
                    const std::function<void(DeviceContext&, Point)>& draw) {
  DeviceContext& dc = stave.Graphics().dc;
  const Rect ink = MeasuredInk(dc, [&](DeviceContext& measuring) { draw(measuring, origin); });
  draw(dc, PlaceTabMark(stave, note, origin, ink));
}

// The figures 1-7 stand right of the letter and half its height up; the right-hand signs 9-12
// over the chord's highest letter.
void DrawTabHighFingerMark(StaveContext& stave, const nNotes& note, int code, int32_t x, int32_t y) {
  const int32_t s = stave.Spacing();
  DeviceContext& dc = stave.Graphics().dc;
  if (code >= 1 && code <= 7) {
    // With the finger option the figure goes into the note group's text instead.
    if (stave.FingerOption()) return;
    static constexpr char kFingers[] = {'1', '2', '3', '4', 'p', '0', '5'};
    const std::string text(1, kFingers[code - 1]);
    dfLogFont font = PageFontOrDefault(dc, kBarNumberFont);
    const FontSpec previous = CreateScaledFont(font, static_cast<float>(stave.Zoom()), dc);
    const int32_t h = dc.GetTextMetrics().tmHeight;
    dc.SelectFont(previous);
    DrawPlacedText(stave, note, {x + s * 3 / 8, y - (s / 4 + h / 2)}, [&](DeviceContext& target, Point at) {
      DrawFontText(text, font, target, TA_CENTER | TA_BASELINE, static_cast<float>(stave.Zoom()), 0, 0, at.x, at.y);
    });
    return;
  }
  static constexpr uint32_t kGlyphs[] = {0x113, 0x114, 0x42, 0x43};
  if (code < 9 || code > 12) return;
  const uint32_t glyph = kGlyphs[code - 9];
  int32_t highest = y;
  if (const nChord* chord = stave.CurrentChord()) {
    for (const PlacedLetter& letter : PlaceChordLetters(stave, *chord, stave.Marks().chordX)) {
      if (!letter.ink.IsEmpty()) highest = std::min(highest, letter.ink.top);
    }
  }
  const std::optional<FontSpec>& face = stave.FlagsFont();
  if (!face) return;
  DeviceContext& measuring = stave.MeasuringDevice();
  if (!(measuring.GetFont() == *face)) measuring.SelectFont(*face);
  const Rect ink = InkAt(measuring, GlyphText(glyph), {x, 0}, TA_CENTER | TA_BASELINE);
  DrawPlacedGlyph(stave, note, glyph, {x, highest - LetterGap(stave) - ink.bottom}, TA_CENTER | TA_BASELINE);
}

void DrawTabLowFingerMark(StaveContext& stave, const nNotes& note, int code, int32_t x, int32_t y, int32_t w) {
  GraphicUtil& g = stave.Graphics();
  DeviceContext& dc = g.dc;
  const int32_t s = stave.Spacing();
  if (code == 8 || code == 9) {
    const int32_t half = std::max(s / 4, 1);
    g.DrawTriangle(code == 8 ? 0 : 1, code == 8 ? 0xC86464 : 0xFA6400, x, y + half, half, half);
    return;
  }
  struct Placed {
    uint32_t glyph;
    int32_t x;
    int32_t y;
    unsigned align;
  };
  std::optional<Placed> p;
  const unsigned centred = TA_CENTER | TA_BASELINE;
  switch (code) {
    case 1: p = Placed{0xF1, x, y - s / 88, centred}; break;
    case 2: p = Placed{0x12A, x, y, centred}; break;
    case 3: p = Placed{0xEF, x, y + s, centred}; break;
    case 4: p = Placed{0xF4, x, y, centred}; break;
    default: break;
  }
  // The right-hand fingers' dots and the thumb's stroke stand just under their letter, as lute
  // books print them, where they read as that letter's and not the next course's.
  if (p) {
    DrawPlacedGlyph(stave, note, p->glyph, UnderItsLetter(stave, note, p->glyph, {p->x, p->y}), p->align,
                    code != 4);
    return;
  }
  // The dots of the right hand's fingers written beside a letter (one left or right of it, two or
  // three on a side) stand in the space under it, on that side: at the letter's height they would
  // sit on its course line, and between two letters read as the one before.
  switch (code) {
    case 5: p = Placed{0xF0, x, y, centred}; break;
    case 10: p = Placed{0xF0, x, y, centred}; break;
    case 11: p = Placed{0xF3, x, y, centred}; break;
    case 6: p = Placed{0xF6, x, y, centred}; break;
    case 7: p = Placed{0xF6, x, y, centred}; break;
    default: break;
  }
  if (p) {
    const int side = code == 10 || code == 6 ? 1 : -1;
    DrawPlacedGlyph(stave, note, p->glyph, UnderItsLetter(stave, note, p->glyph, {p->x, p->y}, side), p->align,
                    true);
    return;
  }
  // Codes 12-15 name the finger: outside the grid modes it is written as a label right of the
  // letter, from half a line above its base line (the label's top).
  const int mode = stave.Places().tabMode;
  if (mode == 1 || mode == 2) return;
  if (const char letter = StaveContext::GetFingerLetter(code, false)) {
    const int32_t gap = std::max(s / 8, 1);
    const COLORREF colour = dc.GetTextColor();
    DrawPlacedText(stave, note, {x + w - w / 2 + gap, y - s / 2}, [&](DeviceContext& target, Point at) {
      DrawPatternLabel(target, stave.Zoom(), std::string(1, letter), TA_LEFT | TA_BASELINE, 0, at, colour);
    });
  }
}

}  // namespace

void DrawTabFingering(StaveContext& stave, const nNotes& note, int32_t x, int32_t y, int32_t w) {
  const CInstrumentDlg* d = stave.Definition();
  if (d == nullptr || d->hideOrnaments != 0) return;
  DeviceContext& dc = stave.Graphics().dc;
  const InkSourceScope ink(dc, InkSource::kFingering);
  const COLORREF old = dc.SetTextColor(stave.ColourOn() ? d->ornaments.table.colors[COrnamentTable::kFingerings] : 0);
  const int high = (note.fingering >> 4) & 0x0F;
  const int low = note.fingering & 0x0F;
  if (high != 0) DrawTabHighFingerMark(stave, note, high, x, y);
  if (low != 0) DrawTabLowFingerMark(stave, note, low, x, y, w);
  dc.SetTextColor(old);
}

}  // namespace vornel
