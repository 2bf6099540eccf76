/*
 * Draws rich track texts and the tracker frame around them. DrawScaled and DrawOnTitlePage each
 * derive a rectangle from the last drawn or kept rectangle plus the placement's origin and zoom.
 * On a printer they rescale it from screen to printer pixels per inch, then draw the text with
 * CRichDrawText. On screen they return the rectangle in drawing units and in device coordinates;
 * on paper they return nothing.
 */
#include "layout/richtext/RtfTrackTextDrawing.h"

#include "layout/richtext/CRichDrawText.h"
#include "platform/draw/MulDiv.h"

namespace vornel {

namespace {

// Style bits: 16 adds resize handles and 2 makes the frame dotted, so style 18 gives both.
constexpr int32_t kResizeOutside = 16;
constexpr int32_t kDottedLine = 2;

// Nothing is drawn for an empty text or one without the visible flag.
bool Drawable(const CRTFTrackText& text) { return !text.text.empty() && (text.flags & CTrackText::kVisible) != 0; }

// A dpi of zero or less counts as 96; 100 screen pixels at 96 dpi become MulDiv(100, 600, 96) =
// 625 on a 600-dpi printer.
int32_t Scale(int32_t value, int32_t to, int32_t from) { return MulDiv(value, to, from > 0 ? from : 96); }

// A screen rectangle on the printing device.
Rect ToPrinter(const Rect& r, const DeviceContext& dc, const RichTextPlacement& p) {
  return {Scale(r.left, dc.LogPixelsX(), p.screenDpiX), Scale(r.top, dc.LogPixelsY(), p.screenDpiY),
          Scale(r.right, dc.LogPixelsX(), p.screenDpiX), Scale(r.bottom, dc.LogPixelsY(), p.screenDpiY)};
}

Rect ToDevice(const DeviceContext& dc, Rect r) {
  // Adding the viewport origin gives the rectangle in device coordinates.
  const Point o = dc.GetViewportOrg();
  r.Offset(o.x, o.y);
  return r;
}

}  // namespace

void DrawTracker(DeviceContext& dc, const Rect& rect, int32_t style, int32_t handleSize) {
  // Saving and restoring the device context puts the caller's pen and brush back afterwards.
  const int saved = dc.SaveDC();
  dc.SelectPen(Pen::Create((style & kDottedLine) != 0 ? PS_DOT : PS_SOLID, 1, 0));
  // The null brush leaves the inside unfilled, so the text stays visible.
  dc.SelectStockBrush(StockObject::kNullBrush);
  dc.Rectangle(rect);
  if ((style & kResizeOutside) != 0 && handleSize > 0) {
    // Eight handles sit on the corners and edge midpoints, just outside the rectangle. For {0, 0,
    // 100, 50} with size 6: xs are {-6, 47, 100} and ys are {-6, 22, 50}.
    const int32_t cx = (rect.left + rect.right - handleSize) / 2;
    const int32_t cy = (rect.top + rect.bottom - handleSize) / 2;
    const int32_t xs[3] = {rect.left - handleSize, cx, rect.right};
    const int32_t ys[3] = {rect.top - handleSize, cy, rect.bottom};
    for (int row = 0; row < 3; ++row) {
      for (int col = 0; col < 3; ++col) {
        if (row == 1 && col == 1) continue;
        dc.FillSolidRect(Rect{xs[col], ys[row], xs[col] + handleSize, ys[row] + handleSize}, 0);
      }
    }
  }
  dc.RestoreDC(saved);
}

std::optional<DrawnRichText> DrawScaled(const CRTFTrackText& text, DeviceContext& dc, const RichTextPlacement& placement,
                                        const Rect& lastDrawn, const RichTextKept& kept) {
  if (!Drawable(text)) return std::nullopt;
  const bool printing = dc.IsPrinting();
  // On paper the placement origin is ignored and positions come from the rectangle alone.
  const Point origin = printing ? Point{} : placement.origin;
  Rect rect = lastDrawn;
  Rect stored = kept.rect;
  // A zero-height last rectangle means the text was never drawn, so the default rectangle at its
  // position serves as both drawn and stored.
  if (rect.top == rect.bottom) {
    stored = CRTFTrackText::DefaultRect(rect, kept.position.x, kept.position.y, placement.defaultWidth,
                                        placement.defaultHeight);
    rect = stored;
  }
  rect.Normalize();
  // Only a nonzero dx moves the rectangle, whose top-left becomes the origin plus the zoomed
  // offset; dx 50 at zoom 200 gives 100.
  if (text.dx != 0) {
    const int32_t dx = placement.zoom != 100 ? MulDiv(text.dx, placement.zoom, 100) : text.dx;
    const int32_t dy = placement.zoom != 100 ? MulDiv(text.dy, placement.zoom, 100) : text.dy;
    rect.Offset(origin.x + dx - rect.left, origin.y + dy - rect.top);
  }
  stored.Normalize();
  // The height always comes from the stored rectangle, whatever the last drawn height.
  rect.bottom = rect.top + stored.Height();
  if (printing) rect = ToPrinter(rect, dc, placement);
  rect.Normalize();
  // On paper the rectangle is already scaled, so the text is drawn at 100.
  CRichDrawText(text.text).Draw(dc, rect, printing ? 100 : placement.zoom);
  if (printing) return std::nullopt;
  if (placement.selected) DrawTracker(dc, rect, text.trackerStyle, text.handleSize);
  return DrawnRichText{rect, ToDevice(dc, rect)};
}

std::optional<DrawnRichText> DrawOnTitlePage(const CRTFTrackText& text, DeviceContext& dc,
                                             const RichTextPlacement& placement, const RichTextKept& kept) {
  if (!Drawable(text)) return std::nullopt;
  const bool printing = dc.IsPrinting();
  Rect stored = kept.rect;
  stored.Normalize();
  Rect rect;
  if (printing) {
    // On paper, the kept rectangle is made relative to its kept origin, scaled to the printer,
    // then moved to the placement origin.
    Rect fromAnchor = stored;
    fromAnchor.Offset(-kept.origin.x, -kept.origin.y);
    rect = ToPrinter(fromAnchor, dc, placement);
    rect.Offset(placement.origin.x, placement.origin.y);
  } else {
    // On screen, only the position is zoomed; the width and height are taken from the stored
    // rectangle unzoomed.
    rect.left = MulDiv(kept.position.x, placement.zoom, 100) + placement.origin.x;
    rect.top = MulDiv(kept.position.y, placement.zoom, 100) + placement.origin.y;
    rect.right = rect.left + stored.Width();
    rect.bottom = rect.top + stored.Height();
  }
  const CRichDrawText rich(text.text);
  // A zero height is measured by CRichDrawText before drawing.
  if (rect.Height() == 0) rich.MeasureHeight(dc, rect);
  rich.Draw(dc, rect, printing ? 100 : placement.zoom);
  if (printing) return std::nullopt;
  // Unlike DrawScaled, the title's tracker is drawn on screen even when it is not selected.
  DrawTracker(dc, rect, text.trackerStyle, text.handleSize);
  return DrawnRichText{rect, ToDevice(dc, rect)};
}

}  // namespace vornel
