/*
 * Converts between the page struct's numeric paper codes and wx paper sizes, and runs the wx page
 * setup dialog over a CPageDlg. RunPageSetup builds wxPrintData from the page, shows the dialog,
 * and on OK writes the paper and orientation back.
 */
#include "layout/ui/dialogs/PaperSetup.h"

#include <wx/printdlg.h>

#include <array>
#include <utility>

#include "document/CPageDlg.h"

namespace vornel {

namespace {

// The five paper codes and their wx sizes, searched in both directions.
constexpr std::array<std::pair<int, wxPaperSize>, 5> kPapers = {{
    {1, wxPAPER_LETTER}, {5, wxPAPER_LEGAL}, {8, wxPAPER_A3}, {9, wxPAPER_A4}, {11, wxPAPER_A5}}};

}  // namespace

wxPaperSize PaperIdForCode(int code) {
  for (const auto& [c, id] : kPapers)
    if (c == code) return id;
  // An unlisted code, such as 3, gives wxPAPER_A4.
  return wxPAPER_A4;
}

int PaperCodeForId(wxPaperSize id) {
  for (const auto& [c, paper] : kPapers)
    if (paper == id) return c;
  // 0 means the wx size has no code; TakePrintData then keeps the page's current format.
  return 0;
}

wxPrintData PrintDataForPage(const CPageDlg& page) {
  wxPrintData data;
  // paperFormat is first passed through PaperInForce, and only the resulting code is looked up.
  data.SetPaperId(PaperIdForCode(CPageDlg::PaperInForce(page.paperFormat)));
  data.SetOrientation(page.landscape != 0 ? wxLANDSCAPE : wxPORTRAIT);
  return data;
}

void TakePrintData(CPageDlg& page, const wxPrintData& data) {
  if (const int code = PaperCodeForId(data.GetPaperId()); code != 0) page.paperFormat = code;
  page.landscape = data.GetOrientation() == wxLANDSCAPE ? 1 : 0;
}

bool RunPageSetup(wxWindow* parent, CPageDlg& page) {
  wxPageSetupDialogData setup(PrintDataForPage(page));
  wxPageSetupDialog dialog(parent, &setup);
  if (dialog.ShowModal() != wxID_OK) return false;
  TakePrintData(page, dialog.GetPageSetupDialogData().GetPrintData());
  return true;
}

}  // namespace vornel
