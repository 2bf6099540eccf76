// The whole print run of an edition into a PDF, read back with the poppler tools: as many
// pages as the sequence, the title on the first, each music page's number where the sequence
// puts it, every font embedded, the facsimiles (JPEG scans) as their files' own bytes, the
// paper exact and the edition's title and author in the file's information. With
// VORNEL_RENDER_PNG_DIR set the PDF and the document are written there too.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "PageFixtures.h"
#include "../image/HostilePictures.h"
#include "document/DocumentFiles.h"
#include "platform/draw/PdfDevice.h"
#include "platform/draw/RecordingDevice.h"
#include "support/Bytes.h"
#include "support/ScriptedPrompts.h"
#include "view/core/DocumentPdf.h"
#include "view/render/DrawingStaveRenderer.h"
#include "view/render/PictureText.h"
#include "view/render/pages/DocumentPages.h"
#include "view/render/pages/DocumentSettingsDrawing.h"
#include "view/render/pages/PrintDate.h"
#include "support/Corpus.h"

namespace vornel {
namespace {

std::string Shell(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  std::array<char, 4096> buffer{};
  while (size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) out.append(buffer.data(), n);
  ::pclose(pipe);
  return out;
}

std::string PageText(const std::string& pdf, int page) {
  return Shell("pdftotext -f " + std::to_string(page) + " -l " + std::to_string(page) + " '" + pdf + "' - 2>/dev/null");
}

TEST(EditionPdf, PrintsTheWholeSequence) {
  VORNEL_CORPUS_OR_SKIP(::vornel::testing::CorpusDir());
  if (Shell("command -v pdfinfo").empty()) GTEST_SKIP() << "the poppler tools are not installed";
  testing::ScriptedPrompts prompts;
  const ScopedPrintClock clock([] { return std::time_t{1767268800}; });
  testing::EditionOptions options;
  options.corpus = ::vornel::testing::CorpusDir();
  const auto doc = testing::EditionDocument(options);
  ASSERT_EQ(doc->sections.size(), 3u);
  DrawingStaveRenderer renderer;
  const ScopedStaveRenderer installed(renderer);

  constexpr int32_t kDpi = 150;
  const int32_t pages = BuildPrintPages(*doc, 1);
  const PageSequencing& sequence = doc->settings.pageSettings.pageSequence;
  ASSERT_EQ(static_cast<size_t>(pages), sequence.size());
  const std::unique_ptr<PdfDevice> device = DocumentPdfDevice(*doc, kDpi);
  for (int32_t p = 0; p < pages; ++p) {
    if (p != 0) device->NextPage();
    DrawPage(*doc, *device, p);
  }
  const PageSequencing printed = sequence;
  BuildPrintPages(*doc, 0);
  EXPECT_TRUE(doc->printSystems.empty());

  const char* out = std::getenv("VORNEL_RENDER_PNG_DIR");
  const std::filesystem::path folder = out != nullptr ? std::filesystem::path(out) : std::filesystem::temp_directory_path();
  const std::string pdf = (folder / "edition.pdf").string();
  ASSERT_TRUE(device->Finish(pdf));
  if (out != nullptr) SaveDocumentFile(*doc, (folder / "edition.btxml").string());
  EXPECT_TRUE(prompts.messages.empty()) << prompts.messages.front();

  const std::string info = Shell("pdfinfo '" + pdf + "'");
  EXPECT_NE(info.find("Pages:           " + std::to_string(pages) + "\n"), std::string::npos);
  EXPECT_NE(info.find("Title:           Lachrimae Pavans\n"), std::string::npos) << info;
  EXPECT_NE(info.find("Author:          John Dowland\n"), std::string::npos) << info;
  EXPECT_NE(info.find("Page size:       595.276 x 841.89 pts (A4)\n"), std::string::npos) << info;
  // Each facsimile is its file, once.
  const std::string bytes = testing::ReadText(pdf);
  for (const char* scan : {"hopper.jpg", "flower.jpg"}) {
    const std::string jpeg = testing::ReadText(::vornel::testing::CorpusDir() + "/images/various/" + scan);
    ASSERT_FALSE(jpeg.empty()) << scan;
    const size_t at = bytes.find(jpeg);
    EXPECT_NE(at, std::string::npos) << scan;
    EXPECT_EQ(bytes.find(jpeg, at + 1), std::string::npos) << scan;
  }
  EXPECT_NE(PageText(pdf, 1).find("Lachrimae Pavans"), std::string::npos);
  // Title page, contents, preface, two facsimiles, then the music of three sections each on
  // pages of its own.
  ASSERT_GE(printed.size(), 8u);
  EXPECT_EQ(printed.at(0).kind, PageSequencing::kTitlePage);
  EXPECT_EQ(printed.at(1).kind, PageSequencing::kContentsPage);
  EXPECT_EQ(printed.at(2).kind, PageSequencing::kDocumentPreface);
  EXPECT_EQ(printed.at(3).kind, PageSequencing::kFacsimilePage);
  EXPECT_EQ(printed.at(4).kind, PageSequencing::kFacsimilePage);
  EXPECT_EQ(printed.base, 5);
  int musicPages = 0;
  for (const auto& entry : printed.entries()) {
    if (entry.kind != PageSequencing::kMusicPage) continue;
    ++musicPages;
    const std::string header = PageHeaderText(doc->settings, entry.position - printed.base);
    EXPECT_NE(PageText(pdf, entry.position + 1).find(header), std::string::npos) << header;
  }
  EXPECT_EQ(musicPages, pages - 5);
  // The contents give each section the page its music begins on.
  const std::string contents = PageText(pdf, 2);
  EXPECT_NE(contents.find("Pavan 1"), std::string::npos);
  EXPECT_NE(contents.find("p. " + std::to_string(printed.FindSectionPage(1))), std::string::npos);

  const std::string fonts = Shell("pdffonts '" + pdf + "'");
  size_t lines = 0;
  size_t start = fonts.find('\n', fonts.find("----"));
  for (size_t end = fonts.find('\n', start + 1); end != std::string::npos; end = fonts.find('\n', start + 1)) {
    const std::string line = fonts.substr(start + 1, end - start - 1);
    ++lines;
    EXPECT_NE(line.find(" yes "), std::string::npos) << "not embedded: " << line;
    start = end;
  }
  EXPECT_GT(lines, 1u);
}

// The destinations of the bitmaps a page drew, "left top right bottom" each.
std::vector<Rect> BitmapDestinations(const std::string& log) {
  std::vector<Rect> rects;
  for (size_t at = log.find("StretchBlt "); at != std::string::npos; at = log.find("StretchBlt ", at + 1)) {
    std::istringstream fields(log.substr(at + 11, 64));
    Rect r;
    fields >> r.left >> r.top >> r.right >> r.bottom;
    rects.push_back(r);
  }
  return rects;
}

// A JPEG whose header claims 8000 x 8000 pixels over the data of 300 x 200, printed as the
// title page's picture, as a system's picture and as both facsimiles of an edition, and an
// honest PNG too large for its file's bound as the title page's and a system's picture: the
// edition prints on as many pages as with no picture at all, and no bitmap is drawn beyond
// the page (the pictures show their placeholders; the facsimile pages say they cannot print
// the JPEG).
TEST(EditionPdf, APictureThatClaimsMoreThanItsDataNeverCoversMusicOrAddsPages) {
  VORNEL_CORPUS_OR_SKIP(::vornel::testing::CorpusDir());
  testing::ScriptedPrompts prompts;
  const ScopedPrintClock clock([] { return std::time_t{1767268800}; });
  testing::EditionOptions options;
  options.corpus = ::vornel::testing::CorpusDir();
  options.importedSection = false;
  options.notatedSections = 1;
  DrawingStaveRenderer renderer;
  const ScopedStaveRenderer installed(renderer);
  const int32_t plainPages = BuildPrintPages(*testing::EditionDocument(options), 1);

  const char* out = std::getenv("VORNEL_RENDER_PNG_DIR");
  testing::TempDir dir;
  // A JPEG whose header claims 8000 x 8000 over the data of 300 x 200, and an honest PNG of
  // 16000 x 16000 grey pixels in a few hundred kilobytes, whose whole bitmap passes what its
  // file may build: the reader refuses it, and the pages show its placeholder in its place.
  struct Picture {
    const char* name;
    std::vector<uint8_t> bytes;
    bool placeholder;
  };
  for (const Picture& picture : {Picture{"lying.jpg", testing::LyingJpeg(300, 200, 8000, 8000, false), false},
                                 Picture{"flat.png", testing::FlatGreyPng(16000), true}}) {
    SCOPED_TRACE(picture.name);
    const std::string path =
        out != nullptr ? (std::filesystem::path(out) / picture.name).string() : dir.File(picture.name);
    testing::WriteText(path, std::string(picture.bytes.begin(), picture.bytes.end()));
    const auto doc = testing::EditionDocument(options);
    CTitlePage& titlePage = doc->settings.titlePage;
    titlePage.picture.path = path;
    // The facsimiles, scans read in parts at their printed size as the viewer shows them, hold
    // the JPEG that claims more than its data, which they cannot print.
    const std::string lying = dir.File("facsimile.jpg");
    const std::vector<uint8_t> claiming = testing::LyingJpeg(300, 200, 8000, 8000, false);
    testing::WriteText(lying, std::string(claiming.begin(), claiming.end()));
    for (std::string& image : titlePage.imageList.imagePaths) image = lying;
    doc->sections.at(0)->System(0)->EditCaption().captionPicture.path = path;
    if (out != nullptr) SaveDocumentFile(*doc, (std::filesystem::path(out) / (std::string(picture.name) + ".btxml")).string());

    const int32_t pages = BuildPrintPages(*doc, 1);
    EXPECT_EQ(pages, plainPages);
    for (int32_t p = 0; p < pages; ++p) {
      SCOPED_TRACE("page " + std::to_string(p + 1));
      RecordingDevice dc(150, true);
      DrawPage(*doc, dc, p);
      const Rect page{0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES)};
      for (const Rect& drawn : BitmapDestinations(dc.Log())) {
        EXPECT_TRUE(drawn.left >= page.left && drawn.top >= page.top && drawn.right <= page.right &&
                    drawn.bottom <= page.bottom)
            << drawn.left << " " << drawn.top << " " << drawn.right << " " << drawn.bottom;
      }
    }
    // The pictures show their placeholders: the reader keeps no bitmap of a picture beyond its
    // bound.
    if (picture.placeholder) {
      EXPECT_EQ(PicturesOf(*doc).Bitmap(path), nullptr);
    }
    BuildPrintPages(*doc, 0);
  }
}

}  // namespace
}  // namespace vornel
