#pragma once
// Sorting a list made of runs that each come in order already, as the events of several voices
// appended voice after voice do: the runs are merged pairwise, in time linear in the list for a
// handful of runs, rather than sorted afresh. A list whose runs are out of order is sorted
// whole; either way the list ends as std::sort leaves it.

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <utility>
#include <vector>

namespace vornel {

// Sorts `items`, whose runs end at `ends` (ascending, the last at the list's end).
template <typename T>
void SortRuns(std::vector<T>& items, std::vector<size_t> ends) {
  size_t start = 0;
  for (const size_t end : ends) {
    if (end < start || end > items.size() ||
        !std::is_sorted(items.begin() + static_cast<std::ptrdiff_t>(start), items.begin() + static_cast<std::ptrdiff_t>(end))) {
      std::sort(items.begin(), items.end());
      return;
    }
    start = end;
  }
  if (start != items.size()) {
    std::sort(items.begin(), items.end());
    return;
  }
  std::vector<T> merged;
  while (ends.size() > 1) {
    merged.clear();
    merged.reserve(items.size());
    std::vector<size_t> mergedEnds;
    size_t from = 0;
    for (size_t r = 0; r < ends.size(); r += 2) {
      const auto first = items.begin() + static_cast<std::ptrdiff_t>(from);
      const auto middle = items.begin() + static_cast<std::ptrdiff_t>(ends[r]);
      const size_t end = r + 1 < ends.size() ? ends[r + 1] : ends[r];
      std::merge(first, middle, middle, items.begin() + static_cast<std::ptrdiff_t>(end), std::back_inserter(merged));
      mergedEnds.push_back(end);
      from = end;
    }
    items.swap(merged);
    ends = std::move(mergedEnds);
  }
}

}  // namespace vornel
