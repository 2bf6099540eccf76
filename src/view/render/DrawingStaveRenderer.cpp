/*
 * Draws staves, tuning labels, stave joins and instrument names onto a DeviceContext. The zoom
 * comes from the page settings attached to the context, and is 100 when none are attached.
 * DrawStave lays out and draws one stave through StaffRenderer and copies the resulting frame back
 * to the caller. StaveInkTop runs the same drawing on a probe context to find where the stave's
 * ink begins, so probes also add to stavesLaidOut_.
 */
#include "view/render/DrawingStaveRenderer.h"

#include <algorithm>

#include "model/instrument/CTabInstrument.h"
#include "model/text/CTrackText.h"
#include "view/draw/DrawContext.h"
#include "view/draw/FontDrawing.h"
#include "view/draw/GraphicUtil.h"
#include "view/draw/StaveInkTops.h"
#include "view/render/StaffRenderer.h"
#include "view/render/TuningLabels.h"
#include "view/render/layout/DrawnLayout.h"
#include "view/render/pages/TrackTextDrawing.h"

namespace vornel {

namespace {

// 100 when the context carries no page settings, where ApplicationZoom reports none.
int32_t PageZoom(const DeviceContext& dc) {
  const PageDrawSettings* settings = PageSettingsOf(dc);
  return settings != nullptr ? settings->zoom : 100;
}

}  // namespace

std::optional<int32_t> DrawingStaveRenderer::ApplicationZoom(const DeviceContext& dc) const {
  const PageDrawSettings* settings = PageSettingsOf(dc);
  if (settings == nullptr) return std::nullopt;
  return settings->zoom;
}

void DrawingStaveRenderer::DrawStave(DeviceContext& dc, const CClef& stave, StaveFrame& frame, int32_t zoom,
                                     const CVoicesArray& voices, const Rect& rect, int32_t nameWidth, const CKey* key,
                                     int32_t columnWidth) {
  ++stavesLaidOut_;
  GraphicUtil g(dc, zoom);
  StaffRenderer renderer(stave, g);
  // Copied, so the caller's rect is never altered by the drawing.
  Rect area = rect;
  renderer.Draw(zoom, voices, area, nameWidth, key, columnWidth);
  // The drawing lays the frame out in the stave's places; the caller's may be another copy.
  frame = renderer.Places().frame;
}

std::optional<double> DrawingStaveRenderer::StaveInkTop(DeviceContext& dc, const CClef& stave, int32_t zoom,
                                                        const CVoicesArray& voices, const Rect& rect,
                                                        int32_t nameWidth, const CKey* key, int32_t columnWidth) {
  // The probe draws into the stave's own frame in its places, so the frame laid out there is kept.
  return InkTopAt(dc, PlacesOf(stave).positionCode, rect.top, [&](DeviceContext& probe) {
    DrawStave(probe, stave, PlacesOf(stave).frame, zoom, voices, rect, nameWidth, key, columnWidth);
  });
}

int32_t DrawingStaveRenderer::DrawTuningLabels(DeviceContext& dc, const CTabInstrument& tab, int32_t x,
                                               int32_t centreY) {
  // Labels are drawn at natural size (or the printer's): the spacing of the tablature font
  // on this device.
  const int32_t spacing = tab.ComputeDeviceSpacing(dc.LogPixelsX(), dc.LogPixelsY())[0];
  // The line count is held between 0 and 16.
  const int32_t lines = std::clamp(tab.tuning.lines, 0, 16);
  GraphicUtil g(dc, dc.IsPrinting() ? 100 : PageZoom(dc));
  const InkSourceScope ink(dc, InkSource::kInstrumentName);
  // With 6 lines, spacing 10 and centreY 100, the first label sits at 100 - 25 + 5 = 80.
  const int32_t firstY = centreY - (lines - 1) * spacing / 2 + spacing / 2;
  return DrawTuningLabelColumn(g, tab, x, firstY, spacing);
}

void DrawingStaveRenderer::DrawStaveJoin(DeviceContext& dc, int32_t x, int32_t top, int32_t bottom,
                                         int32_t braceWidth) {
  // Joins always follow the page zoom, whether printing or not.
  GraphicUtil g(dc, PageZoom(dc));
  const InkSourceScope ink(dc, InkSource::kSystemLine);
  DrawStaveJoinLines(g, x, top, bottom, braceWidth);
}

Size InstrumentNameSize(DeviceContext& dc, const CTrackText& name, int32_t zoom) {
  // An empty text or zero flags measures as nothing, so DrawName then draws nothing.
  if (name.text.empty() || name.flags == 0) return {};
  const Rect r = CalcTextRect(name, dc, zoom);
  return {r.Width(), r.Height()};
}

void DrawingStaveRenderer::DrawName(DeviceContext& dc, const CTrackText& name, int32_t zoom, int32_t x, int32_t y) {
  const Size size = InstrumentNameSize(dc, name, zoom);
  if (size.cx <= 0 && size.cy <= 0) return;
  const InkSourceScope ink(dc, InkSource::kInstrumentName);
  dfLogFont font = name.font;
  // The name ends at x and is centred vertically on y. kCentered is cleared so that these
  // coordinates alone place it, at scale 100 when printing.
  DrawFontText(name.text, font, dc, TA_LEFT | TA_TOP, static_cast<float>(dc.IsPrinting() ? 100 : zoom), 0,
               name.flags & ~CTrackText::kCentered, x - size.cx, y - size.cy / 2);
}

}  // namespace vornel
