/*
 * Makes the fonts a tablature instrument draws with on a device: its letter font, scaled by the
 * zoom from copies of the stored fonts, in full or small size; the height of a letter's middle;
 * and its rhythm-flag font, which is built but not selected.
 */
#include "view/render/TabFonts.h"

#include <algorithm>
#include <string>

#include "model/instrument/CTabInstrument.h"
#include "platform/draw/TextFaces.h"
#include "view/draw/FontDrawing.h"
#include "view/draw/ScaledNotationFont.h"

namespace vornel {

// Both branches return the font that was selected before, so the caller can put it back. Only the
// letter branch also changes the alignment and colour, and it leaves them changed.
FontSpec SelectTabFont(const CTabInstrument& tab, DeviceContext& dc, bool useTablatureFont, int32_t zoom) {
  if (!useTablatureFont) {
    CNotationFont record = tab.flagsFont;
    ScaledNotationFont font(record);
    font.CreateScaledFont(zoom, dc);
    FontSpec previous;
    font.SelectScaledFont(dc, 0, zoom, &previous);
    return previous;
  }
  // Scaled on a copy: the definition's font is saved with the document, whatever the zoom.
  dfLogFont font = tab.tabFont;
  const FontSpec previous = CreateScaledFont(font, static_cast<float>(zoom), dc);
  dc.SetTextAlign(TA_CENTER | TA_BASELINE);
  dc.SetTextColor(tab.tabFont.color);
  return previous;
}

FontSpec CreateSmallTabFont(const CTabInstrument& tab, DeviceContext& dc, int32_t zoom) {
  dfLogFont small = tab.tabFont;
  small.pointSize.cx -= 20;
  return CreateScaledFont(small, static_cast<float>(zoom), dc);
}

int32_t MeasureLetterRise(const CTabInstrument& tab, DeviceContext& dc, int32_t zoom) {
  std::string text;
  const bool named = tab.tuning.lines > 0 && tab.GetFretText(tab.OpenPitch(0), 0, text) && !text.empty();
  const std::string_view open = named ? std::string_view(text) : std::string_view("a");
  const unsigned alignment = dc.GetTextAlign();
  const COLORREF colour = dc.GetTextColor();
  const FontSpec previous = SelectTabFont(tab, dc, true, zoom);
  const Rect ink = dc.GetTextInkBox(open);
  dc.SelectFont(previous);
  dc.SetTextColor(colour);
  dc.SetTextAlign(alignment);
  // Falls back to "a" when there are no courses or no open-course text. An ink box from -10 to 0
  // gives a rise of 5. No ink, or a middle at or below the base line, gives 0.
  return ink.IsEmpty() ? 0 : std::max(-(ink.top + ink.bottom) / 2, 0);
}

std::optional<FontSpec> CreateFlagsFont(const CTabInstrument& tab, DeviceContext& dc, int32_t zoom) {
  LogFont lf = tab.flagsFont.logFont;
  lf.lfFaceName = tab.flagsFont.face;
  const auto installed = InstalledFaceName(lf.lfFaceName);
  if (!installed) return std::nullopt;
  lf.lfFaceName = FitFaceName(*installed);
  const int32_t cy = tab.ComputeDeviceSpacing(dc.LogPixelsX(), dc.LogPixelsY())[1];
  // A zoom under 1 counts as 100, and the zoom is capped at 100000. A zoom of 150 with a second
  // spacing of 20 gives a height of -60, which is a negative em height; width 0 leaves the aspect
  // to the face.
  const double scale = (zoom < 1 ? 100 : std::min(zoom, 100000)) / 100.0;
  lf.lfHeight = -static_cast<int32_t>(scale * 2 * cy);
  lf.lfWidth = 0;
  return ToFontSpec(lf);
}

}  // namespace vornel
