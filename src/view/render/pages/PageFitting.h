#pragma once
// Laying a section out on pages a page at a time: the screen draws a page once the systems up
// to it are measured, and measures the rest later (or when a later page is drawn), so that
// the first page of a long section shows before its last system is measured. The pages come
// out as FitSystemsOfSection lays them out.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/draw/DeviceContext.h"

namespace vornel {

class CPageDlg;
class CSystemArray;
class PageFitMemory;

// The section's pages as laid out from the room each system takes: each page holds the systems
// that fit in `height` with `gap` between them, `most` at the most; a system that would pass
// the foot starts the next page, and a page holds at least one, however tall. A system after
// another on its page takes its room less what it `shared` with the one before (SharedRoom).
void KeepFittingPageStarts(CSystemArray& section, const std::vector<int64_t>& rooms, int64_t height, int64_t gap,
                           int32_t most, const std::vector<int64_t>& shared = {});
// The slots page `page` of the section is laid out with: its systems, and on the last page at
// least as many as the first page holds (it is spread and placed as a full page).
size_t SlotsOfPage(const CSystemArray& section, size_t page);

// The most systems per page, `most` at the most and 1 at the least, for which every page of
// systems of these rooms, `gap` apart, fits in `height`.
int32_t FitSystemsPerPage(const std::vector<int64_t>& rooms, int64_t height, int64_t gap, int32_t most);
// Lays the section out on pages of `printable`, each holding what fits and no more than the
// stored systems per page (which is left alone); returns the systems of its first page.
int32_t FitSystemsOfSection(CSystemArray& section, DeviceContext& dc, CPageDlg& page, const Rect& printable);

// How many systems fit in `pageRect` (drawn on a device like `dc`): as many as a system of
// the typical height would take, at least 1; the section keeps it, is laid out on pages of
// what fits, and its systems take the first system's stave settings.
int32_t ComputeSystemsPerPage(CSystemArray& section, DeviceContext& dc, CPageDlg& page, const Rect& pageRect);

// How many systems FitSystemsThroughPage has measured in the process (those a memory gave it
// not counted): what fitting pages after an edit costs, read by the tests and benchmarks.
size_t SystemsFitted();

// True when every page of the section's layout was measured.
bool PagesLaidOut(const CSystemArray& section);

// After a change of the systems from `system` on: the pages before the one that holds it keep
// where they start, and the others are measured again (estimated until then).
void ForgetPagesFrom(CSystemArray& section, size_t system);

// Measures on from the first page not yet measured, until page `throughPage` is known (its
// systems and where the next page starts) or, at a page's end, `budget` systems were measured;
// the pages after those measured are estimated. Nothing when they are known already. With a
// `memory` of the fittings before, a page that starts where one started then, nothing after it
// changed, ends the measuring: the pages after it are those found then (PageFitMemory.h).
void FitSystemsThroughPage(CSystemArray& section, DeviceContext& dc, CPageDlg& page, const Rect& printable,
                           size_t throughPage, size_t budget = SIZE_MAX, PageFitMemory* memory = nullptr);

}  // namespace vornel
