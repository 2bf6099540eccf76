// The test card drawn into an image and into a PDF page looks the same once the PDF is
// rasterised by another program (pdftoppm), and the PDF embeds its fonts.

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/draw/CairoDevice.h"
#include "platform/draw/PdfDevice.h"
#include "support/Bytes.h"
#include "view/draw/TestCard.h"

namespace vornel {
namespace {

// Runs the shell's `command -v`, which exits with zero only when the program can be found on the
// path; its output is thrown away so the test log stays quiet.
bool HaveProgram(const char* name) {
  const std::string command = std::string("command -v ") + name + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

// Collects the command's whole standard output in 512-byte reads. If the pipe cannot be opened, it
// returns an empty string, and the command's exit status is never checked.
std::string Output(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
  pclose(pipe);
  return out;
}

// Loads the PNG through cairo and converts each pixel with ColourFromPixel. If loading fails, a
// default-constructed bitmap comes back, and the size assertions in the test then fail.
DeviceBitmap ReadPng(const std::string& path) {
  cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
  DeviceBitmap bitmap;
  if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
    const int w = cairo_image_surface_get_width(surface);
    const int h = cairo_image_surface_get_height(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    bitmap = DeviceBitmap(w, h);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        // Each row is found through the stride rather than the width, because cairo may pad its
        // rows.
        const uint32_t p = reinterpret_cast<const uint32_t*>(data + y * stride)[x];
        bitmap.SetPixel(x, y, ColourFromPixel(p));
      }
    }
  }
  cairo_surface_destroy(surface);
  return bitmap;
}

// Returns the largest gap in any one channel. For example, (10,200,30) against (20,180,30) gives
// max(10, 20, 0) = 20.
int Difference(COLORREF a, COLORREF b) {
  const int dr = std::abs(GetRValue(a) - GetRValue(b));
  const int dg = std::abs(GetGValue(a) - GetGValue(b));
  const int db = std::abs(GetBValue(a) - GetBValue(b));
  return std::max(dr, std::max(dg, db));
}

TEST(TestCard, ImageAndRasterisedPdfAgree) {
  if (!HaveProgram("pdftoppm") || !HaveProgram("pdffonts")) GTEST_SKIP() << "poppler-utils are not installed";
  testing::TempDir dir;
  constexpr int32_t kDpi = 96;
  constexpr int32_t kZoom = 100;
  const Size size = TestCardSize(kDpi, kZoom);

  // Both devices get the same size and resolution, so their pixel grids line up for the
  // comparison.
  ImageDevice image(size.cx, size.cy, kDpi, 0xFFFFFF, false);
  DrawTestCard(image, kZoom);
  const DeviceBitmap drawn = image.ToBitmap();

  PdfDevice pdf(size.cx, size.cy, kDpi, false);
  DrawTestCard(pdf, kZoom);
  const std::string pdfPath = dir.File("card.pdf");
  ASSERT_TRUE(pdf.Finish(pdfPath));
  const std::string stem = dir.File("rasterised");
  // `-r 96` matches kDpi so the page comes out at the drawn size. `-singlefile` writes `stem.png`
  // with no page number added.
  ASSERT_EQ(std::system(("pdftoppm -r 96 -png -singlefile '" + pdfPath + "' '" + stem + "'").c_str()), 0);
  const DeviceBitmap rasterised = ReadPng(stem + ".png");
  ASSERT_EQ(rasterised.Width(), drawn.Width());
  ASSERT_EQ(rasterised.Height(), drawn.Height());

  // Antialiasing differs between the two rasterisers along every edge; what may not differ
  // is where things are. A pixel counts as different when no pixel next to it in the other
  // picture comes close to it.
  int64_t different = 0;
  int64_t inked = 0;
  for (int32_t y = 0; y < drawn.Height(); ++y) {
    for (int32_t x = 0; x < drawn.Width(); ++x) {
      const COLORREF a = drawn.GetPixel(x, y);
      if (a != 0xFFFFFF) ++inked;
      // 255 is the largest gap Difference can return.
      int best = 255;
      for (int dy = -1; dy <= 1; ++dy) {
        // Searching the 3×3 neighbourhood lets a pixel match when the other rasteriser placed it
        // up to one pixel away.
        for (int dx = -1; dx <= 1; ++dx) best = std::min(best, Difference(a, rasterised.GetPixel(x + dx, y + dy)));
      }
      // A pixel counts as different only when even its nearest match is more than 96 of 255 away
      // in some channel.
      if (best > 96) ++different;
    }
  }
  // Without enough ink, a nearly blank card would pass the comparison trivially.
  ASSERT_GT(inked, 20000);
  // Fewer than 0.5% may differ: for example, with 40000 inked pixels, fewer than 200.
  EXPECT_LT(different, inked / 200) << different << " of " << inked << " inked pixels differ";
  RecordProperty("different_pixels", static_cast<int>(different));

  // Every font of the page is embedded, the music font among them.
  const std::string fonts = Output("pdffonts '" + pdfPath + "'");
  EXPECT_NE(fonts.find("Bravura"), std::string::npos) << fonts;
  size_t rows = 0;
  // Row scanning starts at the newline that ends pdffonts' dashed separator line, so only font
  // rows are read.
  size_t start = fonts.find('\n', fonts.find("----"));
  for (size_t end; start != std::string::npos && (end = fonts.find('\n', start + 1)) != std::string::npos;
       start = end) {
    const std::string row = fonts.substr(start + 1, end - start - 1);
    if (row.empty()) continue;
    ++rows;
    // Looks for the "yes" in the embedded column.
    EXPECT_NE(row.find(" yes "), std::string::npos) << "not embedded: " << row;
  }
  EXPECT_GE(rows, 3u);
}

TEST(TestCard, SizeFollowsResolutionAndZoom) {
  // 96 dpi at zoom 100 gives 800×1130. Doubling the resolution doubles both sides, and zoom 150
  // scales them by 1.5.
  EXPECT_EQ(TestCardSize(96, 100), (Size{800, 1130}));
  EXPECT_EQ(TestCardSize(192, 100), (Size{1600, 2260}));
  EXPECT_EQ(TestCardSize(96, 150), (Size{1200, 1695}));
  // Zoom 0 gives the same size as zoom 100.
  EXPECT_EQ(TestCardSize(96, 0), (Size{800, 1130}));
}

}  // namespace
}  // namespace vornel
