#include "view/render/pages/SectionHeadings.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "document/CPageDlg.h"
#include "document/PageZoom.h"
#include "model/score/CStaveArray.h"
#include "model/score/CSystemArray.h"
#include "model/Scaling.h"
#include "platform/draw/Ink.h"
#include "platform/draw/MulDiv.h"

#include "view/draw/FontDrawing.h"
#include "view/render/layout/DrawnLayout.h"
#include "view/render/pages/TrackTextDrawing.h"

namespace vornel {

namespace {

// Room between the lowest heading and what stands highest over the first system's staves.
constexpr int32_t kHeadingGapTenths = 30;
// The least room between two headings that would meet.
constexpr int32_t kHeadingsApartTenths = 15;
// What end texts and headings are placed from when they were never placed: right of the page
// by this much (zoom-100 pixels), and their distances from the band's top.
constexpr int32_t kRightInset = 200;

int32_t ToOffset(int32_t device, const DeviceContext& dc, int32_t zoom, bool vertical) {
  return DeviceToTextOffset(device, dc, zoom, vertical);
}

struct HeadingText {
  CSystemArray::TextIndex text;
  int32_t defaultY;
  bool atRight;
};
// Drawn in this order: the title, the comments, the author.
constexpr std::array<HeadingText, 3> kHeadings = {{{CSystemArray::kTitle, 10, false},
                                                   {CSystemArray::kComments, 10, true},
                                                   {CSystemArray::kAuthor, 30, true}}};

bool Drawable(const CTrackText& text) { return !text.text.empty() && text.flags != 0; }

// The text's offsets, or where a text never placed goes (worked out at each drawing: drawing
// never places a text for good).
Point HeadingOffsets(const CTrackText& text, const HeadingText& heading, const DeviceContext& dc, const CPageDlg& page,
                     int32_t anchorX) {
  if (text.x != 0) return {text.x, text.y};
  const int32_t zoom = DrawZoom(page, dc);
  const Rect& printable = LastPlacesOf(page).printableRect;
  Point offsets;
  if (heading.atRight) {
    offsets.x = ToOffset(Sum(printable.right, -int64_t{anchorX}), dc, zoom, false) - kRightInset;
  } else {
    offsets.x = ToOffset(Sum(printable.left, -int64_t{anchorX}), dc, zoom, false);
  }
  offsets.y = heading.defaultY;
  return offsets;
}

// A heading as it stands in the band over the first system: its text (broken into lines where
// it would pass the printable width), its offsets from the band's top left and its box there
// (device units).
struct LaidOutHeading {
  const CTrackText* text = nullptr;
  std::string lines;
  Point offsets;
  Rect box;
};

// The headings within the printable width, each below any heading drawn before it that it
// would meet.
std::vector<LaidOutHeading> LayOutHeadings(const CSystemArray& section, DeviceContext& dc, const CPageDlg& page,
                                           int32_t anchorX) {
  std::vector<LaidOutHeading> laidOut;
  const int32_t zoom = DrawZoom(page, dc);
  const Rect& printable = LastPlacesOf(page).printableRect;
  const int64_t left = int64_t{printable.left} - anchorX;
  const int64_t right = int64_t{printable.right} - anchorX;
  const int32_t apart = MulDiv(MulDiv(kHeadingsApartTenths, dc.LogPixelsY(), 254), zoom, 100);
  for (const HeadingText& heading : kHeadings) {
    const CTrackText* text = section.texts.at(heading.text);
    if (text == nullptr || !Drawable(*text)) continue;
    LaidOutHeading h;
    h.text = text;
    h.offsets = HeadingOffsets(*text, heading, dc, page, anchorX);
    CTrackText measured = *text;
    measured.x = h.offsets.x;
    measured.y = h.offsets.y;
    h.lines = WrapToWidth(measured, dc, printable.Width(), zoom);
    measured.text = h.lines;
    const Rect size = CalcTextRect(measured, dc, zoom);
    const Point at = TrackTextPosition(measured, {}, dc, zoom);
    const bool centred = (text->flags & CTrackText::kCentered) != 0;
    const int32_t boxLeft = centred ? at.x - size.Width() / 2 : at.x;
    const Rect placedAt{boxLeft, at.y, Sum(boxLeft, size.Width()), Sum(at.y, size.Height())};
    Rect box = placedAt;
    if (box.right > right) box.Offset(ScaleTruncated(right - box.right, 1, 1), 0);
    if (box.left < left) box.Offset(ScaleTruncated(left - box.left, 1, 1), 0);
    for (bool moved = true; moved;) {
      moved = false;
      for (const LaidOutHeading& before : laidOut) {
        Rect around = before.box;
        around.Inflate(apart, apart);
        if (box.left < around.right && around.left < box.right && box.top < around.bottom && around.top < box.bottom) {
          box.Offset(0, around.bottom - box.top);
          moved = true;
        }
      }
    }
    if (box.left != placedAt.left) h.offsets.x += ToOffset(box.left - placedAt.left, dc, zoom, false);
    if (box.top != placedAt.top) h.offsets.y += ToOffset(box.top - placedAt.top, dc, zoom, true);
    h.box = box;
    laidOut.push_back(std::move(h));
  }
  return laidOut;
}

int32_t FirstSystemLeft(const CSystemArray& section) {
  return !section.systems.empty() && section.systems.at(0) != nullptr ? SystemAreaOf(*section.systems.at(0)).left : 0;
}

// The end text stands on the music's page unless the print gives it a page of its own.
bool EndTextOnThePage(const CSystemArray& section, const DeviceContext& dc, const CPageDlg& page) {
  return Drawable(section.EndText()) && !(dc.IsPrinting() && page.printEndTextPages != 0);
}

}  // namespace

void DrawEndText(const CSystemArray& section, const CStaveArray& last, DeviceContext& dc, const CPageDlg& page,
                 int32_t below) {
  const CTrackText& text = section.EndText();
  if (!EndTextOnThePage(section, dc, page)) return;
  const Rect area = SystemAreaOf(last);
  const InkSourceScope ink(dc, InkSource::kHeading);
  const int32_t zoom = DrawZoom(page, dc);
  Point offsets{text.x, text.y};
  if (text.x == 0) {
    offsets = {ToOffset(Sum(area.right, -int64_t{area.left}), dc, zoom, false) - kRightInset, 0};
  }
  // Within the printable width: broken into lines and moved left as it needs.
  const Rect& printable = LastPlacesOf(page).printableRect;
  CTrackText measured = text;
  measured.x = offsets.x;
  measured.y = offsets.y;
  const std::string lines = WrapToWidth(measured, dc, printable.Width(), zoom);
  measured.text = lines;
  const int64_t width = CalcTextRect(measured, dc, zoom).Width();
  const int64_t at = int64_t{area.left} + TrackTextPosition(measured, {}, dc, zoom).x;
  const int64_t centredShift = (text.flags & CTrackText::kCentered) != 0 ? width / 2 : 0;
  int64_t shift = 0;
  if (at - centredShift + width > printable.right) shift = printable.right - (at - centredShift + width);
  if (at - centredShift + shift < printable.left) shift = printable.left - (at - centredShift);
  if (shift != 0) offsets.x += ToOffset(ScaleTruncated(shift, 1, 1), dc, zoom, false);
  DrawTextAtOffsets(text, dc, zoom, {area.left, Sum(area.bottom, below)}, offsets, &lines);
}

// The room the end text takes under the last system.
int32_t EndTextBand(const CSystemArray& section, DeviceContext& dc, const CPageDlg& page) {
  if (!EndTextOnThePage(section, dc, page)) return 0;
  CTrackText measured = section.EndText();
  const int32_t zoom = DrawZoom(page, dc);
  measured.text = WrapToWidth(measured, dc, LastPlacesOf(page).printableRect.Width(), zoom);
  const int64_t bottom =
      int64_t{std::max(TrackTextPosition(measured, {}, dc, zoom).y, 0)} + CalcTextRect(measured, dc, zoom).Height();
  return ScaleTruncated(bottom, 1, 1);
}

int32_t HeadingBand(const CSystemArray& section, DeviceContext& dc, const CPageDlg& page) {
  const int32_t zoom = DrawZoom(page, dc);
  int64_t lowest = -1;
  for (const LaidOutHeading& h : LayOutHeadings(section, dc, page, FirstSystemLeft(section))) {
    lowest = std::max<int64_t>(lowest, h.box.bottom);
  }
  if (lowest < 0) return 0;
  return ScaleTruncated(lowest + MulDiv(MulDiv(kHeadingGapTenths, dc.LogPixelsY(), 254), zoom, 100), 1, 1);
}

void DrawSectionHeadings(const CSystemArray& section, DeviceContext& dc, const CPageDlg& page, int32_t above) {
  if (section.systems.empty() || section.systems.at(0) == nullptr) return;
  const Rect first = SystemAreaOf(*section.systems.at(0));
  const Point anchor{first.left, Sum(first.top, -(int64_t{HeadingBand(section, dc, page)} + above))};
  const int32_t zoom = DrawZoom(page, dc);
  const InkSourceScope ink(dc, InkSource::kHeading);
  for (const LaidOutHeading& h : LayOutHeadings(section, dc, page, anchor.x)) {
    DrawTextAtOffsets(*h.text, dc, zoom, anchor, h.offsets, &h.lines);
  }
}

void PlaceHeadingsAcross(CSystemArray& section, DeviceContext& dc, CPageDlg& page, const std::array<int, 3>& modes) {
  if (section.systems.empty() || section.systems.at(0) == nullptr) return;
  const Rect first = SystemAreaOf(*section.systems.at(0));
  const Rect printable = LastPlacesOf(page).printableRect;
  const int32_t zoom = DrawZoom(page, dc);
  constexpr std::array<CSystemArray::TextIndex, 3> kPlaced = {CSystemArray::kTitle, CSystemArray::kAuthor,
                                                              CSystemArray::kComments};
  for (size_t i = 0; i < kPlaced.size(); ++i) {
    CTrackText* text = section.texts.at(kPlaced[i]);
    if (text == nullptr || !Drawable(*text)) continue;
    const int32_t width = CalcTextRect(*text, dc, zoom).Width();
    int64_t x = printable.left;
    if (modes[i] == CTrackText::kPlaceRight) x = int64_t{printable.right} - width;
    if (modes[i] == CTrackText::kPlaceCenter) x = printable.left + (int64_t{printable.Width()} - width) / 2;
    // A centred text is drawn about its position.
    if ((text->flags & CTrackText::kCentered) != 0) x += width / 2;
    if (text->x == 0) {
      for (const HeadingText& heading : kHeadings) {
        if (heading.text == kPlaced[i]) text->y = heading.defaultY;
      }
    }
    const int32_t offset = ToOffset(Sum(x, -int64_t{first.left}), dc, zoom, false);
    // An offset of 0 reads as a text never placed: one pixel right keeps the place.
    text->x = offset != 0 ? offset : 1;
  }
}

}  // namespace vornel
