/*
 * Draws grace-note fragments before a chord. DrawMiniStaff builds the pattern, switches the text
 * colour to the grace colour and hands off to the staff or tablature drawer, restoring the colour
 * afterwards. The staff drawer selects the small notation font and draws either one head or a
 * beamed group (BuildPatternGroup), then ledger lines and optional accidentals. The tablature
 * drawer writes one fret per step (DrawTabGraceFret). Both finish with DrawGraceDecoration for the
 * slur, the figure 3 and the flag, and each restores the font it selected.
 */
#include "view/render/GraceFragments.h"

#include <algorithm>
#include <memory>
#include <string>

#include "model/instrument/CInstrumentDlg.h"
#include "model/ornament/COrnamentTable.h"
#include "model/instrument/CTabInstrument.h"
#include "model/FloorDivision.h"
#include "model/voice/nChord.h"
#include "platform/draw/MulDiv.h"
#include "view/draw/FontDrawing.h"
#include "view/render/NotationGlyphs.h"
#include "view/render/StaveContext.h"
#include "view/render/TabFonts.h"
#include "view/render/VoiceGroupPainter.h"
#include "view/render/tablature/Bourdons.h"
#include "view/render/tablature/TabGeometry.h"

namespace vornel {

namespace {

// The size given to SelectNotationFont for every small glyph here, the staff heads and the
// tablature flag alike.
constexpr int32_t kGraceSize = -40;

// The note's staff step, from its pitch shifted by the stave's transposition and spelled in the
// stave's key; the name and accidental are thrown away.
int NoteStep(StaveContext& stave, const nNotes& note) {
  uint16_t name = 0;
  char accidental = 0;
  return stave.Key().SpellPitch(note.pitch + stave.Stave().transposition, name, accidental, false);
}

}  // namespace

Rect DrawMiniStaff(StaveContext& stave, int patternCode, const nChord&, const nNotes& note, uint32_t flags, int32_t x,
                   int32_t) {
  // An empty pattern is rejected as well as an unknown one, because the staff drawer reads
  // steps.front().
  if (patternCode < 1 || patternCode > 103) return {};
  const std::unique_ptr<CMusicPattern> pattern = CreateMusicPattern(patternCode);
  if (pattern == nullptr || pattern->steps.empty()) return {};
  DeviceContext& dc = stave.Graphics().dc;
  const COLORREF old = dc.SetTextColor(stave.GraceColour());
  const Rect r = stave.IsTablature() ? DrawTabGraceNotes(stave, *pattern, note, flags, x)
                                     : DrawStaffGraceNotes(stave, *pattern, note, flags, x);
  dc.SetTextColor(old);
  return r;
}

// A ledger line is drawn only outside the five lines (top to top + 4s), and only when y lies
// within a quarter spacing past a whole spacing from top. With s=20 and top=100, y=60 gives
// 40%20=0 and is drawn, while y=70 gives 10≥5 and is skipped. The check s<=0 guards the modulo.
void DrawLedgerLine(StaveContext& stave, int32_t width, int32_t x, int32_t y) {
  const int32_t s = stave.Spacing();
  const int32_t top = stave.Top();
  if (s <= 0 || !(y < top || y > top + 4 * s)) return;
  if ((std::abs(y - top) % s) >= s / 4) return;
  // The line is 1.5 head widths long and centred on the head: width 12 at x=100 runs from 97 to
  // 115.
  const int32_t length = width * 3 / 2;
  const int32_t centre = x + width / 2;
  DeviceContext& dc = stave.Graphics().dc;
  const Pen old = dc.SelectPen(Pen::Create(PS_SOLID, std::max(width / 8, 1), stave.GraceColour()));
  dc.MoveTo(centre - length / 2, y);
  dc.LineTo(centre + length / 2, y);
  dc.SelectPen(old);
}

void DrawSingleGraceNote(StaveContext& stave, int step, int valueCode, const CKey& graceKey, bool stemsDown,
                         int32_t x) {
  DeviceContext& dc = stave.Graphics().dc;
  const char accidental = stave.Key().GetAccidentalChar(step, graceKey.StepToPitch(step));
  const int32_t y = stave.StepToY(step);
  // Head glyph = note-head base (less 10 while the stave's current stems are down) + value code
  // clamped to 0..7 + 10 for stems-down graces. With base 100, valueCode 9 and stemsDown this
  // gives 117.
  const int32_t base = stave.GetNoteHeadBase() - (stave.Places().currentStemsDown != 0 ? 10 : 0);
  const uint32_t glyph = static_cast<uint32_t>(base + std::clamp(valueCode, 0, 7) + (stemsDown ? 10 : 0));
  dc.TextOut(x, y, GlyphText(glyph));
  // A zero glyph means no accidental. Otherwise it is right-aligned at the head's x so that it
  // ends where the head begins.
  if (const uint32_t a = AccidentalGlyph(accidental)) {
    const unsigned previous = dc.SetTextAlign(TA_RIGHT | TA_BASELINE);
    dc.TextOut(x, y, GlyphText(a));
    dc.SetTextAlign(previous);
  }
  DrawLedgerLine(stave, dc.GetCharWidth(static_cast<uint32_t>(base + 8)), x, y);
}

void DrawGraceAccidentals(StaveContext& stave, const CMusicPattern& pattern, const CVoiceGroup& group, int startStep,
                          const CKey& graceKey, bool stemsDown) {
  DeviceContext& dc = stave.Graphics().dc;
  const CKey& key = stave.Key();
  const int32_t s = stave.Spacing();
  const unsigned previous = dc.SetTextAlign(TA_RIGHT | TA_BASELINE);
  int step = startStep;
  for (size_t i = 0; i < pattern.steps.size() && i < group.size(); ++i) {
    // startStep already includes steps[0], so only later steps are added. Start 10 with steps
    // {2,-1,3} gives 10, 9, 12. The loop stops at the shorter of pattern and group.
    if (i > 0) step += pattern.steps[i];
    const CNoteGroup* e = group.at(i);
    if (e == nullptr) continue;
    const char accidental = key.GetAccidentalChar(step, graceKey.StepToPitch(step));
    const uint32_t glyph = AccidentalGlyph(accidental);
    if (glyph == 0) continue;
    // Stems-down accidentals move one spacing right and sit 2s below the head instead of 2s above
    // it.
    const int32_t ax = stemsDown ? e->x + s : e->x;
    const int32_t ay = stemsDown ? e->y - 2 * s + 4 * s : e->y - 2 * s;
    dc.TextOut(ax, ay, GlyphText(glyph));
  }
  dc.SetTextAlign(previous);
}

LineSegment BuildPatternGroup(CVoiceGroup& group, GraphicUtil& g, const CMusicPattern& pattern, int32_t s,
                              uint16_t glyphBase, int valueCode, bool stemsDown, int32_t x, int32_t y) {
  DeviceContext& dc = g.dc;
  dc.SetTextColor(0);
  group.Reset();
  group.tabMode = 0;
  group.glyphBase = glyphBase;
  group.slopeEnabled = true;
  group.stemsDown = stemsDown;
  group.noteheadWidth = dc.GetCharWidth(U' ');
  group.stemLength = group.noteheadWidth * 10 / 4;
  group.stemWidth = s;
  // Heads are spaced 2d apart with d = 80% of spacing, starting 2·count·d left of x. For s=20 and
  // 3 steps this gives d=16 and heads at x-96, x-64, x-32.
  const int32_t d = MulDiv(s, 80, 100);
  const int32_t count = static_cast<int32_t>(pattern.steps.size());
  int32_t px = x - 2 * count * d;
  int32_t py = y;
  for (size_t i = 0; i < pattern.steps.size(); ++i) {
    // Each step moves half a spacing, and the first step counts too, so the first head already
    // lies off the main note's y.
    py -= pattern.steps[i] * s / 2;
    group.AddNoteHead(true, static_cast<uint8_t>(std::clamp(valueCode, 0, 7)), {}, px, py, static_cast<int32_t>(i));
    px += 2 * d;
  }
  group.tupletNumber = 2;
  group.stemsDrawn = true;
  group.colour = 0;
  group.spacing = s / 2;
  group.ResetBeamLevel();
  group.ComputeThickness();
  // The stem-end segment is read after ComputeThickness has set up the group, and before the heads
  // and stems are drawn.
  const CVoiceGroup::Segment ends = group.GetFirstToLastSegment();
  LineSegment segment(ends.from.x, ends.from.y, ends.to.x, ends.to.y);
  // Values below 4 use their own head glyph; every other value uses base+8, the glyph whose width
  // the staff drawer measures.
  const uint32_t head = static_cast<uint32_t>(valueCode < 4 ? glyphBase + valueCode : glyphBase + 8);
  for (const auto& e : group.items()) {
    if (e != nullptr) dc.TextOut(e->x, e->y, GlyphText(head));
  }
  const Pen old = dc.SelectPen(Pen::Create(PS_SOLID, std::max(s / 8, 1), 0));
  VoiceGroupPainter(group, g).Draw(group.noteheadWidth);
  dc.SelectPen(old);
  // For stems up, the returned segment moves d left and d/4 down, onto the heads' side of the
  // group.
  if (!stemsDown) {
    segment.start.x -= d;
    segment.end.x -= d;
    segment.start.y += d / 4;
    segment.end.y += d / 4;
    segment.UpdateDirection();
  }
  return segment;
}

Rect DrawStaffGraceNotes(StaveContext& stave, const CMusicPattern& pattern, const nNotes& note, uint32_t flags,
                         int32_t x) {
  GraphicUtil& g = stave.Graphics();
  DeviceContext& dc = g.dc;
  const int valueCode = GraceValueCode(flags);
  const bool stemsDown = (flags & grace::kStemsDown) != 0;
  const CKey graceKey = GraceKey(stave.Key(), flags);
  const int32_t s = stave.Spacing();
  // The first grace step is the main note's step plus the pattern's first offset; firstY is where
  // the leftmost head stands.
  const int firstStep = NoteStep(stave, note) + pattern.steps.front();
  const int32_t firstY = stave.StepToY(firstStep);
  const FontSpec previous = stave.SelectNotationFont(kGraceSize);
  // The same glyph-base arithmetic as DrawSingleGraceNote, so the single and grouped forms pick
  // the same heads.
  const int32_t headBase = stave.GetNoteHeadBase() - (stave.Places().currentStemsDown != 0 ? 10 : 0);
  const uint16_t glyphBase = static_cast<uint16_t>(headBase + (stemsDown ? 10 : 0));
  LineSegment segment;
  if (pattern.steps.size() == 1) {
    const int32_t w = dc.GetCharWidth(static_cast<uint32_t>(glyphBase + 8));
    DrawSingleGraceNote(stave, firstStep, valueCode, graceKey, stemsDown, x - 2 * w);
    // A lone note's segment runs level from its head to x, at the head's height.
    segment = LineSegment(x - 2 * w, firstY, x, firstY);
  } else {
    CVoiceGroup group;
    const int32_t noteY = stave.StepToY(NoteStep(stave, note));
    segment = BuildPatternGroup(group, g, pattern, s, glyphBase, valueCode, stemsDown, x, noteY);
    for (const auto& e : group.items()) {
      if (e == nullptr || !e->HasNotes()) continue;
      const int32_t lx = stemsDown ? e->x : e->x - group.noteheadWidth;
      // Each head gets a ledger line tested at its top; for stems up, the line starts a head width
      // left of the item's x.
      DrawLedgerLine(stave, group.noteheadWidth, lx, e->top);
    }
    if (GraceRotations(flags) != 0) DrawGraceAccidentals(stave, pattern, group, firstStep, graceKey, stemsDown);
    if (!stemsDown) segment.start.x += s / 2;
  }
  DrawGraceDecoration(stave, flags, segment);
  dc.SelectFont(previous);
  // The returned rectangle covers only s around x above the first head, however far left the
  // fragment reaches.
  return {x - s / 2, firstY - s, x + s / 2, firstY};
}

void DrawGraceDecoration(StaveContext& stave, uint32_t flags, LineSegment segment) {
  GraphicUtil& g = stave.Graphics();
  const int32_t s = stave.Spacing();
  // Curve height h is a spacing on staff and half a spacing on tablature; it is negated for slurs
  // above. The segment is a copy, so these shifts stay local.
  int32_t h = stave.IsTablature() ? s / 2 : s;
  const bool above = (flags & grace::kSlurAbove) != 0;
  if (!stave.IsTablature()) segment.end.y += s * GraceStartOffset(flags) / 2;
  if ((flags & grace::kSlur) != 0) {
    // Example on a staff with s=20, slur below: both ends move 10 right and 10 down; a flat slur
    // moves a further 6 down.
    if (!above && !stave.IsTablature()) {
      segment.start.x += s / 2;
      segment.end.x += s / 2;
      segment.start.y += s / 2;
      segment.end.y += s / 2;
    }
    if (above) {
      segment.start.y -= s;
      segment.end.y -= s;
      h = -h;
    }
    const bool flat = (flags & grace::kFlatSlur) != 0;
    if (flat && !above) {
      segment.start.y += s / 3;
      segment.end.y += s / 3;
    }
    segment.UpdateDirection();
    if (flat) {
      const int32_t width = std::max(g.HundredthMmToDeviceY(15), 1);
      segment.DrawStraight(g.dc, Pen::Create(PS_SOLID, width, stave.GraceColour()));
    } else {
      g.DrawCurveBetween(h, 1, segment.start.x, segment.start.y, segment.end.x, segment.end.y, stave.GraceColour());
    }
  }
  if ((flags & grace::kMark) != 0) {
    const Point middle = segment.GetMidPoint();
    // The figure 3 stands at the segment's midpoint, offset by h, and a further spacing lower when
    // the slur is below.
    g.DrawNumberAt(middle.x, middle.y + h + (above ? 0 : s), 3);
  }
  if ((flags & grace::kFlagGlyph) != 0 && stave.IsTablature() && stave.Stave().tabInstrument != nullptr) {
    const CTabInstrument& tab = *stave.Stave().tabInstrument;
    uint32_t glyph = tab.GetFlagGlyph(GraceValueCode(flags));
    if (tab.flagStyle == 2 && glyph >= 0x9E) glyph -= 0x9E;
    const FontSpec previous = stave.SelectNotationFont(kGraceSize);
    // The flag glyph is drawn a third of a spacing over the higher end of the segment, and one
    // more spacing up when the slur is below.
    const int32_t higher = std::min(segment.start.y, segment.end.y);
    g.dc.TextOut(segment.start.x, higher - s / 3 - (above ? 0 : s), GlyphText(glyph));
    g.dc.SelectFont(previous);
  }
}

int32_t DrawTabGraceFret(StaveContext& stave, const CKey& graceKey, int step, int course, int32_t x, int32_t& y) {
  const CTabInstrument* tab = stave.Stave().tabInstrument;
  if (tab == nullptr) return x;
  const int32_t s = stave.Spacing();
  const int pitch = graceKey.StepToPitch(step);
  // If the pitch lies below the given course's tuning, another string is looked up, and y moves
  // one spacing per course of difference. Because y is passed by reference, the fragment's later
  // frets stay on that string.
  int string = course;
  if (string >= 0 && string < static_cast<int>(nTuning::kMaxCourses) &&
      pitch - tab->tuning.courses[static_cast<size_t>(string)].pitch - 23 < 0) {
    const int other = tab->FindStringForPitch(pitch - 23, -1);
    if (other >= 0) {
      y += (other - string) * s;
      string = other;
    }
  }
  std::string text;
  // When no fret text exists, nothing is drawn and x does not advance; otherwise the next fret
  // starts two text widths on.
  if (!tab->GetFretText(pitch - 23, string, text) || text.empty()) return x;
  DeviceContext& dc = stave.Graphics().dc;
  dc.TextOut(x, y, text);
  return x + 2 * dc.GetTextExtent(text).cx;
}

Rect DrawTabGraceNotes(StaveContext& stave, const CMusicPattern& pattern, const nNotes& note, uint32_t flags,
                       int32_t x) {
  const CTabInstrument* tab = stave.Stave().tabInstrument;
  if (tab == nullptr) return {};
  const int32_t s = stave.Spacing();
  int32_t y = GetLetterBaseline(stave, note.string);
  const int b = GraceStartOffset(flags);
  const CKey graceKey = GraceKey(stave.Key(), flags);
  DeviceContext& dc = stave.Graphics().dc;
  dfLogFont letters = tab->tabFont;
  const FontSpec previous = CreateScaledFont(letters, static_cast<float>(stave.Zoom()), dc);
  const int32_t letter = dc.GetTextExtent("a").cx;
  const int32_t count = static_cast<int32_t>(pattern.steps.size());
  // Frets start (count+1) letter widths left of x. With an 8-unit letter and 3 steps they start at
  // x-32.
  int32_t px = x - (count + 1) * letter;
  const int32_t start = px;
  int step = NoteStep(stave, note);
  for (const int16_t offset : pattern.steps) {
    step += offset;
    px = DrawTabGraceFret(stave, graceKey, step, note.string, px, y);
  }
  int32_t slurStart = start;
  int32_t slurEnd = px;
  int32_t startY = y - s;
  int32_t endY = y - s;
  if ((flags & grace::kFlatSlur) != 0) {
    slurStart += s / 2;
    slurEnd -= s / 2;
  }
  // Two particular pattern codes tilt the slur by s/5 at each end, in opposite senses, depending
  // on the sign of the grace start offset.
  if (pattern.code == 73 && b > 0) {
    startY += s / 5;
    endY -= s / 5;
  } else if (pattern.code == 9 && b < 0) {
    startY -= s / 5;
    endY += s / 5;
  }
  DrawGraceDecoration(stave, flags, LineSegment(slurStart, startY, slurEnd, endY));
  dc.SelectFont(previous);
  // The rectangle uses y after DrawTabGraceFret may have moved it to another course.
  return {start - s / 2, y - s, px - s / 2, y};
}

void DrawTabGraceChord(StaveContext& stave, const nChord& chord, bool ascending, int32_t x) {
  const CTabInstrument* tab = stave.Stave().tabInstrument;
  if (tab == nullptr || chord.notes.empty()) return;
  DeviceContext& dc = stave.Graphics().dc;
  const int32_t s = stave.Spacing();
  const FontSpec previous = CreateSmallTabFont(*tab, dc, stave.Zoom());
  nNoteArray notes = chord.notes;
  // The notes are sorted on a copy, so the chord itself keeps its order; the first in sort order
  // is drawn rightmost, and each later one a letter width further left.
  notes.SortByPitch(ascending);
  const int32_t letter = dc.GetTextExtent("a").cx;
  int32_t px = x - 2 * letter;
  Point first;
  Point last;
  bool any = false;
  for (const auto& note : notes) {
    if (note == nullptr) continue;
    const int32_t y = note->string * s + stave.Top();
    // Courses at or beyond the tuning's lines are drawn as bourdons rather than as fret text.
    if (note->string >= tab->tuning.lines) {
      DrawBourdon(stave, *note, px, y);
    } else {
      std::string text;
      if (tab->GetFretText(note->pitch - 23, note->string, text)) dc.TextOut(px, y, text);
    }
    // The end points are recorded even when no fret text was drawn, so the curve still spans every
    // non-null note.
    if (!any) first = {px, y};
    last = {px, y};
    any = true;
    px -= letter;
  }
  if (any) {
    // The curve runs from the leftmost to the rightmost letter, a third of a spacing above them,
    // with height s/2.
    stave.Graphics().DrawCurveBetween(s / 2, 1, last.x, last.y - s / 3, first.x, first.y - s / 3, stave.GraceColour());
  }
  dc.SelectFont(previous);
}

}  // namespace vornel
