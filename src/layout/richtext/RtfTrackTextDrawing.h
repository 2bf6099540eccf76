#pragma once
// Drawing rich track texts: a system's or a page's rich text in its rectangle (DrawScaled) and
// the formatted title on the title page (DrawOnTitlePage), both through CRichDrawText, with the
// dotted tracker and its handles on screen. On paper the rectangles, kept in screen pixels, are
// scaled by the printer's pixels per inch over the screen's. Where a text was drawn is the
// caller's to keep: the view keeps it in its layout.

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
  // DrawScaled: the rectangle a text that was never drawn gets (SetDefaultRect).
  int32_t defaultWidth = 400;
  int32_t defaultHeight = 200;
};

// Draws the text in its rectangle as last drawn (`lastDrawn`; a text never drawn there gets the
// default rectangle at its position, SetDefaultRect), moved to the origin plus its offset; on
// screen the stored rectangle follows and a selected text shows its tracker. Returns where the
// text stands on the device on screen, for the view to keep; nothing on paper or when nothing
// was drawn.
std::optional<Rect> DrawScaled(CRTFTrackText& text, DeviceContext& dc, const RichTextPlacement& placement,
                               const Rect& lastDrawn);

// Draws the formatted title at its position on the title page, its height measured first when
// it has none; on screen the stored rectangle follows and the tracker is drawn. Returns where
// the title stands on the device on screen; nothing on paper or when nothing was drawn.
std::optional<Rect> DrawOnTitlePage(CRTFTrackText& text, DeviceContext& dc, const RichTextPlacement& placement);

// The tracker of a text: its rectangle in a solid line (style 1) or a dotted line with resize
// handles of `handleSize` pixels outside it (style 18).
void DrawTracker(DeviceContext& dc, const Rect& rect, int32_t style, int32_t handleSize);

}  // namespace vornel
