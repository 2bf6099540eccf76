#pragma once
// The two page benchmarks every renderer benchmark runs: a section's first page as the score
// view draws it (the document's page drawing, on A4 at zoom 100 and 96 dpi), into the
// recording device and into a Cairo image (set VORNEL_BENCH_PNG to a file name to look at the
// page).

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include "document/CBriotabDoc.h"
#include "model/score/CSystemArray.h"
#include "model/score/StaveRenderer.h"
#include "platform/draw/CairoDevice.h"
#include "platform/draw/PdfDevice.h"
#include "platform/draw/RecordingDevice.h"
#include "view/core/DocumentPdf.h"
#include "view/render/DrawingStaveRenderer.h"
#include "view/render/pages/DocumentPages.h"

namespace vornel::bench {

// The section as the only one of a document on A4, its systems per page measured as the
// editor measures them.
inline std::unique_ptr<CBriotabDoc> MeasuredDocument(std::unique_ptr<CSystemArray> section) {
  auto doc = std::make_unique<CBriotabDoc>();
  doc->AppendSection(std::move(section));
  doc->sections.activeSection = 0;
  doc->settings.pageSettings.paperFormat = 9;  // A4
  doc->settings.pageSettings.zoom = 100;
  RecordingDevice measuring(96, false);
  measuring.SetRecording(false);
  RecomputeSystemsPerPage(*doc, measuring);
  return doc;
}

// How many of the section's systems its first page holds.
inline size_t SystemsOnFirstPage(std::unique_ptr<CSystemArray> section) {
  const auto doc = MeasuredDocument(std::move(section));
  return doc->sections.at(0)->SystemsOnPage(0);
}

// The measured document; an error for the benchmark when its systems take more than one page.
inline std::unique_ptr<CBriotabDoc> OnePageDocument(benchmark::State& state, std::unique_ptr<CSystemArray> section) {
  auto doc = MeasuredDocument(std::move(section));
  const CSystemArray& added = *doc->sections.at(0);
  if (added.SystemsOnPage(0) < added.systems.size()) {
    state.SkipWithError(("only " + std::to_string(added.SystemsOnPage(0)) + " of the " +
                         std::to_string(added.systems.size()) + " systems fit on the page")
                            .c_str());
  }
  state.counters["systems"] = static_cast<double>(added.systems.size());
  return doc;
}

inline void RecordPage(benchmark::State& state, std::unique_ptr<CSystemArray> section) {
  DrawingStaveRenderer renderer;
  ScopedStaveRenderer installed(renderer);
  const auto doc = OnePageDocument(state, std::move(section));
  for (auto _ : state) {
    RecordingDevice device(96, false);
    DrawPage(*doc, device, 0);
    benchmark::DoNotOptimize(device.Log().size());
  }
  state.SetItemsProcessed(state.iterations());
}

inline void CairoPage(benchmark::State& state, std::unique_ptr<CSystemArray> section) {
  DrawingStaveRenderer renderer;
  ScopedStaveRenderer installed(renderer);
  const auto doc = OnePageDocument(state, std::move(section));
  RecordingDevice like(96, false);
  const Rect paper = PaperRect(doc->settings.pageSettings, like);
  ImageDevice device(paper.Width(), paper.Height(), 96, 0xFFFFFF, false);
  for (auto _ : state) {
    device.SaveDC();
    device.FillSolidRect(paper, 0xFFFFFF);
    DrawPage(*doc, device, 0);
    device.RestoreDC(-1);
  }
  benchmark::DoNotOptimize(device.ToBitmap().GetPixel(10, 10));
  if (const char* path = std::getenv("VORNEL_BENCH_PNG")) device.WritePng(path);
  state.SetItemsProcessed(state.iterations());
}

// The document's print sequence built, every page drawn on one PDF of `dpi` written to `path`
// and the sequence emptied again: the pages printed, or -1 when the file cannot be written.
inline int32_t PrintToPdf(CBriotabDoc& doc, int32_t dpi, const std::string& path) {
  const int32_t count = BuildPrintPages(doc, 1);
  const std::unique_ptr<PdfDevice> device = DocumentPdfDevice(doc, dpi);
  for (int32_t p = 0; p < count; ++p) {
    if (p != 0) device->NextPage();
    DrawPage(doc, *device, p);
  }
  BuildPrintPages(doc, 0);
  return device->Finish(path) ? count : -1;
}

}  // namespace vornel::bench
