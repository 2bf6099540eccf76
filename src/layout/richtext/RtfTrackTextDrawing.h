#pragma once
// Drawing rich track texts: a system's or a page's rich text in its rectangle (DrawScaled) and
// the formatted title on the title page (DrawOnTitlePage), both through CRichDrawText, with the
// dotted tracker and its handles on screen. On paper the rectangles, kept in screen pixels, are
// scaled by the printer's pixels per inch over the screen's. The text is only read: where it
// was drawn is the caller's to keep (the view keeps it in its layout, and writes its stored
// rectangle back after painting).

#include <cstdint>
#include <optional>

#include "model/text/CRTFTrackText.h"
#include "platform/draw/DeviceContext.h"

namespace vornel {

struct RichTextPlacement {
  Point origin;                 // device position of the anchor (page or frame origin)
  int32_t zoom = 100;           // percent, on screen
  int32_t screenDpiX = 96;      // the screen the editing view measured
  int32_t screenDpiY = 96;
  bool selected = false;        // DrawScaled: show the tracker
  // DrawScaled: the rectangle a text that was never drawn gets (CRTFTrackText::DefaultRect).
  int32_t defaultWidth = 400;
  int32_t defaultHeight = 200;
};

// Where a rich text stands in its stored form: its rectangle (in the units of the drawing on
// screen that placed it), its position and the anchor that drawing counted from. The caller
// gives the text's own (`KeptOf`), or what a drawing on screen worked out and that is not yet
// stored in the text.
struct RichTextKept {
  Rect rect;
  Point position;
  Point origin;
};
inline RichTextKept KeptOf(const CRTFTrackText& text) { return {text.storedRect, {text.x, text.y}, text.origin}; }

// What drawing a rich text on screen worked out: the rectangle it stood in, in the drawing's
// own units (what its stored rectangle keeps), and where that is on the device.
struct DrawnRichText {
  Rect rect;
  Rect device;
  bool operator==(const DrawnRichText&) const = default;
};

// Draws the text in its rectangle as last drawn (`lastDrawn`; a text never drawn there gets the
// default rectangle at its position, CRTFTrackText::DefaultRect), moved to the origin plus its
// offset, as tall as it is kept; on screen a selected text shows its tracker. Returns what the
// drawing on screen worked out, for the caller to keep; nothing on paper or when nothing was
// drawn.
std::optional<DrawnRichText> DrawScaled(const CRTFTrackText& text, DeviceContext& dc, const RichTextPlacement& placement,
                                        const Rect& lastDrawn, const RichTextKept& kept);

// Draws the formatted title on the title page, on screen at its position (`kept`) and as wide
// and tall as it is kept, its height measured first when it has none, with its tracker; on
// paper at its kept rectangle less the kept origin, scaled to the printer. Returns what the
// drawing on screen worked out; nothing on paper or when nothing was drawn.
std::optional<DrawnRichText> DrawOnTitlePage(const CRTFTrackText& text, DeviceContext& dc,
                                             const RichTextPlacement& placement, const RichTextKept& kept);

// The tracker of a text: its rectangle in a solid line (style 1) or a dotted line with resize
// handles of `handleSize` pixels outside it (style 18).
void DrawTracker(DeviceContext& dc, const Rect& rect, int32_t style, int32_t handleSize);

}  // namespace vornel
