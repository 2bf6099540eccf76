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

namespace vornel {

Size RecordedScreenDpi(const DeviceContext& dc) {
  const PageDrawSettings* settings = PageSettingsOf(dc);
  if (settings == nullptr || settings->screenDpiX <= 0 || settings->screenDpiY <= 0) return {96, 96};
  return {settings->screenDpiX, settings->screenDpiY};
}

void RecordScreenDpi(CPageDlg& page, Size dpi) {
  if (dpi.cx > 0 && dpi.cy > 0) page.screenDpi = dpi;
}

int32_t DeviceToTextOffset(int32_t device, const DeviceContext& dc, int32_t zoom, bool vertical) {
  if (dc.IsPrinting()) {
    const Size screen = RecordedScreenDpi(dc);
    return MulDiv(device, vertical ? screen.cy : screen.cx, vertical ? dc.LogPixelsY() : dc.LogPixelsX());
  }
  return MulDiv(device, 100, SaneZoom(zoom));
}

Point TrackTextPosition(const CTrackText& text, const DeviceContext& dc, int32_t zoom) {
  if (dc.IsPrinting()) {
    const Size screen = RecordedScreenDpi(dc);
    return {Sum(text.origin.x, MulDiv(text.x, dc.LogPixelsX(), screen.cx)),
            Sum(text.origin.y, MulDiv(text.y, dc.LogPixelsY(), screen.cy))};
  }
  const int32_t z = SaneZoom(zoom);
  return {Sum(text.origin.x, MulDiv(text.x, z, 100)), Sum(text.origin.y, MulDiv(text.y, z, 100))};
}

Rect DrawScaled(CTrackText& text, DeviceContext& dc, int32_t zoom) {
  if (text.text.empty() || text.flags == 0) return {};
  text.ConvertPendingOffsets(dc.LogPixelsX(), dc.LogPixelsY());
  const int32_t z = SaneZoom(zoom);
  text.lastZoom = z;
  const Point at = TrackTextPosition(text, dc, z);
  text.alignment = (text.flags & CTrackText::kCentered) != 0 ? CTrackText::kAlignCenter : CTrackText::kAlignLeft;
  const Rect drawn = DrawFontText(text.text, text.font, dc, text.alignment, static_cast<float>(dc.IsPrinting() ? 100 : z),
                                  0, text.flags, at.x, at.y);
  if (!dc.IsPrinting()) {
    text.drawnRect = drawn;
    text.size = {drawn.Width(), drawn.Height()};
  }
  return drawn;
}

Rect DrawAt(CTrackText& text, DeviceContext& dc, int32_t zoom, int32_t x, int32_t y) {
  text.origin = {x, y};
  return DrawScaled(text, dc, zoom);
}

Rect CalcTextRect(const CTrackText& text, DeviceContext& dc) {
  if (text.text.empty()) return {};
  dfLogFont font = text.font;
  const FontSpec previous = CreateScaledFont(font, static_cast<float>(SaneZoom(text.lastZoom)), dc);
  Rect rect;
  dc.DrawText(text.text, rect, DT_CALCRECT | DT_NOPREFIX);
  dc.SelectFont(previous);
  return rect;
}

int32_t TextWidthAt100(const CTrackText& text, int32_t dpi) {
  RecordingDevice measuring(dpi > 0 ? dpi : 96, false, PangoTextEngine::Shared());
  measuring.SetRecording(false);
  CTrackText at100 = text;
  at100.lastZoom = 100;
  return CalcTextRect(at100, measuring).Width();
}

Rect DrawTextAtOffsets(CTrackText& text, DeviceContext& dc, int32_t zoom, Point anchor, Point offsets,
                       const std::string* lines) {
  if (text.x == offsets.x && text.y == offsets.y && (lines == nullptr || *lines == text.text)) {
    return DrawAt(text, dc, zoom, anchor.x, anchor.y);
  }
  CTrackText placed = text;
  placed.x = offsets.x;
  placed.y = offsets.y;
  if (lines != nullptr) placed.text = *lines;
  const Rect drawn = DrawAt(placed, dc, zoom, anchor.x, anchor.y);
  if (!dc.IsPrinting()) {
    text.origin = placed.origin;
    text.lastZoom = placed.lastZoom;
    text.drawnRect = placed.drawnRect;
    text.size = placed.size;
  }
  return drawn;
}

void DrawAt(CTextStack& texts, DeviceContext& dc, int32_t zoom, Point origin) {
  for (const auto& text : texts.items()) {
    if (text == nullptr || text->IsPicture() || text->flags == 0 || text->text.empty()) continue;
    DrawAt(*text, dc, zoom, origin.x, origin.y);
  }
}

std::string WrapToWidth(const CTrackText& text, DeviceContext& dc, int32_t width) {
  if (text.text.find('@') != std::string::npos || width <= 0) return text.text;
  dfLogFont font = text.font;
  const FontSpec previous = CreateScaledFont(font, static_cast<float>(SaneZoom(text.lastZoom)), dc);
  std::string wrapped;
  size_t start = 0;
  while (start <= text.text.size()) {
    // A line ends at a line feed, at a carriage return with one, or at a carriage return alone.
    size_t end = text.text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.text.size();
    const bool carriageReturn = end + 1 < text.text.size() && text.text[end] == '\r' && text.text[end + 1] == '\n';
    const std::string line = text.text.substr(start, end - start);
    std::string current;
    size_t word = 0;
    while (word <= line.size()) {
      size_t space = line.find(' ', word);
      if (space == std::string::npos) space = line.size();
      const std::string piece = line.substr(word, space - word);
      const std::string candidate = current.empty() ? piece : current + " " + piece;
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
