// What every meta-event kind's drawing shares: the drawing context of one event (its view,
// offset, line byte and the rectangle it stores for hit testing), the column a span ends
// at, the placement and drawing of texts clear of the texts drawn before them, lyrics'
// syllables and the anchor line of a dragged event.

#include "view/render/metaevents/EventDrawing.h"

#include <algorithm>
#include <cstdlib>

#include "document/CPageDlg.h"
#include "model/instrument/CInstrumentDlg.h"
#include "model/events/CMetaEvent.h"
#include "model/voice/nChord.h"
#include "platform/draw/MulDiv.h"
#include "view/draw/FontDrawing.h"
#include "view/render/LabelDrawing.h"
#include "view/render/StaveContext.h"
#include "view/render/layout/DrawnLayout.h"

namespace vornel {

namespace {

// The square an event without ink keeps so that it can still be clicked: 5 mm.
constexpr int32_t kEmptyTextTenths = 50;

// How many lines a text may move to keep clear of the texts drawn before it.
constexpr int kMostTextMoves = 32;

}  // namespace

// ---------------------------------------------------------------------------------------------
// The drawing context

int EventDrawing::View() const { return stave.IsTablature() ? EventLocation::kTablature : EventLocation::kNotation; }

bool EventDrawing::Printing() const { return stave.Graphics().dc.IsPrinting(); }

GraphicUtil& EventDrawing::G() const { return stave.Graphics(); }

DeviceContext& EventDrawing::Dc() const { return stave.Graphics().dc; }

int32_t EventDrawing::Spacing() const { return stave.Spacing(); }

int32_t EventDrawing::PageZoom() const {
  const PageDrawSettings* settings = stave.Settings();
  return settings != nullptr && settings->zoom >= 1 ? settings->zoom : 100;
}

int32_t EventDrawing::BottomLine() const {
  return stave.Top() + std::max(stave.LineCount() - 1, 0) * stave.Spacing();
}

Point EventDrawing::Offset() const {
  const DeviceContext& dc = Dc();
  return event.location.DeviceOffset(View(), dc.LogPixelsX(), dc.LogPixelsY(), PageZoom());
}

int EventDrawing::LineByte() const {
  return event.ViewLines(View() == EventLocation::kNotation);
}

COLORREF EventDrawing::Colour() const { return EventColour(stave, event); }

COLORREF EventColour(const StaveContext& stave, const CMetaEvent& event) {
  const CInstrumentDlg* definition = stave.Definition();
  if (!stave.ColourOn() || definition == nullptr) return 0;
  const bool legato = event.kind == CMetaEvent::kLegato;
  return definition->ornaments.table.colors[legato ? COrnamentTable::kLegatos : COrnamentTable::kMetaEvents];
}

void EventDrawing::Store(const Rect& covered) const {
  if (Printing()) return;
  ActiveLayout().PlaceEvent(event, View(), covered);
}

int32_t EndColumnX(const EventDrawing& d, int chords) { return d.stave.GetColumnXAfter(std::max(chords, 0)); }

// ---------------------------------------------------------------------------------------------
// Texts

Point GetTextPosition(const EventDrawing& d) {
  const Point offset = d.Offset();
  const int base = d.event.kind == CMetaEvent::kCaption ? -4 : 2;
  return {d.rect.left + offset.x, d.rect.bottom + offset.y + (base + d.LineByte()) * d.u};
}

Rect MeasureText(DeviceContext& dc, size_t fontIndex, std::string_view text, uint32_t style, int32_t zoom,
                 TextMetrics* metrics) {
  dfLogFont font = PageFontOrDefault(dc, fontIndex);
  if (style & kTextBold) font.logFont.lfWeight = 600;
  if (style & kTextItalic) font.logFont.lfItalic = 1;
  const FontSpec previous = CreateScaledFont(font, static_cast<float>(zoom), dc);
  if (metrics != nullptr) *metrics = dc.GetTextMetrics();
  Rect size;
  dc.DrawText(text, size, DT_CALCRECT | DT_NOPREFIX);
  dc.SelectFont(previous);
  return size;
}

Point PlaceTextClear(EventDrawing& d, size_t fontIndex, std::string_view text, uint32_t style, unsigned alignment,
                     Point at, int32_t* measured) {
  DeviceContext& dc = d.Dc();
  StaveContext& stave = d.stave;
  TextMetrics metrics;
  const Rect size = MeasureText(dc, fontIndex, text, style, stave.Zoom(), &metrics);
  if (measured != nullptr) *measured = size.Width();
  if (size.IsEmpty()) return at;
  const int32_t width = size.Width();
  const int32_t height = size.Height();
  const int32_t line = std::max(metrics.tmHeight, 1);
  const int32_t s = stave.Spacing();
  const int32_t gap = std::max(s / 4, 1);
  const int32_t left = (alignment & TA_CENTER) == TA_CENTER ? at.x - width / 2
                       : (alignment & TA_CENTER) == TA_RIGHT ? at.x - width
                                                             : at.x;
  // The text's box from `at`: its baseline, or its top. The room it keeps clear in is found
  // where it stands without the user's vertical drag, which is added after: a dragged text
  // stands where it was dropped, wherever that is.
  const int32_t above = (alignment & TA_BASELINE) == TA_BASELINE ? metrics.tmAscent : 0;
  const int32_t dragged = d.Offset().y;
  Rect box{left, at.y - dragged - above, left + width, at.y - dragged - above + height};
  // Lyrics form one line under everything the stave's notes hang below it; other texts keep
  // clear of their own chord.
  const bool lyricLine = d.event.kind == CMetaEvent::kLyrics && stave.LyricFloor() != INT32_MIN;
  // A text near the end of a line (a last syllable, a closing word) ends where the line ends
  // rather than running past the closing bar line and the paper's margin; a syllable keeps
  // clear of the closing bar line, which a final bar's thin line stands a spacing before.
  const int32_t lineStart = stave.Frame().area.left - stave.Indent();
  const int32_t lineEnd =
      lyricLine ? std::min(stave.Frame().area.right, stave.LinesRight()) - s - gap : stave.Frame().area.right;
  const int32_t back = std::max(std::min(lineEnd - box.right, 0), std::min(lineStart - box.left, 0));
  box.Offset(back, 0);

  // What the chord and the stave draw above and under the lines.
  const int32_t topLine = stave.Top();
  const int32_t bottomLine = d.BottomLine();
  const int32_t highest = HighestInkOver(d);
  int32_t lowest = bottomLine;
  if (lyricLine) {
    lowest = std::max(lowest, stave.LyricFloor());
  } else if (stave.ChordBottom() != INT32_MIN) {
    const bool stemsDown = !stave.IsTablature() && stave.StemsDown() && nChord::ShownValueCode(d.chord.rhythm) >= 2;
    lowest = std::max(lowest, stave.ChordBottom() + s + (stemsDown ? stave.StemLength() : 0));
  }
  // Once the stave's music is drawn, a text keeps clear of all of it under its width.
  int32_t highestMusic = highest;
  if (!lyricLine) {
    if (const auto music = stave.MusicInkBetween(box.left, box.right)) {
      highestMusic = std::min(highest, music->top);
      lowest = std::max(lowest, music->bottom);
    }
  }
  if (lyricLine) {
    // Each verse has its line, the first under the music: a syllable stays in its verse's line,
    // past the syllable before it there, and short of the line's end.
    const int32_t row = lowest + gap + static_cast<int32_t>(stave.LyricVerse()) * (line + gap);
    const int32_t shift = box.top < row ? row - box.top : 0;
    box.Offset(0, shift + dragged);
    const int32_t along = KeepClearAlongLine(d, box, lineEnd);
    return {at.x + back + along, at.y + shift};
  }
  // A text over the middle of the stave goes up, one under it goes down, each by whole lines
  // of its font, until it meets neither the ink of the chord nor a text drawn before it.
  const bool over = box.top + box.bottom < topLine + bottomLine;
  int32_t shift = 0;
  if (over && box.bottom > highestMusic - gap) shift = highestMusic - gap - box.bottom;
  if (!over && box.top < lowest + gap) shift = lowest + gap - box.top;
  box.Offset(0, shift + dragged);
  shift += KeepClearOfTexts(d, box, over, line);
  return {at.x + back, at.y + shift};
}

int32_t HighestInkOver(const EventDrawing& d) {
  StaveContext& stave = d.stave;
  int32_t highest = stave.Top();
  // The rhythm flags over a tablature (in mode 2 they hang below it).
  if (stave.IsTablature() && stave.Places().tabMode != 2) highest = std::min(highest, stave.Places().annotationTop);
  if (stave.ChordTop() != INT32_MAX) {
    const bool stemsUp = !stave.IsTablature() && !stave.StemsDown() && nChord::ShownValueCode(d.chord.rhythm) >= 2;
    highest = std::min(highest, stave.ChordTop() - stave.Spacing() - (stemsUp ? stave.StemLength() : 0));
  }
  return highest;
}

int32_t KeepClearAlongLine(EventDrawing& d, Rect box, int32_t lineEnd) {
  const int32_t gap = std::max(d.Spacing() / 4, 1);
  std::vector<Rect>& texts = d.stave.Marks().texts;
  const int32_t dragged = d.Offset().y;
  box.Offset(0, -dragged);
  // The texts before it in its line end left of where it may start; never past the line's end,
  // where one that does not fit stays as it is.
  int32_t along = 0;
  for (const Rect& other : texts) {
    if (box.top >= other.bottom || other.top >= box.bottom) continue;
    if (box.left - gap < other.right && other.left < box.right + gap) along = std::max(along, other.right + gap - box.left);
  }
  if (box.right + along > lineEnd) along = std::max(lineEnd - box.right, 0);
  box.Offset(along, dragged);
  texts.push_back(box);
  return along;
}

int32_t KeepClearOfTexts(EventDrawing& d, Rect box, bool upward, int32_t step) {
  const int32_t gap = std::max(d.Spacing() / 4, 1);
  const auto meets = [&box, gap](const Rect& other) {
    return box.left - gap < other.right && other.left < box.right + gap && box.top - gap < other.bottom &&
           other.top < box.bottom + gap;
  };
  // Wide texts of neighbouring chords (several verses of long syllables) can stack many lines
  // deep; the bound only keeps the work per text finite.
  std::vector<Rect>& texts = d.stave.Marks().texts;
  int32_t shift = 0;
  step = std::max(step, 1);
  // The moves are found where the box stands without the user's vertical drag, so that the
  // drag moves it by as much as the pointer did.
  const int32_t dragged = d.Offset().y;
  box.Offset(0, -dragged);
  for (int moves = 0; moves < kMostTextMoves && std::any_of(texts.begin(), texts.end(), meets); ++moves) {
    box.Offset(0, upward ? -step : step);
    shift += upward ? -step : step;
  }
  box.Offset(0, dragged);
  texts.push_back(box);
  return shift;
}

Rect DrawTextItem(EventDrawing& d, size_t fontIndex, std::string_view text, unsigned alignment, uint32_t style,
                  Point at, Point* placed, int32_t* width, size_t drawn) {
  DeviceContext& dc = d.Dc();
  dfLogFont font = PageFontOrDefault(dc, fontIndex);
  font.color = d.Colour();
  at = PlaceTextClear(d, fontIndex, text, style, alignment, at, width);
  if (placed != nullptr) *placed = at;
  Rect r = DrawFontText(text.substr(0, drawn), font, dc, alignment, static_cast<float>(d.stave.Zoom()), 0, style,
                        at.x, at.y);
  if (r.IsEmpty()) {
    const int32_t side = MulDiv(kEmptyTextTenths, dc.LogPixelsX(), 254);
    r = {at.x, at.y, at.x + side, at.y + side};
  }
  const PageDrawSettings* settings = d.stave.Settings();
  if (d.event.kind == CMetaEvent::kLyrics && settings != nullptr && settings->centerLyrics) {
    r.Offset(-r.Width() / 2, 0);
  }
  d.Store(r);
  return r;
}

void DrawSyllable(EventDrawing& d, uint32_t style) {
  const PageDrawSettings* settings = d.stave.Settings();
  const bool centred = settings != nullptr && settings->centerLyrics;
  // A hyphen drawn apart keeps its room after the syllable: it stands there when the next
  // syllable is not on the same line, and other texts keep clear of it.
  const std::string_view text = d.event.text;
  const bool apart = d.stave.LyricHyphenApart() && text.size() > 1 && text.back() == '-';
  const size_t drawn = apart ? text.size() - 1 : text.size();
  Point at;
  int32_t width = 0;
  DrawTextItem(d, kFontLyrics, text, centred ? TA_BASELINE | TA_CENTER : TA_BASELINE | TA_LEFT,
               centred ? style | kTextKeepLeft : style, GetTextPosition(d), &at, &width, drawn);
  if (apart) width = MeasureText(d.Dc(), kFontLyrics, text.substr(0, drawn), style, d.stave.Zoom()).Width();
  const int32_t left = centred ? at.x - width / 2 : at.x;
  d.stave.SetPlacedSyllable({left, left + width, at.y});
}

// ---------------------------------------------------------------------------------------------
// Anchor

void DrawAnchor(EventDrawing& d, int32_t x, int32_t y) {
  const PageDrawSettings* settings = d.stave.Settings();
  if (d.Printing() || settings == nullptr || !settings->showMetaEventFrames) return;
  Rect r = DrawnRectOf(d.event, d.View());
  r.Normalize();
  if (r.IsEmpty()) return;
  const int32_t bottomLine = d.BottomLine();
  const int32_t ex = std::abs(r.left - x) <= std::abs(r.right - x) ? r.left : r.right;
  Point from{x, y};
  Point to{ex, r.bottom};
  if (std::abs(r.bottom - y) < std::abs(r.bottom - bottomLine)) {
    if (y == bottomLine) to.y = r.top;
  } else {
    from = {x, bottomLine};
    to = {ex, r.top};
  }
  if (from.x == 0 && to.x == 0) return;
  GraphicUtil& g = d.G();
  const InkSourceScope ink(g.dc, InkSource::kScreenMark);
  g.DrawRectOutline(r, 0xC8C8C8);
  g.DrawLine(10, 0x6464C8, 2, from.x, from.y, to.x, to.y);
}

}  // namespace vornel
