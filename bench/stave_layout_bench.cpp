// What a page costs in stave layouts, and lute collections printed to PDF.
// - "Paint": the score view's paint of a window (1200 x 900 at 96 dpi, zoom 100) on the page
//   of lute tablature of the renderer benchmarks, as plain tablature (Arg 0), as
//   "Tablature + grand staff" (Arg 1: the tablature and the keyboard score written out from
//   it under it) and as two instruments, a second line of the same tablature under the first
//   (Arg 2). "stave_layouts" counts the staves laid out and drawn per paint, on any device
//   (measuring included); "system_measurements" the systems measured per paint (a system whose
//   measurement an earlier drawing kept is not measured again).
// - "PaintAfterAnEdit": the same paint with the measurements earlier drawings kept forgotten
//   first, as the first paint after the page's music changed finds them.
// - "LuteCollectionsToPdf": the TAB lute collections of the shared corpus and of the project's
//   tests, imported once, each printed whole to a PDF file as the render command prints it, at
//   150 dpi (Arg 150) and at the 600 dpi printed pages are laid out at (Arg 600: building the
//   pages and drawing them share their measurements); "pages_per_second" counts the pages
//   drawn and written. "LongLuteCollectionToPdf": the same at 150 dpi for one collection of
//   about 200 pages. Both forget the kept measurements before each printing:
//   "system_measurements" per printing against "systems" says how often building the pages
//   and drawing them measure each system (twice at 150 dpi, where the pages are laid out at
//   600 dpi and drawn at 150).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../tests/view/LongTabSection.h"
#include "LutePage.h"
#include "PageBenchmarks.h"
#include "StripWindow.h"
#include "model/score/SectionTools.h"
#include "platform/draw/CairoDevice.h"
#include "platform/draw/RecordingDevice.h"
#include "view/core/CBriotabView.h"
#include "view/render/DrawingStaveRenderer.h"
#include "view/render/pages/DocumentPages.h"
#include "view/render/pages/SystemMeasuring.h"
#include "view/render/pages/SystemReachCache.h"

namespace {

using namespace vornel;

// The notation preset "Tablature + grand staff".
constexpr int kTablatureAndGrandStaff = 6;

// The lute page as plain tablature (0), as "Tablature + grand staff" (1), or with a second
// instrument line of the same tablature under the first (2).
std::unique_ptr<CBriotabDoc> LutePageDocument(int64_t kind) {
  auto section = bench::SixSystemsOfLute();
  if (kind == 1) SetActiveNotationType(*section, kTablatureAndGrandStaff);
  if (kind == 2) {
    section->AddInstrument(std::make_unique<CInstrumentDlg>(*section->Definition(0)));
    for (size_t s = 0; s < section->systems.size(); ++s) {
      CStaveArray& system = *section->System(s);
      if (system.lines.size() < 2) continue;
      for (const nChordArray::Handle& chord : system.Line(0)->firstVoice) {
        system.Line(1)->firstVoice.push_back(chord ? std::make_unique<nChord>(*chord) : nullptr);
      }
    }
  }
  return bench::MeasuredDocument(std::move(section));
}

struct Window {
  explicit Window(int64_t kind) : doc(LutePageDocument(kind)) { view.OnInitialUpdate(); }
  void Paint() {
    ImageDevice dc(window.ClientSize().cx, window.ClientSize().cy, 96, 0x808080);
    view.OnPrepareDC(dc);
    view.OnDraw(dc);
    view.DrawOverlays(dc);
  }
  std::unique_ptr<CBriotabDoc> doc;
  DrawingStaveRenderer renderer;
  ScopedStaveRenderer installed{renderer};
  bench::StripWindow window;
  view::CBriotabView view{*doc, window};
};

void PaintWindow(benchmark::State& state, bool afterAnEdit) {
  Window w(state.range(0));
  w.Paint();
  const size_t before = w.renderer.StavesLaidOut();
  const size_t measuredBefore = SystemsMeasured();
  for (auto _ : state) {
    if (afterAnEdit) ForgetMeasuredReaches();
    w.Paint();
  }
  const double paints = static_cast<double>(std::max<int64_t>(state.iterations(), 1));
  state.counters["stave_layouts"] = static_cast<double>(w.renderer.StavesLaidOut() - before) / paints;
  state.counters["system_measurements"] = static_cast<double>(SystemsMeasured() - measuredBefore) / paints;
  state.counters["systems"] = static_cast<double>(w.doc->sections.at(0)->systems.size());
}

void Paint(benchmark::State& state) { PaintWindow(state, false); }
BENCHMARK(Paint)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void PaintAfterAnEdit(benchmark::State& state) { PaintWindow(state, true); }
BENCHMARK(PaintAfterAnEdit)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

std::vector<std::unique_ptr<CVornelTabDoc>> LuteCollections() {
  std::vector<std::unique_ptr<CVornelTabDoc>> docs;
  const std::filesystem::path root = VORNEL_CORPUS_DIR;
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(root / "tab")) files.push_back(entry.path());
  files.push_back(std::filesystem::path(VORNEL_SOURCE_DIR) / "tests" / "tool" / "lute-collection.tab");
  std::sort(files.begin(), files.end());
  for (const auto& file : files) {
    std::ifstream in(file, std::ios::binary);
    if (!in) continue;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (auto doc = testing::ImportedFileDocument(file.filename().string(), text)) docs.push_back(std::move(doc));
  }
  return docs;
}

