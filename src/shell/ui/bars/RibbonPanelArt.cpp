#include "shell/ui/bars/RibbonPanelArt.h"

#include <wx/dc.h>
#include <wx/ribbon/panel.h>

namespace vornel {

namespace {
// The room between the picture and the arrow under it.
constexpr int kArrowGap = 4;
// The height of the drop-down arrow the ribbon draws.
constexpr int kArrowHeight = 3;
constexpr int kArrowHalfWidth = 2;
}  // namespace

wxRibbonArtProvider* RibbonPanelArt::Clone() const {
  auto* copy = new RibbonPanelArt;
  CloneTo(copy);
  copy->m_tab_ctrl_background_colour = m_tab_ctrl_background_colour;
  copy->m_tab_ctrl_background_gradient_colour = m_tab_ctrl_background_gradient_colour;
  copy->m_panel_label_background_colour = m_panel_label_background_colour;
  copy->m_panel_label_background_gradient_colour = m_panel_label_background_gradient_colour;
  copy->m_panel_hover_label_background_colour = m_panel_hover_label_background_colour;
  copy->m_panel_hover_label_background_gradient_colour = m_panel_hover_label_background_gradient_colour;
  copy->m_background_brush = m_background_brush;
  copy->m_tab_active_top_background_brush = m_tab_active_top_background_brush;
  copy->m_tab_hover_background_brush = m_tab_hover_background_brush;
  copy->m_button_bar_hover_background_brush = m_button_bar_hover_background_brush;
  copy->m_button_bar_active_background_brush = m_button_bar_active_background_brush;
  copy->m_gallery_button_active_background_brush = m_gallery_button_active_background_brush;
  copy->m_gallery_button_hover_background_brush = m_gallery_button_hover_background_brush;
  copy->m_gallery_button_disabled_background_brush = m_gallery_button_disabled_background_brush;
  copy->m_tool_hover_background_brush = m_tool_hover_background_brush;
  copy->m_tool_active_background_brush = m_tool_active_background_brush;
  copy->m_toolbar_hover_borden_pen = m_toolbar_hover_borden_pen;
  copy->m_tab_active_label_font = m_tab_active_label_font;
  return copy;
}

void RibbonPanelArt::SetColourScheme(const wxColour& primary, const wxColour& secondary, const wxColour& tertiary) {
  wxRibbonAUIArtProvider::SetColourScheme(primary, secondary, tertiary);
  // The band of a panel under the pointer runs between these two.
  const auto luminance = [](const wxColour& c) { return 0.299 * c.Red() + 0.587 * c.Green() + 0.114 * c.Blue(); };
  const double band = (luminance(m_panel_hover_label_background_colour) +
                       luminance(m_panel_hover_label_background_gradient_colour)) / 2;
  m_panel_hover_label_colour = band > 128 ? m_panel_label_colour : *wxWHITE;
  // The panel's own title colour is the tab labels' dark one; on a dark band white reads.
  if (band > 128 && luminance(m_panel_hover_label_colour) > 100) m_panel_hover_label_colour = *wxBLACK;
}

void RibbonPanelArt::DrawMinimisedPanel(wxDC& dc, wxRibbonPanel* panel, const wxRect& rect, wxBitmap& bitmap) {
  // The frame and the titled band of a panel shown whole (hovered or opened, as such a panel is).
  DrawPanelBackground(dc, panel, rect);
  wxPoint offset;
  const wxSize client = GetPanelClientSize(dc, panel, rect.GetSize(), &offset);
  const wxRect body(rect.GetPosition() + offset, client);
  const int pictureHeight = bitmap.IsOk() ? bitmap.GetLogicalHeight() : 0;
  const int pictureWidth = bitmap.IsOk() ? bitmap.GetLogicalWidth() : 0;
  const int top = body.y + (body.height - pictureHeight - kArrowGap - kArrowHeight) / 2;
  const int centre = body.x + body.width / 2;
  if (bitmap.IsOk()) dc.DrawBitmap(bitmap, centre - pictureWidth / 2, top, true);
  DrawDropdownArrow(dc, centre - kArrowHalfWidth, top + pictureHeight + kArrowGap, m_panel_minimised_label_colour);
}

}  // namespace vornel
