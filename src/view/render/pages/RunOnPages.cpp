#include "view/render/pages/RunOnPages.h"

#include <algorithm>

#include "model/score/CSystemArray.h"

namespace vornel {

size_t RunOnLayout::SlotsOnPage(size_t page) const {
  if (page >= pageStarts.size()) return 0;
  const size_t end = page + 1 < pageStarts.size() ? pageStarts[page + 1] : slots.size();
  return end > pageStarts[page] ? end - pageStarts[page] : 0;
}

RunOnLayout LayOutRunOn(const std::vector<RunOnSection>& sections, int64_t height, int64_t gap, int32_t most,
                        int64_t blankLimit) {
  RunOnLayout layout;
  layout.pageStarts.push_back(0);
  const size_t limit = static_cast<size_t>(std::max(most, 1));
  size_t onPage = 0;  // slots on the page being filled
  int64_t used = 0;
  int64_t blankRoom = 0;  // that of the last section with systems
  // The pages up to here must print: they hold a system or are a blank page asked for.
  size_t printed = 1;
  const auto startPage = [&] {
    layout.pageStarts.push_back(layout.slots.size());
    onPage = 0;
    used = 0;
  };
  const auto fits = [&](int64_t room) { return onPage == 0 || (onPage < limit && used + gap + room <= height); };
  const auto place = [&](int32_t section, int32_t system, int64_t room) {
    used += (onPage > 0 ? gap : 0) + room;
    ++onPage;
    layout.slots.push_back({section, system});
  };
  for (size_t k = 0; k < sections.size(); ++k) {
    const RunOnSection& section = sections[k];
    const auto index = static_cast<int32_t>(k);
    for (size_t s = 0; s < section.rooms.size(); ++s) {
      const int64_t room = section.rooms[s];
      if (!fits(room)) startPage();
      if (s == 0) {
        layout.firstPages.push_back(static_cast<int32_t>(layout.pageStarts.size() - 1));
        layout.firstSlots.push_back(static_cast<int32_t>(onPage));
      }
      place(index, static_cast<int32_t>(s), room);
      printed = layout.pageStarts.size();
    }
    if (!section.rooms.empty()) blankRoom = section.blankRoom;
    if (section.rooms.empty()) {
      layout.firstPages.push_back(static_cast<int32_t>(layout.pageStarts.size() - 1));
      layout.firstSlots.push_back(static_cast<int32_t>(onPage));
    }
    if ((section.flags & CSystemArray::kBlankPageAfter) != 0) {
      // The page ends; the next one stays empty.
      if (onPage > 0) startPage();
      startPage();
      printed = layout.pageStarts.size() - 1;
    } else if ((section.flags & CSystemArray::kPageBreakAfter) != 0) {
      if (onPage > 0) startPage();
    } else {
      // Blank slots part the pieces while the page has room for them and for the next piece's
      // first system after them: a blank never sends the next piece to another page.
      const auto next = std::find_if(sections.begin() + static_cast<std::ptrdiff_t>(k) + 1, sections.end(),
                                     [](const RunOnSection& s) { return !s.rooms.empty(); });
      const auto fitsWithNext = [&] {
        if (onPage == 0 || next == sections.end() || onPage + 2 > limit) return false;
        return used + gap + blankRoom + gap + next->rooms.front() <= height;
      };
      for (int64_t b = 0; b < blankLimit && fitsWithNext(); ++b) place(-1, -1, blankRoom);
    }
  }
  layout.pageStarts.resize(std::max<size_t>(printed, 1));
  // Blank slots after the last system belong to no page that prints anything.
  const size_t lastPageStart = layout.pageStarts.back();
  while (layout.slots.size() > lastPageStart && layout.slots.back().section < 0) layout.slots.pop_back();
  return layout;
}

}  // namespace vornel
