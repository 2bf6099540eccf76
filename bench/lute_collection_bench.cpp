// A collection of lute pieces in TAB text (the shared corpus's TAB files, repeated until the
// collection fills at least 200 printed pages) typeset to PDF as the developer tool does it:
// - "ImportAndRender": `import` (the TAB text read into a new document, its sections fitted to
//   their systems and pages, the document saved) then `render` (the document opened, the print
//   sequence built, every page drawn into the PDF and the file written).
// - "Render": the second half alone, on the saved document.
// - "WritePdf": the pages drawn into the PDF and the file written, the document open and its
//   print sequence built already: what the PDF writer and the drawing cost.
// "pages_per_s" counts printed pages a second of wall time, each of five repetitions (on a
// shared machine take the fastest). Goal: 500 pages a second or more
// with the import.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "document/CVornelTabDoc.h"
#include "document/DocumentFiles.h"
#include "import/ImportedDocument.h"
#include "import/Importer.h"
#include "import/text/TextImportSupport.h"
#include "model/score/CSystemArray.h"
#include "platform/UserPrompts.h"
#include "platform/draw/PdfDevice.h"
#include "platform/draw/RecordingDevice.h"
#include "platform/io/FileIO.h"
#include "view/render/DrawingStaveRenderer.h"
#include "view/render/pages/DocumentPages.h"

namespace {

using namespace vornel;
namespace fs = std::filesystem;

constexpr int32_t kPages = 200;
constexpr int32_t kDpi = 96;

class QuietPrompts : public ConsolePrompts {
 public:
  void ShowMessage(std::string_view, MessageKind, std::string_view) override {}
};

std::string Scratch(const std::string& name) {
  return (fs::temp_directory_path() / ("lute_collection_bench-" + std::to_string(::getpid()) + "-" + name)).string();
}

// The TAB text read into a new document, as `vornel-tool import` makes it, and saved.
bool ImportCollection(const std::string& tab, const std::string& saved) {
  const Importer* importer = FindImporter(tab);
  if (importer == nullptr) return false;
  auto doc = std::make_unique<CVornelTabDoc>();
  doc->OnNewDocument();
  const CSystemArray* untouched = doc->sections.at(0);
  const size_t added = ImportFile(*importer, tab, *doc);
  if (added == 0) return false;
  TitleImportedDocument(*doc, added, tab);
  if (const int index = doc->sections.IndexOf(untouched); index >= 0) {
    doc->sections.DeleteSection(static_cast<size_t>(index));
  }
  DrawingStaveRenderer renderer;
  const ScopedStaveRenderer installed(renderer);
  FitImportedSections(*doc, {untouched});
  return SaveDocumentFile(*doc, saved).has_value();
}

// The saved document opened and set to print every section, as `vornel-tool render` does.
std::unique_ptr<CVornelTabDoc> OpenForPrinting(const std::string& saved) {
  std::unique_ptr<CVornelTabDoc> doc = std::move(OpenDocumentFile(saved).document);
  if (doc == nullptr) return nullptr;
  CPageDlg& page = doc->settings.pageSettings;
  page.zoom = 100;
  page.printAllSections = 1;
  page.showMetaEventFrames = 0;
  return doc;
}

// Every printed page into one PDF written to `pdf`; the number of pages, 0 on failure.
int32_t WritePdf(CVornelTabDoc& doc, int32_t pages, const std::string& pdf) {
  RecordingDevice like(kDpi, true);
  const Rect paper = PaperRect(doc.settings.pageSettings, like);
  PdfDevice device(paper.Width(), paper.Height(), kDpi, true);
  for (int32_t p = 0; p < pages; ++p) {
    if (p != 0) device.NextPage();
    DrawPage(doc, device, p);
  }
  return device.Finish(pdf) ? pages : 0;
}

int32_t RenderCollection(const std::string& saved, const std::string& pdf) {
  std::unique_ptr<CVornelTabDoc> doc = OpenForPrinting(saved);
  if (doc == nullptr) return 0;
  DrawingStaveRenderer renderer;
  const ScopedStaveRenderer installed(renderer);
  const int32_t pages = BuildPrintPages(*doc, 1);
  const int32_t written = WritePdf(*doc, pages, pdf);
  BuildPrintPages(*doc, 0);
  return written;
}

// The corpus's TAB files, repeated until the collection prints on at least kPages pages;
// the path of the TAB file, empty when the corpus has none.
const std::string& CollectionFile() {
  static const std::string path = [] {
    std::string once;
    for (const std::string& file : ListFolderFiles(std::string(VORNEL_CORPUS_DIR) + "/tab", ".tab")) {
      if (const std::optional<std::string> text = ReadImportFile(file)) once += *text + "\n";
    }
    if (once.empty()) return std::string();
    const std::string tab = Scratch("collection.tab");
    const std::string saved = Scratch("measure.btxml");
    std::string text;
    for (int32_t pages = 0; pages < kPages;) {
      text += once;
      if (!WriteFileAtomically(tab, std::string_view(text)) || !ImportCollection(tab, saved)) return std::string();
      std::unique_ptr<CVornelTabDoc> doc = OpenForPrinting(saved);
      if (doc == nullptr) return std::string();
      DrawingStaveRenderer renderer;
      const ScopedStaveRenderer installed(renderer);
      pages = BuildPrintPages(*doc, 1);
    }
    fs::remove(saved);
    return tab;
  }();
  return path;
}

void Count(benchmark::State& state, int32_t pages) {
  state.counters["pages"] = pages;
  state.counters["pages_per_s"] = benchmark::Counter(pages, benchmark::Counter::kIsIterationInvariantRate);
}

void ImportAndRender(benchmark::State& state) {
  QuietPrompts prompts;
  ScopedPrompts scoped(prompts);
  const std::string& tab = CollectionFile();
  if (tab.empty()) return state.SkipWithError("the corpus has no TAB files");
  const std::string saved = Scratch("collection.btxml");
  const std::string pdf = Scratch("collection.pdf");
  int32_t pages = 0;
  for (auto _ : state) {
    if (!ImportCollection(tab, saved)) return state.SkipWithError("the collection cannot be imported");
    pages = RenderCollection(saved, pdf);
    if (pages == 0) return state.SkipWithError("the collection cannot be rendered");
  }
  Count(state, pages);
  fs::remove(saved);
  fs::remove(pdf);
}
BENCHMARK(ImportAndRender)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);

