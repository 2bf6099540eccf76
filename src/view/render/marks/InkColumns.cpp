#include "view/render/marks/InkColumns.h"

#include <algorithm>

namespace vornel {

InkColumns::InkColumns(const std::vector<StaffInk>& ink, int32_t columnWidth)
    : ink_(ink), width_(std::max<int64_t>(columnWidth, 1)) {}

int64_t InkColumns::ColumnOf(int64_t x) const {
  // Rounded down, below zero too.
  return x >= 0 ? x / width_ : -((-x + width_ - 1) / width_);
}

void InkColumns::TakeNew() {
  for (; taken_ < ink_.size(); ++taken_) {
    const Rect& box = ink_[taken_].box;
    const auto i = static_cast<uint32_t>(taken_);
    const int64_t first = ColumnOf(std::min(box.left, box.right));
    const int64_t last = ColumnOf(std::max(box.left, box.right));
    if (last - first >= kWidestColumns) {
      wide_.push_back(i);
      continue;
    }
    for (int64_t c = first; c <= last; ++c) columns_[c].push_back(i);
  }
  seen_.resize(ink_.size(), 0);
}

void InkColumns::Visit(uint32_t i, int32_t left, int32_t right) {
  if (seen_[i] == query_) return;
  seen_[i] = query_;
  const Rect& box = ink_[i].box;
  if (box.right >= left && box.left <= right) found_.push_back(i);
}

const std::vector<size_t>& InkColumns::Meeting(int32_t left, int32_t right, bool inOrder) {
  TakeNew();
  found_.clear();
  if (++query_ == 0) {
    std::fill(seen_.begin(), seen_.end(), 0);
    query_ = 1;
  }
  // A span given right before left meets the boxes that reach over the whole of it: they too
  // stand in the columns between its ends.
  const int64_t first = ColumnOf(std::min(left, right));
  const int64_t last = ColumnOf(std::max(left, right));
  if (last - first + 1 > static_cast<int64_t>(columns_.size())) {
    // Wider than the columns there are: every column is looked at once.
    for (const auto& [column, boxes] : columns_) {
      if (column < first || column > last) continue;
      for (const uint32_t i : boxes) Visit(i, left, right);
    }
  } else {
    for (int64_t c = first; c <= last; ++c) {
      const auto column = columns_.find(c);
      if (column == columns_.end()) continue;
      for (const uint32_t i : column->second) Visit(i, left, right);
    }
  }
  for (const uint32_t i : wide_) Visit(i, left, right);
  if (inOrder) std::sort(found_.begin(), found_.end());
  return found_;
}

}  // namespace vornel
