#pragma once
// The ribbon's look with one change: a panel squeezed to its icon for want of room keeps its
// title in the band at its top, as the panels beside it do, with its picture and the arrow
// that opens it below. Left as it comes, the band stays empty and the title sits under the
// picture, which reads as a panel without a title.

#include <wx/ribbon/art.h>

namespace vornel {

class RibbonPanelArt : public wxRibbonAUIArtProvider {
 public:
  wxRibbonArtProvider* Clone() const override;
  void DrawMinimisedPanel(wxDC& dc, wxRibbonPanel* panel, const wxRect& rect, wxBitmap& bitmap) override;
};

}  // namespace vornel
