#pragma once
// Bars counted by their length, for the length most of them hold: the meter of bars no sign
// names (a TAB text's first bars), the sign a staff writes over the bars it stands before. An
// upbeat or a few odd bars do not decide it.

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace vornel {

template <typename Length>
class BarLengthTally {
 public:
  // Counts a bar of `length`; a bar that holds nothing is not counted.
  void Add(Length length) {
    if (!(length > Length{})) return;
    const auto found = std::find_if(held_.begin(), held_.end(), [&](const auto& h) { return h.first == length; });
    if (found != held_.end()) {
      ++found->second;
    } else {
      held_.emplace_back(length, 1);
    }
  }

  // The length most bars hold; of lengths held alike, the first counted. 0 where none was.
  Length Most() const {
    const auto most =
        std::max_element(held_.begin(), held_.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    return most != held_.end() ? most->first : Length{};
  }

 private:
  std::vector<std::pair<Length, size_t>> held_;  // a length and how many bars hold it
};

}  // namespace vornel
