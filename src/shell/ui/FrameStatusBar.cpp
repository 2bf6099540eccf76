#include "shell/ui/FrameStatusBar.h"

#include <algorithm>
#include <numeric>

namespace vornel {

namespace {

// The least width the stretching field (the messages) keeps before the bar takes a second row.
constexpr int kLeastMessageWidth = 160;
// Each field's frame inside the width it is given, as the toolkit's bar draws it.
constexpr int kFieldBorder = 2;

}  // namespace

FrameStatusBar::FrameStatusBar(wxWindow* parent, int secondRowFrom)
    : wxStatusBar(parent, wxID_ANY, wxSTB_DEFAULT_STYLE), secondRowFrom_(secondRowFrom), rowHeight_(GetSize().y) {
  Bind(wxEVT_SIZE, &FrameStatusBar::OnSize, this);
}

void FrameStatusBar::SetStatusWidths(int n, const int widths[]) {
  // No widths: the fields share the bar.
  if (widths != nullptr) {
    widths_.assign(widths, widths + n);
  } else {
    widths_.assign(static_cast<size_t>(std::max(n, 0)), -1);
  }
  wxStatusBar::SetStatusWidths(n, widths);
  FitRows();
}

int FrameStatusBar::FixedWidth(size_t from, size_t to) const {
  int sum = 0;
  for (size_t i = from; i < to && i < widths_.size(); ++i) sum += std::max(widths_[i], 0);
  return sum;
}

void FrameStatusBar::OnSize(wxSizeEvent& event) {
  event.Skip();
  FitRows();
}

void FrameStatusBar::FitRows() {
  const int width = GetClientSize().x;
  if (width <= 0 || widths_.empty()) return;
  const int rows = FixedWidth(0, widths_.size()) + kLeastMessageWidth > width ? 2 : 1;
  if (rows == rows_) return;
  rows_ = rows;
  // The frame keeps its bar at the height the bar has, and lays its windows out again when the
  // toolkit gives the bar that height.
  SetSize(wxDefaultCoord, wxDefaultCoord, wxDefaultCoord, rowHeight_ * rows_);
  InvalidateBestSize();
  Refresh();
}

bool FrameStatusBar::GetFieldRect(int i, wxRect& rect) const {
  if (rows_ < 2) return wxStatusBar::GetFieldRect(i, rect);
  if (i < 0 || static_cast<size_t>(i) >= widths_.size()) return false;
  const size_t field = static_cast<size_t>(i);
  const size_t split = std::min(static_cast<size_t>(std::max(secondRowFrom_, 0)), widths_.size());
  const bool second = field >= split;
  // The first row's stretching fields share what its fixed ones leave.
  const size_t from = second ? split : 0;
  const size_t to = second ? widths_.size() : split;
  const int stretching =
      static_cast<int>(std::count_if(widths_.begin() + static_cast<std::ptrdiff_t>(from),
                                     widths_.begin() + static_cast<std::ptrdiff_t>(to), [](int w) { return w < 0; }));
  const int spare = std::max(GetClientSize().x - FixedWidth(from, to), 0);
  const auto widthOf = [&](size_t f) { return widths_[f] >= 0 ? widths_[f] : spare / std::max(stretching, 1); };
  int x = 0;
  for (size_t f = from; f < field; ++f) x += widthOf(f);
  const int y = second ? rowHeight_ : 0;
  rect = wxRect(x + kFieldBorder, y + kFieldBorder, widthOf(field) - 2 * kFieldBorder, rowHeight_ - 2 * kFieldBorder);
  return true;
}

void FrameStatusBar::DoUpdateStatusText(int number) {
  // The toolkit's bar repaints a field at once when its text changes, and the score sets its
  // fields with every key it takes: a keystroke would wait for the bar to be drawn. A field
  // the bar has no room for has a rectangle of negative width: only what of a field lies on
  // the bar is repainted, with the next paint.
  wxRect field;
  if (!GetFieldRect(number, field) || field.width <= 0 || field.height <= 0) return;
  field.Intersect(wxRect(GetClientSize()));
  if (!field.IsEmpty()) RefreshRect(field);
}

void FrameStatusBar::DrawField(wxDC& dc, int i, int textHeight) {
  // The toolkit's bar draws every field with each paint, measuring every text, when a key has
  // changed one field: only the fields the paint reaches are drawn, frames and all (the
  // others would be clipped away).
  wxRect field;
  if (!GetFieldRect(i, field)) return;
  if (GetUpdateRegion().Contains(field.Inflate(kFieldBorder)) == wxOutRegion) return;
  wxStatusBar::DrawField(dc, i, textHeight);
}

wxSize FrameStatusBar::DoGetBestSize() const {
  const wxSize one = wxStatusBar::DoGetBestSize();
  return {one.x, rowHeight_ * rows_};
}

}  // namespace vornel
