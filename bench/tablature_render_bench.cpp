// A page of 6 systems of ten-course lute tablature in French letters, about 24 chords a system
// with changing rhythms (so flags), bourdons with their strokes, slurs, ornaments, fingering
// dots and a few meta-events (lyrics, a tempo, an ending, a fermata), at zoom 100 and 96 dpi,
// drawn into the recording device and into a Cairo image: what a page of tablature costs in
// each backend.

#include <benchmark/benchmark.h>

#include <memory>

#include "LutePage.h"
#include "PageBenchmarks.h"

namespace {

using namespace vornel;

using bench::SixSystemsOfLute;

void RecordingTablaturePage(benchmark::State& state) {
  bench::RecordPage(state, SixSystemsOfLute());
}
BENCHMARK(RecordingTablaturePage)->Iterations(200)->Unit(benchmark::kMillisecond);

void CairoTablaturePage(benchmark::State& state) {
  bench::CairoPage(state, SixSystemsOfLute());
}
BENCHMARK(CairoTablaturePage)->Iterations(200)->Unit(benchmark::kMillisecond);

}  // namespace
