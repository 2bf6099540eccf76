/*
 * Draws the rhythm of one group of a voice's elements: flags, stems, beams with secondary beams
 * and stubs, rests, tuplet curves and element texts, on a staff or as tablature flags. Draw is the
 * staff entry. It sends unbeamable groups to DrawSingle and draws the outer rests; ComputeBeamLine
 * then moves each element's x to its stem and sets its y on the beam, and DrawBeams draws the
 * bands. DrawTabFlags is the tablature entry and sets the beam line itself. Every step reads and
 * writes the shared group_ (count, slope, stem length, beam level, each element's x and y), so
 * their order matters.
 */
#include "view/render/VoiceGroupPainter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "model/instrument/CTabInstrument.h"
#include "platform/draw/MulDiv.h"
#include "platform/text/NumberText.h"
#include "view/draw/DrawContext.h"
#include "view/draw/FontDrawing.h"
#include "view/render/LabelDrawing.h"
#include "view/render/NotationGlyphs.h"

namespace vornel {

namespace {

int32_t Round(double value) { return static_cast<int32_t>(std::lround(value)); }

}  // namespace

// Uses the stem-side extreme (bottom with stems down, else top); a 0 there gives e.y instead.
int32_t VoiceGroupPainter::StemEnd(const CNoteGroup& e) const {
  const int32_t end = group_.stemsDown ? e.bottom : e.top;
  return end != 0 ? end : e.y;
}

void VoiceGroupPainter::DrawElementText(size_t index, int32_t x, int32_t y) {
  const CNoteGroup& e = At(index);
  if (e.text.empty()) return;
  // A lone note's text is asked for twice, once for the group and once for the note.
  if (std::find(textsDrawn_.begin(), textsDrawn_.end(), index) != textsDrawn_.end()) return;
  textsDrawn_.push_back(index);
  const int32_t w = group_.noteheadWidth;
  // In a tuplet the text moves left by a notehead, plus half a notehead for two or more
  // characters. It also moves away from the notes by (length + 1) half stems: "12" with a stem of
  // 30 moves 45, downward with stems down.
  if (group_.tupletNumber != 2) {
    x -= w;
    if (e.text.size() >= 2) x -= w / 2;
    const int32_t away = static_cast<int32_t>(e.text.size() + 1) * (group_.stemLength / 2);
    y += group_.stemsDown ? away : -away;
  }
  dfLogFont font;
  if (auto page = PageFont(g_.dc, kElementTextFont)) font = *page;
  // On a staff, a text sink, when set, receives the text, font, place and stem direction instead
  // of having it drawn. On a tablature the text is always drawn here.
  if (textSink_ && group_.tabMode == 0) {
    textSink_({e.text, font, {x, y}, group_.stemsDown});
    return;
  }
  const InkSourceScope ink(g_.dc, InkSource::kFingering);
  DrawFontText(e.text, font, g_.dc, TA_CENTER | TA_BASELINE, static_cast<float>(g_.zoom), 0, 0, x, y);
}

void VoiceGroupPainter::DrawSingle(size_t index, uint16_t glyphBase) {
  DeviceContext& dc = g_.dc;
  const CNoteGroup& e = At(index);
  // A rest has no stem to end at: it stands where the rests of a group stand.
  if (!e.HasNotes() && group_.tabMode == 0) {
    DrawRest(index, false);
    return;
  }
  const int code = e.ValueCode();
  // Notes take the group's glyph base plus their value code. An element without notes reaches here
  // only on a tablature, and it takes glyph 120 plus its code.
  const uint32_t glyph = e.HasNotes() ? glyphBase + static_cast<uint32_t>(code) : 120u + static_cast<uint32_t>(code);
  const int32_t end = StemEnd(e);
  const COLORREF old = dc.SetTextColor(group_.colour);
  {
    const InkSourceScope ink(dc, group_.tabMode != 0 ? InkSource::kRhythmFlag
                                 : e.HasNotes()      ? InkSource::kFlag
                                                     : InkSource::kRest);
    dc.TextOut(e.x, end, GlyphText(glyph));
  }
  dc.SetTextColor(old);
  // A chord of two or more notes with a code of 4 or more gets a stem from its flag end to its far
  // head. The stem stands at x with stems down, and a notehead further right with stems up.
  if (group_.tabMode == 0 && e.noteCount >= 2 && code >= 4) {
    const InkSourceScope ink(dc, InkSource::kStem);
    const int32_t x = group_.stemsDown ? e.x : e.x + group_.noteheadWidth;
    dc.MoveTo(x, end);
    dc.LineTo(x, group_.stemsDown ? e.top : e.bottom);
  }
  const int32_t w = group_.noteheadWidth;
  DrawElementText(index, e.x, group_.stemsDown ? e.bottom + 5 * w / 2 : e.top - 5 * w / 2);
}

void VoiceGroupPainter::ComputeSlope() {
  group_.slope = 0.0f;
  // The slope stays 0 in these cases: sloping off, a tablature, no stems, fewer than two elements,
  // or no noted element.
  if (!group_.slopeEnabled || group_.tabMode != 0 || !group_.stemsDrawn || group_.size() < 2) return;
  int a = -1;
  int b = -1;
  for (size_t i = 0; i < group_.size(); ++i) {
    if (!At(i).HasNotes()) continue;
    if (a < 0) a = static_cast<int>(i);
    b = static_cast<int>(i);
  }
  if (a < 0) return;
  const CNoteGroup& first = At(static_cast<size_t>(a));
  const CNoteGroup& last = At(static_cast<size_t>(b));
  const int32_t d = group_.stemsDown ? first.bottom - last.bottom : first.top - last.top;
  // The slope is half the difference of the stem-side ends of the first and last noted elements,
  // then damped. With spacing 10 and tops 40 and 10, d = 30 gives 15. That is over 10, so it is
  // quartered to 3.75, which is not over 5 and stays.
  double slope = d * 0.5;
  const int32_t s = group_.spacing;
  if (std::abs(Round(slope)) > s) slope *= 0.25;
  if (std::abs(Round(slope)) > s / 2) slope /= 3;
  group_.slope = static_cast<float>(slope);
}

void VoiceGroupPainter::DrawRest(size_t index, bool insideBeam) {
  DeviceContext& dc = g_.dc;
  const CNoteGroup& e = At(index);
  const uint32_t glyph = static_cast<uint32_t>(e.ValueCode() + (group_.tabMode == 0 ? 120 : 100));
  int32_t y = 0;
  if (group_.tabMode == 0) {
    // Inside the beam the rest stands with its bottom on the previous note's top; before or
    // after the beamed notes it takes its place on the middle line (the flag line).
    const CNoteGroup* neighbour = nullptr;
    // Searches back only inside a beam. With no noted element before the rest, the rest falls back
    // to the flag line.
    for (size_t i = index; insideBeam && i-- > 0;) {
      if (At(i).HasNotes()) {
        neighbour = &At(i);
        break;
      }
    }
    if (neighbour != nullptr) {
      const Rect ink = dc.GetTextInkBox(GlyphText(glyph));
      y = neighbour->top - ink.bottom;
      // The beams run over the rest's column too (e.y is their edge towards the notes once
      // the primary beams are drawn): a rest taller than the room under them moves off them.
      const int32_t gap = std::max(group_.spacing / 4, 1);
      // The gap is a quarter spacing, at least 1. With stems down the rest's ink ends that far
      // above e.y; with stems up it starts that far below e.y.
      if (group_.stemsDown) {
        y = std::min(y, e.y - gap - ink.bottom);
      } else {
        y = std::max(y, e.y + gap - ink.top);
      }
    } else {
      y = group_.flagLine;
    }
  } else {
    y = group_.flagLine;
    if (group_.flagPlacement == 2) y -= group_.stemLength;
  }
  const COLORREF old = dc.SetTextColor(group_.colour);
  const InkSourceScope ink(dc, group_.tabMode != 0 ? InkSource::kRhythmFlag : InkSource::kRest);
  dc.TextOut(e.x, y, GlyphText(glyph));
  dc.SetTextColor(old);
}

void VoiceGroupPainter::Draw(int32_t noteheadWidth) {
  group_.noteheadWidth = noteheadWidth;
  const int32_t w = noteheadWidth;
  int n = static_cast<int>(group_.size());
  group_.count = n;
  const int m = group_.GetMinValue();
  const int maxValue = group_.GetMaxValue();
  if (n == 1) {
    const CNoteGroup& e = At(0);
    DrawElementText(0, e.x, group_.stemsDown ? e.bottom + 5 * w / 2 : e.top - 5 * w / 2);
  }
  if (n == 0) return;
  if (n == 1 && At(0).ValueCode() < 4) return;
  // A pair that holds a value of code under 4 is not beamed, and each element is drawn alone.
  if (n == 2 && (At(0).ValueCode() < 4 || At(1).ValueCode() < 4)) {
    DrawSingle(0, group_.glyphBase);
    DrawSingle(1, group_.glyphBase);
    return;
  }
  ComputeSlope();
  // Trailing rests are drawn whole and cut from count, so the beam ends on a noted element. A
  // group of rests alone stops here.
  while (n > 0 && !At(static_cast<size_t>(n - 1)).HasNotes()) {
    DrawRest(static_cast<size_t>(n - 1), false);
    --n;
  }
  group_.count = n;
  if (n == 0) return;
  const int f = group_.GetFirstNoted();
  // Rests that open a group stand before its notes as whole glyphs.
  for (int i = 0; i < f; ++i) DrawRest(static_cast<size_t>(i), false);
  const int32_t e = group_.stemsDown ? w / 3 : -(w / 3);
  // The beam level moves a third of a notehead away from the heads for each code from 4 to 7 that
  // the highest code exceeds. For example, a highest code of 6 moves it by 2 × w/3.
  for (int threshold = 4; threshold <= 7; ++threshold) {
    if (maxValue > threshold) group_.beamLevel += e;
  }
  int noted = 0;
  for (int i = f; i < n; ++i) noted += At(static_cast<size_t>(i)).HasNotes() ? 1 : 0;
  if (noted == 1) {
    DrawSingle(static_cast<size_t>(f), group_.glyphBase);
    return;
  }
  (void)m;
  group_.beamResult = ComputeBeamLine();
  DrawBeams();
}

int32_t VoiceGroupPainter::ComputeBeamLine() {
  const int n = group_.count;
  const int32_t w = group_.noteheadWidth;
  // This lengthening of the stems stays in group_, so the later steps see it.
  if (group_.addedBeams != 0) group_.stemLength += group_.spacing;
  const int32_t y0Rule = group_.stemsDown ? group_.beamLevel + group_.stemLength : group_.beamLevel - group_.stemLength;
  const int f = group_.GetFirstNoted();
  int noted = 0;
  for (int i = 0; i < n; ++i) noted += At(static_cast<size_t>(i)).HasNotes() ? 1 : 0;
  // A lone noted element with one note returns its top (stems down) or bottom, and no x or y is
  // moved.
  if (noted == 1 && f < n && At(static_cast<size_t>(f)).noteCount == 1) {
    const CNoteGroup& only = At(static_cast<size_t>(f));
    return group_.stemsDown ? only.top : only.bottom;
  }
  const int32_t q = Round(group_.stemWidth * 0.125);
  for (int i = 0; i < n; ++i) {
    CNoteGroup& e = At(static_cast<size_t>(i));
    // Moves each x in place to its stem. With a glyph base under 100, w = 12 and q = 1, both
    // directions end 6 to the right of the start. Otherwise x moves by q/2 with stems down and by
    // w - q/2 with stems up.
    if (group_.glyphBase < 100) e.x += group_.stemsDown ? w / 2 : -(w / 2);
    e.x += group_.stemsDown ? q / 2 : w - q / 2;
  }
  const double slope = group_.slope;
  // On a staff a beam stands between the staff and its notes: notes hung below the staff (or
  // over it) get stems long enough to reach its middle line, so that the beam never lies
  // among their ledger lines.
  int32_t y0 = y0Rule;
  // For example, a flag line of 100, slope 3, stems down and a rule y0 of 90 give y0 = 103. The
  // ends then fall at 106 and 100, and both reach the middle line.
  if (group_.tabMode == 0 && group_.flagLine != 0) {
    const int32_t reach = Round(std::abs(slope));
    y0 = group_.stemsDown ? std::max(y0, group_.flagLine + reach) : std::min(y0, group_.flagLine - reach);
  }
  const int32_t yFirst = Round(y0 + slope);
  const int32_t yLast = Round(y0 - slope);
  const int32_t xFirst = At(0).x;
  const int32_t xLast = At(static_cast<size_t>(n - 1)).x;
  for (int i = 0; i < n; ++i) {
    CNoteGroup& e = At(static_cast<size_t>(i));
    // Every element, rests included, gets the beam's y at its x: ends of 106 and 100 over x 0 to
    // 60 give 103 at x 30. Equal end x gives every element the first end's y.
    e.y = xLast != xFirst ? yFirst + MulDiv(yLast - yFirst, e.x - xFirst, xLast - xFirst) : yFirst;
  }
  DeviceContext& dc = g_.dc;
  for (int i = f; i < n; ++i) {
    const CNoteGroup& e = At(static_cast<size_t>(i));
    // Only noted elements of code 4 or more get a stem, drawn from the beam to the far head end.
    if (!e.HasNotes() || e.ValueCode() < 4) continue;
    {
      const InkSourceScope ink(dc, group_.tabMode != 0 ? InkSource::kRhythmFlag : InkSource::kStem);
      dc.MoveTo(e.x, e.y);
      dc.LineTo(e.x, group_.stemsDown ? e.top : e.bottom);
    }
    DrawElementText(static_cast<size_t>(i), e.x, group_.stemsDown ? e.y + 5 * w / 2 : e.y - 5 * w / 2);
  }
  return yFirst;
}

void VoiceGroupPainter::DrawBeamBand(Point from, Point to) const {
  const InkSourceScope ink(g_.dc, group_.tabMode != 0 ? InkSource::kRhythmFlag : InkSource::kBeam);
  LineSegment(from.x, from.y, to.x, to.y).DrawBand(g_.dc, group_.thickness, true, group_.colour);
}

void VoiceGroupPainter::DrawBeams() {
  const int n = group_.count;
  if (n < 1) return;
  const int f = group_.GetFirstNoted();
  if (f >= n) return;
  group_.ComputeStep();
  const int32_t p = group_.beamStep;
  const int m = group_.minValue;
  const Point first{At(static_cast<size_t>(f)).x, At(static_cast<size_t>(f)).y};
  const Point last{At(static_cast<size_t>(n - 1)).x, At(static_cast<size_t>(n - 1)).y};
  // All elements share the beams of the group's lowest code (code 4 one beam, code 5 two) plus the
  // added beams. These run from the first noted element to the last, each one beam step further
  // on.
  const int primary = std::max(m - 3, 0) + group_.addedBeams;
  for (int k = 0; k < primary; ++k) {
    DrawBeamBand({first.x, first.y + k * p}, {last.x, last.y + k * p});
  }
  const int32_t total = primary * p;
  for (int i = 0; i < n; ++i) {
    CNoteGroup& e = At(static_cast<size_t>(i));
    // Each y then moves past the primary beams. Secondary levels, stubs and inside rests count
    // from there. On a tablature the count starts from the beam level instead.
    e.y = group_.tabMode == 0 ? e.y + total : group_.beamLevel + total;
  }
  for (int i = f; i < n; ++i) {
    const CNoteGroup& e = At(static_cast<size_t>(i));
    if (e.HasNotes()) {
      if (e.ValueCode() > m) DrawSecondaryBeams(static_cast<size_t>(i));
    } else {
      DrawRest(static_cast<size_t>(i), true);
      // The rest's own beam stands as a stub on the note before it.
      if (e.ValueCode() > m && i > 0) DrawStubs(static_cast<size_t>(i - 1), 1, true, e.ValueCode());
    }
  }
  if (group_.tupletNumber != 2 && group_.maxValue > 3) DrawTupletNumber();
}

void VoiceGroupPainter::DrawStubs(size_t index, int count, bool toRight, int valueCode) {
  if (count <= 0) return;
  const CNoteGroup& e = At(index);
  const int32_t w = group_.noteheadWidth;
  const int32_t p = group_.beamStep;
  const int k = valueCode >= 0 ? valueCode : e.ValueCode();
  const int m = group_.minValue;
  // The stub follows the beam's direction.
  const Point a{At(0).x, At(0).y};
  const Point b{At(static_cast<size_t>(std::max(group_.count - 1, 0))).x,
                At(static_cast<size_t>(std::max(group_.count - 1, 0))).y};
  // dy is the beam's rise over one notehead width. For example, a rise of -10 over 60 with w = 12
  // gives -2.
  const int32_t dy = b.x != a.x ? MulDiv(b.y - a.y, w, b.x - a.x) : 0;
  for (int j = 0; j < count; ++j) {
    // Stubs take the innermost levels past the shared beams. Code 6 over a group minimum of 4 with
    // one stub draws level 1; with two stubs it draws levels 0 and 1.
    const int level = (k - m) - count + j;
    const int32_t y = e.y + level * p;
    if (toRight) {
      DrawBeamBand({e.x, y}, {e.x + w, y + dy});
    } else {
      DrawBeamBand({e.x - w, y - dy}, {e.x, y});
    }
  }
}

void VoiceGroupPainter::DrawSecondaryBeams(size_t i) {
  const int n = group_.count;
  const int m = group_.minValue;
  const int32_t p = group_.beamStep;
  const CNoteGroup& e = At(i);
  const int k = e.ValueCode();
  const size_t f = static_cast<size_t>(group_.firstNoted);
  const bool isFirst = i == f;
  const bool isLast = static_cast<int>(i) == n - 1;
  if (isFirst) {
    const bool nextNoted = i + 1 < static_cast<size_t>(n) && At(i + 1).HasNotes();
    // The first noted element draws nothing when the next one is as short or shorter, because that
    // one's bands reach back to it. Otherwise it gets right stubs for all its extra beams.
    if (nextNoted && k <= At(i + 1).ValueCode()) return;
    DrawStubs(i, k - m, true);
    return;
  }
  const CNoteGroup& before = At(i - 1);
  const int kb = before.ValueCode();
  // Bands to the element before cover the levels both share. For codes 4, 5, 5 the third element
  // joins the second on level 0. For 4, 5, 4 the second joins nothing and takes one left stub.
  const int k2 = std::min(kb, k) - m;
  if (before.HasNotes()) {
    for (int level = 0; level < k2; ++level) {
      DrawBeamBand({before.x, before.y + level * p}, {e.x, e.y + level * p});
    }
  }
  if (isLast) {
    if (k > kb) DrawStubs(i, k - kb, false);
    return;
  }
  const int kn = At(i + 1).ValueCode();
  if (k > kb && kn < k) DrawStubs(i, k - kb, false);
  // After a rest there is no band on the left, so the shared levels are drawn to the right as
  // stubs.
  if (!before.HasNotes() && k2 != 0) DrawStubs(i, k2, true);
}

void VoiceGroupPainter::DrawTupletNumber() {
  // Under a tablature whose flags hang below it the curve goes under the stems' free ends,
  // away from the letters of the bottom course that the beams stand close to.
  if (group_.tabMode == 2 && tabStemEnds_) {
    DrawTupletCurve(*tabStemEnds_, true);
  } else {
    DrawTupletCurve(group_.beamResult, group_.stemsDown);
  }
}

void VoiceGroupPainter::DrawTupletCurve(int32_t from, bool downward) {
  const int n = group_.count;
  if (n == 2 || n < 1) return;
  const int32_t tuplet = group_.tupletNumber;
  // The number doubles when the group has twice the tuplet's elements: six elements in a triplet
  // show 6.
  const int32_t number = n == 2 * tuplet ? 2 * tuplet : tuplet;
  // The curve is 1.2 mm high and is turned upward unless it is downward. On a staff both of its
  // ends follow the beam's slope.
  int32_t h = g_.HundredthMmToDeviceY(120);
  if (!downward) h = -h;
  const int32_t x1 = At(0).x;
  const int32_t x2 = At(static_cast<size_t>(n - 1)).x;
  int32_t y1 = from + h / 4;
  int32_t y2 = y1;
  if (group_.tabMode == 0) {
    const int32_t rise = Round(group_.slope);
    y1 += rise;
    y2 -= rise;
  }
  const InkSourceScope ink(g_.dc, InkSource::kTuplet);
  g_.DrawCurveBetween(h, 1, x1, y1, x2, y2, group_.colour);
  const unsigned alignment = downward ? 6u : 14u;
  DrawPatternLabel(g_.dc, g_.zoom, FormatInt(number), alignment, 0, {(x1 + x2) / 2, (y1 + y2) / 2 + h / 2},
                   group_.colour);
}

// ---------------------------------------------------------------------------------------------
// Tablature rhythm flags

void VoiceGroupPainter::DrawTabFlags(const CTabInstrument& tab, int32_t tupletNumber, int32_t unit) {
  const InkSourceScope ink(g_.dc, InkSource::kRhythmFlag);
  group_.tupletNumber = tupletNumber;
  group_.ComputeStep();
  const int n = static_cast<int>(group_.size());
  group_.count = n;
  group_.GetMinValue();
  group_.GetMaxValue();
  group_.slope = 0.0f;
  const int32_t w = unit / 2;
  group_.noteheadWidth = w;
  group_.stemsDown = group_.flagPlacement == 2;
  if (n == 0) return;
  // A single element, or a group that starts with a code under 4, draws only its texts here.
  if (n == 1 || At(0).ValueCode() < 4) {
    for (int i = 0; i < n; ++i) {
      const CNoteGroup& e = At(static_cast<size_t>(i));
      DrawElementText(static_cast<size_t>(i), e.x, group_.stemsDown ? e.bottom + 5 * w / 2 : e.top - 5 * w / 2);
    }
    return;
  }
  int last = n;
  while (last > 0 && !At(static_cast<size_t>(last - 1)).HasNotes()) --last;
  const int f = group_.GetFirstNoted();
  // With one noted element before the trailing rests, its whole rhythm sign stands on the flag
  // line, with a dot half the sign's width to its right.
  if (last - f == 1) {
    const CNoteGroup& e = At(static_cast<size_t>(f));
    const COLORREF old = g_.dc.SetTextColor(group_.colour);
    const std::string sign = GlyphText(tab.RhythmSignGlyph(e.ValueCode()));
    g_.dc.TextOut(e.x, group_.flagLine, sign);
    if (e.dotted) DrawTabDot(e.x + g_.dc.GetTextExtent(sign).cx / 2, group_.flagLine);
    g_.dc.SetTextColor(old);
    return;
  }
  if (tupletNumber != 2 && group_.tupletStyle == 2) {
    DrawGroupedTabFlags(tab, unit);
    return;
  }
  // Beams hanging a quarter unit above the flag line, stems down to it. A beam is as thick as
  // the stems' length allows, never a block that swallows them.
  group_.stemsDown = false;
  // For example, spacing 14 and stem length 18 give min(4, 3) = 3. The step is recomputed once the
  // thickness is set.
  group_.thickness = std::max(1, Round(std::min(group_.spacing / 3.5, group_.stemLength / 6.0)));
  group_.ComputeStep();
  const int32_t beamY = group_.flagLine - group_.stemLength - unit / 4;
  group_.beamLevel = beamY;
  DeviceContext& dc = g_.dc;
  const int32_t stemEnd = group_.flagLine - unit / 4;
  for (int i = 0; i < n; ++i) {
    CNoteGroup& e = At(static_cast<size_t>(i));
    e.y = beamY;
    if (e.HasNotes()) {
      dc.MoveTo(e.x, stemEnd);
      dc.LineTo(e.x, beamY);
    }
  }
  // These are the stems' lower ends, kept for DrawTupletNumber.
  tabStemEnds_ = stemEnd;
  group_.beamResult = beamY;
  DrawBeams();
  // A dotted value's dot stands right of the free end of its stem, as beside a flag of its own.
  for (int i = 0; i < n; ++i) {
    const CNoteGroup& e = At(static_cast<size_t>(i));
    if (e.HasNotes() && e.dotted) DrawTabDot(e.x + std::max(unit / 4, 1), stemEnd);
  }
}

void VoiceGroupPainter::DrawTabDot(int32_t x, int32_t baseline) {
  const InkSourceScope ink(g_.dc, InkSource::kDot);
  const unsigned align = g_.dc.SetTextAlign(TA_LEFT | TA_BASELINE);
  const COLORREF colour = g_.dc.SetTextColor(group_.colour);
  g_.dc.TextOut(x, baseline, GlyphText(kTabDotGlyph));
  g_.dc.SetTextColor(colour);
  g_.dc.SetTextAlign(align);
}

void VoiceGroupPainter::DrawGroupedTabFlags(const CTabInstrument& tab, int32_t u) {
  const InkSourceScope ink(g_.dc, InkSource::kRhythmFlag);
  const int n = group_.count;
  if (n < 1) return;
  const int32_t yb = group_.flagLine + u / 3;
  const CNoteGroup& first = At(0);
  // The first value's sign is fitted into a box about u wide above the flag line, widened by u/2
  // on each side.
  Rect square{first.x, yb - 2 * u, first.x + u, yb - u / 2};
  square.Inflate(u / 2, u / 2);
  g_.DrawGlyphsInRect(CTabInstrument::kFlagsFace, GlyphText(tab.RhythmSignGlyph(first.ValueCode())), 1, group_.colour, false,
                      square);
  int lowest = 10;
  std::vector<int> changes;
  for (int i = 0; i < n; ++i) {
    const int code = At(static_cast<size_t>(i)).ValueCode();
    lowest = std::min(lowest, code);
    if (i > 0 && code != At(static_cast<size_t>(i - 1)).ValueCode()) changes.push_back(i);
  }
  const CNoteGroup& last = At(static_cast<size_t>(n - 1));
  if (changes.empty()) {
    g_.DrawTupletCurve(-u, group_.tupletNumber, last.rhythm, first.rhythm, first.x, yb, last.x);
    return;
  }
  int32_t number = group_.tupletNumber;
  // The number doubles once for each step the lowest code stands below 4. Each run of equal codes
  // then shows that number times (its code - lowest + 1). For example, a triplet of codes 4, 4, 5,
  // 5 gives curves of 3 and 6.
  for (int step = lowest; step < 4; ++step) number *= 2;
  int start = 0;
  changes.push_back(n);
  for (int change : changes) {
    const int end = std::max(change - 1, start);
    const CNoteGroup& a = At(static_cast<size_t>(start));
    const CNoteGroup& b = At(static_cast<size_t>(end));
    const int32_t figure = (a.ValueCode() - lowest + 1) * number;
    g_.DrawTupletCurve(-u, figure, b.rhythm, a.rhythm, a.x, yb, b.x);
    start = change;
    if (start >= n) break;
  }
}

}  // namespace vornel
