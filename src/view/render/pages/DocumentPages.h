#pragma once
// A document's pages as the window shows them and as they are printed. On screen, and when
// only the active section is printed, a page is one page of the active section. When every
// section is printed, the pages follow the print sequence built when printing begins: title
// page, contents, preface, facsimiles, then the music of every section (run on, or each
// section on pages of its own with its own systems per page), with blank pages where the
// sections ask for them.
//
//   const int32_t pages = BuildPrintPages(doc, 1);
//   for (int32_t p = 0; p < pages; ++p) DrawPage(doc, dc, p);   // a page of the device each
//   BuildPrintPages(doc, 0);

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/draw/DeviceContext.h"
#include "view/render/pages/PageFrame.h"  // PaperRect
#include "view/render/pages/SectionPages.h"

namespace vornel {

class CBriotabDoc;
class CPageDlg;
class CSystemArray;
class PageFitMemory;

// The message of a page that could not be printed; printing goes on.
inline constexpr const char* kPrintingError = "An error occured while printing";


// The contents entries: one label per section, "[x] " before those left out.
std::vector<std::string> ContentsEntries(const CBriotabDoc& doc);

// With `printing` 1 builds the print sequence and returns its pages; with 0 empties it and
// returns 0.
int32_t BuildPrintPages(CBriotabDoc& doc, int printing);

// The systems printed page `pageIndex` of the sequence holds (BuildPrintPages with 1), each
// with whether its section's headings stand above it; an empty slot for a blank slot between
// pieces. Nothing for a page that is not a music page.
std::vector<PageSlot> PrintedPageSlots(const CBriotabDoc& doc, int32_t pageIndex);

// Draws page `pageIndex`: on screen, or printing the active section alone, a page of the
// active section; printing every section, the sequence's page. A failure on a printed page is
// reported as kPrintingError. On screen the active section is measured only as far as the
// page (see PageFitting.h), with the window's `memory` of its fittings when given.
void DrawPage(CBriotabDoc& doc, DeviceContext& dc, int32_t pageIndex, PageFitMemory* memory = nullptr);
// DrawPage in its two passes. The layout pass measures, on screen or printing the active
// section alone, the active section's systems through page `pageIndex` where its pages are not
// yet known (the page breaks it finds are the section's), and makes the document's picture
// cache; false, after kPrintingError, when that failed. The drawing then draws the page from a
// document it cannot change.
bool LayOutPage(CBriotabDoc& doc, DeviceContext& dc, int32_t pageIndex, PageFitMemory* memory = nullptr);
void DrawLaidOutPage(const CBriotabDoc& doc, DeviceContext& dc, int32_t pageIndex);
// On screen: what the systems of page `pageIndex` of the active section take, as DrawPage
// would measure them (a system measured before with the same content is recalled), without
// drawing; empty while the section's pages are not all measured. An edit that leaves these
// alone leaves the page's systems where they stood.
std::vector<SlotPlace> MeasureScreenPage(const CBriotabDoc& doc, DeviceContext& dc, int32_t pageIndex);
// On screen: measures on, about `budget` systems, the pages of the active section a drawing
// left unmeasured, stopping once page `throughPage` is measured. True when every page is
// measured (then and after).
bool ContinuePageLayout(CBriotabDoc& doc, DeviceContext& dc, size_t budget, size_t throughPage = SIZE_MAX,
                        PageFitMemory* memory = nullptr);

// The title page alone, as the title-page view shows it: the paper at the page zoom with the
// title page and the metadata texts in its frame (pictures found as the pages find them).
// Returns the frame moved to the left edge 0 (the bounds the title texts are centred in).
// Pictures come from the document's picture cache once it is made (PicturesOf).
Rect DrawTitlePageView(const CBriotabDoc& doc, DeviceContext& dc);

// After an import: the section holds in each system the bars that fit it (FillSystemsByWidth)
// and keeps as its systems per page as many as fit a page (ComputeSystemsPerPage), both
// measured as the document's pages are printed.
void FitImportedSection(CBriotabDoc& doc, CSystemArray& section);
// The same for every section of the document not among `existing` (the sections it had before
// the import, as SectionsOf gave them).
void FitImportedSections(CBriotabDoc& doc, const std::vector<const CSystemArray*>& existing);
std::vector<const CSystemArray*> SectionsOf(const CBriotabDoc& doc);

// The active section's systems per page worked out on a device like `dc` for the printable
// height of its paper. Whether sections start pages of their own stays the document's choice:
// the pieces of a collection run on unless it asks otherwise.
void RecomputeSystemsPerPage(CBriotabDoc& doc, DeviceContext& dc);

}  // namespace vornel
