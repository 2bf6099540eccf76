/*
 * Lays out and draws the pages printed before the music: the title page, the contents, the preface
 * and the facsimiles. BuildPreliminaryPages enters each kind in the PageSequencing with its page
 * count, and builds the RTF contents before counting them when that form is chosen.
 * PrintPreliminaryPage then dispatches one sequence entry to the rich-text block printer, the
 * plain contents drawer or the facsimile drawer. DrawTitlePageContent draws the frames, the
 * picture, the plain texts and the formatted title. On screen it leaves the places it works out in
 * the layout for the view to store; when printing it leaves them alone.
 */
#include "view/render/pages/TitlePagePrinting.h"

#include <algorithm>
#include <optional>

#include "document/CPageDlg.h"
#include "document/CTitlePage.h"
#include "layout/richtext/RtfPages.h"
#include "layout/richtext/RtfTrackTextDrawing.h"
#include "model/Scaling.h"
#include "platform/archive/VersionText.h"
#include "platform/draw/MulDiv.h"
#include "platform/rtf/RtfEscape.h"
#include "platform/text/FormatText.h"
#include "view/draw/FontDrawing.h"
#include "view/draw/GraphicUtil.h"
#include "view/render/PictureText.h"
#include "view/render/layout/DrawnLayout.h"
#include "view/render/pages/PageFrame.h"
#include "view/render/pages/PrintDate.h"
#include "view/render/pages/StoredRichTexts.h"
#include "view/render/pages/TrackTextDrawing.h"

