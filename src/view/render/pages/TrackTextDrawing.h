#pragma once
// Plain track texts on pages: headings, metadata and title-page texts, instrument names and
// captions. A text's position is kept at zoom 100 in screen pixels relative to an origin; on
// screen it is scaled by the zoom, on paper by the device's pixels per inch over the screen's
// that the editing view recorded in the page settings.

#include <cstdint>
#include <string>

#include "platform/draw/DeviceContext.h"

namespace vornel {

class CPageDlg;
class CTextStack;
class CTrackText;

// The screen resolution the editing view measured texts on, as the drawing context attached to
// `dc` carries it (96 without a context or until a view records one).
Size RecordedScreenDpi(const DeviceContext& dc);
// What the editing view records when it draws on a screen of `dpi`; a resolution that is not
// positive is ignored.
void RecordScreenDpi(CPageDlg& page, Size dpi);

// A distance on `dc` as a text's position counts it (screen pixels at zoom 100).
int32_t DeviceToTextOffset(int32_t device, const DeviceContext& dc, int32_t zoom, bool vertical);
// Where a text stands on `dc`: `anchor` plus its position scaled for the device.
Point TrackTextPosition(const CTrackText& text, Point anchor, const DeviceContext& dc, int32_t zoom);

// Draws a visible text with content at its position from (x, y), in its font at `zoom` (100 on
// paper), centred when its flag says so, framed or shaded by its flags; the text itself is only
// read. On screen the active layout keeps where it was drawn, its size, its anchor and the zoom
// (TextPlaces). Returns the rectangle drawn (empty when nothing was).
Rect DrawAt(const CTrackText& text, DeviceContext& dc, int32_t zoom, int32_t x, int32_t y);
// The rectangle the text takes in its font at `zoom`, from (0, 0).
Rect CalcTextRect(const CTrackText& text, DeviceContext& dc, int32_t zoom);
// The width the text takes in its font at zoom 100 on a screen of `dpi` pixels an inch: the
// unit its position is kept in.
int32_t TextWidthAt100(const CTrackText& text, int32_t dpi);
// The text broken at spaces into lines no wider than `width` in its font at `zoom`; a line
// without a space that is still wider stays whole, and a justified block ('@') is left as it
// is.
std::string WrapToWidth(const CTrackText& text, DeviceContext& dc, int32_t width, int32_t zoom);
// Draws a text at offsets that may not be its own (its position's units), in lines that may be
// broken otherwise than its own (`lines`, when given), from `anchor`; on screen the active
// layout keeps where the text was drawn.
Rect DrawTextAtOffsets(const CTrackText& text, DeviceContext& dc, int32_t zoom, Point anchor, Point offsets,
                       const std::string* lines = nullptr);
// Draws every visible text of the stack with content at its position from `origin`.
void DrawAt(const CTextStack& texts, DeviceContext& dc, int32_t zoom, Point origin);

}  // namespace vornel
