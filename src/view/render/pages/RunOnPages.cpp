#include "view/render/pages/RunOnPages.h"

#include <algorithm>

#include "model/score/CSystemArray.h"
#include "view/render/pages/PageRoom.h"

namespace vornel {

namespace {

// A page of the run as it is filled: its slots and the room they take.
struct RunPage {
  RunPage(int64_t height, int64_t gap) : filled(height, gap) {}

  std::vector<RunOnLayout::Slot> slots;
  std::vector<int64_t> rooms;   // of each slot
  std::vector<int64_t> shares;  // what each slot shares with the one before it in the run
  PageRoom filled;              // the room the slots take
  bool asked = false;  // a blank page a section asked for
  bool breaks = false;  // a section's page break ends it: nothing moves across its end

  size_t Systems() const {
    return static_cast<size_t>(std::count_if(slots.begin(), slots.end(), [](const auto& s) { return s.section >= 0; }));
  }
};

class RunFiller {
 public:
  RunFiller(const std::vector<RunOnSection>& sections, int64_t height, int64_t gap, int32_t most)
      : sections_(sections), height_(height), gap_(gap), limit_(static_cast<size_t>(std::max(most, 1))) {
    NewPage();
  }

  // Every section's systems, each page holding what fits; the headings and first system of a
  // piece that goes on stand on a page with its second system.
  void PlaceSystems() {
    for (size_t k = 0; k < sections_.size(); ++k) {
      const RunOnSection& section = sections_[k];
      const auto index = static_cast<int32_t>(k);
      for (size_t s = 0; s < section.rooms.size(); ++s) {
        const bool opens = s == 0 && section.rooms.size() > 1;
        // A pair taller than a page cannot stand together: the opening then goes alone.
        const int64_t share = s > 0 && s < section.shared.size() ? section.shared[s] : 0;
        PageRoom pair(height_, gap_);
        if (opens) {
          pair.Add(section.rooms[0]);
          pair.Add(section.rooms[1], section.shared.size() > 1 ? section.shared[1] : 0);
        }
        const bool pairFits = opens && pair.Left() >= 0;
        if (!Fits(section.rooms[s], 1, share) || (pairFits && !Fits(pair.Used(), 2))) NewPage();
        Place(index, static_cast<int32_t>(s), section.rooms[s], share);
      }
      if ((section.flags & CSystemArray::kBlankPageAfter) != 0) {
        // The page ends; the next one stays empty.
        if (!Page().slots.empty()) NewPage();
        Page().asked = true;
        NewPage();
      } else if ((section.flags & CSystemArray::kPageBreakAfter) != 0) {
        if (!Page().slots.empty()) {
          Page().breaks = true;
          NewPage();
        }
      }
    }
    // Pages after the last that holds a system or was asked for print nothing.
    while (pages_.size() > 1 && pages_.back().slots.empty() && !pages_.back().asked) pages_.pop_back();
  }

  // The book's last system keeps company on its page: the page before gives it its last
  // systems where they fit beside it, as long as no piece's opening is left at that page's foot
  // and the page keeps one.
  void KeepLastSystemCompany() {
    if (pages_.size() < 2) return;
    RunPage& last = pages_.back();
    RunPage& before = pages_[pages_.size() - 2];
    if (last.slots.size() != 1 || before.breaks || before.asked || before.slots.size() < 2) return;
    const RunOnLayout::Slot& alone = last.slots.front();
    if (alone.section < 0 || static_cast<size_t>(alone.section) >= sections_.size()) return;
    PageRoom filled = last.filled;
    size_t keep = before.slots.size();
    // What the page's first system shares with the one put before it.
    int64_t share = last.shares.front();
    while (keep > 1) {
      filled.Add(before.rooms[keep - 1], share);
      share = before.shares[keep - 1];
      --keep;
      if (filled.Left() < 0 || before.slots.size() - keep + 1 > limit_) return;
      // The page before may not end with a piece's headings and first system that go on.
      const RunOnLayout::Slot& tail = before.slots[keep - 1];
      if (!(tail.system == 0 && OpensAndGoesOn(tail.section))) break;
    }
    if (keep < 1 || keep == before.slots.size()) return;
    const RunOnLayout::Slot& tail = before.slots[keep - 1];
    if (tail.system == 0 && OpensAndGoesOn(tail.section)) return;
    last.slots.insert(last.slots.begin(), before.slots.begin() + static_cast<std::ptrdiff_t>(keep), before.slots.end());
    last.rooms.insert(last.rooms.begin(), before.rooms.begin() + static_cast<std::ptrdiff_t>(keep), before.rooms.end());
    last.shares.insert(last.shares.begin(), before.shares.begin() + static_cast<std::ptrdiff_t>(keep), before.shares.end());
    last.filled = filled;
    before.slots.resize(keep);
    before.rooms.resize(keep);
    before.shares.resize(keep);
    before.filled = PageRoom(height_, gap_);
    for (size_t i = 0; i < keep; ++i) before.filled.Add(before.rooms[i], before.shares[i]);
  }

