/*
 * Turns the page settings into the rectangles of one page and stores them in the page's places:
 * FrameRectangles takes the margins (swapped on odd pages when they alternate), sets the frame to
 * the paper, deflated 1 cm when printing, and narrows the printable area clear of the page-number
 * band. On screen ComputePageFrame then shifts them all by the page's offset in the view.
 * DrawPageFrame and DrawPageNumber read the frame back from the last places, so a page's frame is
 * computed before its number is drawn. All lengths go through PageLength and ScreenZoom.
 */
#include "view/render/pages/PageFrame.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "document/CPageDlg.h"
#include "platform/ServiceSlots.h"
#include "platform/draw/MulDiv.h"
#include "platform/text/FormatText.h"
#include "view/draw/FontDrawing.h"
#include "view/draw/GraphicUtil.h"
#include "view/render/layout/DrawnLayout.h"

namespace vornel {

namespace {

// May hold no reader at all; PaintTexture checks that before calling it.
HookSlot<std::function<const DeviceBitmap*()>> g_texture("paper texture");

// A screen page wider than this is taken for a page that was never set.
constexpr int32_t kWidestScreenPage = 100000;
// Stands in for the page rectangle only on screen, when its width passes kWidestScreenPage.
constexpr Rect kFallbackScreenPage{0, 0, 2100, 2800};

// Printing always uses 100; on screen a zoom of zero or less counts as 100, and any zoom above
// 100000 is held to 100000.
int32_t ScreenZoom(const CPageDlg& page, const DeviceContext& dc) {
  if (dc.IsPrinting()) return 100;
  return page.zoom > 0 ? std::min(page.zoom, 100000) : 100;
}

}  // namespace

// Tenths of a millimetre become pixels through the resolution, 254 tenths to the inch: 2100 tenths
// at 96 dpi is about 794 pixels, and about 1588 at zoom 200. Unlike PageLength, the height uses
// the vertical resolution.
Rect PaperRect(const CPageDlg& page, const DeviceContext& dc) {
  const Size paper = page.PaperSizeTenths();
  const int32_t zoom = ScreenZoom(page, dc);
  return {0, 0, MulDiv(MulDiv(paper.cx, dc.LogPixelsX(), 254), zoom, 100),
          MulDiv(MulDiv(paper.cy, dc.LogPixelsY(), 254), zoom, 100)};
}

namespace {

// Where the page stands in the view: centred across, a third of the room above it.
Point ScreenOffset(const PagePlaces& places, int32_t yFallback, bool centreVertically) {
  // A view narrower than the page gives x below 1, which becomes 0; a y below 1 falls back to
  // `yFallback`. For example, a client bottom of 1000 and a page bottom of 700 give y = 100.
  const int32_t x = (places.viewClientRect.right - places.pageRect.right) / 2;
  const int32_t y = centreVertically ? (places.viewClientRect.bottom - places.pageRect.bottom) / 3 : yFallback;
  return {x >= 1 ? x : 0, centreVertically ? (y >= 1 ? y : yFallback) : yFallback};
}

void PaintTexture(DeviceContext& dc, const Rect& rect) {
  // A reader that returns null or an empty bitmap also leaves the page plain white.
  const DeviceBitmap* texture = g_texture.Get() ? g_texture.Get()() : nullptr;
  if (texture != nullptr && !texture->IsEmpty()) {
    TileBitmapBackground(dc, *texture, rect, {});
  } else {
    dc.FillSolidRect(rect, RGB(255, 255, 255));
  }
}

// The room between the music and the page's header or footer.
constexpr int32_t kClearOfPageNumbers = 20;  // tenths of a millimetre

// The page numbers and headers stand on the printed frame's edge, 1 cm inside the paper
// (DrawPageNumber): over its top edge or under its bottom edge, or inside its top edge with the
// number at the right. That band is theirs: the music stands inside the frame, clear of them,
// whatever the margins and however the systems are spread, on paper and on the screen alike.
void KeepClearOfPageNumbers(const CPageDlg& page, const DeviceContext& dc, const Rect& paper, Rect& printable) {
  // Without page numbers the printable rectangle stays as the margins gave it.
  if (page.noPageNumbers != 0) return;
  const int32_t clear = PageLength(page, dc, kClearOfPageNumbers);
  Rect frame = paper;
  // 100 tenths, the 1 cm inset of the printed frame, so that the band matches where DrawPageNumber
  // puts the number.
  const int32_t inset = PageLength(page, dc, 100);
  frame.Deflate(inset, inset);
  switch (page.pageNumberAlignment) {
    case CPageDlg::kAlternateBottom:
    case CPageDlg::kBottomCenter:
    case CPageDlg::kBottomLeft:
    case CPageDlg::kBottomRight:
      printable.bottom = std::min(printable.bottom, frame.bottom - clear);
      break;
    case CPageDlg::kAlternateTop:
    case CPageDlg::kTopCenter:
    case CPageDlg::kTopLeft:
    case CPageDlg::kTopRight:
      printable.top = std::max(printable.top, frame.top + clear);
      break;
    default: {
      // Inside the top edge: a line of the page-number font below it.
      dfLogFont font = page.DocumentFont(kFontPageNumbers);
      // A font size of 120 gives 120 * 254 / 720 = 42, times 6/5 = 50 tenths, before PageLength
      // scales it.
      const int32_t line = PageLength(page, dc, std::abs(font.pointSize.cx) * 254 / 720 * 6 / 5);
      printable.top = std::max(printable.top, frame.top + line + clear);
      break;
    }
  }
  // Margins the band leaves no room inside still keep a line of the music's own.
  printable.bottom = std::max(printable.bottom, printable.top + 1);
}

Rect FrameRectangles(const CPageDlg& page, PagePlaces& places, const DeviceContext& dc, int32_t pageNumber) {
  const int32_t top = PageLength(page, dc, static_cast<int32_t>(page.topMargin));
  const int32_t left = PageLength(page, dc, static_cast<int32_t>(page.leftMargin));
  const int32_t right = PageLength(page, dc, static_cast<int32_t>(page.rightMargin));
  const int32_t bottom = PageLength(page, dc, static_cast<int32_t>(page.bottomMargin));
  // Must run before `paper` is bound, so that every rectangle below is taken from the replaced
  // page.
  if (!dc.IsPrinting() && places.pageRect.Width() > kWidestScreenPage) places.pageRect = kFallbackScreenPage;
  const Rect& paper = places.pageRect;
  Rect printable;
  // `pageNumber` counts from 0, so pages 1, 3, 5 and so on take the right margin at the left.
  const bool swapped = page.alternateMargins != 0 && pageNumber % 2 != 0;
  printable.left = paper.left + (swapped ? right : left);
  printable.right = paper.right - (swapped ? left : right);
  printable.top = top;
  printable.bottom = paper.bottom - bottom;
  places.pageFrameRect = paper;
  // The inset uses the horizontal resolution without zoom, since zoom is 100 when printing; on
  // screen the frame is the paper itself.
  if (dc.IsPrinting()) {
    const int32_t inset = MulDiv(100, dc.LogPixelsX(), 254);
    places.pageFrameRect.Deflate(inset, inset);
  }
  KeepClearOfPageNumbers(page, dc, paper, printable);
  places.printableRect = printable;
  return printable;
}

}  // namespace

void SetPageBackground(std::function<const DeviceBitmap*()> texture) { g_texture.Exchange(std::move(texture)); }

int32_t PageLength(const CPageDlg& page, const DeviceContext& dc, int32_t tenths) {
  return MulDiv(MulDiv(tenths, dc.LogPixelsX(), 254), ScreenZoom(page, dc), 100);
}

Rect ComputePageFrame(const CPageDlg& page, const DeviceContext& dc, int32_t pageNumber) {
  // When printing the places keep the unshifted rectangles; on screen the printable rectangle is
  // rewritten once it is offset.
  PagePlaces& places = PlacesOf(page);
  Rect printable = FrameRectangles(page, places, dc, pageNumber);
  if (!dc.IsPrinting()) {
    const Point offset = ScreenOffset(places, 25, true);
    printable.Offset(offset.x, offset.y);
    places.pageFrameRect.Offset(offset.x, offset.y);
    places.printableRect = printable;
    places.screenOffset = offset;
  }
  return printable;
}

Rect DrawPageFrame(const CPageDlg& page, DeviceContext& dc, int32_t pageNumber) {
  const Rect printable = ComputePageFrame(page, dc, pageNumber);
  if (dc.IsPrinting()) return printable;
  const InkSourceScope ink(dc, InkSource::kScreenMark);
  // Read from the last places, not from those ComputePageFrame just wrote through PlacesOf.
  const Rect& frame = LastPlacesOf(page).pageFrameRect;
  Rect paper = frame;
  // The painted paper reaches 5 mm beyond the frame on every side.
  const int32_t grow = MulDiv(50, dc.LogPixelsX(), 254);
  paper.Inflate(grow, grow);
  PaintTexture(dc, paper);
  dc.Draw3dRect(paper, RGB(200, 180, 80), RGB(100, 70, 50));
  dc.Draw3dRect(frame, RGB(250, 230, 230), RGB(240, 220, 220));
  if (page.showMarginFrame != 0) {
    // The old pen and brush are put back in the reverse order of their selection.
    const Pen old = dc.SelectPen(Pen::Create(PS_DOT, 1, RGB(150, 200, 150)));
    const Brush oldBrush = dc.SelectBrush(Brush::Null());
    dc.Rectangle(printable);
    dc.SelectBrush(oldBrush);
    dc.SelectPen(old);
  }
  return printable;
}

Rect PrepareTitlePage(const CPageDlg& page, DeviceContext& dc) {
  PagePlaces& places = PlacesOf(page);
  Rect printable = places.pageRect;
  printable.Deflate(PageLength(page, dc, 200), 0);
  // Top and bottom are measured from 0 and from the page's bottom, and the sides lose 20 mm each.
  printable.top = PageLength(page, dc, 250);
  printable.bottom = places.pageRect.bottom - PageLength(page, dc, 250);
  places.printableRect = printable;
  // When printing the printable rectangle stays unshifted and the paper is returned as it is.
  if (dc.IsPrinting()) return places.pageRect;
  const InkSourceScope ink(dc, InkSource::kScreenMark);
  // Not centred down the view: a title page stands 12 units from the top.
  const Point offset = ScreenOffset(places, 12, false);
  places.screenOffset = offset;
  Rect paper = places.pageRect;
  paper.Offset(offset.x, offset.y);
  places.printableRect.Offset(offset.x, offset.y);
  PaintTexture(dc, paper);
  dc.Draw3dRect(paper, RGB(240, 240, 240), RGB(240, 240, 240));
  return paper;
}

std::string PageNumberText(const CPageDlg& page, int32_t n) {
  const int32_t number = n + page.pageOffset;
  // Only the first '%' is used. Without one the number follows the text after a space; with one,
  // the text before it, the number and the text after it are joined with spaces.
  const size_t percent = page.pageText.find('%');
  if (percent == std::string::npos) return FormatText("%s %d", page.pageText.c_str(), number);
  return FormatText("%s %d %s", page.pageText.substr(0, percent).c_str(), number,
                    page.pageText.substr(percent + 1).c_str());
}

void DrawPageNumber(const CPageDlg& page, DeviceContext& dc, int32_t n, const std::optional<std::string>& text) {
  if (page.noPageNumbers != 0) return;
  // `n` counts from 1 here, so only the first page is skipped.
  if (n == 1 && page.skipFirstPageNumber != 0) return;
  const std::string shown = text ? *text : PageNumberText(page, n);
  // An empty replacement text draws nothing.
  if (shown.empty()) return;
  const Rect& f = LastPlacesOf(page).pageFrameRect;
  // The alternating placements put odd pages' numbers at the right and even pages' at the left.
  const bool odd = n % 2 != 0;
  int32_t x = f.right;
  int32_t y = f.top;
  unsigned align = TA_TOP | TA_RIGHT;
  switch (page.pageNumberAlignment) {
    case CPageDlg::kAlternateTop:
      x = odd ? f.right : f.left;
      // Bottom alignment at the frame's top stands the number above the top edge; the bottom
      // placements use top alignment at the frame's bottom edge, below it.
      align = TA_BOTTOM | (odd ? TA_RIGHT : TA_LEFT);
      break;
    case CPageDlg::kAlternateBottom:
      x = odd ? f.right : f.left;
      y = f.bottom;
      align = TA_TOP | (odd ? TA_RIGHT : TA_LEFT);
      break;
    case CPageDlg::kBottomCenter:
      x = (f.left + f.right) / 2;
      y = f.bottom;
      align = TA_TOP | TA_CENTER;
      break;
    case CPageDlg::kTopCenter:
      x = (f.left + f.right) / 2;
      align = TA_BOTTOM | TA_CENTER;
      break;
    case CPageDlg::kTopLeft:
      x = f.left;
      align = TA_BOTTOM | TA_LEFT;
      break;
    case CPageDlg::kTopRight:
      align = TA_BOTTOM | TA_RIGHT;
      break;
    case CPageDlg::kBottomLeft:
      x = f.left;
      y = f.bottom;
      align = TA_TOP | TA_LEFT;
      break;
    case CPageDlg::kBottomRight:
      y = f.bottom;
      align = TA_TOP | TA_RIGHT;
      break;
    default:
      // The placement KeepClearOfPageNumbers's default case leaves a line for: inside the top
      // edge, 1 cm left of the frame's right, top aligned.
      x = f.right - PageLength(page, dc, 100);
      break;
  }
  // The page-number text keeps its stored wording; the number is drawn from a copy in
  // document font 12.
  dfLogFont font = page.DocumentFont(kFontPageNumbers);
  DrawFontText(shown, font, dc, align, static_cast<float>(ScreenZoom(page, dc)), 0, page.pageNumberText.flags | 16, x,
               y);
}

void DrawPageText(const CPageDlg& page, DeviceContext& dc, const Rect& rect) {
  // Nothing is drawn without page text.
  if (page.pageText.empty()) return;
  dfLogFont font = page.DocumentFont(kFontFootnotes);
  DrawFontText(page.pageText, font, dc, TA_BOTTOM | TA_CENTER, static_cast<float>(ScreenZoom(page, dc)), 0, 16,
               (rect.left + rect.right) / 2, rect.top);
}

}  // namespace vornel