namespace vornel {

namespace {

// Entries beginning with this mark are left out of both forms of the contents. An entry shorter
// than the mark, or empty, never matches.
constexpr std::string_view kExcludedMark = "[x]";
// Tenths of a millimetre, turned into device pixels by TitleFrameInset.
constexpr int32_t kTitleFrameInsetTenths = 150;
// Where a formatted title never placed stands, and how far below the plain texts it keeps
// (text offsets: screen pixels at zoom 100).
constexpr Point kFormattedTitleDefault{200, 200};
constexpr int32_t kFormattedTitleGap = 20;

bool Excluded(const std::string& entry) { return entry.compare(0, kExcludedMark.size(), kExcludedMark) == 0; }

// Pages of a rich-text block on the document's paper, with the page the printing adds
// after a block of more than one.
// The pages a block prints: each holds some of its lines (one page more, as counted once,
// printed blank).
int32_t CountBlockPages(CRTFPreface& block, const CPageDlg& page) {
  return CountPages(block, RtfPage::FromPageSettings(page));
}

void PrintBlockPage(const CRTFPreface& block, DeviceContext& dc, int32_t index, const CPageDlg& page) {
  PrintPage(block, dc, RtfPage::FromPageSettings(page), index + 1);
}

Size DeviceArea(const DeviceContext& dc, const CPageDlg& page) {
  // Without a size from the device, the page rectangle of the last layout is used.
  const int32_t width = dc.GetDeviceCaps(HORZRES);
  const int32_t height = dc.GetDeviceCaps(VERTRES);
  if (width > 0 && height > 0) return {width, height};
  return {LastPlacesOf(page).pageRect.Width(), LastPlacesOf(page).pageRect.Height()};
}

// The page text of a contents entry: -1 without page numbers, else its page (0: not found).
int32_t EntryPage(const CTitlePage& titlePage, const PageSequencing& sequence, size_t entry) {
  // -1 means no page part at all, while 0 still gets the " ... " leader, both in RtfCell and in
  // DrawContentsPage.
  if (titlePage.pageNumbers == 0) return -1;
  return sequence.FindSectionPage(static_cast<int32_t>(entry));
}

// The text cut to `width` with "..." at its end when it is wider.
std::string FitWithEllipsis(DeviceContext& dc, const std::string& text, int32_t width) {
  // Drops one code point per round until the cut text plus "..." fits. When nothing fits, "..."
  // alone is returned, even if it is wider than `width`.
  if (dc.GetTextExtent(text).cx <= width) return text;
  std::string cut = text;
  while (!cut.empty()) {
    // One code point off the end: its continuation bytes, then its first byte.
    while (!cut.empty()) {
      const unsigned char c = static_cast<unsigned char>(cut.back());
      cut.pop_back();
      // Continuation bytes have the form 10xxxxxx; the loop stops after removing an ASCII byte or
      // the lead byte.
      if ((c & 0xC0) != 0x80) break;
    }
    if (dc.GetTextExtent(cut + "...").cx <= width) break;
  }
  return cut + "...";
}

// Gives the italic entry cell. A found page adds a "p. N" cell and page 0 adds a "..." cell, but
// only for non-empty text. Page -1 or empty text gives the one cell only.
std::string RtfCell(const std::string& text, int32_t pageNumber) {
  std::string pagePart;
  if (!text.empty() && pageNumber > 0) {
    pagePart = FormatText("\\cell\\pard\\intbl p. %d", pageNumber);
  } else if (!text.empty() && pageNumber == 0) {
    pagePart = "\\cell\\pard\\intbl ... ";
  }
  // The entry is escaped so that its braces or backslashes cannot break the RTF groups.
  return FormatText("\\pard\\intbl \\i %s\\i0 %s \\cell", EscapeRtfText(text).c_str(), pagePart.c_str());
}

}  // namespace

// A maxLines of 0 or less means 100 lines per contents page.
int32_t ContentsLinesPerPage(const CTitlePage& titlePage) { return titlePage.maxLines > 0 ? titlePage.maxLines : 100; }

int32_t BuildPreliminaryPages(CTitlePage& titlePage, PageSequencing& sequence, CPageDlg& page,
                              const std::vector<std::string>& entries) {
  if (titlePage.printTitlepage != 0) sequence.AddEntry(PageSequencing::kTitlePage, 0, 0);
  // Stands until DrawTitlePageContent records the frame it actually drew.
  PlacesOf(page).titleFrame = LastPlacesOf(page).pageRect;
  if (titlePage.printContents != 0) {
    int32_t pages = 0;
    if (titlePage.useRtf == 0) {
      // Example: 250 entries at 100 lines give 250 / 100 + 1 = 3 pages, and no entries give 1.
      pages = static_cast<int32_t>(entries.size()) / ContentsLinesPerPage(titlePage) + 1;
    } else {
      // The RTF is built first because its page count depends on the text. Entry pages are looked
      // up in `sequence` as it stands at this call.
      BuildContentsRtf(titlePage, entries, sequence, page);
      pages = CountBlockPages(titlePage.contentsRtf, page);
    }
    sequence.AddPages(PageSequencing::kContentsPage, 0, pages, 1);
  }
  if (titlePage.printPreface != 0) {
    sequence.AddPages(PageSequencing::kDocumentPreface, 0, CountBlockPages(titlePage.preface, page), 1);
  }
  if (page.printFacsimiles != 0) {
    // One page per image file; imageCount below holds the size of the whole image list instead.
    sequence.AddPages(PageSequencing::kFacsimilePage, 0, static_cast<int32_t>(titlePage.imageList.CountImageFiles()), 1);
  }
  sequence.imageCount = static_cast<int32_t>(titlePage.imageList.size());
  return static_cast<int32_t>(sequence.size());
}

// Example: 150 tenths of a millimetre at 300 dpi gives MulDiv(150, 300, 254) = 177 pixels.
int32_t TitleFrameInset(const DeviceContext& dc) { return MulDiv(kTitleFrameInsetTenths, dc.LogPixelsX(), 254); }

Point DrawTitlePageContent(const CTitlePage& titlePage, const CPageDlg& page, DeviceContext& dc, const Rect& frame,
                           int32_t zoom, const Rect& drawnBefore) {
  const Point origin = frame.TopLeft();
  // The frame is the layout's; its corner, the title page's origin in its stored form, waits
  // there for the view to store it.
  PagePlaces& pagePlaces = PlacesOf(page);
  pagePlaces.titleFrame = frame;
  // Only a drawing on screen records the origin for storing; printing leaves the layout's places
  // as they are.
  if (!dc.IsPrinting()) pagePlaces.unstoredTitleOrigin = origin;
  const int32_t inset = TitleFrameInset(dc);
  Rect box = frame;
  box.Deflate(inset, inset);
  GraphicUtil g(dc, zoom);
  int32_t step = inset;
  // Up to three nested frames: the first at the inset, the second a sixth of the inset further in,
  // the third half of that again. Example: an inset of 177 draws frames at 177, 206 and 220. A
  // frameStyle of 0 or less draws none.
  for (int32_t k = 1; k <= std::min(titlePage.frameStyle, 3); ++k) {
    if (k == 2) step = inset / 6;
    if (k == 3) step /= 2;
    if (k > 1) box.Deflate(step, step);
    g.DrawBorderFrame(3, box);
  }
  // The picture stands at its position from the title page's origin, as a text does; its
  // caption belongs to the pictures of systems.
  const DIBornament& picture = titlePage.picture;
  // Cleared before drawing, so that a picture with no path leaves no drawn rectangle from an
  // earlier drawing.
  if (!dc.IsPrinting()) PlacesOf(picture).drawnRect = {};
  if (!picture.path.empty()) DrawPictureAt(dc, picture, zoom, TrackTextPosition(picture, origin, dc, zoom), false);
  Rect drawn = drawnBefore;
  // The frame's size is given in text offsets, the units FirstPlace places texts in.
  const int32_t pageWidth = DeviceToTextOffset(frame.Width(), dc, zoom, false);
  const int32_t pageHeight = DeviceToTextOffset(frame.Height(), dc, zoom, true);
  for (const CTitlePage::TextIndex index : {CTitlePage::kTitle, CTitlePage::kPublisher, CTitlePage::kAuthor}) {
    const CTrackText& text = titlePage.Text(index);
    // A text with no characters or with no flags is not drawn.
    if (text.text.empty() || text.flags == 0) continue;
    // A text never placed stands where the title page first puts it, not at the frame's corner.
    if (CTitlePage::NeverPlaced(text)) {
      const int32_t width = TextWidthAt100(text, RecordedScreenDpi(dc).cx);
      const Point at = CTitlePage::FirstPlace(index, pageWidth, pageHeight, width);
      // `drawn` gathers the union of what the texts cover, starting from `drawnBefore`; the
      // formatted title is placed from it.
      drawn = UnionRect(drawn, DrawTextAtOffsets(text, dc, zoom, origin, at));
      continue;
    }
    drawn = UnionRect(drawn, DrawAt(text, dc, zoom, origin.x, origin.y));
  }
  // The formatted title is only read: what the drawing on screen works out of it (its anchor,
  // its rectangle, and its place when it had none) waits in the layout for the view to store.
  const CRTFTrackText& formatted = titlePage.formattedTitle;
  if (!formatted.text.empty() && formatted.flags != 0) {
    RichTextKept kept = KeptInLayout(formatted);
    std::optional<Point> firstPlace;
    // Never placed: below the plain texts, which it would otherwise overprint.
    if (kept.rect.left == kept.rect.right) {
      // Example: plain texts ending 300 text units below the origin put the title at y 320; texts
      // ending at 100 leave it at the default y of 200.
      const int32_t below = drawn.IsEmpty() ? 0 : DeviceToTextOffset(drawn.bottom - origin.y, dc, zoom, true) + kFormattedTitleGap;
      firstPlace = Point{kFormattedTitleDefault.x, std::max(kFormattedTitleDefault.y, below)};
      // A new title gets a default 400 by 200 rectangle at its first place.
      kept.rect = CRTFTrackText::DefaultRect(DrawnRectOf(formatted), firstPlace->x, firstPlace->y, 400, 200);
      kept.position = *firstPlace;
    }
    RichTextPlacement placement;
    placement.origin = origin;
    placement.zoom = zoom;
    const Size screen = RecordedScreenDpi(dc);
    placement.screenDpiX = screen.cx;
    placement.screenDpiY = screen.cy;
    const std::optional<DrawnRichText> drawnTitle = DrawOnTitlePage(formatted, dc, placement, kept);
    if (!dc.IsPrinting()) {
      TextPlaces& places = PlacesOf(formatted);
      places.unstored.origin = origin;
      // The position and rectangle are recorded only for a title placed now. A successful drawing
      // then replaces the unstored rectangle with the one the drawing found.
      if (firstPlace) {
        places.unstored.position = *firstPlace;
        places.unstored.rect = kept.rect;
      }
      if (drawnTitle) {
        places.drawnRect = drawnTitle->device;
        places.size = {drawnTitle->device.Width(), drawnTitle->device.Height()};
        places.origin = origin;
        places.lastZoom = zoom;
        places.unstored.rect = drawnTitle->rect;
      }
    }
  }
  // The frame's top-left corner, the origin everything above was drawn from.
  return origin;
}

void PrintPreliminaryPage(const CTitlePage& titlePage, DeviceContext& dc, const PageSequencing::stPageSequence& entry,
                          const CPageDlg& page, const std::vector<std::string>& entries, const FacsimileResolver& resolve) {
  // Kinds without a case here, such as the title page, print nothing through this function.
  switch (entry.kind) {
    case PageSequencing::kDocumentPreface:
      PrintBlockPage(titlePage.preface, dc, entry.index, page);
      break;
    case PageSequencing::kContentsPage:
      if (titlePage.useRtf != 0) {
        PrintBlockPage(titlePage.contentsRtf, dc, entry.index, page);
      } else {
        DrawContentsPage(titlePage, dc, entry.index, page, entries, page.pageSequence);
      }
      break;
    case PageSequencing::kFacsimilePage:
      // The page frame is set for the entry's position before the facsimile is drawn; a negative
      // index takes the first image file.
      ComputePageFrame(page, dc, entry.position);
      DrawFacsimile(titlePage.imageList, NthImageFile(titlePage.imageList, static_cast<size_t>(std::max(entry.index, 0))),
                    dc, page, resolve);
      break;
    default:
      break;
  }
}

void BuildContentsRtf(CTitlePage& titlePage, const std::vector<std::string>& entries, const PageSequencing& sequence,
                      const CPageDlg& page) {
  std::string& rtf = titlePage.contentsRtf.text;
  rtf.clear();
  const RtfPage paper = RtfPage::FromPageSettings(page);
  // Example: a paper 12000 twips wide gives 9000 twips for the table. Two columns make that 4500
  // each; with page numbers the cell edges are 3500, 4500, 8000 and 9000.
  const int32_t fullWidth = paper.widthTwips - 3000;
  const int32_t cellWidth = titlePage.columns != 0 ? fullWidth / 2 : fullWidth;
  const CTrackText& header = titlePage.Text(CTitlePage::kContentsHeader);

  rtf += "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fprq2\\fcharset0 @Arial Unicode MS;}"
         "{\\f1\\fswiss\\fprq2\\fcharset0 MS Sans Serif;}";
  rtf += FormatText("{\\f2\\fswiss\\fprq2\\fcharset0 %s; }}{\\colortbl;\\red0\\green0\\blue0;}",
                    EscapeRtfText(header.font.logFont.lfFaceName).c_str());
  rtf += "\n\\viewkind4\\pgnlcrm\\margl500\\margr500\\margb1400\\margt1000\\sectd\n";
  if (!header.text.empty()) {
    rtf += FormatText("\\uc1\\pard\\qc\\cf1\\lang1033\\plain\\fs20\\ul\\f0\\fs32 %s \\par\\ulnone\\f1\\par",
                      EscapeRtfText(header.text).c_str());
    rtf += FormatText("\n\\pard\\f2\\fs%d\n", header.font.pointSize.cx / 6);
  }
  rtf += "\\sectd\\qc\\trowd\\trgaph140\\trbrdrr\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\qc";
  const auto cellEdges = [&](int32_t width) {
    // With page numbers, each column is split into the entry cell and a 1000-twip page cell ending
    // at `width`.
    rtf += titlePage.pageNumbers == 0 ? FormatText("\\cellx%d\n", width)
                                      : FormatText("\\cellx%d\\cellx%d\n", width - 1000, width);
  };
  cellEdges(cellWidth);
  if (titlePage.columns != 0) cellEdges(fullWidth);

  const size_t count = entries.size();
  // In two columns, the first half of the entries runs down the left and the rest down the right.
  // Example: 5 entries give 3 rows, pairing entry 0 with 3, 1 with 4, and 2 with a blank cell.
  const size_t rows = titlePage.columns != 0 ? (count + 1) / 2 : count;
  for (size_t i = 0; i < rows; ++i) {
    if (Excluded(entries[i])) continue;
    rtf += RtfCell(entries[i], EntryPage(titlePage, sequence, i));
    if (titlePage.columns != 0) {
      const size_t j = i + rows;
      const bool shown = j < count && !Excluded(entries[j]);
      rtf += RtfCell(shown ? entries[j] : std::string(), shown ? EntryPage(titlePage, sequence, j) : -1);
      // A blank right column with page numbers gets the page cell that RtfCell leaves out for
      // empty text, so the row fills the cells declared above.
      if (!shown && titlePage.pageNumbers != 0) rtf += "\\pard\\intbl \\cell";
    }
    rtf += "\\row\n";
  }
  if (titlePage.dateStamp != 0) {
    rtf += FormatText("\\pard\\f0\\par\\pard\\ql\\f2\\fs16 Generated by Vornel version %s - %s\\par\n",
                      std::string(kCurrentFormatVersion).c_str(), PrintDateText().c_str());
  }
  // The group is closed, so that the text is whole RTF.
  rtf += "\n\\pard\\fs48\\par\\pard\\fs24\\qc  \\par\\sect\\page\\par}";
}

void DrawContentsPage(const CTitlePage& titlePage, DeviceContext& dc, int32_t pageIndex, const CPageDlg& page,
                      const std::vector<std::string>& entries, const PageSequencing& sequence) {
  // Only the plain form is drawn here; the RTF form prints as a block.
  if (titlePage.useRtf != 0 || entries.empty()) return;
  const Size device = DeviceArea(dc, page);
  Rect area{0, 0, device.cx, device.cy};
  const int32_t side = MulDiv(static_cast<int32_t>(page.leftMargin), dc.LogPixelsX(), 254);
  const int32_t topBottom = MulDiv(static_cast<int32_t>(page.topMargin), dc.LogPixelsX(), 254);
  area.Deflate(side, topBottom);
  // Printing draws at 100; the screen uses the page's zoom, or 100 when that is unset.
  const int32_t zoom = dc.IsPrinting() ? 100 : (page.zoom > 0 ? page.zoom : 100);

  // The header in its font at twice its size; its flags keep the left edge of centred text.
  CTrackText header = titlePage.Text(CTitlePage::kContentsHeader);
  header.flags = 17;
  if (!header.text.empty()) {
    // The header is drawn at twice its stored size, and the list starts below what it covered.
    header.font.pointSize.cx = ScaleTruncated(int64_t{header.font.pointSize.cx} * 2, 1, 1);
    const Rect drawn = DrawFontText(header.text, header.font, dc, TA_CENTER | TA_TOP, static_cast<float>(zoom), 0,
                                    header.flags, (area.left + area.right) / 2, area.top);
    area.top = std::max(area.top, drawn.bottom);
  }

  dfLogFont font = page.DocumentFont(kFontComments);
  // The previous colour and font are kept and restored once all columns are drawn.
  const COLORREF colour = dc.SetTextColor(font.color);
  const FontSpec previous = CreateScaledFont(font, static_cast<float>(zoom), dc);
  struct Line {
    std::string text;
    std::string page;
    int32_t height = 0;
  };
  // Indexed like `entries`; excluded entries keep an empty line that is never drawn.
  std::vector<Line> lines(entries.size());
  int32_t widest = 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (Excluded(entries[i])) continue;
    const int32_t number = EntryPage(titlePage, sequence, i);
    Line& line = lines[i];
    // With page numbers on, every entry gets the " ... " leader, even one whose page was not
    // found. Only a found page gets "p. N".
    line.text = FormatText("%s %s", entries[i].c_str(), number >= 0 ? " ... " : "");
    if (number > 0) line.page = FormatText("p. %d", number);
    Rect measured{0, 0, area.Width(), 0};
    // DT_CALCRECT measures without drawing, giving each line's height and the widest line for
    // centring.
    dc.DrawText(line.text + (line.page.empty() ? "" : " " + line.page), measured, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    line.height = measured.Height();
    widest = std::max(widest, measured.Width());
  }
  // Lines that do not fit the page are drawn at their size all the same.
  const bool columns = titlePage.columns != 0;
  // A single column narrower than the area is centred. Example: an area 1000 wide and a widest
  // line of 600 move the left edge in by 200.
  if (!columns && widest < area.Width()) {
    const int32_t left = area.left + (area.Width() - widest) / 2;
    area = {left, area.top, left + widest, area.bottom};
  }

  const int64_t perPage = ContentsLinesPerPage(titlePage);
  // Page k holds entries k*perPage up to (k+1)*perPage, clamped to the list. In two columns the
  // right column starts perPage/2 into the page; for example, 100 lines on page 1 cover 100 to
  // 200, and the right column begins at 150.
  const size_t first = static_cast<size_t>(std::min<int64_t>(perPage * pageIndex, static_cast<int64_t>(entries.size())));
  const size_t last = static_cast<size_t>(std::min<int64_t>(perPage * (pageIndex + 1), static_cast<int64_t>(entries.size())));
  const size_t secondColumn =
      columns ? static_cast<size_t>(std::min<int64_t>(perPage / 2 + perPage * pageIndex, static_cast<int64_t>(last)))
              : last;
  const auto drawColumn = [&](size_t from, size_t to, Rect column) {
    int32_t y = column.top;
    for (size_t i = from; i < to; ++i) {
      const Line& line = lines[i];
      if (Excluded(entries[i])) continue;
      // The right-aligned page number's width is taken off the text box, so the ellipsis cut
      // leaves room for it.
      const int32_t pageWidth = line.page.empty() ? 0 : dc.GetTextExtent(" " + line.page).cx;
      Rect box{column.left, y, column.right - pageWidth, y + line.height};
      dc.DrawText(FitWithEllipsis(dc, line.text, box.Width()), box, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
      if (!line.page.empty()) {
        Rect right{column.left, y, column.right, y + line.height};
        dc.DrawText(line.page, right, DT_RIGHT | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
      }
      y += line.height;
    }
  };
  if (columns) {
    const int32_t middle = (area.left + area.right) / 2;
    drawColumn(first, secondColumn, {area.left, area.top, middle, area.bottom});
    // The right column starts a quarter of the side margin past the middle, and the dividing rule
    // stands halfway between, at an eighth.
    drawColumn(secondColumn, last, {middle + side / 4, area.top, area.right, area.bottom});
    dc.MoveTo(middle + side / 8, area.top);
    dc.LineTo(middle + side / 8, area.bottom);
  } else {
    drawColumn(first, last, area);
  }
  dc.SelectFont(previous);
  dc.SetTextColor(colour);
}

}  // namespace vornel
