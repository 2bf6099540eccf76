#include "view/render/pages/DocumentSettingsDrawing.h"

#include <algorithm>
#include <array>
#include <utility>

#include "document/CDocumentSettings.h"
#include "document/PageZoom.h"
#include "layout/richtext/RtfPages.h"
#include "model/score/CSectionArray.h"
#include "model/score/CSystemArray.h"
#include "platform/archive/VersionText.h"
#include "platform/draw/MulDiv.h"
#include "platform/draw/PageArithmetic.h"
#include "platform/text/FormatText.h"
#include "platform/text/TextEdits.h"
#include "view/draw/FontDrawing.h"
#include "view/render/PictureText.h"
#include "view/render/layout/DrawnLayout.h"
#include "view/render/pages/PageFrame.h"
#include "view/render/pages/PrintDate.h"
#include "view/render/pages/SectionPages.h"
#include "view/render/pages/StoredRichTexts.h"
#include "view/render/pages/TitlePagePrinting.h"
#include "view/render/pages/TrackTextDrawing.h"

namespace vornel {

namespace {

constexpr int32_t kStatementRaiseTenths = 150;

constexpr std::string_view kCommentsBlockHead =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fprq2\\fcharset0 Arial;}{\\f1\\fnil\\fcharset0 Arial;}"
    "{\\f2\\fnil\\fcharset2 Symbol;}}\n\\viewkind4\\uc1\\pard\\f1\\fs20\n";

// Offsets (screen pixels at zoom 100) between the document's texts on the title page, and of
// the first when none was placed.
constexpr int32_t kTextStep = 100;
constexpr Point kFirstText{200, 100};

bool Shown(const CTrackText* text) { return text != nullptr && !text->IsPicture() && text->flags != 0 && !text->text.empty(); }

// The document's texts that the title page prints itself: its title and author where they
// read as the book's, which then stand on it once, large and centred.
std::array<const CTrackText*, 2> PrintedByTitlePage(const CDocumentSettings& settings) {
  std::array<const CTrackText*, 2> printed{};
  size_t n = 0;
  for (const auto& [book, own] : {std::pair{CDocumentSettings::kTitle, CTitlePage::kTitle},
                                  std::pair{CDocumentSettings::kAuthor, CTitlePage::kAuthor}}) {
    const CTrackText& text = settings.Text(book);
    const CTrackText& its = settings.titlePage.Text(own);
    if (Shown(&its) && its.text == text.text) printed[n++] = &text;
  }
  return printed;
}

// The document's texts (title, author, source, transcriber, copyright, comments ...) on the
// title page but those it prints itself (`printed`), from the frame's top left: a text never
// placed (at 0, 0) stands below the others, at their left, rather than at the paper's corner;
// each is broken into lines that end inside the frame's margin.
Rect DrawDocumentTexts(const CTextStack& texts, const std::array<const CTrackText*, 2>& printed, DeviceContext& dc,
                       int32_t zoom, const Rect& frame, int32_t inset) {
  const auto shown = [&printed](const CTrackText* text) {
    return Shown(text) && std::find(printed.begin(), printed.end(), text) == printed.end();
  };
  Rect drawn;
  Point next = kFirstText;
  bool placed = false;
  for (const auto& text : texts.items()) {
    if (!shown(text.get()) || (text->x == 0 && text->y == 0)) continue;
    next.x = placed ? std::min(next.x, text->x) : text->x;
    next.y = placed ? std::max(next.y, text->y + kTextStep) : text->y + kTextStep;
    placed = true;
  }
  for (const auto& text : texts.items()) {
    if (!shown(text.get())) continue;
    Point offsets{text->x, text->y};
    if (offsets.x == 0 && offsets.y == 0) {
      offsets = next;
      next.y += kTextStep;
    }
    CTrackText measured = *text;
    measured.x = offsets.x;
    measured.y = offsets.y;
    const int64_t room = int64_t{frame.right} - inset - TrackTextPosition(measured, frame.TopLeft(), dc, zoom).x;
    const std::string lines =
        WrapToWidth(measured, dc, static_cast<int32_t>(std::clamp<int64_t>(room, 1, INT32_MAX)), zoom);
    drawn = UnionRect(drawn, DrawTextAtOffsets(*text, dc, zoom, frame.TopLeft(), offsets, &lines));
  }
  return drawn;
}

}  // namespace

