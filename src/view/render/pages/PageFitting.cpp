#include "view/render/pages/PageFitting.h"

#include <algorithm>
#include <atomic>
#include <string>

#include "document/CPageDlg.h"
#include "model/instrument/CInstrumentDlg.h"
#include "model/score/CSystemArray.h"
#include "view/render/layout/DrawnLayout.h"
#include "view/render/pages/ClefRecords.h"
#include "view/render/pages/PageFitMemory.h"
#include "view/render/pages/PageRoom.h"
#include "view/render/pages/SectionHeadings.h"
#include "view/render/pages/SystemMeasuring.h"

namespace vornel {

namespace {

std::atomic<size_t> systemsFitted{0};

// The systems from `from` (the start of the last page in the list, whose end is not known yet)
// on cut into pages of as many as the fullest page measured holds.
void EstimatePagesFrom(CSystemArray& section, size_t from) {
  std::vector<size_t>& starts = section.pageStarts;
  size_t per = 1;
  for (size_t p = 0; p + 1 < starts.size(); ++p) per = std::max(per, starts[p + 1] - starts[p]);
  section.firstEstimatedPage = starts.size() - 1;
  for (size_t s = from + per; s < section.systems.size(); s += per) starts.push_back(s);
}

}  // namespace

void ForgetPagesFrom(CSystemArray& section, size_t system) {
  std::vector<size_t>& starts = section.pageStarts;
  if (starts.empty()) return;
  // Pages past the first estimated one were only guessed; the page that holds the system
  // starts where it did.
  const size_t keep = std::min({section.PageOfSystem(system), section.firstEstimatedPage, starts.size() - 1});
  if (keep == 0) {
    starts.clear();
    return;
  }
  starts.resize(keep + 1);
  EstimatePagesFrom(section, starts[keep]);
}

size_t SystemsFitted() { return systemsFitted.load(std::memory_order_relaxed); }

bool PagesLaidOut(const CSystemArray& section) {
  return !section.pageStarts.empty() && section.firstEstimatedPage >= section.pageStarts.size();
}

void FitSystemsThroughPage(CSystemArray& section, DeviceContext& dc, CPageDlg& page, const Rect& printable,
                           size_t throughPage, size_t budget, PageFitMemory* memory) {
  std::vector<size_t>& starts = section.pageStarts;
  if (PagesLaidOut(section)) return;
  // The first page not measured yet starts where the measured ones end.
  const size_t fitted = starts.empty() ? 0 : std::min(section.firstEstimatedPage, starts.size() - 1);
  if (!starts.empty() && fitted > throughPage) return;
  size_t s = fitted == 0 ? 0 : starts[fitted];
  starts.resize(fitted + 1);
  starts[fitted] = s;
  const size_t count = section.systems.size();
  const ReachContext context = ReachContextOf(section, page, dc, printable);
  SyncRecordedClefs(section, s, dc, page, printable);
  RecordedClefState clefs = ReadRecordedClefs(section);
  const int64_t height = printable.Height();
  const int64_t gap = GapBetweenSystems(dc, page);
  const size_t limit = static_cast<size_t>(std::max(section.stavesPerPage, 1));
  if (memory != nullptr) memory->BeginFit(section, s, PageFitSettings{context, limit, height, gap});
  PageRoom filled(height, gap);
  size_t measured = 0;
  bool stopped = false;
  // From the first system on that stands as the memory's last fitting measured it, opening
  // with the clefs it opened with then, every system after it does too: what they took then
  // cuts the pages, without measuring.
  bool recalling = false;
  SystemReach before;
  for (; s < count; ++s) {
    const uint64_t clefsBefore = memory != nullptr && !recalling ? ClefStateHash(clefs) : 0;
    if (memory != nullptr && !recalling) recalling = memory->Recall(section, s, clefsBefore);
    FittedSystem fitted;
    if (recalling) {
      fitted = memory->Recalled(section, s);
    } else {
      if (s % kClefCheckpointEvery == 0) PlacesOf(section).clefCheckpoints.insert_or_assign(s, clefs);
      fitted.room = MeasureSystemRoom(section, s, dc, page, printable, context, clefs, &fitted.reach);
      ++measured;
      systemsFitted.fetch_add(1, std::memory_order_relaxed);
    }
    const int64_t room = fitted.room;
    const int64_t shared = s == 0 ? 0 : SharedRoom(before, fitted.reach, gap);
    before = fitted.reach;
    // As KeepFittingPageStarts breaks the pages.
    if (filled.Systems() > 0 && (filled.Systems() >= limit || !filled.Fits(room, shared))) {
      starts.push_back(s);
      if (!recalling && (starts.size() - 1 > throughPage || measured >= budget)) {
        stopped = true;
        break;
      }
      filled = PageRoom(height, gap);
    }
    if (memory != nullptr && !recalling) memory->Measured(section, s, clefsBefore, fitted);
    filled.Add(room, shared);
  }
  if (stopped) {
    EstimatePagesFrom(section, s);
  } else {
    section.firstEstimatedPage = SIZE_MAX;
    if (memory != nullptr) memory->Completed(section);
  }
  // The staves forget the clefs, as before any drawing; the checkpoints keep them.
  ResetRecordedClefs(section);
}

void KeepFittingPageStarts(CSystemArray& section, const std::vector<int64_t>& rooms, int64_t height, int64_t gap,
                           int32_t most, const std::vector<int64_t>& shared) {
  const size_t limit = static_cast<size_t>(std::max(most, 1));
  section.pageStarts.assign(1, 0);
  section.firstEstimatedPage = SIZE_MAX;
  PageRoom filled(height, gap);
  for (size_t s = 0; s < section.systems.size(); ++s) {
    const int64_t room = s < rooms.size() ? rooms[s] : 0;
    const int64_t share = s < shared.size() ? shared[s] : 0;
    // A system that would pass the page's foot, or one past the most a page holds, starts
    // the next page; a page holds at least one system, however tall.
    if (filled.Systems() > 0 && (filled.Systems() >= limit || !filled.Fits(room, share))) {
      section.pageStarts.push_back(s);
      filled = PageRoom(height, gap);
    }
    filled.Add(room, share);
  }
}

size_t SlotsOfPage(const CSystemArray& section, size_t page) {
  const size_t own = section.SystemsOnPage(page);
  // The last page is spread and placed as a full one.
  if (page + 1 >= section.PageCount()) return std::max<size_t>({own, section.SystemsOnPage(0), 1});
  return std::max<size_t>(own, 1);
}

int32_t FitSystemsPerPage(const std::vector<int64_t>& rooms, int64_t height, int64_t gap, int32_t most) {
  for (int32_t n = std::max(most, 1); n > 1; --n) {
    bool fits = true;
    for (size_t first = 0; first < rooms.size() && fits; first += static_cast<size_t>(n)) {
      PageRoom filled(height, gap);
      for (size_t s = first; s < rooms.size() && s < first + static_cast<size_t>(n); ++s) filled.Add(rooms[s]);
      fits = filled.Left() >= 0;
    }
    if (fits) return n;
  }
  return 1;
}

int32_t FitSystemsOfSection(CSystemArray& section, DeviceContext& dc, CPageDlg& page, const Rect& printable) {
  std::vector<int64_t> shared;
  const std::vector<int64_t> rooms = MeasureSystemRooms(section, dc, page, printable, &shared);
  KeepFittingPageStarts(section, rooms, printable.Height(), GapBetweenSystems(dc, page),
                        std::max(section.stavesPerPage, 1), shared);
  return section.SystemsOnAPage();
}

int32_t ComputeSystemsPerPage(CSystemArray& section, DeviceContext& dc, CPageDlg& page, const Rect& pageRect) {
  if (section.systems.empty() || section.systems.at(0) == nullptr) return section.stavesPerPage;
  std::vector<int64_t> shared;
  const std::vector<int64_t> rooms = MeasureSystemRooms(section, dc, page, pageRect, &shared);
  // As many as the shortest system (after another, less what they share) would fill a page
  // with, the least room between them: the most a page can hold. Each page then holds what fits
  // of its own systems, so that a page of short systems is not held to the count of taller ones.
  int64_t shortest = INT64_MAX;
  for (size_t s = 0; s < rooms.size(); ++s) {
    shortest = std::min(shortest, rooms[s] - (s == 0 ? HeadingBand(section, dc, page) : shared[s]));
  }
  shortest = std::max<int64_t>(shortest, 1);
  const int64_t gap = GapBetweenSystems(dc, page);
  const int64_t capacity = (int64_t{pageRect.Height()} + gap) / (shortest + gap);
  section.stavesPerPage = static_cast<int32_t>(std::clamp<int64_t>(capacity, 1, 1000));
  KeepFittingPageStarts(section, rooms, pageRect.Height(), gap, section.stavesPerPage, shared);
  section.CopyFirstSystemStaves();
  return section.stavesPerPage;
}

}  // namespace vornel
