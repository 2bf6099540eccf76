/*
 * Maps between the window's client pixels and the logical pixels of the page shown, and scrolls
 * and pans the window. Every mapping goes through Scroll, which takes the window's scroll position
 * and subtracts PageOrigin; ScrollTo adds it back before handing a position to the window. Panning
 * runs in a fixed order: OnMButtonDown sets panning_ and the mark, OnPointerMoved records the
 * pointer, each OnPanTimer tick turns the pointer's offset into a PanStep and scrolls by it, and
 * OnMButtonUp ends the pan. DrawPanMark and PanMark only act while panning_ is set.
 */
#include "view/core/MSJSuperView.h"

#include <algorithm>
#include <cstdlib>

#include "view/core/ViewIds.h"

namespace vornel::view {

namespace {

// The pan's mark: a circle of this radius with a dot.
constexpr int32_t kMarkRadius = 12;
// Closer than this on both axes, the pointer shows no direction.
constexpr int32_t kNeutralZone = 5;
// Each tick scrolls by the pointer's distance from the mark divided by this; at 40 pixels from the
// mark that is 5 pixels a tick.
constexpr int32_t kPanDivisor = 8;

// Keeps `v` within 0 to `high`, with a negative `high` (content smaller than the client) taken as
// 0. The 64-bit argument lets callers add offsets without overflowing int32.
int32_t Clamp(int64_t v, int32_t high) { return static_cast<int32_t>(std::clamp<int64_t>(v, 0, std::max(high, 0))); }

}  // namespace

MSJSuperView::PanStep MSJSuperView::PanStepFor(Point offset) {
  const int64_t dx = offset.x;
  const int64_t dy = offset.y;
  PanStep step;
  int64_t distance = 0;
  // With a strict less-than, an equal distance on both axes picks the vertical direction.
  if (std::llabs(dy) < std::llabs(dx)) {
    step.direction = dx > 0 ? kRight : kLeft;
    distance = std::llabs(dx);
  } else {
    step.direction = dy > 0 ? kDown : kUp;
    distance = std::llabs(dy);
  }
  // The amount is capped at 1 << 20 so that a huge offset still fits in an int.
  step.amount = static_cast<int>(std::min<int64_t>(distance / kPanDivisor, 1 << 20));
  switch (step.direction) {
    case kUp: step.shape = PointerShape::kPanUp; break;
    case kLeft: step.shape = PointerShape::kPanLeft; break;
    case kDown: step.shape = PointerShape::kPanDown; break;
    default: step.shape = PointerShape::kPanRight; break;
  }
  // The neutral shape needs both a zero amount and both axes within the zone. An offset of (3, -4)
  // shows neutral, but (0, 6) gives amount 0 and still shows the down arrow.
  if (step.amount == 0 && std::llabs(dx) < kNeutralZone && std::llabs(dy) < kNeutralZone) {
    step.shape = PointerShape::kPanNeutral;
  }
  return step;
}

void MSJSuperView::OnPrepareDC(DeviceContext& dc) const {
  const Point scroll = Scroll();
  // A negative origin makes logical point (scroll.x, scroll.y) land on client (0, 0).
  dc.SetViewportOrg(-scroll.x, -scroll.y);
}

Point MSJSuperView::Scroll() const {
  const Point scroll = window_.ScrollPosition();
  // Only the vertical axis carries the page's origin, clamped to the int32 range so a large origin
  // cannot wrap.
  return {scroll.x, static_cast<int32_t>(std::clamp<int64_t>(int64_t{scroll.y} - PageOrigin(), INT32_MIN, INT32_MAX))};
}

Point MSJSuperView::ClientToLogical(Point client) const {
  const Point scroll = Scroll();
  return {client.x + scroll.x, client.y + scroll.y};
}

Point MSJSuperView::LogicalToClient(Point logical) const {
  const Point scroll = Scroll();
  return {logical.x - scroll.x, logical.y - scroll.y};
}

Rect MSJSuperView::LogicalToClient(const Rect& logical) const {
  Rect r = logical;
  const Point scroll = Scroll();
  r.Offset(-scroll.x, -scroll.y);
  return r;
}

Rect MSJSuperView::ClientToLogical(const Rect& client) const {
  Rect r = client;
  const Point scroll = Scroll();
  r.Offset(scroll.x, scroll.y);
  return r;
}

Rect MSJSuperView::LogicalClientRect() const {
  const Size size = window_.ClientSize();
  return ClientToLogical(Rect{0, 0, size.cx, size.cy});
}

void MSJSuperView::SetScrollSizes(Size total, std::optional<Size> stepped) {
  total_ = total;
  // Without `stepped`, the steps derive from the whole scrollable size.
  stepped_ = stepped.value_or(total);
  window_.SetScrollSizes(total_, PageStep(), LineStep());
}

// A stepped size of 2000×3000 gives a page step of 200×300, and LineStep then gives 20×30. Each
// step is at least 1, even for a zero size.
Size MSJSuperView::PageStep() const { return {std::max(stepped_.cx / 10, 1), std::max(stepped_.cy / 10, 1)}; }

Size MSJSuperView::LineStep() const {
  const Size page = PageStep();
  return {std::max(page.cx / 10, 1), std::max(page.cy / 10, 1)};
}

void MSJSuperView::ScrollTo(Point position) {
  const Size client = window_.ClientSize();
  // Adds the page's origin back to get the window's scroll position, then limits it to the content
  // size less the client size.
  window_.ScrollTo({Clamp(position.x, total_.cx - client.cx),
                    Clamp(int64_t{position.y} + PageOrigin(), total_.cy - client.cy)});
}

bool MSJSuperView::ScrollBy(int direction, int amount) {
  const Point from = window_.ScrollPosition();
  const Size client = window_.ClientSize();
  Point to = from;
  const bool horizontal = direction == kLeft || direction == kRight;
  // Along an axis that cannot scroll nothing moves; the other axis still can.
  if (!window_.HasScrollBar(!horizontal)) return false;
  switch (direction) {
    case kUp: to.y = Clamp(int64_t{from.y} - amount, total_.cy - client.cy); break;
    case kDown: to.y = Clamp(int64_t{from.y} + amount, total_.cy - client.cy); break;
    case kLeft: to.x = Clamp(int64_t{from.x} - amount, total_.cx - client.cx); break;
    case kRight: to.x = Clamp(int64_t{from.x} + amount, total_.cx - client.cx); break;
    default: return false;
  }
  // An unchanged position, for example at the edge, neither scrolls nor repaints, and the caller
  // gets false.
  if (to == from) return false;
  window_.ScrollTo(to);
  // Repaints at once, so each pan tick shows its scroll before the next tick.
  window_.UpdateNow();
  return true;
}

bool MSJSuperView::OnMButtonDown(const MouseEvent& event) {
  // `buttons` must equal the middle button alone, so a chord with another button does not start a
  // pan.
  if (event.buttons != kMiddleButton || (event.modifiers & kControlKey) != 0) return false;
  panning_ = true;
  panOrigin_ = event.point;
  pointer_ = event.point;
  window_.CaptureMouse();
  window_.StartTimer(kPanTimer, kPanPeriodMs);
  window_.SetPointer(PointerShape::kPanNeutral);
  // Invalidates the mark's circle plus a margin for the pen. The right and bottom edges take one
  // more pixel because the ellipse reaches kMarkRadius + 1.
  window_.InvalidateRect({panOrigin_.x - kMarkRadius - 2, panOrigin_.y - kMarkRadius - 2,
                          panOrigin_.x + kMarkRadius + 3, panOrigin_.y + kMarkRadius + 3});
  return true;
}

void MSJSuperView::OnMButtonUp(const MouseEvent&) {
  if (!panning_) return;
  panning_ = false;
  window_.ReleaseMouse();
  window_.StopTimer(kPanTimer);
  window_.SetPointer(PointerShape::kDefault);
  window_.InvalidateRect({panOrigin_.x - kMarkRadius - 2, panOrigin_.y - kMarkRadius - 2,
                          panOrigin_.x + kMarkRadius + 3, panOrigin_.y + kMarkRadius + 3});
}

MSJSuperView::PanStep MSJSuperView::OnPanTimer() {
  // Outside a pan this returns the default step: direction 0, amount 0, neutral shape.
  if (!panning_) return {};
  const PanStep step = PanStepFor({pointer_.x - panOrigin_.x, pointer_.y - panOrigin_.y});
  // A zero amount scrolls nothing, but the pointer shape is still updated.
  if (step.amount > 0) ScrollBy(step.direction, step.amount);
  window_.SetPointer(step.shape);
  return step;
}

std::optional<Point> MSJSuperView::PanMark() const {
  if (!panning_) return std::nullopt;
  return panOrigin_;
}

void MSJSuperView::DrawPanMark(DeviceContext& dc) const {
  if (!panning_) return;
  // The mark is stored in client pixels; the device is prepared in logical pixels, so it is
  // converted first.
  const Point c = ClientToLogical(panOrigin_);
  const Pen oldPen = dc.SelectPen(Pen::Create(PS_SOLID, 2, RGB(90, 90, 90)));
  const Brush oldBrush = dc.SelectBrush(Brush::Null());
  dc.Ellipse(c.x - kMarkRadius, c.y - kMarkRadius, c.x + kMarkRadius + 1, c.y + kMarkRadius + 1);
  dc.SelectBrush(Brush::Solid(RGB(90, 90, 90)));
  dc.Ellipse(c.x - 2, c.y - 2, c.x + 3, c.y + 3);
  // Restores the device's original brush and pen, so drawing after this is unaffected.
  dc.SelectBrush(oldBrush);
  dc.SelectPen(oldPen);
}

}  // namespace vornel::view