Rect DrawTitlePage(const CDocumentSettings& settings, DeviceContext& dc) {
  const CTitlePage& titlePage = settings.titlePage;
  const CPageDlg& page = settings.pageSettings;
  if (dc.IsPrinting() && titlePage.printTitlepage == 0) return {};
  const int32_t zoom = DrawZoom(page, dc);
  Rect frame = PrepareTitlePage(page, dc);
  // The document's texts first: the formatted title, never placed, goes below them.
  Rect texts;
  if ((titlePage.printTitlepage & CTitlePage::kExcludeMetadataBit) == 0) {
    texts = DrawDocumentTexts(settings.texts, PrintedByTitlePage(settings), dc, zoom, frame, TitleFrameInset(dc));
  }
  DrawTitlePageContent(titlePage, page, dc, frame, zoom, texts);
  frame.Offset(-frame.left, 0);
  return frame;
}

std::string PageHeaderText(const CDocumentSettings& settings, int32_t pageIndex, const std::string* piece) {
  std::string title = piece != nullptr ? *piece : settings.Text(CDocumentSettings::kTitle).text;
  std::erase_if(title, [](char c) { return c == '\n' || c == '\r'; });
  // Without a title the page number stands alone, not after a separator.
  std::string header = TrimBlanks(title).empty() ? FormatText("p. %d", pageIndex + 1)
                                                 : FormatText("%s : p. %d", title.c_str(), pageIndex + 1);
  for (size_t at = header.find("  "); at != std::string::npos; at = header.find("  ")) header.erase(at, 1);
  return header;
}

void DrawPageHeader(const CDocumentSettings& settings, DeviceContext& dc, int32_t pageIndex, const Rect& printable,
                    const std::string* piece) {
  const CPageDlg& page = settings.pageSettings;
  DrawPageText(page, dc, printable);
  const int32_t n = pageIndex + 1;
  DrawPageNumber(page, dc, n, PageHeaderText(settings, pageIndex + page.pageOffset, piece));
}

namespace {

// A plain text moved across to stand in the middle of the title page's frame, at the height it
// was drawn at (a text never placed at the place the page gave it), its offsets kept from the
// frame's corner at zoom 100 as the drawing reads them.
void CenterPlainText(CTrackText& text, DeviceContext& dc, int32_t zoom, int32_t middle) {
  const TextPlaces* places = ActiveLayout().FindPlaces(text);
  if (text.text.empty() || text.flags == 0 || places == nullptr || places->drawnRect.IsEmpty()) return;
  const Rect drawn = places->drawnRect;
  const Point anchor = places->origin;
  // Where the text stands from no offsets: the drawn rectangle is that moved by its offsets.
  CTrackText unmoved = text;
  unmoved.x = 0;
  unmoved.y = 0;
  const Rect at = DrawAt(unmoved, dc, zoom, anchor.x, anchor.y);
  const int32_t z = std::max(zoom, 1);
  text.x = MulDiv(middle - drawn.Width() / 2 - at.left, 100, z);
  text.y = MulDiv(drawn.top - at.top, 100, z);
}

}  // namespace

