// A collection of lute pieces in TAB text (the shared corpus's TAB files, repeated until the
// collection fills at least 200 printed pages) typeset to PDF as the developer tool does it:
// - "ImportAndRender": `import` (the TAB text read into a new document, its sections fitted to
//   their systems and pages, the document saved) then `render` (the document opened, the print
//   sequence built, every page drawn into the PDF and the file written).
// - "Render": the second half alone, on the saved document.
// - "WritePdf": the pages drawn into the PDF and the file written, the document open and its
//   print sequence built already: what the PDF writer and the drawing cost.
// "pages_per_s" counts printed pages a second of wall time, each of five repetitions (on a
// shared machine take the fastest). Goal: 500 pages a second or more with the import.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <unistd.h>

#include "PrintRun.h"
#include "import/text/TextImportSupport.h"
#include "platform/UserPrompts.h"
#include "platform/io/FileIO.h"

namespace {

using namespace vornel;
using namespace vornel::bench;
namespace fs = std::filesystem;

constexpr int32_t kPages = 200;

class QuietPrompts : public ConsolePrompts {
 public:
  void ShowMessage(std::string_view, MessageKind, std::string_view) override {}
};

std::string Scratch(const std::string& name) {
  return (fs::temp_directory_path() / ("lute_collection_bench-" + std::to_string(::getpid()) + "-" + name)).string();
}

// The corpus's TAB files, repeated until the collection prints on at least kPages pages;
// the path of the TAB file, empty when the corpus has none.
// A scratch file removed when the benchmark ends.
struct ScratchFile {
  std::string path;
  ~ScratchFile() {
    std::error_code ignored;
    if (!path.empty()) fs::remove(path, ignored);
  }
};

const std::string& CollectionFile() {
  static const ScratchFile file{[] {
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
      if (!WriteFileAtomically(tab, std::string_view(text)) || !ImportToDocumentFile(tab, saved)) return std::string();
      std::unique_ptr<CVornelTabDoc> doc = OpenForPrinting(saved);
      if (doc == nullptr) return std::string();
      DrawingStaveRenderer renderer;
      const ScopedStaveRenderer installed(renderer);
      pages = BuildPrintPages(*doc, 1);
    }
    fs::remove(saved);
    return tab;
  }()};
  return file.path;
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
    if (!ImportToDocumentFile(tab, saved)) return state.SkipWithError("the collection cannot be imported");
    pages = RenderToPdf(saved, pdf);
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
  if (tab.empty() || !ImportToDocumentFile(tab, saved)) return state.SkipWithError("the collection cannot be imported");
  const std::string pdf = Scratch("collection.pdf");
  int32_t pages = 0;
  for (auto _ : state) {
    pages = RenderToPdf(saved, pdf);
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
  if (tab.empty() || !ImportToDocumentFile(tab, saved)) return state.SkipWithError("the collection cannot be imported");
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
