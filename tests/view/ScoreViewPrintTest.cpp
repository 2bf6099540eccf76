// The score view's printing run (the same for the printer, the preview and a PDF file): what
// it changes while it runs and puts back, the page a preview opens on and the section it
// leaves active when it closes; its PDF on the exact paper with the document's information,
// and the pages a print to a PDF file writes.

#include <gtest/gtest.h>

#include "ViewFixtures.h"
#include "platform/commands/CommandCatalogue.h"
#include "support/Bytes.h"
#include "support/ScopedEnvironment.h"
#include "view/core/ViewPrinting.h"
#include "view/render/pages/PrintDate.h"

namespace vornel {
namespace {

using testing::ViewDocument;
using testing::ViewRig;

// Three sections of two pages each, all printed.
std::unique_ptr<CBriotabDoc> ThreeSections() {
  auto doc = ViewDocument(3, 8, 4);
  doc->settings.pageSettings.printAllSections = 1;
  for (size_t k = 0; k < doc->sections.size(); ++k) doc->sections.at(k)->flags = CSystemArray::kPageBreakAfter;
  return doc;
}

std::string PrintedPage(view::ViewPrintJob& job, int32_t page) {
  RecordingDevice printer(300, true);
  job.PrintPage(printer, page);
  return printer.Log();
}

TEST(ScoreViewPrint, TheRunPutsEverythingBack) {
  ViewRig rig(ViewDocument(1, 8, 4));
  CPageDlg& page = rig.doc->settings.pageSettings;
  page.zoom = 150;
  page.proportionalSpacingDialog = 7;
  page.proportionalSpacing = 0;
  rig.view.UpdateScrollSizes();
  rig.window.scroll = {30, 200};
  rig.view.PageDown();
  rig.window.scroll = {30, 200};
  rig.panes.log.clear();
  {
    view::ViewPrintJob job(rig.view, false);
    EXPECT_EQ(page.zoom, 100);
    // At the top of the page shown, in the scrolled area of the pages at zoom 100.
    EXPECT_EQ(rig.window.scroll, (Point{0, rig.view.PageOrigin()}));
    EXPECT_EQ(page.proportionalSpacing, 7);
    EXPECT_EQ(rig.panes.log, (std::vector<std::string>{"frame disabled"}));
    ASSERT_EQ(job.PageCount(), 2);
    const std::string first = PrintedPage(job, 0);
    EXPECT_NE(first, PrintedPage(job, 1));
    EXPECT_NE(first.find("Section 1"), std::string::npos);
    // Printed pages carry no caret, selection or panes.
    EXPECT_EQ(rig.panes.log.size(), 1u);
  }
  EXPECT_EQ(page.zoom, 150);
  EXPECT_EQ(rig.window.scroll, (Point{30, 200}));
  EXPECT_EQ(page.proportionalSpacing, 0);
  EXPECT_EQ(rig.panes.log.back(), "frame enabled");
  // The page of the active system again.
  EXPECT_EQ(rig.view.State().pageIndex, 1);
  EXPECT_FALSE(rig.view.Printing());
}

// A printed page, to the printer or to a PDF file, is drawn into a layout of the print's own:
// the paper, frame and printable rectangle of the window's page, and the section's page its
// clicks are tested against, stay as the window's paint left them.
TEST(ScoreViewPrint, APrintedPageLeavesTheWindowsPageAsItWasPainted) {
  ViewRig rig(ViewDocument(1, 8, 4));
  const CPageDlg& page = rig.doc->settings.pageSettings;
  view::ViewPrintJob job(rig.view, false);
  rig.Draw();
  const DrawnLayout& shown = rig.view.Layout();
  const PagePlaces painted = shown.LastPlaces(page);
  const Rect paintedSection = shown.LastPlaces(rig.Section()).pageRect;
  ASSERT_FALSE(painted.printableRect.IsEmpty());
  ASSERT_FALSE(paintedSection.IsEmpty());
  const std::string printed = PrintedPage(job, 0);
  EXPECT_NE(printed.find("Section 1"), std::string::npos);
  const PagePlaces after = shown.LastPlaces(page);
  EXPECT_EQ(after.pageRect, painted.pageRect);
  EXPECT_EQ(after.pageFrameRect, painted.pageFrameRect);
  EXPECT_EQ(after.printableRect, painted.printableRect);
  EXPECT_EQ(after.screenOffset, painted.screenOffset);
  EXPECT_EQ(shown.LastPlaces(rig.Section()).pageRect, paintedSection);
}

// A system's rich text keeps, in its stored form, where the window last painted it: the paint
// stores it once it has drawn (a text never placed, the rectangle it first gets at its
// position), and a print between two paints, which places it on the paper from there, stores
// nothing.
TEST(ScoreViewPrint, ARichTextKeepsWhereTheWindowPaintedItThroughAPrint) {
  auto doc = ViewDocument(1, 8, 4);
  CRTFTrackText& box = doc->sections.at(0)->System(0)->EditCaption().rtfBox;
  box.text = "{\\rtf1 Couplet}";
  box.x = 30;
  box.y = 50;
  ViewRig rig(std::move(doc));
  EXPECT_EQ(box.storedRect, (Rect{30, 50, 430, 150}));
  const CRTFTrackText painted = box;
  {
    view::ViewPrintJob job(rig.view, false);
    // The screen's rectangle scaled from 96 to 300 pixels an inch.
    EXPECT_NE(PrintedPage(job, 0).find("IntersectClipRect 94 156 1344 469"), std::string::npos);
    EXPECT_EQ(box, painted);
  }
  EXPECT_EQ(box, painted);
  rig.Draw();
  EXPECT_EQ(box, painted);
}

TEST(ScoreViewPrint, PreviewOpensOnTheActiveSectionAndClosesOntoTheSectionShown) {
  ViewRig rig(ThreeSections());
  ASSERT_EQ(rig.doc->SetActiveSection(2), 1);
  {
    view::ViewPrintJob job(rig.view, true);
    ASSERT_EQ(job.PageCount(), 6);
    EXPECT_EQ(job.FirstPage(), 4);
    EXPECT_NE(PrintedPage(job, 4).find("Section 3"), std::string::npos);
    EXPECT_EQ(PrintedPage(job, 3).find("Section 3"), std::string::npos);
    // Closed while showing the second section's second page.
    job.ClosePreviewOn(3);
  }
  EXPECT_EQ(rig.doc->sections.activeSection, 1);
  EXPECT_EQ(rig.view.State().pageIndex, 0);
  EXPECT_EQ(rig.Section().activeSystem, 0);

  // Closed on the active section's own page: it stays, at the page of its active system.
  rig.view.PageDown();
  {
    view::ViewPrintJob job(rig.view, true);
    EXPECT_EQ(job.FirstPage(), 2);
    job.ClosePreviewOn(3);
  }
  EXPECT_EQ(rig.doc->sections.activeSection, 1);
  EXPECT_EQ(rig.view.State().pageIndex, 1);
}

TEST(ScoreViewPrint, PrintCommandsAskTheWindow) {
  ViewRig rig(ViewDocument(1, 4, 4));
  for (const int id : {cmd::kPrint, cmd::kQuickPrint, cmd::kPrintPreview}) {
    ASSERT_TRUE(rig.view.Commands().Execute({id, {}, {}}));
  }
  EXPECT_EQ(rig.window.log, (std::vector<std::string>{"print with dialog", "print", "preview"}));
  ViewRig empty(std::make_unique<CBriotabDoc>());
  EXPECT_FALSE(empty.view.Commands().State(cmd::kPrintPreview).enabled);
}

// The printer setup gives the document the chosen paper and orientation; a cancelled setup, or
// one that keeps both, leaves the document unmodified.
TEST(ScoreViewPrint, PrintSetupTakesThePrintersPaper) {
  ViewRig rig(ViewDocument(1, 8, 4));
  CPageDlg& page = rig.doc->settings.pageSettings;
  page.paperFormat = 9;
  page.landscape = 0;
  view::CommandRouter commands;
  commands.SetRoute({&rig.view.Commands()});
  EXPECT_TRUE(commands.State(cmd::kPrintSetup).enabled);

  EXPECT_TRUE(commands.Dispatch(cmd::kPrintSetup));  // no setup to ask: nothing changes
  rig.window.printSetup = [](CPageDlg&) { return true; };
  commands.Dispatch(cmd::kPrintSetup);
  EXPECT_FALSE(rig.doc->IsModified());

  rig.window.printSetup = [](CPageDlg& p) {
    p.paperFormat = 8;
    p.landscape = 1;
    return true;
  };
  commands.Dispatch(cmd::kPrintSetup);
  EXPECT_EQ(page.paperFormat, 8);
  EXPECT_EQ(page.landscape, 1);
  EXPECT_TRUE(rig.doc->IsModified());
}

// A4 and Letter in both orientations come out at their size in points, not in whole pixels;
// the file's information holds the document's title and author and the time of printing.
TEST(ScoreViewPrint, PdfOnTheExactPaperWithTheDocumentsInformation) {
  struct Paper {
    int32_t format;
    int32_t landscape;
    const char* box;
  };
  const Paper papers[] = {{9, 0, "/MediaBox [0 0 595.276 841.89]"},
                          {9, 1, "/MediaBox [0 0 841.89 595.276]"},
                          {1, 0, "/MediaBox [0 0 612 792]"},
                          {1, 1, "/MediaBox [0 0 792 612]"}};
  ViewRig rig(ViewDocument(1, 8, 4));
  rig.doc->settings.Text(CDocumentSettings::kTitle).text = "Lachrimae";
  rig.doc->settings.Text(CDocumentSettings::kAuthor).text = "John Dowland";
  const ScopedPrintClock clock([] { return std::time_t{1767268800}; });
  testing::TempDir dir;
  for (const Paper& paper : papers) {
    CPageDlg& page = rig.doc->settings.pageSettings;
    page.paperFormat = paper.format;
    page.landscape = paper.landscape;
    view::ViewPrintJob job(rig.view, false);
    ASSERT_TRUE(view::PrintPagesToPdf(job, {1, 0}, dir.File("out.pdf")));
    const std::string pdf = testing::ReadText(dir.File("out.pdf"));
    size_t boxes = 0;
    for (size_t at = pdf.find(paper.box); at != std::string::npos; at = pdf.find(paper.box, at + 1)) ++boxes;
    EXPECT_EQ(boxes, 2u) << paper.box;
    EXPECT_NE(pdf.find("/Title (Lachrimae) /Author (John Dowland) /CreationDate (D:20260101120000Z)"), std::string::npos);
  }
}

// Without a clock, the time of printing is the one reproducible builds name, else now.
TEST(ScoreViewPrint, PrintTimeFromTheEnvironment) {
  testing::ScopedEnvironment environment;
  environment.Set("SOURCE_DATE_EPOCH", "1700000000");
  EXPECT_EQ(PrintTime(), std::time_t{1700000000});
  for (const char* unusable : {"soon", "-5", "1700000000x", ""}) {
    environment.Set("SOURCE_DATE_EPOCH", unusable);
    EXPECT_GT(PrintTime(), std::time_t{1700000000}) << unusable;
  }
}

// The pages a print to a PDF file writes, from what the print dialog asked.
TEST(ScoreViewPrint, PagesToAFileAsThePrintDialogAsks) {
  using Request = view::FilePrintRequest;
  using Pages = std::optional<std::vector<int32_t>>;
  const auto request = [](auto change) {
    Request r;
    change(r);
    return r;
  };
  struct Case {
    const char* what;
    Request request;
    Pages pages;
  };
  const Case cases[] = {
      {"all", Request{}, std::vector<int32_t>{0, 1, 2, 3, 4}},
      {"current", request([](Request& r) { r.pages = Request::Pages::kCurrent; }), std::vector<int32_t>{2}},
      {"ranges, one past the end", request([](Request& r) {
         r.pages = Request::Pages::kRanges;
         r.ranges = {{3, 9}, {0, 0}};
       }),
       std::vector<int32_t>{3, 4, 0}},
      {"even pages, reversed", request([](Request& r) {
         r.pageSet = Request::PageSet::kEven;
         r.reverse = true;
       }),
       std::vector<int32_t>{3, 1}},
      {"odd pages", request([](Request& r) { r.pageSet = Request::PageSet::kOdd; }), std::vector<int32_t>{0, 2, 4}},
      {"two copies collated", request([](Request& r) {
         r.pages = Request::Pages::kRanges;
         r.ranges = {{0, 1}};
         r.copies = 2;
         r.collate = true;
       }),
       std::vector<int32_t>{0, 1, 0, 1}},
      {"two copies", request([](Request& r) {
         r.pages = Request::Pages::kRanges;
         r.ranges = {{0, 1}};
         r.copies = 2;
       }),
       std::vector<int32_t>{0, 0, 1, 1}},
      {"no page left", request([](Request& r) {
         r.pages = Request::Pages::kRanges;
         r.ranges = {{7, 9}};
       }),
       std::nullopt},
      {"two pages to a sheet", request([](Request& r) { r.numberUp = 2; }), std::nullopt},
      {"scaled", request([](Request& r) { r.scale = 80; }), std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(view::PagesToPrint(c.request, 5, 2), c.pages) << c.what;
}

}  // namespace
}  // namespace vornel
