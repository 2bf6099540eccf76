// Sorting lists appended run by run: the list ends as a whole sort leaves it, whatever its runs
// hold, and runs that come in order are merged with work linear in the list.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <vector>

#include "model/score/SortedRuns.h"

namespace vornel {
namespace {

struct Case {
  const char* name;
  std::vector<int> items;
  std::vector<size_t> ends;
};

TEST(SortedRuns, EndsAsAWholeSortLeavesIt) {
  const std::vector<Case> cases = {
      {"no items", {}, {}},
      {"empty runs", {}, {0, 0, 0}},
      {"one run", {1, 2, 2, 5}, {4}},
      {"two runs", {1, 4, 9, 2, 3, 9, 10}, {3, 7}},
      {"three runs, the middle one empty", {5, 6, 1, 7}, {2, 2, 4}},
      {"five runs with repeats across them", {3, 3, 1, 3, 0, 3, 2, 2, 3, 1}, {2, 4, 6, 8, 10}},
      {"a run out of order", {1, 2, 9, 4, 3, 5}, {3, 6}},
      {"ends short of the list", {4, 5, 1, 2, 0}, {2, 4}},
      {"ends past the list", {4, 5, 1}, {2, 9}},
      {"ends going back", {4, 5, 1, 2}, {3, 1, 4}},
  };
  for (const Case& c : cases) {
    std::vector<int> expected = c.items;
    std::sort(expected.begin(), expected.end());
    std::vector<int> items = c.items;
    SortRuns(items, c.ends);
    EXPECT_EQ(items, expected) << c.name;
  }
}

// A value that counts the comparisons made of it.
struct Counted {
  int value;
  static inline size_t comparisons = 0;
  bool operator<(const Counted& other) const {
    ++comparisons;
    return value < other.value;
  }
};

TEST(SortedRuns, MergesRunsInOrderWithLinearWork) {
  // Eight voices' events of 4096 each, every voice in time order, their times interleaved.
  constexpr size_t kRuns = 8;
  constexpr size_t kRun = 4096;
  std::vector<Counted> items;
  std::vector<size_t> ends;
  for (size_t r = 0; r < kRuns; ++r) {
    for (size_t i = 0; i < kRun; ++i) items.push_back({static_cast<int>(i * kRuns + (r * 5) % kRuns)});
    ends.push_back(items.size());
  }
  Counted::comparisons = 0;
  SortRuns(items, ends);
  EXPECT_TRUE(std::is_sorted(items.begin(), items.end(),
                             [](const Counted& a, const Counted& b) { return a.value < b.value; }));
  // Checking the runs, then three rounds of merging: a sort afresh takes about log2(32768) = 15
  // comparisons an item.
  EXPECT_LE(Counted::comparisons, 4 * items.size());
}

}  // namespace
}  // namespace vornel