void CenterTitleTexts(CDocumentSettings& settings, DeviceContext& dc) {
  CTitlePage& titlePage = settings.titlePage;
  CPageDlg& page = settings.pageSettings;
  // Where everything stands, the title page drawn on `dc` as its view draws it; the page's
  // rectangles of the score's drawing are left as they were.
  const PagePlaces kept = LastPlacesOf(page);
  PlacesOf(page).pageRect = PaperRect(page, dc);
  DrawTitlePage(settings, dc);
  // The formatted title is centred from where this drawing put it, in its stored form.
  StoreDrawnTitlePage(titlePage, page, ActiveLayout());
  const Rect frame = LastPlacesOf(page).titleFrame;
  PlacesOf(page) = kept;
  PlacesOf(page).titleFrame = frame;
  const int32_t zoom = DrawZoom(page, dc);
  const int32_t middle = frame.left + frame.Width() / 2;
  for (const auto& text : settings.texts.items()) {
    if (text != nullptr && !text->IsPicture()) CenterPlainText(*text, dc, zoom, middle);
  }
  for (const CTitlePage::TextIndex index : {CTitlePage::kTitle, CTitlePage::kAuthor, CTitlePage::kPublisher}) {
    CenterPlainText(titlePage.Text(index), dc, zoom, middle);
  }
  CRTFTrackText& formatted = titlePage.formattedTitle;
  const int32_t shift = formatted.CenterBetween(frame.left, frame.right, ActiveLayout().LastZoom(formatted));
  if (ActiveLayout().FindPlaces(formatted) != nullptr) {
    // Where the view drew the title moves with it until the view draws it again.
    Rect& moved = PlacesOf(formatted).drawnRect;
    moved.left = Sum(moved.left, shift);
    moved.right = Sum(moved.right, shift);
  }
  DIBornament& picture = titlePage.picture;
  const int32_t width = PictureExtent(dc, picture, zoom).cx;
  if (width > 0) picture.x = MulDiv(frame.Width() / 2 - width / 2, 100, std::max(zoom, 1));
}

void DrawPrintStatement(const CDocumentSettings& settings, DeviceContext& dc, const PageSequencing::stPageSequence& entry,
                        const std::vector<std::string>& entries, const FacsimileResolver& resolve) {
  const CTitlePage& titlePage = settings.titlePage;
  const CPageDlg& page = settings.pageSettings;
  if (entry.index == 0 && titlePage.useRtf == 0 && titlePage.dateStamp != 0) {
    const std::string statement = FormatText("Document generated by VornelTab version %s\n%s\n",
                                             std::string(kCurrentFormatVersion).c_str(), PrintDateText().c_str());
    const int32_t width = dc.GetDeviceCaps(HORZRES) > 0 ? dc.GetDeviceCaps(HORZRES) : LastPlacesOf(page).pageRect.Width();
    const int32_t height = dc.GetDeviceCaps(VERTRES) > 0 ? dc.GetDeviceCaps(VERTRES) : LastPlacesOf(page).pageRect.Height();
    dfLogFont font = page.DocumentFont(kFontSmall);
    DrawFontText(statement, font, dc, TA_CENTER | TA_BOTTOM, static_cast<float>(DrawZoom(page, dc)), 0, 0, width / 2,
                 height - MulDiv(kStatementRaiseTenths, dc.LogPixelsY(), 254));
  }
  PrintPreliminaryPage(titlePage, dc, entry, page, entries, resolve);
}

void BuildCommentsBlock(CDocumentSettings& settings, const CSectionArray& sections) {
  CRTFPreface& block = settings.pageSettings.preface;
  block.text = std::string(kCommentsBlockHead);
  block.itemCount = 0;
  for (const auto& section : sections.items()) {
    if (section == nullptr) continue;
    const std::string comments = SectionPrefaceText(*section);
    if (comments.empty()) continue;
    block.AppendRtfBulletItem(comments, section->index + 1, section->Title().text);
  }
  block.text += "}";
}

int32_t CountPreliminaryPages(CDocumentSettings& settings, PageSequencing& sequence,
                              const std::vector<std::string>& entries, const CSectionArray& sections) {
  if (settings.titlePage.printTitlepage == 0) return 0;
  const size_t before = sequence.size();
  CPageDlg& page = settings.pageSettings;
  BuildPreliminaryPages(settings.titlePage, sequence, page, entries);
  if (page.printComments != 0 && page.commentsAtEnd != 0) {
    BuildCommentsBlock(settings, sections);
    const int32_t pages = std::max(1, CountPages(page.preface, RtfPage::FromPageSettings(page)));
    sequence.AddPages(PageSequencing::kCommentsPage, 0, pages, 1);
  }
  return static_cast<int32_t>(sequence.size() - before);
}

void RecreateFonts(CDocumentSettings& settings) {
  for (CTextStack* stack : {&settings.texts, &settings.titlePage.texts}) {
    for (const auto& text : stack->items()) {
      if (text != nullptr) MatchInstalledFont(text->font);
    }
  }
  for (const size_t index : {kFontTitles, kFontAuthor, kFontComments}) {
    MatchInstalledFont(settings.pageSettings.DocumentFont(index));
  }
}

}  // namespace vornel
