#include "view/ui/ScrolledViewWindow.h"

#include <cairo.h>
#include <wx/graphics.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>

#include "platform/draw/CairoDevice.h"

namespace vornel::view {

Size ScrolledViewWindow::ClientSize() const {
  const wxSize size = canvas_.GetClientSize();
  return {size.x, size.y};
}

ScrolledViewWindow::ScrolledViewWindow(wxScrolledCanvas& canvas, const bool& painting)
    : canvas_(canvas), painting_(painting) {
  canvas_.Bind(wxEVT_IDLE, &ScrolledViewWindow::OnIdle, this);
  canvas_.Bind(wxEVT_DPI_CHANGED, &ScrolledViewWindow::ForgetResolution, this);
}

ScrolledViewWindow::~ScrolledViewWindow() {
  canvas_.Unbind(wxEVT_IDLE, &ScrolledViewWindow::OnIdle, this);
  canvas_.Unbind(wxEVT_DPI_CHANGED, &ScrolledViewWindow::ForgetResolution, this);
}

void ScrolledViewWindow::ForgetResolution(wxEvent& event) {
  resolution_ = {};
  event.Skip();
}

wxRect ScrolledViewWindow::PlaceOnScreen() const {
  // The top-level window's place is what the window system last reported: no round trip.
  const wxWindow* top = wxGetTopLevelParent(&canvas_);
  return top != nullptr ? top->GetRect() : wxRect();
}

void ScrolledViewWindow::OnIdle(wxIdleEvent& event) {
  event.Skip();
  // Moved or resized, the window may stand on another screen, of another resolution.
  if (PlaceOnScreen() != resolutionPlace_) resolution_ = {};
}

Size ScrolledViewWindow::Resolution() const {
  if (resolution_.cx <= 0) {
    const wxSize dpi = canvas_.GetDPI();
    resolution_ = {dpi.x > 0 ? dpi.x : 96, dpi.y > 0 ? dpi.y : 96};
    resolutionPlace_ = PlaceOnScreen();
  }
  return resolution_;
}

Point ScrolledViewWindow::ScrollPosition() const {
  const wxPoint start = canvas_.GetViewStart();
  return {start.x, start.y};
}

void ScrolledViewWindow::SetScrollSizes(Size total, Size page, Size line) {
  if (painting_) {
    // Not while a paint runs (the scroll bars would be laid out inside it): right after it.
    canvas_.CallAfter([this, total, page, line] { SetScrollSizes(total, page, line); });
    return;
  }
  const wxSize size(std::max(total.cx, 1), std::max(total.cy, 1));
  // The window reports a virtual size no smaller than its client: one it already has is not
  // set again (that lays the scroll bars out anew, and the window repaints them).
  const wxSize client = canvas_.GetClientSize();
  if (canvas_.GetVirtualSize() != wxSize(std::max(size.x, client.x), std::max(size.y, client.y))) {
    canvas_.SetVirtualSize(size);
  }
}

void ScrolledViewWindow::ScrollTo(Point position) {
  if (painting_) {
    // Not while a paint runs: right after it.
    canvas_.CallAfter([this, position] { canvas_.Scroll(position.x, position.y); });
    return;
  }
  canvas_.Scroll(position.x, position.y);
}

bool ScrolledViewWindow::HasScrollBar(bool vertical) const {
  const wxSize client = canvas_.GetClientSize();
  const wxSize total = canvas_.GetVirtualSize();
  return vertical ? total.y > client.y : total.x > client.x;
}

bool ScrolledViewWindow::PaintUnderWayCovers(const wxRect& rect) const {
  if (!painting_) return false;
  // Only what the window shows needs painting.
  const wxRect shown = rect.Intersect(wxRect(canvas_.GetClientSize()));
  if (shown.IsEmpty()) return true;
  for (const wxRect& painted : PaintedRectangles(canvas_)) {
    if (painted.Contains(shown)) return true;
  }
  return false;
}

void ScrolledViewWindow::Invalidate() {
  // What the paint under way covers (a paint of the whole window after an edit that moved
  // systems) needs no second paint.
  if (PaintUnderWayCovers(wxRect(canvas_.GetClientSize()))) return;
  canvas_.Refresh(false);
}

void ScrolledViewWindow::InvalidateRect(const Rect& client) {
  if (client.IsEmpty()) return;
  const wxRect rect(client.left, client.top, client.Width(), client.Height());
  // What the paint under way covers (the caret it moves, drawn after the page) needs no
  // second paint.
  if (PaintUnderWayCovers(rect)) return;
  canvas_.RefreshRect(rect, false);
}

std::vector<wxRect> PaintedRectangles(wxWindow& window) {
  std::vector<wxRect> rectangles;
  cairo_t* cr = window.GTKPaintContext();
  cairo_rectangle_list_t* list = cr != nullptr ? cairo_copy_clip_rectangle_list(cr) : nullptr;
  if (list != nullptr && list->status == CAIRO_STATUS_SUCCESS) {
    for (int i = 0; i < list->num_rectangles; ++i) {
      const cairo_rectangle_t& r = list->rectangles[i];
      const int left = static_cast<int>(std::floor(r.x));
      const int top = static_cast<int>(std::floor(r.y));
      rectangles.emplace_back(left, top, static_cast<int>(std::ceil(r.x + r.width)) - left,
                              static_cast<int>(std::ceil(r.y + r.height)) - top);
    }
  }
  if (list != nullptr) cairo_rectangle_list_destroy(list);
  return rectangles;
}

void ScrolledViewWindow::UpdateNow() {
  if (!painting_) canvas_.Update();
}

void ScrolledViewWindow::TakeFocus() {
  if (canvas_.IsShownOnScreen() && !canvas_.HasFocus()) canvas_.SetFocus();
}

void ScrolledViewWindow::CaptureMouse() {
  if (!canvas_.HasCapture()) canvas_.CaptureMouse();
}

void ScrolledViewWindow::MovePointer(Point client) { canvas_.WarpPointer(client.x, client.y); }

void ScrolledViewWindow::ReleaseMouse() {
  if (canvas_.HasCapture()) canvas_.ReleaseMouse();
}

bool PaintWithCairo(wxWindow& window, Size dpi, bool& painting, const std::function<void(DeviceContext&)>& paint) {
  wxPaintDC dc(&window);
  wxGraphicsRenderer* renderer = wxGraphicsRenderer::GetCairoRenderer();
  if (renderer == nullptr) return false;
  std::unique_ptr<wxGraphicsContext> gc(renderer->CreateContext(dc));
  auto* cr = gc ? static_cast<cairo_t*>(gc->GetNativeContext()) : nullptr;
  if (cr == nullptr) return false;
  painting = true;
  try {
    CairoDevice device(cr, dpi.cx, dpi.cy, false);
    const wxSize client = window.GetClientSize();
    device.SetExtent({client.x, client.y});
    paint(device);
  } catch (const std::exception&) {
    // A page that cannot be drawn leaves the window as far as it got; the drawing reported it.
  }
  painting = false;
  return true;
}

}  // namespace vornel::view