void Render(benchmark::State& state) {
  QuietPrompts prompts;
  ScopedPrompts scoped(prompts);
  const std::string& tab = CollectionFile();
  const std::string saved = Scratch("collection.btxml");
  if (tab.empty() || !ImportCollection(tab, saved)) return state.SkipWithError("the collection cannot be imported");
  const std::string pdf = Scratch("collection.pdf");
  int32_t pages = 0;
  for (auto _ : state) {
    pages = RenderCollection(saved, pdf);
    if (pages == 0) return state.SkipWithError("the collection cannot be rendered");
  }
  Count(state, pages);
  fs::remove(saved);
  fs::remove(pdf);
}
BENCHMARK(Render)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);

void WritePdfOnly(benchmark::State& state) {
  QuietPrompts prompts;
  ScopedPrompts scoped(prompts);
  const std::string& tab = CollectionFile();
  const std::string saved = Scratch("collection.btxml");
  if (tab.empty() || !ImportCollection(tab, saved)) return state.SkipWithError("the collection cannot be imported");
  std::unique_ptr<CVornelTabDoc> doc = OpenForPrinting(saved);
  DrawingStaveRenderer renderer;
  const ScopedStaveRenderer installed(renderer);
  const int32_t pages = BuildPrintPages(*doc, 1);
  const std::string pdf = Scratch("collection.pdf");
  for (auto _ : state) {
    if (WritePdf(*doc, pages, pdf) == 0) return state.SkipWithError("the PDF cannot be written");
  }
  Count(state, pages);
  BuildPrintPages(*doc, 0);
  fs::remove(saved);
  fs::remove(pdf);
}
BENCHMARK(WritePdfOnly)
    ->Name("WritePdf")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5);

}  // namespace
