/*
 * Turns a notation font record into a device font spec. CreateScaledFont fills the spec from the
 * record's height at a zoom. SelectScaledFont selects that spec, or a height taken from the
 * interval, and hands back the font it replaced.
 */
#include "view/draw/ScaledNotationFont.h"

#include <algorithm>
#include <cmath>

#include "platform/draw/MulDiv.h"
#include "platform/draw/PageArithmetic.h"
#include "platform/draw/TextFaces.h"
#include "view/draw/FontDrawing.h"

namespace vornel {

int ScaledNotationFont::CreateScaledFont(int32_t zoom, DeviceContext& dc) {
  zoom = SaneZoom(zoom);
  LogFont& lf = font_.logFont;
  // Weight and italic are saved and written back after the height, width and angles are reset, so
  // the spec is always upright.
  const int32_t weight = lf.lfWeight;
  const uint8_t italic = lf.lfItalic;
  metrics_ = dc.GetTextMetrics();
  // The installed face's own spelling, as the system reports it; a face that is not
  // installed stays as it is (the device substitutes one).
  if (const auto installed = InstalledFaceName(lf.lfFaceName)) lf.lfFaceName = FitFaceName(*installed);
  lf.lfHeight = font_.ScaledHeight(dc.LogPixelsY(), zoom);
  lf.lfWidth = 0;
  lf.lfEscapement = 0;
  lf.lfOrientation = 0;
  lf.lfWeight = weight;
  lf.lfItalic = italic;
  scaled_ = ToFontSpec(lf);
  return 1;
}

std::optional<FontSpec> ScaledNotationFont::SelectScaledFont(DeviceContext& dc, int32_t extra, int32_t zoom,
                                                              FontSpec* previous) {
  zoom = SaneZoom(zoom);
  FontSpec selected;
  if (extra != 0) {
    LogFont& lf = font_.logFont;
    const double interval = std::clamp(std::trunc(font_.interval), -1.0e6, 1.0e6);
    lf.lfWidth = 0;
    // Example: interval 70, extra 20 and zoom 150 at 96 dpi give 80 tenths of a millimetre, 120
    // after zoom, about 45 pixels.
    lf.lfHeight = -MulDiv(MulDiv(static_cast<int32_t>(interval) + extra / 2, zoom, 100), dc.LogPixelsY(), 254);
    selected = ToFontSpec(lf);
  } else {
    if (!scaled_) CreateScaledFont(100, dc);
    selected = *scaled_;
  }
  const FontSpec old = dc.SelectFont(selected);
  if (previous != nullptr) *previous = old;
  return scaled_;
}

}  // namespace vornel
