// A document's printed pages are one layout, whatever device draws them: drawn into a PDF, on a
// 96 dpi and on a 300 dpi image they hold the same systems on as many pages, and each system
// stands at the same place on the paper, within the rounding of a device's pixel. A page that is
// spread to its foot at one resolution is spread at every other. The PDF draws the staves as they
// were laid out: each system reaches as far down as the layout let it.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "LongTabSection.h"
#include "document/CVornelTabDoc.h"
#include "import/ImportedDocument.h"
#include "model/score/CStaveArray.h"
#include "model/score/StaveRenderer.h"
#include "platform/draw/CairoDevice.h"
#include "platform/draw/MulDiv.h"
#include "platform/draw/PdfDevice.h"
#include "platform/draw/RecordingDevice.h"
#include "platform/draw/TextFaces.h"
#include "support/Corpus.h"
#include "view/core/DocumentPdf.h"
#include "view/core/ViewPrinting.h"
#include "view/render/DrawingStaveRenderer.h"
#include "view/render/layout/DrawnLayout.h"
#include "view/render/pages/DocumentPages.h"
#include "view/render/pages/PageFrame.h"
#include "view/render/pages/SectionPages.h"

namespace vornel {
namespace {

// Where the systems of a printed page stand: each one's section and system, and the top of its
// area in millimetres from the paper's top.
struct PlacedSystem {
  int32_t section = 0;
  size_t system = 0;
  double top = 0;
  double bottom = 0;
};
using PrintedPlaces = std::vector<std::vector<PlacedSystem>>;

// Draws every printed page of `doc` on the devices `make` gives (one a page, or the same one for
// each page), at `dpi`, and lists where each page's systems stood.
template <typename Make>
PrintedPlaces PlacesDrawn(CVornelTabDoc& doc, int32_t dpi, Make&& make) {
  PrintedPlaces places;
  const int32_t pages = BuildPrintPages(doc, 1);
  for (int32_t p = 0; p < pages; ++p) {
    DeviceContext& device = make(p);
    DrawPage(doc, device, p);
    std::vector<PlacedSystem>& page = places.emplace_back();
    for (const PageSlot& slot : PrintedPageSlots(doc, p)) {
      if (slot.section == nullptr || slot.system >= slot.section->systems.size()) continue;
      const CStaveArray* system = slot.section->systems.at(slot.system);
      if (system == nullptr) continue;
      const Rect area = SystemAreaOf(*system);
      page.push_back({slot.section->index, slot.system, area.top * 25.4 / dpi, area.bottom * 25.4 / dpi});
    }
  }
  BuildPrintPages(doc, 0);
  return places;
}

// The places at 96 and 300 dpi and in a PDF (as printed) held beside each other: the same pages,
// the same systems on each, every top within `tolerance` millimetres; the PDF's systems top and
// bottom where the layout's resolution draws them.
void ExpectOneLayout(CVornelTabDoc& doc, double tolerance) {
  DrawingStaveRenderer renderer;
  const ScopedStaveRenderer installed(renderer);
  doc.settings.pageSettings.printAllSections = 1;
  RecordingDevice like(300, true);
  const Rect paper = PaperRect(doc.settings.pageSettings, like);
  std::unique_ptr<ImageDevice> image;
  const PrintedPlaces at300 = PlacesDrawn(doc, 300, [&](int32_t) -> DeviceContext& {
    image = std::make_unique<ImageDevice>(paper.Width(), paper.Height(), 300, 0xFFFFFF, true);
    return *image;
  });
  const PrintedPlaces at96 = PlacesDrawn(doc, 96, [&](int32_t) -> DeviceContext& {
    image = std::make_unique<ImageDevice>(MulDiv(paper.Width(), 96, 300), MulDiv(paper.Height(), 96, 300), 96,
                                          0xFFFFFF, true);
    return *image;
  });
  const std::unique_ptr<PdfDevice> pdf = DocumentPdfDevice(doc, view::kPdfPrintDpi);
  const PrintedPlaces inPdf = PlacesDrawn(doc, view::kPdfPrintDpi, [&](int32_t p) -> DeviceContext& {
    if (p != 0) pdf->NextPage();
    return *pdf;
  });
  RecordingDevice layout(kPageLayoutDpi, true, PangoTextEngine::Shared());
  const PrintedPlaces laidOut = PlacesDrawn(doc, kPageLayoutDpi, [&](int32_t) -> DeviceContext& { return layout; });
  size_t systems = 0;
  for (const std::vector<PlacedSystem>& page : at300) systems += page.size();
  ASSERT_GT(systems, 1u) << "the document prints systems";
  for (const auto& [name, other] : {std::pair{"96 dpi", &at96}, std::pair{"PDF", &inPdf}}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(other->size(), at300.size()) << "pages";
    for (size_t p = 0; p < at300.size(); ++p) {
      ASSERT_EQ((*other)[p].size(), at300[p].size()) << "systems on page " << p + 1;
      for (size_t i = 0; i < at300[p].size(); ++i) {
        const PlacedSystem& a = at300[p][i];
        const PlacedSystem& b = (*other)[p][i];
        EXPECT_EQ(b.section, a.section) << "page " << p + 1;
        EXPECT_EQ(b.system, a.system) << "page " << p + 1;
        EXPECT_NEAR(b.top, a.top, tolerance) << "page " << p + 1 << ", system " << a.system + 1;
      }
    }
  }
  ASSERT_EQ(inPdf.size(), laidOut.size());
  for (size_t p = 0; p < laidOut.size(); ++p) {
    ASSERT_EQ(inPdf[p].size(), laidOut[p].size());
    for (size_t i = 0; i < laidOut[p].size(); ++i) {
      EXPECT_NEAR(inPdf[p][i].top, laidOut[p][i].top, 0.05) << "PDF page " << p + 1 << ", system " << i + 1;
      EXPECT_NEAR(inPdf[p][i].bottom, laidOut[p][i].bottom, 0.05) << "PDF page " << p + 1 << ", system " << i + 1;
    }
  }
}

// A song of the corpus whose first page at 300 dpi was left at the top while the PDF and the
// 96 dpi image spread it to its foot (its last system 60 mm lower).
TEST(OneLayout, AnImportedSongAtEveryResolution) {
  const std::filesystem::path song =
      std::filesystem::path(testing::CorpusDir()) / "lieder" / "Farrenc_Le_berger_fidele_lc6598368.mxl";
  VORNEL_CORPUS_OR_SKIP(song);
  // Imported as the import command does it: titled, the new document's own section gone, the
  // song's systems filled and fitted to pages.
  const auto doc = testing::ImportedPathDocument(song.string(), [&](CVornelTabDoc& d, size_t added) {
    TitleImportedDocument(d, added, song.string());
    d.sections.DeleteSection(0);
    DrawingStaveRenderer renderer;
    const ScopedStaveRenderer installed(renderer);
    FitImportedSections(d, {});
  });
  ASSERT_NE(doc, nullptr);
  ASSERT_EQ(doc->sections.size(), 1u);
  // Half a pixel at 96 dpi, and what the staves' own pixels round.
  ExpectOneLayout(*doc, 0.3);
}

}  // namespace
}  // namespace vornel
