#pragma once
// The main window's status bar: its new texts show with the window's next paint, and it takes
// a second row when one row cannot hold its fields.

#include <wx/statusbr.h>

#include <vector>

namespace vornel {

class FrameStatusBar : public wxStatusBar {
 public:
  // The fields from `secondRowFrom` on go to the second row when there is one.
  FrameStatusBar(wxWindow* parent, int secondRowFrom);

  void SetStatusWidths(int n, const int widths[]) override;
  bool GetFieldRect(int i, wxRect& rect) const override;
  int Rows() const { return rows_; }

 protected:
  void DoUpdateStatusText(int number) override;
  void DrawField(wxDC& dc, int i, int textHeight) override;
  wxSize DoGetBestSize() const override;

 private:
  void OnSize(wxSizeEvent& event);
  // One row or two, as the bar's width allows; the frame lays the bar out again when that
  // changes.
  void FitRows();
  // The widths of the fields [from, to), the stretching one counted as nothing.
  int FixedWidth(size_t from, size_t to) const;

  int secondRowFrom_;
  int rowHeight_;
  int rows_ = 1;
  std::vector<int> widths_;
};

}  // namespace vornel
