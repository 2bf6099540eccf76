// A full page of systems of one staff in two voices, about 24 chords a system with beams,
// accidentals and ledger lines (the notated section of the page tests), at zoom 100 and 96
// dpi, drawn into the recording device and into a Cairo image: what a page of staff notation
// costs in each backend. The page takes as many systems as it holds: a system leaves room for
// its ledger lines and stems, so the count follows the page's measure, not a fixed number.

#include <benchmark/benchmark.h>

#include "../tests/view/PageFixtures.h"
#include "PageBenchmarks.h"

namespace {

using namespace vornel;

// The notated section of the most systems, up to 8, that one page holds whole, measured with
// the staff renderer the page draws with.
std::unique_ptr<CSystemArray> PageOfNotation() {
  DrawingStaveRenderer renderer;
  ScopedStaveRenderer installed(renderer);
  size_t systems = 8;
  while (systems > 1 && bench::SystemsOnFirstPage(testing::NotatedSection("", systems)) < systems) --systems;
  return testing::NotatedSection("", systems);
}

void RecordingStaffPage(benchmark::State& state) {
  bench::RecordPage(state, PageOfNotation());
}
BENCHMARK(RecordingStaffPage)->Iterations(200)->Unit(benchmark::kMillisecond);

void CairoStaffPage(benchmark::State& state) {
  bench::CairoPage(state, PageOfNotation());
}
BENCHMARK(CairoStaffPage)->Iterations(200)->Unit(benchmark::kMillisecond);

}  // namespace
