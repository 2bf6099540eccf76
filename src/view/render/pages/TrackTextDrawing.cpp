/*
 * Places and draws track texts whose positions are kept as screen pixels at zoom 100. On screen a
 * position is scaled by zoom over 100; on paper it is scaled by the device's pixels per inch over
 * the screen resolution recorded in the page settings. DeviceToTextOffset converts in the other
 * direction. Drawing goes through DrawShown, which on screen stores the drawn rectangle, size,
 * anchor and zoom in the layout places of the original text, even when a changed copy is drawn.
 * CalcTextRect and WrapToWidth each select a scaled font and restore the previous one before
 * returning.
 */
#include "view/render/pages/TrackTextDrawing.h"

#include <algorithm>
#include <string>

#include "document/CPageDlg.h"
#include "model/text/CTextStack.h"
#include "model/text/CTrackText.h"
#include "model/Scaling.h"
#include "platform/draw/MulDiv.h"
#include "platform/draw/PageArithmetic.h"
#include "platform/draw/RecordingDevice.h"
#include "platform/draw/TextFaces.h"
#include "view/draw/DrawContext.h"
#include "view/draw/FontDrawing.h"
#include "view/render/layout/DrawnLayout.h"

namespace vornel {

// A missing context, or a recorded axis that is not positive, gives 96 on both axes, so a print
// made before any view records still has a divisor.
Size RecordedScreenDpi(const DeviceContext& dc) {
  const PageDrawSettings* settings = PageSettingsOf(dc);
  if (settings == nullptr || settings->screenDpiX <= 0 || settings->screenDpiY <= 0) return {96, 96};
  return {settings->screenDpiX, settings->screenDpiY};
}

void RecordScreenDpi(CPageDlg& page, Size dpi) {
  if (dpi.cx > 0 && dpi.cy > 0) page.screenDpi = dpi;
}

// This is the inverse of TrackTextPosition. On paper, 300 device pixels at 600 dpi with 96
// recorded give 300*96/600 = 48. On screen, 150 pixels at zoom 150 give 150*100/150 = 100.
int32_t DeviceToTextOffset(int32_t device, const DeviceContext& dc, int32_t zoom, bool vertical) {
  if (dc.IsPrinting()) {
    const Size screen = RecordedScreenDpi(dc);
    return MulDiv(device, vertical ? screen.cy : screen.cx, vertical ? dc.LogPixelsY() : dc.LogPixelsX());
  }
  return MulDiv(device, 100, SaneZoom(zoom));
}

// Example: printing at 600 dpi with 96 recorded, a text x of 48 lands at anchor.x + 300. On screen
// at zoom 200 it lands at anchor.x + 96.
Point TrackTextPosition(const CTrackText& text, Point anchor, const DeviceContext& dc, int32_t zoom) {
  if (dc.IsPrinting()) {
    const Size screen = RecordedScreenDpi(dc);
    return {Sum(anchor.x, MulDiv(text.x, dc.LogPixelsX(), screen.cx)),
            Sum(anchor.y, MulDiv(text.y, dc.LogPixelsY(), screen.cy))};
  }
  const int32_t z = SaneZoom(zoom);
  return {Sum(anchor.x, MulDiv(text.x, z, 100)), Sum(anchor.y, MulDiv(text.y, z, 100))};
}

namespace {

// Draws `shown` from `anchor`: the text itself, or a copy of it at other offsets or in other
// lines. On screen the active layout keeps where it stood as the places of `text`.
Rect DrawShown(const CTrackText& shown, const CTrackText& text, DeviceContext& dc, int32_t zoom, Point anchor) {
  // A text without flags counts as hidden, so it is neither drawn nor noted in the layout.
  if (shown.text.empty() || shown.flags == 0) return {};
  const int32_t z = SaneZoom(zoom);
  const Point at = TrackTextPosition(shown, anchor, dc, z);
  // On paper the font stays at 100 because the device resolution already scales it; on screen the
  // zoom scales the font.
  const Rect drawn = DrawFontText(shown.text, shown.font, dc, CTrackText::AlignmentOf(shown.flags),
                                  static_cast<float>(dc.IsPrinting() ? 100 : z), 0, shown.flags, at.x, at.y);
  if (!dc.IsPrinting()) {
    // Places are looked up by `text`, not by `shown`, so a copy drawn at other offsets or in other
    // lines still updates the original's entry.
    TextPlaces& places = PlacesOf(text);
    places.drawnRect = drawn;
    places.size = {drawn.Width(), drawn.Height()};
    places.origin = anchor;
    places.lastZoom = z;
  }
  return drawn;
}

}  // namespace

Rect DrawAt(const CTrackText& text, DeviceContext& dc, int32_t zoom, int32_t x, int32_t y) {
  return DrawShown(text, text, dc, zoom, {x, y});
}

Rect CalcTextRect(const CTrackText& text, DeviceContext& dc, int32_t zoom) {
  if (text.text.empty()) return {};
  dfLogFont font = text.font;
  // The font is a local copy, so scaling it leaves the text's stored font unchanged.
  const FontSpec previous = CreateScaledFont(font, static_cast<float>(SaneZoom(zoom)), dc);
  Rect rect;
  dc.DrawText(text.text, rect, DT_CALCRECT | DT_NOPREFIX);
  dc.SelectFont(previous);
  return rect;
}

int32_t TextWidthAt100(const CTrackText& text, int32_t dpi) {
  // The width is measured at zoom 100 on a device that does not record, so it comes out in the
  // units a position is kept in. A dpi that is not positive falls back to 96.
  RecordingDevice measuring(dpi > 0 ? dpi : 96, false, PangoTextEngine::Shared());
  measuring.SetRecording(false);
  return CalcTextRect(text, measuring, 100).Width();
}

Rect DrawTextAtOffsets(const CTrackText& text, DeviceContext& dc, int32_t zoom, Point anchor, Point offsets,
                       const std::string* lines) {
  // When neither the offsets nor the lines differ from the text's own, the text is drawn as it
  // stands. Otherwise a copy carries the changes.
  if (text.x == offsets.x && text.y == offsets.y && (lines == nullptr || *lines == text.text)) {
    return DrawAt(text, dc, zoom, anchor.x, anchor.y);
  }
  CTrackText placed = text;
  placed.x = offsets.x;
  placed.y = offsets.y;
  if (lines != nullptr) placed.text = *lines;
  return DrawShown(placed, text, dc, zoom, anchor);
}

void DrawAt(const CTextStack& texts, DeviceContext& dc, int32_t zoom, Point origin) {
  for (const auto& text : texts.items()) {
    // Null entries, pictures, texts without flags and empty texts are skipped.
    if (text == nullptr || text->IsPicture() || text->flags == 0 || text->text.empty()) continue;
    DrawAt(*text, dc, zoom, origin.x, origin.y);
  }
}

std::string WrapToWidth(const CTrackText& text, DeviceContext& dc, int32_t width, int32_t zoom) {
  // A non-positive width also returns the text unchanged.
  if (text.text.find('@') != std::string::npos || width <= 0) return text.text;
  dfLogFont font = text.font;
  const FontSpec previous = CreateScaledFont(font, static_cast<float>(SaneZoom(zoom)), dc);
  std::string wrapped;
  size_t start = 0;
  // Using `<=` lets the loop take a last, empty line after a trailing break. For "a\n" the lines
  // are "a" and "", then start reaches 3 and the loop ends.
  while (start <= text.text.size()) {
    // A line ends at a line feed, at a carriage return with one, or at a carriage return alone.
    size_t end = text.text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.text.size();
    // Only "\r\n" counts as a pair. A lone '\r' ends a line like '\n' and is written back as "\n".
    const bool carriageReturn = end + 1 < text.text.size() && text.text[end] == '\r' && text.text[end + 1] == '\n';
    const std::string line = text.text.substr(start, end - start);
    std::string current;
    size_t word = 0;
    // Consecutive spaces yield empty pieces, which are kept as single spaces.
    while (word <= line.size()) {
      size_t space = line.find(' ', word);
      if (space == std::string::npos) space = line.size();
      const std::string piece = line.substr(word, space - word);
      const std::string candidate = current.empty() ? piece : current + " " + piece;
      // The width is tested only when a line already holds a word, so a single word wider than
      // `width` still takes a line of its own.
      if (!current.empty() && dc.GetTextExtent(candidate).cx > width) {
        wrapped += current + "\n";
        current = piece;
      } else {
        current = candidate;
      }
      word = space + 1;
    }
    wrapped += current;
    if (end < text.text.size()) wrapped += carriageReturn ? "\r\n" : "\n";
    start = end + (carriageReturn ? 2 : 1);
  }
  dc.SelectFont(previous);
  return wrapped;
}

}  // namespace vornel
