#pragma once
// Printing and previewing the score view: a printout that draws the view's print pages
// through the Cairo device of the printer's or the preview's context, the preview window that
// hands the page it was closed on back to the view, and the paper of the document's page
// settings for the print dialogs. The print run itself is the view's (ViewPrintJob).

#include <wx/cmndata.h>
#include <wx/graphics.h>
#include <wx/print.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/draw/DrawTypes.h"
#include "view/core/ViewPrinting.h"

#if wxUSE_GTKPRINT
#include <wx/gtk/print.h>
#endif

namespace vornel {

class CBriotabDoc;
class DeviceContext;

namespace view {

class CBriotabView;
class ViewPrintJob;

// Printing to the window system's file printer as a PDF writes the file through the program's
// own PDF writer (PrintPagesToPdf), with the pages the print dialog chose, and cancels the
// window system's own drawing of it; other printers, other file formats and what only the
// window system does (several pages to a sheet, a scale) draw through Cairo.
class ScorePrintout : public wxPrintout {
 public:
  ScorePrintout(ViewPrintJob& job, const wxString& title);
  bool OnPrintPage(int page) override;
  bool HasPage(int page) override;
  void GetPageInfo(int* minPage, int* maxPage, int* selectionFrom, int* selectionTo) override;
  void OnBeginPrinting() override;

  // The printer the run prints on, whose settings tell a print to a file.
  void PrintOn(const wxPrinter& printer) { printer_ = &printer; }
  // The PDF file the run wrote itself; empty when the window system printed.
  const std::string& WrittenFile() const { return file_; }
  // Why that file could not be written; empty when it was.
  const std::string& FileError() const { return fileError_; }

 private:
  ViewPrintJob& job_;
  const wxPrinter* printer_ = nullptr;
  std::string file_;
  std::string fileError_;
};

// A Cairo graphics context on a memory, printer or window device context; null for others.
std::unique_ptr<wxGraphicsContext> CairoContextOf(wxDC& dc);

// Draws the current page of `printout` through a Cairo device in the printer's pixels (a
// preview's smaller bitmap scales it down): `draw` gets the device, the page size and the
// printer's pixels per inch. False when the printout has no usable context.
bool DrawPrintedPage(wxPrintout& printout, const std::function<void(DeviceContext&, Size page, Size ppi)>& draw);

// The document's paper and orientation (the locale's paper where the document leaves it to
// the locale), the printer the print dialog starts on (ProposedPrinter), and as the file that
// printing to a file writes, the document's PDF (ProposedPdfPath, otherwise in the documents
// folder).
wxPrintData PrintDataFor(const CBriotabDoc& doc);

// The printer a print starts on: the one the session last printed to, else, where the window
// system lists no printer but its file printer, that one ("Print to File", a PDF); empty to
// leave the choice to the window system (its default printer).
std::string ProposedPrinter();
// Keeps the printer of print data a print run used (its settings as the dialog left them).
void RememberPrinter(const wxPrintData& used);

#if wxUSE_GTKPRINT
// The file and the pages of a print run to the window system's file printer writing PDF, read
// from the run's settings as its print dialog leaves them; nothing for any other run.
std::optional<std::pair<std::string, FilePrintRequest>> PdfFileRequestOf(GtkPrintSettings* settings);

// The preview of this platform, its page rendering reachable from outside (tests compare a
// page's bitmap with the PDF of the same page).
class ScorePrintPreview : public wxGtkPrintPreview {
 public:
  using wxGtkPrintPreview::wxGtkPrintPreview;
  using wxGtkPrintPreview::RenderPageIntoBitmap;
  // The page in the preview's pixels, as RenderPageIntoBitmap draws it.
  wxSize PageSizePixels() const { return {m_pageWidth, m_pageHeight}; }
};
#endif

// The print dialog and the printer (`showDialog` false prints at once with the last choices),
// or the preview window on the active section's first page.
void RunScorePrint(wxWindow* parent, CBriotabView& view, bool preview, bool showDialog);

}  // namespace view
}  // namespace vornel
