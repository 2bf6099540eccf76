/*
 * Builds the drawing settings from the page settings, a zoom and whether the drawing goes to the
 * screen. Stored integer flags become booleans, and colours, markers and meta-event frames are
 * turned on only on screen.
 */
#include "view/draw/PageDrawSettings.h"

#include "document/CPageDlg.h"

namespace vornel {

PageDrawSettings DrawSettingsOf(const CPageDlg& page, int32_t zoom, bool onScreen) {
  PageDrawSettings s;
  s.zoom = zoom;
  s.screenDpiX = page.screenDpi.cx;
  s.screenDpiY = page.screenDpi.cy;
  // The colours of notes, flags, slurs and marks help editing on screen; paper shows them black.
  s.colourOn = onScreen && page.ColorMode();
  s.showMarkers = onScreen && page.screenMarkers != 0;
  // This is a pointer into `page`, so `page` must outlive the returned settings.
  s.fonts = &page.fonts;
  s.timeProportional = page.TimeProportional();
  s.barWidth = page.barWidth;
  s.staffLineThickness = page.StaffLineThicknessFactor();
  s.staffLineColour = page.stafflineColor;
  s.barLineColour = page.barlineColor;
  s.greyInactive = page.greyInactiveVoices != 0;
  s.barNumbers = page.barNumberFlag != 0;
  s.barNumberHeight = page.barNumberHeight;
  s.outlineBarNumbers = page.outlineBarNumbers != 0;
  // Only the value 1 counts here, unlike the other flags, which count when non-zero.
  s.centerLyrics = page.centerLyrics == 1;
  s.showMetaEventFrames = onScreen && page.showMetaEventFrames != 0;
  return s;
}

}  // namespace vornel
