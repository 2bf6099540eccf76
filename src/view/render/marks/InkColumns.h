#pragma once
// The boxes of a stave's ink found by where they stand across the page, so that a slur looks
// only at the ink between its ends: its work grows with the notes it passes, not with the
// stave's. The ink list grows while slurs are drawn (each slur drawn is ink the next keeps
// clear of): every query first takes in what was added since the last.
//
// Boxes are kept in columns of a fixed width, each box in every column it reaches; a box
// wider than kWidestColumns columns is kept apart and looked at by every query.

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "view/render/StaveContext.h"

namespace vornel {

class InkColumns {
 public:
  static constexpr int64_t kWidestColumns = 32;

  // `columnWidth` is a width about that of a note's ink (at least 1).
  InkColumns(const std::vector<StaffInk>& ink, int32_t columnWidth);

  // The indexes of the boxes whose extent across meets [left, right] (ends included; of a span
  // given right before left, the boxes that reach over it), in the order of the list when
  // `inOrder`, else in any order. Valid until the next query.
  const std::vector<size_t>& Meeting(int32_t left, int32_t right, bool inOrder = true);

 private:
  void TakeNew();
  int64_t ColumnOf(int64_t x) const;
  void Visit(uint32_t i, int32_t left, int32_t right);

  const std::vector<StaffInk>& ink_;
  int64_t width_;
  size_t taken_ = 0;  // the boxes of the list kept so far
  std::unordered_map<int64_t, std::vector<uint32_t>> columns_;
  std::vector<uint32_t> wide_;
  std::vector<uint32_t> seen_;  // the query that found each box last
  uint32_t query_ = 0;
  std::vector<size_t> found_;
};

}  // namespace vornel
