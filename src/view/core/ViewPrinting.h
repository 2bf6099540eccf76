#pragma once
// The view's printing run, the same for the printer, the preview and a PDF file: it begins
// (zoom 100, the scroll at the top left, the frame disabled, the stored proportional spacing
// in force, the print sequence built), draws each page on a printing device, and ends
// (everything put back as it was). The window layer's printout and the tool's "print"
// command both go through it.
//
//   ViewPrintJob job(view, /*preview=*/false);
//   for (int32_t p = 0; p < job.PageCount(); ++p) job.PrintPage(device, p);
//   // the destructor ends the run

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "view/render/pages/SectionPages.h"

namespace vornel {

class CBriotabDoc;
class DeviceContext;

namespace view {

class CBriotabView;

// The PDF file printing to a file proposes: the document's name with ".pdf" beside the
// document, or for a document not saved yet its title with ".pdf" in `otherwise` (the
// documents folder).
std::string ProposedPdfPath(const std::string& documentPath, const std::string& title, const std::string& otherwise);

class ViewPrintJob {
 public:
  ViewPrintJob(CBriotabView& view, bool preview);
  ~ViewPrintJob();
  ViewPrintJob(const ViewPrintJob&) = delete;
  ViewPrintJob& operator=(const ViewPrintJob&) = delete;

  int32_t PageCount() const { return pages_; }
  const CBriotabDoc& Document() const;
  // The page a preview opens on: the active section's first page.
  int32_t FirstPage() const { return firstPage_; }
  // Draws page `page` (from 0) on a printing device.
  void PrintPage(DeviceContext& dc, int32_t page);
  // A preview closes showing page `page`: when it belongs to another section, that section
  // becomes the active one, at its first page, once the run has ended.
  void ClosePreviewOn(int32_t page) { closedOn_ = page; }
  // Ends the run now (the destructor then does nothing).
  void End();

 private:
  CBriotabView& view_;
  bool preview_;
  bool ended_ = false;
  int32_t pages_ = 0;
  int32_t firstPage_ = 0;
  int32_t closedOn_ = -1;
};

// The resolution of printed PDF pages, the editor's and the tool's alike: that of the page
// layout, so that the staves' spacing is drawn as laid out, not rounded to a coarser grid
// that would make a tall system reach lower than its place allows.
inline constexpr int32_t kPdfPrintDpi = kPageLayoutDpi;

// Draws pages `pages` (from 0, in this order) of the run into a PDF at `path`, on the
// document's paper with its information (DocumentPdfDevice); false, with `error`, when the
// file cannot be written (nothing is left behind then).
bool PrintPagesToPdf(ViewPrintJob& job, const std::vector<int32_t>& pages, const std::string& path,
                     std::string* error = nullptr);

// What a print run to the window system's file printer asks for, read from its settings.
struct FilePrintRequest {
  enum class Pages { kAll, kCurrent, kRanges };
  enum class PageSet { kAll, kEven, kOdd };
  Pages pages = Pages::kAll;
  std::vector<std::pair<int32_t, int32_t>> ranges;  // pages from 0, both ends included
  PageSet pageSet = PageSet::kAll;                  // by the page's number from 1
  bool reverse = false;
  int32_t copies = 1;
  bool collate = false;
  int32_t numberUp = 1;  // pages on one sheet
  double scale = 100;    // percent
};

// The pages (from 0) a print to a PDF file writes, in their order in the file: those asked
// for (`current` for the current page), the even or odd ones of them, reversed, then copied
// (a collated copy is the whole run again). Nothing when no page is left, or when the request
// asks what only the window system's own printing does: several pages to a sheet, a scale.
std::optional<std::vector<int32_t>> PagesToPrint(const FilePrintRequest& request, int32_t pageCount, int32_t current);

}  // namespace view
}  // namespace vornel
