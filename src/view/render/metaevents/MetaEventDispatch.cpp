// The meta-events of a chord or a bar drawn on a stave: each event's kind's drawing with its
// colour and anchor, lyrics and directions left for the end of the stave, the hyphens between
// syllables, time signatures and the floating symbols of notes; and the highlight of the
// event under the pointer.

#include "view/render/metaevents/MetaEventDispatch.h"

#include <algorithm>
#include <cstdlib>

#include "document/CPageDlg.h"
#include "model/instrument/CInstrumentDlg.h"
#include "model/events/CMetaEvent.h"
#include "model/voice/nChord.h"
#include "model/voice/nChordArray.h"
#include "platform/draw/MulDiv.h"
#include "view/draw/FontDrawing.h"
#include "view/render/LabelDrawing.h"
#include "view/render/StaveContext.h"
#include "view/render/layout/DrawnLayout.h"
#include "view/render/metaevents/EventDrawing.h"
#include "view/render/metaevents/GlyphKinds.h"
#include "view/render/metaevents/LineKinds.h"

namespace vornel {

namespace {

// How far right of the lines' start the upper hook of the bracket joining a system's staves
// reaches, in hundredths of a millimetre, with a little air.
constexpr int32_t kBracketHookReach = 650;

Rect Normalized(Rect r) {
  r.Normalize();
  return r;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Dispatcher

namespace {

// What the collision check calls an event's ink.
InkSource InkOfKind(uint8_t kind) {
  switch (kind) {
    case CMetaEvent::kLyrics:
      return InkSource::kLyric;
    case CMetaEvent::kTimeSignature:
      return InkSource::kTimeSignature;
    case CMetaEvent::kMidiController:
    case CMetaEvent::kCaption:
    case CMetaEvent::kContinuo:
    case CMetaEvent::kEnding:
    case CMetaEvent::kBarre:
    case CMetaEvent::kDynamics:
    case CMetaEvent::kTempo:
    case CMetaEvent::kChordName:
    case CMetaEvent::kFootnote:
    case CMetaEvent::kHyperlink:
    case CMetaEvent::kReprise:
      return InkSource::kMetaText;
    default:
      return InkSource::kMetaGlyph;
  }
}

// While it lives, the ink drawn is reported where it would stand without the user's drag: an
// event the user moved is drawn where it was dropped, and the room the lines and systems keep
// around their ink stays what it was, so that nothing else moves with it.
class UndraggedInk : public InkObserver {
 public:
  UndraggedInk(DeviceContext& dc, Point offset)
      : dc_(dc), offset_(offset), next_(dc.GetInkObserver()), installed_(next_ != nullptr && (offset.x != 0 || offset.y != 0)) {
    if (installed_) dc_.SetInkObserver(this);
  }
  ~UndraggedInk() override {
    if (installed_) dc_.SetInkObserver(next_);
  }
  UndraggedInk(const UndraggedInk&) = delete;
  UndraggedInk& operator=(const UndraggedInk&) = delete;

  void OnInk(const InkItem& item) override {
    InkItem moved = item;
    moved.left -= offset_.x;
    moved.right -= offset_.x;
    moved.top -= offset_.y;
    moved.bottom -= offset_.y;
    next_->OnInk(moved);
  }

 private:
  DeviceContext& dc_;
  Point offset_;
  InkObserver* next_;
  bool installed_;
};

}  // namespace

void DrawMetaEventKind(EventDrawing& d) {
  const CMetaEvent& event = d.event;
  DeviceContext& dc = d.Dc();
  const InkSourceScope ink(dc, InkOfKind(event.kind));
  const UndraggedInk undragged(dc, d.Offset());
  const CInstrumentDlg* definition = d.stave.Definition();
  const bool colours = d.stave.ColourOn() && definition != nullptr;
  // Texts take the meta-events' colour, a legato's line and words its own (EventColour).
  const COLORREF oldColour =
      dc.SetTextColor(colours ? definition->ornaments.table.colors[COrnamentTable::kMetaEvents] : 0);
  const auto style = static_cast<uint32_t>(event.cx);
  switch (event.kind) {
    case CMetaEvent::kLyrics:
      DrawSyllable(d, style);
      break;
    case CMetaEvent::kTimeSignature:
      // A time signature that stands on a chord is drawn as the time-signature element draws
      // one.
      DrawTimeSignatureIn(d.stave, event, d.chord, {d.rect.left, d.stave.Top(), d.rect.left + d.w, d.BottomLine()});
      break;
    case CMetaEvent::kLegato:
      DrawLegato(d);
      break;
    case CMetaEvent::kAlfabeto:
      DrawAlfabeto(d);
      return;
    case CMetaEvent::kChordChart:
    case CMetaEvent::kDynamicChart:
      DrawChordChart(d);
      return;
    case CMetaEvent::kMidiController: {
      EventDrawing line = d;
      line.u = d.stave.GetHalfStep();
      DrawTextItem(line, kFontMidiEvents, event.text, TA_BASELINE | TA_LEFT, style, GetTextPosition(line));
      break;
    }
    case CMetaEvent::kCaption: {
      // A caption on the bar that opens a line (a section's marker) starts clear of the
      // system's bracket, whose hook curls over the start of the lines.
      Point at = GetTextPosition(d);
      const int32_t lineStart = d.stave.Frame().area.left - d.stave.Indent();
      if (d.rect.left <= lineStart + d.Spacing()) at.x = std::max(at.x, lineStart + d.G().HundredthMmToDeviceX(kBracketHookReach));
      DrawTextItem(d, kFontCaptions, event.text, TA_BASELINE | TA_LEFT, style, at);
      break;
    }
    case CMetaEvent::kGraphicOrnament: DrawGraphicOrnament(d); break;
    case CMetaEvent::kContinuo: DrawContinuo(d); break;
    case CMetaEvent::kPedal: DrawPedal(d); break;
    case CMetaEvent::kEnding:
    case CMetaEvent::kBarre:
    case CMetaEvent::kDynamics:
      DrawEnding(d);
      break;
    case CMetaEvent::kTempo: DrawTempo(d); break;
    case CMetaEvent::kCrescendo: DrawCrescendo(d); break;
    case CMetaEvent::kChordName: DrawChordName(d); break;
    case CMetaEvent::kReprise: DrawReprise(d); break;
    case CMetaEvent::kFermata:
    case CMetaEvent::kDaCapo:
    case CMetaEvent::kSegno:
    case CMetaEvent::kCoda:
      DrawFermataOrSign(d);
      break;
    case CMetaEvent::kRasgueado: DrawRasgueado(d); break;
    case CMetaEvent::kFootnote: DrawFootnote(d); break;
    case CMetaEvent::kHyperlink: DrawHyperlink(d); break;
    case CMetaEvent::kStaveBracket: DrawStaveBracket(d); break;
    case CMetaEvent::kBarPause: DrawBarPause(d); break;
    case CMetaEvent::kGraceNote: DrawGraceNote(d); break;
    case CMetaEvent::kMarker: DrawMarker(d); break;
    default:
      // Clefs are drawn by the stave, floating ornaments by their note; other kinds show
      // nothing and keep their rectangles.
      break;
  }
  dc.SetTextColor(oldColour);
  DrawAnchor(d, d.rect.left, d.rect.top);
}

void DrawLyricHyphen(StaveContext& stave, const CMetaEvent& syllable, const PlacedSyllable& from,
                     const PlacedSyllable* to) {
  DeviceContext& dc = stave.Graphics().dc;
  const InkSourceScope ink(dc, InkSource::kLyric);
  const auto style = static_cast<uint32_t>(syllable.cx) & (kTextBold | kTextItalic);
  const int32_t width = MeasureText(dc, kFontLyrics, "-", style, stave.Zoom()).Width();
  // The hyphen stands in the middle of the gap to the next syllable on the same line; where
  // the syllables leave no room for it, it is left out rather than drawn over the next one.
  // A syllable whose next one stands on another line or line of verse has it right after it.
  int32_t x = from.right;
  if (to != nullptr && to->baseline == from.baseline) {
    if (to->left - from.right < width) return;
    x = (from.right + to->left - width) / 2;
  }
  dfLogFont font = PageFontOrDefault(dc, kFontLyrics);
  font.color = EventColour(stave, syllable);
  DrawFontText("-", font, dc, TA_BASELINE | TA_LEFT, static_cast<float>(stave.Zoom()), 0, style, x, from.baseline);
}

// ---------------------------------------------------------------------------------------------
// The events of chords and bars

namespace {

constexpr uint16_t kInlineEventBar = 0x240;

int32_t BottomLine(StaveContext& stave) {
  return stave.Top() + std::max(stave.LineCount() - 1, 0) * stave.Spacing();
}

// A chord's events stand in its column over the stave's lines.
Rect ColumnRect(StaveContext& stave, int32_t x) {
  return {x, stave.Top(), x + stave.Frame().columnWidth, BottomLine(stave)};
}

// What stands over or under a staff for a span of its notes: words, dynamics and hairpins.
bool IsDirection(uint8_t kind) {
  return kind == CMetaEvent::kCaption || kind == CMetaEvent::kDynamics || kind == CMetaEvent::kCrescendo;
}

void DrawEventIn(StaveContext& stave, const CMetaEvent& event, const nChord& chord, const Rect& rect, int32_t u) {
  EventDrawing d{stave, event, chord, rect, stave.Frame().columnWidth, u};
  DrawMetaEventKind(d);
}

void DrawBarSignature(StaveContext& stave, const CMetaEvent& signature, const nChord& bar, int32_t x) {
  const int32_t column = stave.Frame().columnWidth;
  const InkSourceScope ink(stave.Graphics().dc, InkSource::kTimeSignature);
  DrawTimeSignatureIn(stave, signature, bar, {x + column / 2, stave.Top(), x + column + column / 2, BottomLine(stave)});
}

}  // namespace

void DrawAllMetaEvents(StaveContext& stave, const nChord& chord, int32_t x) {
  const InkSourceScope ink(stave.Graphics().dc, InkSource::kMetaGlyph);
  Rect rect = ColumnRect(stave, x);
  int32_t u = stave.Spacing();
  if (chord.IsBarLine() && (chord.status & 0xFF0) == kInlineEventBar) {
    // An event standing between two columns spans them.
    rect.left = stave.GetPrevColumnX();
    rect.right = stave.GetNextColumnX();
    u = stave.GetHalfStep();
  }
  chord.metaEvents.DrawAll([&](const CMetaEvent& event) {
    if (event.kind == CMetaEvent::kLyrics && stave.DeferLyric(event, chord, rect, u)) return;
    if (IsDirection(event.kind) && stave.DeferDirection(event, chord, rect, u)) return;
    DrawEventIn(stave, event, chord, rect, u);
  });
}

void DrawLyricEvent(StaveContext& stave, const CMetaEvent& event, const nChord& chord, const Rect& rect, int32_t u) {
  const InkSourceScope ink(stave.Graphics().dc, InkSource::kMetaGlyph);
  DrawEventIn(stave, event, chord, rect, u);
}

Rect DrawMetaEvent(StaveContext& stave, const CMetaEvent& event, const nChord& chord, int32_t x) {
  const Rect rect = ColumnRect(stave, x);
  // An ending over a staff waits with the directions to stand clear of the notes under it.
  const bool deferred = event.kind == CMetaEvent::kEnding && stave.DeferDirection(event, chord, rect, stave.Spacing());
  if (!deferred) DrawEventIn(stave, event, chord, rect, stave.Spacing());
  return DrawnRectOf(event, stave.IsTablature() ? EventLocation::kTablature : EventLocation::kNotation);
}

Rect DrawTimeSignature(StaveContext& stave, const CMetaEvent& event, const Rect& box) {
  const InkSourceScope ink(stave.Graphics().dc, InkSource::kTimeSignature);
  const nChord* chord = stave.CurrentChord();
  static const nChord kNone;
  return DrawTimeSignatureIn(stave, event, chord != nullptr ? *chord : kNone, box);
}

void DrawMetaEventMarkers(StaveContext& stave, const nChord& bar, int32_t x, bool signature) {
  // A bar that carries a time signature shows it after the bar line; its other events are
  // drawn as a chord's. Its ending the bar line draws itself, once, with the bar's strokes.
  bar.metaEvents.DrawAll([&](const CMetaEvent& event) {
    if (event.kind == CMetaEvent::kEnding) return;
    if (event.kind == CMetaEvent::kTimeSignature) {
      if (signature) DrawBarSignature(stave, event, bar, x);
    } else {
      DrawEventIn(stave, event, bar, ColumnRect(stave, x), stave.Spacing());
    }
  });
}

void DrawTimeSignatureOfBar(StaveContext& stave, const nChord& bar, int32_t x) {
  if (CMetaEvent* signature = bar.metaEvents.Find(CMetaEvent::kTimeSignature)) DrawBarSignature(stave, *signature, bar, x);
}

void DrawSymbolEvent(StaveContext& stave, const nChord& chord, const nNotes& note, const Rect& box) {
  // The note's own floating ornament, else the chord's first.
  const CMetaEvent* event = nullptr;
  for (const auto& e : chord.metaEvents) {
    if (e == nullptr || e->kind != CMetaEvent::kFloatingOrnament) continue;
    if (event == nullptr || e->referent == &note) event = e.get();
    if (e->referent == &note) break;
  }
  if (event == nullptr) return;
  const bool tab = stave.IsTablature();
  const uint32_t code = static_cast<uint32_t>(tab ? event->cx : event->cy) & 0xFFFF;
  if (code == 0) return;
  EventDrawing d{stave, *event, chord, box, stave.Frame().columnWidth, stave.Spacing()};
  const InkSourceScope ink(stave.Graphics().dc, InkSource::kOrnament);
  const Point offset = d.Offset();
  const int32_t side = std::max(box.Width(), 1) * (tab ? 3 : 4);
  DrawSymbolGlyph(d, code, side, {box.CenterPoint().x - side / 2 + offset.x, box.bottom - side + offset.y});
}

// ---------------------------------------------------------------------------------------------
// Hit highlight

int HighlightMetaEventAt(DeviceContext& dc, const nChordArray& voice, bool tablature, Point point,
                         const DrawnEvents& drawn) {
  int count = 0;
  const int view = tablature ? EventLocation::kTablature : EventLocation::kNotation;
  for (const auto& chord : voice) {
    if (chord == nullptr) continue;
    for (const auto& event : chord->metaEvents) {
      if (event == nullptr) continue;
      const Rect r = Normalized(drawn.DrawnRect(*event, view));
      if (r.IsEmpty() || !r.Contains(point)) continue;
      const Pen old = dc.SelectPen(Pen::Create(PS_SOLID, 2, 0xFF6400));
      const Brush oldBrush = dc.SelectBrush(Brush::Null());
      dc.Rectangle(r);
      dc.SelectBrush(oldBrush);
      dc.SelectPen(old);
      ++count;
      break;
    }
  }
  return count;
}

}  // namespace vornel