  // Blank slots part the pieces that meet on a page, up to `blankLimit` between two, in the
  // room the page would leave empty: a blank never moves a system to another page.
  void PartPieces(int64_t blankLimit) {
    for (RunPage& page : pages_) {
      for (size_t i = 1; i < page.slots.size(); ++i) {
        if (page.slots[i].system != 0 || page.slots[i - 1].section < 0) continue;
        const int64_t blank = sections_[static_cast<size_t>(page.slots[i - 1].section)].blankRoom;
        for (int64_t b = 0; b < blankLimit && page.slots.size() < limit_ && page.filled.Fits(blank); ++b) {
          page.slots.insert(page.slots.begin() + static_cast<std::ptrdiff_t>(i), RunOnLayout::Slot{});
          page.rooms.insert(page.rooms.begin() + static_cast<std::ptrdiff_t>(i), blank);
          page.shares.insert(page.shares.begin() + static_cast<std::ptrdiff_t>(i), 0);
          page.filled.Add(blank);
          ++i;
        }
      }
    }
  }

  RunOnLayout Layout() const {
    RunOnLayout layout;
    layout.firstPages.assign(sections_.size(), -1);
    layout.firstSlots.assign(sections_.size(), 0);
    for (size_t p = 0; p < pages_.size(); ++p) {
      layout.pageStarts.push_back(layout.slots.size());
      for (size_t i = 0; i < pages_[p].slots.size(); ++i) {
        const RunOnLayout::Slot& slot = pages_[p].slots[i];
        if (slot.section >= 0 && slot.system == 0) {
          layout.firstPages[static_cast<size_t>(slot.section)] = static_cast<int32_t>(p);
          layout.firstSlots[static_cast<size_t>(slot.section)] = static_cast<int32_t>(i);
        }
        layout.slots.push_back(slot);
      }
    }
    // A section without systems stands where the next one with systems starts (or where the
    // run ends).
    int32_t page = static_cast<int32_t>(pages_.size()) - 1;
    int32_t slot = static_cast<int32_t>(pages_.back().slots.size());
    for (size_t k = sections_.size(); k-- > 0;) {
      if (layout.firstPages[k] >= 0) {
        page = layout.firstPages[k];
        slot = layout.firstSlots[k];
      } else {
        layout.firstPages[k] = page;
        layout.firstSlots[k] = slot;
      }
    }
    return layout;
  }

 private:
  RunPage& Page() { return pages_.back(); }
  void NewPage() { pages_.emplace_back(height_, gap_); }
  bool Fits(int64_t room, size_t slots = 1, int64_t share = 0) {
    const RunPage& page = Page();
    return page.slots.empty() || (page.slots.size() + slots <= limit_ && page.filled.Fits(room, share));
  }
  void Place(int32_t section, int32_t system, int64_t room, int64_t share) {
    RunPage& page = Page();
    // The first system of a page shares nothing there; what it would share is kept for the
    // systems that may join it from the page before.
    page.filled.Add(room, share);
    page.slots.push_back({section, system});
    page.rooms.push_back(room);
    page.shares.push_back(share);
  }
  bool OpensAndGoesOn(int32_t section) const {
    return section >= 0 && static_cast<size_t>(section) < sections_.size() &&
           sections_[static_cast<size_t>(section)].rooms.size() > 1;
  }

  const std::vector<RunOnSection>& sections_;
  int64_t height_;
  int64_t gap_;
  size_t limit_;
  std::vector<RunPage> pages_;
};

}  // namespace

size_t RunOnLayout::SlotsOnPage(size_t page) const {
  if (page >= pageStarts.size()) return 0;
  const size_t end = page + 1 < pageStarts.size() ? pageStarts[page + 1] : slots.size();
  return end > pageStarts[page] ? end - pageStarts[page] : 0;
}

RunOnLayout LayOutRunOn(const std::vector<RunOnSection>& sections, int64_t height, int64_t gap, int32_t most,
                        int64_t blankLimit) {
  RunFiller filler(sections, height, gap, most);
  filler.PlaceSystems();
  filler.KeepLastSystemCompany();
  filler.PartPieces(blankLimit);
  return filler.Layout();
}

}  // namespace vornel
