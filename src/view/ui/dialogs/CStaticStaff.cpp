/*
 * Implements a panel that paints a staff preview at the current client size. Rebuild and
 * ShowDefinition change preview_ and then call Refresh, so the change appears on the next paint.
 */
#include "view/ui/dialogs/CStaticStaff.h"

#include "view/render/pages/LineDrawing.h"

namespace vornel {

CStaticStaff::CStaticStaff(wxWindow* parent, wxWindowID id, const CInstrumentDlg* definition)
    : DrawingPanel(parent, [this](DeviceContext& dc) {
        const wxSize size = GetClientSize();
        PaintStaffPreview(preview_, dc, {size.x, size.y});
      }),
      preview_(definition) {
  SetId(id);
  SetMinSize(wxSize(480, 150));
}

void CStaticStaff::Rebuild(const CRhythmPattern& fields) {
  preview_.Rebuild(fields);
  Refresh();
}

void CStaticStaff::ShowDefinition(const CInstrumentDlg& definition, bool notation) {
  preview_.ShowDefinition(definition, notation);
  Refresh();
}

}  // namespace vornel
