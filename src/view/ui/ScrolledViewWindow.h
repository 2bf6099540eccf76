#pragma once
// What a view's scrolled canvas gives its view alike for every view: the client size, the
// screen's resolution, scrolling (put off until a paint in progress is over), invalidation,
// focus, capture and the pointer. Timers, menus and printing do nothing unless a canvas
// offers them. PaintWithCairo is the canvases' paint: the paint context's Cairo context as
// one of our devices of the client's size.

#include <wx/dcclient.h>
#include <wx/scrolwin.h>

#include <functional>
#include <vector>

#include "platform/draw/DeviceContext.h"
#include "view/core/ViewWindow.h"


namespace vornel::view {

class ScrolledViewWindow : public ViewWindow {
 public:
  // `painting` is true while the canvas paints.
  ScrolledViewWindow(wxScrolledCanvas& canvas, const bool& painting);
  ~ScrolledViewWindow() override;
  ScrolledViewWindow(const ScrolledViewWindow&) = delete;
  ScrolledViewWindow& operator=(const ScrolledViewWindow&) = delete;

  Size ClientSize() const override;
  Size Resolution() const override;
  Point ScrollPosition() const override;
  void SetScrollSizes(Size total, Size page, Size line) override;
  void ScrollTo(Point position) override;
  bool HasScrollBar(bool vertical) const override;
  void Invalidate() override;
  void InvalidateRect(const Rect& client) override;
  void UpdateNow() override;
  void TakeFocus() override;
  void StartTimer(int, int) override {}
  void StopTimer(int) override {}
  void CaptureMouse() override;
  void ReleaseMouse() override;
  void SetPointer(PointerShape) override {}
  void MovePointer(Point client) override;
  void ShowContextMenu(int, const std::vector<MenuItem>&, Point) override {}
  void ShowToolbarMenu(Point) override {}
  void RunPrint(bool, bool) override {}

 protected:
  wxScrolledCanvas& canvas_;
  const bool& painting_;

 private:
  void ForgetResolution(wxEvent& event);
  void OnIdle(wxIdleEvent& event);
  // Where the top-level window around the canvas stands, as the window system last told.
  wxRect PlaceOnScreen() const;
  // Whether the paint under way paints all of `rect` the window shows: asked for again, it
  // needs no second paint.
  bool PaintUnderWayCovers(const wxRect& rect) const;
  // The screen's resolution as last asked: asking the window system costs a round trip to
  // the display, and a key asks it several times before its repaint. It is asked afresh
  // when the window's resolution changes, and once the window falls idle after its
  // top-level window has moved or changed size (to another screen, perhaps).
  mutable Size resolution_{};
  mutable wxRect resolutionPlace_;  // where the top-level window stood when it was asked
};

// The rectangles the paint under way of `window` covers, in its client's pixels, as the
// window system gives them (its update region is only their bounding box); none outside a
// paint.
std::vector<wxRect> PaintedRectangles(wxWindow& window);

// A paint handler's work: through the Cairo renderer of the window's paint context, `paint`
// draws on a device of `dpi` and the client's size, with `painting` true meanwhile. Nothing it
// throws leaves; false when there was no Cairo context.
bool PaintWithCairo(wxWindow& window, Size dpi, bool& painting, const std::function<void(DeviceContext&)>& paint);

// A view painted as its window shows it: the background, then on the view's prepared device
// its page and what only the screen shows.
template <typename View>
void PaintView(View& view, DeviceContext& dc, Size client, COLORREF background) {
  dc.FillSolidRect({0, 0, client.cx, client.cy}, background);
  dc.SaveDC();
  view.OnPrepareDC(dc);
  view.OnDraw(dc);
  view.DrawOverlays(dc);
  dc.RestoreDC();
}

}  // namespace vornel::view
