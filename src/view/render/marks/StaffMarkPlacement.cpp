#include "view/render/marks/StaffMarkPlacement.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "view/render/StaveContext.h"

namespace vornel {

namespace {

bool Meet(const Rect& a, const Rect& b, int32_t gap) {
  return a.left < b.right + gap && b.left < a.right + gap && a.top < b.bottom + gap && b.top < a.bottom + gap;
}

// The first box of `ink` that `r` meets, read by index: drawing adds to `ink`.
std::optional<Rect> FirstMet(const Rect& r, int32_t gap, const std::vector<StaffInk>& ink) {
  for (size_t i = 0; i < ink.size(); ++i) {
    if (!ink[i].box.IsEmpty() && Meet(r, ink[i].box, gap)) return ink[i].box;
  }
  return std::nullopt;
}

// The first of `ink` that `r` meets, by index.
const StaffInk* FirstMetInk(const Rect& r, int32_t gap, const std::vector<StaffInk>& ink) {
  for (const StaffInk& i : ink) {
    if (!i.box.IsEmpty() && Meet(r, i.box, gap)) return &i;
  }
  return nullptr;
}

// `r` moved up (or down) past whatever it meets, until it meets nothing.
Rect Clear(Rect r, int32_t gap, const std::vector<StaffInk>& ink, bool up) {
  // Each pass passes one box: as many passes as boxes reach any height.
  for (size_t pass = 0; pass <= ink.size(); ++pass) {
    const std::optional<Rect> met = FirstMet(r, gap, ink);
    if (!met) break;
    r.Offset(0, up ? met->top - gap - r.bottom : met->bottom + gap - r.top);
  }
  return r;
}

}  // namespace

Point PlaceStaffMark(const Rect& rule, const StaffMarkPlace& place, const std::vector<StaffInk>& ink) {
  if (rule.IsEmpty() || !FirstMet(rule, place.gap, ink)) return {0, 0};
  const auto moved = [&](const Rect& r) { return Point{r.left - rule.left, r.top - rule.top}; };
  const Rect& head = place.head;
  if (place.beside && !head.IsEmpty()) {
    const int32_t w = rule.Width();
    const int32_t h = rule.Height();
    const int32_t top = head.CenterPoint().y - h / 2;
    // Beside the head it goes past the ink it meets there (an accidental on the left, a stem
    // and a dot on the right) while it stays within two heads of it, where it reads as the
    // note's and not its neighbour's.
    const int32_t reach = 2 * head.Width();
    Rect left{head.left - place.gap - w, top, head.left - place.gap, top + h};
    while (head.left - left.right <= reach) {
      const std::optional<Rect> met = FirstMet(left, place.gap, ink);
      if (!met) return moved(left);
      left.Offset(std::min(met->left - place.gap - left.right, -1), 0);
    }
    Rect right{head.right + place.gap, top, head.right + place.gap + w, top + h};
    while (right.left - head.right <= reach) {
      const std::optional<Rect> met = FirstMet(right, place.gap, ink);
      if (!met) return moved(right);
      right.Offset(std::max(met->right + place.gap - right.left, 1), 0);
    }
  }
  if (place.side != 0) {
    const int32_t reach = 2 * rule.Width();
    Rect r = rule;
    const Point& own = place.headAt;
    while (std::abs(r.left - rule.left) <= reach) {
      const StaffInk* met = FirstMetInk(r, place.gap, ink);
      if (met == nullptr) return moved(r);
      // Past another note's head, or a rest, it would read as that note's or stand by the rest.
      const Rect& box = met->box;
      if (met->rest || (met->head && !(box.left <= own.x && own.x < box.right && box.top <= own.y && own.y < box.bottom))) {
        break;
      }
      const int32_t step = place.side < 0 ? std::min(box.left - place.gap - r.right, -1)
                                          : std::max(box.right + place.gap - r.left, 1);
      r.Offset(step, 0);
    }
  }
  if (!place.beside || head.IsEmpty()) return moved(Clear(rule, place.gap, ink, !place.down));
  const Rect above = Clear(rule, place.gap, ink, true);
  const Rect below = Clear(rule, place.gap, ink, false);
  // The nearer of the two.
  return rule.top - above.top <= below.top - rule.top ? moved(above) : moved(below);
}

}  // namespace vornel
