#pragma once
// A section's pages drawn: its systems stacked down the printable rectangle of a page (spread
// over the page's height when the page settings ask for it), its headings above its first
// system and its end text after its last (SectionHeadings.h), the footnotes the page
// collected; the system under a point, and the pages the section adds to the printed
// sequence. What each system covers is measured by SystemMeasuring.h, and which systems a
// page holds is laid out by PageFitting.h.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/draw/DeviceContext.h"
#include "view/render/pages/SystemReachCache.h"

namespace vornel {

class CPageDlg;
class CStaveArray;
class CSystemArray;
class DrawnLayout;
class PageSequencing;

// The resolution every printed page is fitted and laid out at, whatever device draws it.
inline constexpr int32_t kPageLayoutDpi = 600;

// One slot of a page: a section's system, or an empty slot (no section).
struct PageSlot {
  const CSystemArray* section = nullptr;
  size_t system = 0;
  bool headings = false;  // the section's headings stand above this system
};

// Draws the frame of page `pageIndex` and the slots' systems down its printable rectangle,
// the headings and end texts that belong to them, and the footnotes the page collected. Each
// system stands below the ink of the one before it, with at least 6 mm between them; with
// spreading on, the room left is shared out between the systems. The page is laid out at one
// resolution whatever device draws it, and drawn in proportion: its systems stand at the same
// places on the paper at every resolution and zoom, in the PDF and on screen. A system whose texts reach
// further than the page holds stands at the top at its normal size, as long as its music fits:
// the texts give way; only music taller than the page is drawn smaller.
// Returns the systems drawn; each section drawn keeps the page's rectangle, its bottom at its
// last system's. A page of fewer slots than `slotsPerPage` (the last of a section or of the
// run) is spread and placed as a full page.
int DrawPageSlots(DeviceContext& dc, const CPageDlg& page, int32_t pageIndex, const std::vector<PageSlot>& slots,
                  int32_t slotsPerPage = 0);

// What a slot's system takes on its page, as DrawPageSlots measures it before it places the
// systems: its reach, the band of headings above it and the end text below, and the
// resolution of a system too tall for the page (0: the device's own), and the top of its area
// below the printable rectangle's top in the page's layout (at the layout's resolution). The
// systems of a page stand where they stood as long as these stay the same.
struct SlotPlace {
  SystemReach reach;
  int32_t band = 0;
  int32_t after = 0;
  int32_t dpi = 0;
  int64_t layoutTop = 0;
  bool operator==(const SlotPlace&) const = default;
};
// What DrawPageSlots would place the slots of page `pageIndex` by, measured without drawing.
std::vector<SlotPlace> MeasurePageSlots(DeviceContext& dc, const CPageDlg& page, int32_t pageIndex,
                                        const std::vector<PageSlot>& slots, int32_t slotsPerPage = 0);
// The same for the page of a section that DrawSystems draws with the same arguments.
std::vector<SlotPlace> MeasureSystems(const CSystemArray& section, DeviceContext& dc, const CPageDlg& page, int32_t pageIndex,
                                      size_t first, size_t count, bool headings);

// One page of a section: `count` systems from `first` (fewer at the section's end); with
// `headings` the section's headings above its first system. Nothing (0) when `first` is past
// the last system.
int DrawSystems(const CSystemArray& section, DeviceContext& dc, const CPageDlg& page, int32_t pageIndex, size_t first,
                size_t count, bool headings);

// The section's first system laid out on `dc` (on the paper of `dc`), then its title, author
// and comments placed across the printable width of its first page (PlaceHeadingsAcross).
void PlaceSectionHeadings(CSystemArray& section, DeviceContext& dc, CPageDlg& page, const std::array<int, 3>& modes);

// The system whose lines take the point, among `count` from `first`, where `layout` drew them;
// it becomes the active system. Nothing for a point off the section's page, a hidden system
// or empty room.
CStaveArray* HitTestSystem(CSystemArray& section, size_t first, size_t count, Point point, const DrawnLayout& layout);

// Appends the section's printed pages: its preface (when the page settings print section
// comments before their sections), its music pages as laid out (at least one, each with its
// first system and its slots), its end text when it has a page, and a blank page when its
// flags ask. Returns the number of pages added.
int32_t BuildSectionPrintPages(CSystemArray& section, PageSequencing& sequence, CPageDlg& page);
// The systems printed of a section: up to its last that is not blank (a template's systems no
// music reached print no pages of empty staves); all of them when every one is blank.
size_t PrintedSystemCount(const CSystemArray& section);
// The pages those systems take.
size_t PrintedPageCount(const CSystemArray& section);

// The section's comments as a block to print: its rich comments, or a small rich text of its
// title and plain comments; empty when it has neither.
std::string SectionPrefaceText(const CSystemArray& section);

}  // namespace vornel
