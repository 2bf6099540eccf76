/*
 * Carries the staff renderer's calls over to the drawing of meta-events, time signatures, floating
 * ornaments, tablature notes, slurs, chord effects, size marks and bourdons. Many entry points
 * open an InkSourceScope on the stave's device context for the length of the call, then hand over
 * to the drawing function. Meta-events are drawn in a rectangle that spans the chord's column from
 * the stave's top to its bottom line. Lyrics, directions and endings may instead be kept by the
 * stave, which draws lyrics later through DrawLyricEvent.
 */
#include "view/render/MarkSeams.h"

#include <algorithm>

#include "model/events/CMetaEvent.h"
#include "model/voice/nChord.h"
#include "view/render/StaffRenderer.h"
#include "view/render/marks/ChordEffects.h"
#include "view/render/marks/Slurs.h"
#include "view/render/metaevents/MetaEventDrawing.h"
#include "view/render/tablature/TabNotes.h"

namespace vornel {

namespace {

// Compared with a bar line's status masked by 0xFF0, to find the bar lines whose events stand
// between two columns.
constexpr uint16_t kInlineEventBar = 0x240;

int32_t BottomLine(StaffRenderer& stave) {
  return stave.Top() + std::max(stave.LineCount() - 1, 0) * stave.Spacing();
}

// A chord's events stand in its column over the stave's lines.
Rect ColumnRect(StaffRenderer& stave, int32_t x) {
  return {x, stave.Top(), x + stave.Stave().columnWidth, BottomLine(stave)};
}

// What stands over or under a staff for a span of its notes: words, dynamics and hairpins.
bool IsDirection(uint8_t kind) {
  return kind == CMetaEvent::kCaption || kind == CMetaEvent::kDynamics || kind == CMetaEvent::kCrescendo;
}

void DrawEventIn(StaffRenderer& stave, CMetaEvent& event, const nChord& chord, const Rect& rect, int32_t u) {
  // The event is drawn with the column width and the unit u given here, which DrawAllMetaEvents
  // shrinks to a half step for events between columns.
  EventDrawing d{stave, event, chord, rect, stave.Stave().columnWidth, u};
  DrawMetaEventKind(d);
}

}  // namespace

void DrawAllMetaEvents(StaffRenderer& stave, nChord& chord, int32_t x) {
  const InkSourceScope ink(stave.Graphics().dc, InkSource::kMetaGlyph);
  Rect rect = ColumnRect(stave, x);
  int32_t u = stave.Spacing();
  // Only such a bar line widens the rectangle to the neighbouring columns; for every other chord
  // the rectangle covers its own column.
  if (chord.IsBarLine() && (chord.status & 0xFF0) == kInlineEventBar) {
    // An event standing between two columns spans them.
    rect.left = stave.GetPrevColumnX();
    rect.right = stave.GetNextColumnX();
    u = stave.GetHalfStep();
  }
  chord.metaEvents.DrawAll([&](CMetaEvent& event) {
    // Lyrics are offered to the stave before directions; when DeferLyric or DeferDirection accepts
    // an event, it is not drawn here, and the stave must draw it later.
    if (event.kind == CMetaEvent::kLyrics && stave.DeferLyric(event, chord, rect, u)) return;
    if (IsDirection(event.kind) && stave.DeferDirection(event, chord, rect, u)) return;
    DrawEventIn(stave, event, chord, rect, u);
  });
}

void DrawLyricEvent(StaffRenderer& stave, CMetaEvent& event, const nChord& chord, const Rect& rect, int32_t u) {
  // A kept lyric is drawn after DrawAllMetaEvents has returned, so its scope has ended and the ink
  // source must be set again here.
  const InkSourceScope ink(stave.Graphics().dc, InkSource::kMetaGlyph);
  DrawEventIn(stave, event, chord, rect, u);
}

Rect DrawMetaEvent(StaffRenderer& stave, CMetaEvent& event, nChord& chord, int32_t x) {
  const Rect rect = ColumnRect(stave, x);
  // An ending over a staff waits with the directions to stand clear of the notes under it.
  const bool deferred = event.kind == CMetaEvent::kEnding && stave.DeferDirection(event, chord, rect, stave.Spacing());
  if (!deferred) DrawEventIn(stave, event, chord, rect, stave.Spacing());
  // The event location's rectangle for this kind of stave is returned whether the ending was drawn
  // now or kept by the stave.
  return event.location.Rect(stave.IsTablature() ? EventLocation::kTablature : EventLocation::kNotation);
}

Rect DrawTimeSignature(StaffRenderer& stave, CMetaEvent& event, const Rect& box) {
  const InkSourceScope ink(stave.Graphics().dc, InkSource::kTimeSignature);
  const nChord* chord = stave.CurrentChord();
  // Without a current chord, a default-constructed chord that is shared by every call is passed
  // instead.
  static const nChord kNone;
  return DrawTimeSignatureIn(stave, event, chord != nullptr ? *chord : kNone, box);
}

namespace {

void DrawBarSignature(StaffRenderer& stave, CMetaEvent& signature, nChord& bar, int32_t x) {
  const int32_t column = stave.Stave().columnWidth;
  const InkSourceScope ink(stave.Graphics().dc, InkSource::kTimeSignature);
  // The box starts half a column right of x and is one column wide: with x 100 and a column of 40,
  // it runs from 120 to 160.
  DrawTimeSignatureIn(stave, signature, bar, {x + column / 2, stave.Top(), x + column + column / 2, BottomLine(stave)});
}

}  // namespace

void DrawMetaEventMarkers(StaffRenderer& stave, nChord& bar, int32_t x) {
  // A bar that carries a time signature shows it after the bar line; its other events are
  // drawn as a chord's. Its ending the bar line draws itself, once, with the bar's strokes.
  bar.metaEvents.DrawAll([&](CMetaEvent& event) {
    if (event.kind == CMetaEvent::kEnding) return;
    if (event.kind == CMetaEvent::kTimeSignature) {
      DrawBarSignature(stave, event, bar, x);
    } else {
      DrawEventIn(stave, event, bar, ColumnRect(stave, x), stave.Spacing());
    }
  });
}

void DrawTimeSignatureOfBar(StaffRenderer& stave, nChord& bar, int32_t x) {
  // A bar without a time signature draws nothing.
  if (CMetaEvent* signature = bar.metaEvents.Find(CMetaEvent::kTimeSignature)) DrawBarSignature(stave, *signature, bar, x);
}

void DrawSymbolEvent(StaffRenderer& stave, const nChord& chord, const nNotes& note, const Rect& box) {
  // The note's own floating ornament, else the chord's first.
  CMetaEvent* event = nullptr;
  for (const auto& e : chord.metaEvents) {
    // Null entries and events of other kinds are skipped; the first floating ornament is kept
    // until one whose referent is this note replaces it.
    if (e == nullptr || e->kind != CMetaEvent::kFloatingOrnament) continue;
    if (event == nullptr || e->referent == &note) event = e.get();
    if (e->referent == &note) break;
  }
  if (event == nullptr) return;
  const bool tab = stave.IsTablature();
  // Tablature reads the glyph code from the low 16 bits of cx and notation from those of cy; a
  // code of zero draws nothing.
  const uint32_t code = static_cast<uint32_t>(tab ? event->cx : event->cy) & 0xFFFF;
  if (code == 0) return;
  EventDrawing d{stave, *event, chord, box, stave.Stave().columnWidth, stave.Spacing()};
  const InkSourceScope ink(stave.Graphics().dc, InkSource::kOrnament);
  const Point offset = d.Offset();
  // The glyph's square is three box widths on tablature and four on a staff, at least one pixel
  // per width; with a width of 10 on tablature it is 30, centred on the box and standing on its
  // bottom, moved by the drawing's offset.
  const int32_t side = std::max(box.Width(), 1) * (tab ? 3 : 4);
  DrawSymbolGlyph(d, code, side, {box.CenterPoint().x - side / 2 + offset.x, box.bottom - side + offset.y});
}

void DrawTabNote(StaffRenderer& stave, nNotes& note, Point& position, uint16_t rhythm, size_t,
                 std::string_view fingerCharacters) {
  DrawTabNoteAt(stave, note, position, rhythm, fingerCharacters);
}

void DrawTabLetterBoxes(StaffRenderer& stave, const nChord& chord, int32_t x) {
  const InkSourceScope ink(stave.Graphics().dc, InkSource::kTabLetter);
  DrawLetterBoxes(stave, chord, x);
}

void DrawTabChordExtras(StaffRenderer& stave, nChord& chord, int32_t x) {
  // The staves under the tablature write the rhythm once, as notes.
  if (stave.RhythmOnStaves()) return;
  // Only a chord whose mark is the rhythm mark gets it; the chord flag is drawn for every chord
  // that reaches this line.
  if (chord.ChordMark() == nChord::kRhythmMark) DrawRhythmMark(stave, chord, x);
  DrawChordFlag(stave, chord, x);
}

void DrawChordEffect(StaffRenderer& stave, nChord& chord, int32_t x) {
  const InkSourceScope ink(stave.Graphics().dc, InkSource::kChordEffect);
  DrawChordEffectWord(stave, chord, x);
}

void DrawSlur(StaffRenderer& stave, nNotes& note, Point head) {
  const InkSourceScope ink(stave.Graphics().dc, InkSource::kSlur);
  DrawSlurMarks(stave, note, head);
}

void ApplySizeMark(StaffRenderer& stave, nChord& chord) { ApplyChordSizeMark(stave, chord); }

int32_t DrawDiapason(StaffRenderer& stave, const nNotes& note, int32_t x, int32_t y) {
  // Only the width of the size that DrawBourdon returns is passed back to the caller.
  return DrawBourdon(stave, note, x, y).cx;
}

}  // namespace vornel
