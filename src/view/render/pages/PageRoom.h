#pragma once
// The room the systems of a page take down it and the room they leave: each system after the
// first stands `gap` below the one before it, less what it shares with that one (SharedRoom,
// SystemMeasuring.h). The page fitting, the run of sections and the drawing of a page fill and
// spread their pages by it.

#include <cstddef>
#include <cstdint>

namespace vornel {

class PageRoom {
 public:
  PageRoom(int64_t height, int64_t gap) : height_(height), gap_(gap) {}

  // What the systems take with one more of `room` after them that shares `shared` with the last.
  int64_t With(int64_t room, int64_t shared = 0) const { return systems_ == 0 ? room : used_ + gap_ + room - shared; }
  // Whether one more system of `room` fits on the page.
  bool Fits(int64_t room, int64_t shared = 0) const { return With(room, shared) <= height_; }
  void Add(int64_t room, int64_t shared = 0) {
    used_ = With(room, shared);
    ++systems_;
  }
  // Gives back `room` of what the systems take (a blank slot that shrinks).
  void Release(int64_t room) { used_ -= room; }

  size_t Systems() const { return systems_; }
  int64_t Used() const { return used_; }
  // The room the page has left under its systems (less than nothing when they pass its foot).
  int64_t Left() const { return height_ - used_; }
  // What the systems take without the gaps between them.
  int64_t Content() const { return systems_ < 2 ? used_ : used_ - (static_cast<int64_t>(systems_) - 1) * gap_; }
  // The gap between the systems that takes up the page's room left, each of them as much,
  // rounded down: the page spread to its foot. The gap itself for fewer than two systems.
  int64_t SpreadGap() const {
    if (systems_ < 2) return gap_;
    const int64_t gaps = static_cast<int64_t>(systems_) - 1;
    return (Left() + gaps * gap_) / gaps;
  }

 private:
  int64_t height_;
  int64_t gap_;
  int64_t used_ = 0;
  size_t systems_ = 0;
};

}  // namespace vornel
