/*
 * Prints rich text page by page. The RTF is laid out to the width of a printed rectangle derived
 * from the paper, its lines are cut into pages, and each page's lines are drawn clipped to that
 * rectangle. RtfPages does the layout and the page cutting once, in its constructor. CountPages,
 * Print and PrintPage each build one and copy its count and rectangle into the block as needed.
 * All sizes stay in twips until DrawPage converts the rectangle to device pixels.
 */
#include "layout/richtext/RtfPages.h"

#include <algorithm>

#include "document/CPageDlg.h"

namespace vornel {

namespace {

// Tenths of a millimetre to twips, rounded.
int32_t TenthsToTwips(int32_t tenths) { return static_cast<int32_t>((int64_t{tenths} * 1440 + 127) / 254); }

// A line that shows nothing: no picture and no text but blanks.
bool IsBlankLine(const RichTextLayout::Line& line) {
  // A line with no items counts as blank, because all_of holds on an empty range; any non-text
  // item makes a line non-blank.
  return std::all_of(line.items.begin(), line.items.end(), [](const RichTextLayout::Item& item) {
    return item.kind == RichTextLayout::Item::Kind::kText &&
           item.text.find_first_not_of(' ') == std::string::npos;
  });
}

}  // namespace

RtfPage RtfPage::A4(bool landscape) {
  RtfPage page;
  // Landscape A4 is 16838 twips wide and 11906 high.
  if (landscape) std::swap(page.widthTwips, page.heightTwips);
  page.landscape = landscape;
  return page;
}

RtfPage RtfPage::FromPageSettings(const CPageDlg& settings) {
  const Size paper = settings.PaperSizeTenths();
  RtfPage page;
  // The paper size is used exactly as PaperSizeTenths gives it; here landscape only sets the flag.
  page.widthTwips = TenthsToTwips(paper.cx);
  page.heightTwips = TenthsToTwips(paper.cy);
  page.landscape = settings.landscape != 0;
  return page;
}

Rect RtfPrintedRect(const RtfPage& page) {
  // Portrait A4: the inset is 11906 / 12 = 992, deflating gives {992, 992, 10914, 15846}, and
  // moving by 248 gives {1240, 1240, 11162, 16094}.
  const int32_t inset = (page.landscape ? page.heightTwips : page.widthTwips) / 12;
  Rect r{0, 0, page.widthTwips, page.heightTwips};
  r.Deflate(inset, inset);
  r.Offset(inset / 4, inset / 4);
  return r;
}

std::vector<size_t> PaginateLines(const RichTextLayout& layout, int32_t pageHeight) {
  std::vector<size_t> starts;
  const auto& lines = layout.Lines();
  size_t i = 0;
  // Greedy cut: a page keeps taking lines while the next line's bottom stays within pageHeight of
  // the page's first top.
  while (i < lines.size()) {
    starts.push_back(i);
    const int64_t top = lines[i].top;
    // The first line of a page always stays on it, so every page advances.
    ++i;
    while (i < lines.size() && lines[i].Bottom() - top <= pageHeight) ++i;
  }
  // Trailing pages made only of blank lines are dropped, but the first page is kept, so a layout
  // with lines always has at least one page.
  while (starts.size() > 1 &&
         std::all_of(lines.begin() + static_cast<std::ptrdiff_t>(starts.back()), lines.end(), IsBlankLine)) {
    starts.pop_back();
  }
  return starts;
}

RtfPages::RtfPages(std::string_view rtf, const RtfPage& page, TextEngine& engine, RichTextCache& cache)
    : printed_(RtfPrintedRect(page)) {
  const auto content = cache.Content(rtf);
  // Both sizes are held at one twip or more, so a printed rectangle that is empty or inverted
  // still lays out.
  layout_ = cache.Layout(content, std::max(1, printed_.Width()), engine);
  starts_ = PaginateLines(*layout_, std::max(1, printed_.Height()));
}

void RtfPages::DrawPage(DeviceContext& dc, int32_t page) const {
  if (page < 1 || page > Count()) return;
  // Pages count from 1; a page draws lines [first, last), where last is the next page's first line
  // or the end of the lines.
  const size_t first = starts_[static_cast<size_t>(page - 1)];
  const size_t last = static_cast<size_t>(page) < starts_.size() ? starts_[static_cast<size_t>(page)]
                                                                 : layout_->Lines().size();
  const int32_t dpiX = dc.LogPixelsX();
  const int32_t dpiY = dc.LogPixelsY();
  const Rect clip{TwipsToDevice(printed_.left, dpiX), TwipsToDevice(printed_.top, dpiY),
                  TwipsToDevice(printed_.right, dpiX), TwipsToDevice(printed_.bottom, dpiY)};
  const int saved = dc.SaveDC();
  dc.IntersectClipRect(clip);
  // Passing the first line's top shifts the page so that line lands at the top of the clip.
  layout_->Draw(dc, clip.TopLeft(), 100, first, last, layout_->Lines()[first].top);
  dc.RestoreDC(saved);
}

int32_t CountPages(CRTFPreface& block, const RtfPage& page, TextEngine& engine) {
  block.printInfo.printedRect = RtfPrintedRect(page);
  // An empty text skips layout and counts 0 pages; the printed rectangle is still stored.
  const int32_t pages = block.text.empty() ? 0 : RtfPages(block.text, page, engine).Count();
  block.pageCount = pages;
  block.printInfo.maxPage = pages;
  return pages;
}

int32_t Print(CRTFPreface& block, DeviceContext& dc, const RtfPage& page) {
  // An empty text is only counted, as 0 pages, and nothing is drawn.
  if (block.text.empty()) return CountPages(block, page, dc.GetTextEngine());
  const RtfPages pages(block.text, page, dc.GetTextEngine());
  block.pageCount = pages.Count();
  block.printInfo.maxPage = pages.Count();
  block.printInfo.printedRect = pages.PrintedRect();
  // A currentPage out of range draws nothing, because DrawPage ignores it.
  pages.DrawPage(dc, block.printInfo.currentPage);
  return pages.Count();
}

int32_t PrintPage(const CRTFPreface& block, DeviceContext& dc, const RtfPage& page, int32_t pageNumber) {
  if (block.text.empty()) return 0;
  const RtfPages pages(block.text, page, dc.GetTextEngine());
  pages.DrawPage(dc, pageNumber);
  return pages.Count();
}

}  // namespace vornel
