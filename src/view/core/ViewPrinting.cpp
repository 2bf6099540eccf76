/*
 * Runs the view's print cycle and chooses the pages a PDF print writes. ViewPrintJob's constructor
 * calls OnPreparePrinting and then OnBeginPrinting, which save the zoom, scroll, page index and
 * proportional spacing, disable the main window and build the print pages. PrintPage passes each
 * page through OnPrint to OnDraw. End, or the destructor, calls OnEndPrintPreview or
 * OnEndPrinting, which put the saved values back from the view's state_ and members. PagesToPrint
 * turns a file-print request into an ordered page list, and PrintPagesToPdf draws one PDF page for
 * each entry.
 */
#include "view/core/ViewPrinting.h"

#include <algorithm>
#include <filesystem>

#include "document/CPageDlg.h"
#include "document/PageSequencing.h"
#include "model/score/CSystemArray.h"
#include "view/FramePanes.h"
#include "view/core/CBriotabView.h"
#include "view/core/DocumentPdf.h"
#include "view/render/pages/DocumentPages.h"

namespace vornel::view {

// "/music/song.brt" becomes "/music/song.pdf"; with no document path, title "Suite" and
// `otherwise` "/home/docs" give "/home/docs/Suite.pdf".
std::string ProposedPdfPath(const std::string& documentPath, const std::string& title, const std::string& otherwise) {
  std::filesystem::path path;
  if (!documentPath.empty()) {
    path = std::filesystem::path(documentPath).replace_extension(".pdf");
  } else {
    path = std::filesystem::path(otherwise) / (title.empty() ? std::string("Untitled") : title);
    // Appending rather than replacing the extension keeps a dot in the title: "Op. 3" gives "Op.
    // 3.pdf".
    path += ".pdf";
  }
  return path.string();
}

// ---------------------------------------------------------------------------------------------
// The view's part

void CBriotabView::OnPreparePrinting() {
  CPageDlg& page = doc_.settings.pageSettings;
  state_.savedZoom = page.zoom;
  // The run draws at natural size; OnEndPrinting puts the saved zoom back.
  page.zoom = 100;
  // The page shown and where it was scrolled to, in its own pixels: the page may be another
  // after (a preview closed on another section).
  state_.savedPageIndex = state_.pageIndex;
  // The client origin mapped to page pixels is the scroll position, which OnEndPrinting scrolls
  // back to.
  state_.savedScroll = ClientToLogical(Point{0, 0});
  ScrollTo({0, 0});
}

int32_t CBriotabView::OnBeginPrinting(bool preview, int32_t& firstPage) {
  CPageDlg& page = doc_.settings.pageSettings;
  Panes().EnableMainWindow(false);
  // OnEndPrinting checks this flag, so the settings are restored only once per run.
  printing_ = true;
  savedProportional_ = page.proportionalSpacing;
  page.proportionalSpacing = page.proportionalSpacingDialog;
  // The printed pages are measured into the layout the print draws into (OnDraw).
  const LayoutBinding bound(printLayout_);
  // The count returned bounds the pages PrintPage accepts.
  const int32_t pages = BuildPrintPages(doc_, 1);
  firstPage = 0;
  if (preview && ActiveSection() != nullptr) {
    const int32_t section = ActiveSection()->index;
    for (const PageSequencing::stPageSequence& entry : page.pageSequence.entries()) {
      if (entry.kind == PageSequencing::kMusicPage && entry.block == section) {
        // Subtracting the sequence offset turns a sequence position into a print page index. For
        // example, position 7, offset 2 and 4 pages give 5, clamped to 3. With 0 pages the upper
        // bound stays 0, so the clamp range is never inverted.
        firstPage = std::clamp(entry.position - doc_.sequenceOffset, 0, std::max(pages - 1, 0));
        break;
      }
    }
  }
  return pages;
}

void CBriotabView::OnPrint(DeviceContext& dc, int32_t page) {
  state_.pageIndex = page;
  OnDraw(dc);
}

void CBriotabView::OnEndPrintPreview(int32_t page) {
  // The section of the page shown, read before the sequence goes.
  int32_t section = -1;
  const PageSequencing& sequence = doc_.settings.pageSettings.pageSequence;
  // This is the inverse of the mapping in OnBeginPrinting; it is done in 64 bits so the sum cannot
  // overflow.
  const int64_t position = int64_t{page} + doc_.sequenceOffset;
  if (position >= 0 && static_cast<size_t>(position) < sequence.size()) {
    const PageSequencing::stPageSequence& entry = sequence.at(static_cast<size_t>(position));
    if (entry.kind == PageSequencing::kMusicPage) section = entry.block;
  }
  // The section is read first; the settings are then restored before any section switch.
  OnEndPrinting();
  // Only a valid section other than the active one is switched to, and it opens at page 0.
  if (section >= 0 && section != doc_.sections.activeSection && static_cast<size_t>(section) < doc_.sections.size()) {
    state_.pageIndex = 0;
    doc_.SetActiveSection(section);
    doc_.UpdateSectionList();
  }
}

void CBriotabView::OnEndPrinting() {
  // Without an active run nothing is restored, so a repeated call changes nothing.
  if (!printing_) return;
  CPageDlg& page = doc_.settings.pageSettings;
  Panes().EnableMainWindow(true);
  BuildPrintPages(doc_, 0);
  // The page shown before, which need not be the caret's.
  state_.pageIndex = std::clamp(state_.savedPageIndex, 0, std::max(LastPageIndex(), 0));
  page.proportionalSpacing = savedProportional_;
  page.zoom = state_.savedZoom;
  printing_ = false;
  // The scroll sizes are recomputed for the restored zoom before scrolling back into them.
  UpdateScrollSizes();
  ScrollTo(state_.savedScroll);
  Window().Invalidate();
}

// ---------------------------------------------------------------------------------------------
// The run

ViewPrintJob::ViewPrintJob(CBriotabView& view, bool preview) : view_(view), preview_(preview) {
  // The zoom and scroll are saved before OnBeginPrinting disables the window and builds the pages.
  view_.OnPreparePrinting();
  pages_ = view_.OnBeginPrinting(preview_, firstPage_);
}

ViewPrintJob::~ViewPrintJob() { End(); }

void ViewPrintJob::PrintPage(DeviceContext& dc, int32_t page) {
  // A page outside the run draws nothing, leaving the device's page blank.
  if (page < 0 || page >= pages_) return;
  view_.OnPrint(dc, page);
}

const CBriotabDoc& ViewPrintJob::Document() const { return view_.Document(); }

void ViewPrintJob::End() {
  // This makes End idempotent, so the destructor does nothing after an explicit End.
  if (ended_) return;
  ended_ = true;
  // A preview without a ClosePreviewOn call keeps closedOn_ at -1 and ends like a print.
  if (preview_ && closedOn_ >= 0) {
    view_.OnEndPrintPreview(closedOn_);
  } else {
    view_.OnEndPrinting();
  }
}

// ---------------------------------------------------------------------------------------------
// Printing to a PDF file

bool PrintPagesToPdf(ViewPrintJob& job, const std::vector<int32_t>& pages, const std::string& path,
                     std::string* error) {
  const std::unique_ptr<PdfDevice> pdf = DocumentPdfDevice(job.Document(), kPdfPrintDpi);
  for (size_t i = 0; i < pages.size(); ++i) {
    // A new page is started before every page but the first, so n entries give n PDF pages.
    if (i != 0) pdf->NextPage();
    job.PrintPage(*pdf, pages[i]);
  }
  return pdf->Finish(path, error);
}

std::optional<std::vector<int32_t>> PagesToPrint(const FilePrintRequest& request, int32_t pageCount, int32_t current) {
  using Pages = FilePrintRequest::Pages;
  using PageSet = FilePrintRequest::PageSet;
  // The result is nullopt when several pages go on one sheet, when the scale is not 100, or when
  // there are no pages.
  if (request.numberUp != 1 || request.scale != 100 || pageCount <= 0) return std::nullopt;
  std::vector<int32_t> chosen;
  const auto add = [&](int64_t first, int64_t last) {
    // Each range is clipped to 0..pageCount-1, so a range wholly outside adds nothing. 64-bit
    // bounds avoid overflow.
    for (int64_t p = std::max<int64_t>(first, 0); p <= std::min<int64_t>(last, pageCount - 1); ++p) {
      chosen.push_back(static_cast<int32_t>(p));
    }
  };
  switch (request.pages) {
    case Pages::kAll:
      add(0, pageCount - 1);
      break;
    case Pages::kCurrent:
      add(current, current);
      break;
    case Pages::kRanges:
      // A reversed range such as (5, 2) becomes (5, 5). Overlapping ranges repeat their pages.
      for (const auto& [first, last] : request.ranges) add(first, std::max(first, last));
      break;
  }
  // Even and odd are the pages' numbers as printed on them, from 1.
  if (request.pageSet != PageSet::kAll) {
    // Index 0 carries printed number 1 (odd), so even numbers are odd indices. For kEven, kept is
    // 1 and indices 1, 3, 5… remain.
    const int32_t kept = request.pageSet == PageSet::kEven ? 1 : 0;
    std::erase_if(chosen, [kept](int32_t page) { return page % 2 != kept; });
  }
  if (chosen.empty()) return std::nullopt;
  if (request.reverse) std::reverse(chosen.begin(), chosen.end());
  // As many copies as the print dialog offers, no more.
  const size_t copies = static_cast<size_t>(std::clamp(request.copies, 1, 999));
  std::vector<int32_t> pages;
  pages.reserve(chosen.size() * copies);
  // With chosen pages 0, 1, 2 and two copies, collated gives 0,1,2,0,1,2 and uncollated gives
  // 0,0,1,1,2,2.
  if (request.collate) {
    for (size_t c = 0; c < copies; ++c) pages.insert(pages.end(), chosen.begin(), chosen.end());
  } else {
    for (const int32_t page : chosen) pages.insert(pages.end(), copies, page);
  }
  return pages;
}

}  // namespace vornel::view