void LuteCollectionsToPdf(benchmark::State& state) {
  const auto docs = LuteCollections();
  if (docs.empty()) {
    state.SkipWithError("no lute collection imported");
    return;
  }
  DrawingStaveRenderer renderer;
  const ScopedStaveRenderer installed(renderer);
  const auto dpi = static_cast<int32_t>(state.range(0));
  const std::string path =
      (std::filesystem::temp_directory_path() / ("stave_layout_bench-" + std::to_string(::getpid()) + ".pdf")).string();
  int64_t pages = 0;
  size_t systems = 0;
  for (const auto& doc : docs) {
    for (size_t i = 0; i < doc->sections.size(); ++i) systems += doc->sections.at(i)->systems.size();
  }
  const size_t measuredBefore = SystemsMeasured();
  for (auto _ : state) {
    ForgetMeasuredReaches();
    pages = 0;
    for (const auto& doc : docs) {
      doc->settings.pageSettings.printAllSections = 1;
      const int32_t count = bench::PrintToPdf(*doc, dpi, path);
      if (count < 0) state.SkipWithError("the PDF cannot be written");
      pages += std::max(count, 0);
    }
  }
  std::filesystem::remove(path);
  state.counters["systems"] = static_cast<double>(systems);
  state.counters["system_measurements"] = static_cast<double>(SystemsMeasured() - measuredBefore) /
                                          static_cast<double>(std::max<int64_t>(state.iterations(), 1));
  state.counters["pages"] = static_cast<double>(pages);
  state.counters["pages_per_second"] =
      benchmark::Counter(static_cast<double>(pages), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(LuteCollectionsToPdf)->Arg(150)->Arg(600)->Unit(benchmark::kMillisecond);

// One long lute collection (a TAB import of 20,000 chords, about 200 pages) printed to PDF.
void LongLuteCollectionToPdf(benchmark::State& state) {
  static const std::unique_ptr<CVornelTabDoc> doc = testing::LongSectionDocument(20000);
  DrawingStaveRenderer renderer;
  const ScopedStaveRenderer installed(renderer);
  const std::string path =
      (std::filesystem::temp_directory_path() / ("stave_layout_bench-" + std::to_string(::getpid()) + ".pdf")).string();
  doc->settings.pageSettings.printAllSections = 1;
  int32_t pages = 0;
  const size_t measuredBefore = SystemsMeasured();
  for (auto _ : state) {
    ForgetMeasuredReaches();
    pages = bench::PrintToPdf(*doc, 150, path);
    if (pages < 0) state.SkipWithError("the PDF cannot be written");
  }
  std::filesystem::remove(path);
  size_t systems = 0;
  for (size_t i = 0; i < doc->sections.size(); ++i) systems += doc->sections.at(i)->systems.size();
  state.counters["systems"] = static_cast<double>(systems);
  state.counters["system_measurements"] = static_cast<double>(SystemsMeasured() - measuredBefore) /
                                          static_cast<double>(std::max<int64_t>(state.iterations(), 1));
  state.counters["pages"] = pages;
  state.counters["pages_per_second"] = benchmark::Counter(pages, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(LongLuteCollectionToPdf)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
