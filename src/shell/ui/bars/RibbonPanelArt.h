#pragma once
// The ribbon's look with two changes. A panel squeezed to its icon for want of room keeps its
// title in the band at its top, as the panels beside it do, with its picture and the arrow
// that opens it below: left as it comes, the band stays empty and the title sits under the
// picture, which reads as a panel without a title. And the title of a panel under the pointer
// is written in a colour that stands out from its band: the scheme's own is its palest colour,
// on a band that pale looks can make paler still.

#include <wx/ribbon/art.h>

namespace vornel {

class RibbonPanelArt : public wxRibbonAUIArtProvider {
 public:
  wxRibbonArtProvider* Clone() const override;
  void SetColourScheme(const wxColour& primary, const wxColour& secondary, const wxColour& tertiary) override;
  void DrawMinimisedPanel(wxDC& dc, wxRibbonPanel* panel, const wxRect& rect, wxBitmap& bitmap) override;
};

}  // namespace vornel
