// Slurs over large chords, shown as "Tablature + grand staff": lute tablature whose chords hold
// many notes, every note slurred to the note on its course in one of the eight chords after it
// (under the letters or over them), the keyboard score written out under it, 24 chords a
// system. Every page of the document is drawn as `vornel-tool render` draws them (into the
// recording device, nothing kept of the log); a system too tall for its page is measured at
// several resolutions first, as the pages shrink it.
//
//   "Chords22": 22 chords (one system) of Arg notes each (8 to 64), with the slurs on (second
//               Arg 1) and off (0): the documents of 22 chords that took seconds a page;
//   "Chords3000": 3,000 chords of 8 notes, 125 systems.
//
// "pages" counts the pages drawn, "ms_per_page" the wall time of one, "slurs" the notes slurred.
// With VORNEL_SLUR_LOGS set to a folder, each case writes the recording log of its pages there
// once, to compare the pages drawn before and after a change.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <utility>

#include "LutePage.h"
#include "document/CBriotabDoc.h"
#include "model/instrument/CInstrumentDlg.h"
#include "model/score/CStaveArray.h"
#include "model/score/CSystemArray.h"
#include "model/score/SectionTools.h"
#include "model/score/StaveRenderer.h"
#include "model/voice/nChord.h"
#include "platform/draw/RecordingDevice.h"
#include "view/render/DrawingStaveRenderer.h"
#include "view/render/pages/DocumentPages.h"

namespace {

using namespace vornel;

// The notation preset "Tablature + grand staff".
constexpr int kTablatureAndGrandStaff = 6;
// The slur word of a curve under the letters to the next chord, on the same course (its low
// three bits reach up to seven chords further, bit 7 turns it over the letters).
constexpr uint32_t kSlurToNext = 0x100;

// Systems of at most this many chords, six bars of four.
constexpr size_t kChordsPerSystem = 24;

// `chords` chords of `notes` notes each on a ten-course lute (notes on every course, from the
// lowest fret up, the courses taken again where there are more notes than courses), each note
// slurred to one of the eight chords after it, under its letter or over it, when `slurs`;
// kChordsPerSystem chords a system.
std::unique_ptr<CSystemArray> SlurredChords(size_t chords, size_t notes, bool slurs) {
  auto section = std::make_unique<CSystemArray>();
  CInstrumentDlg& lute = bench::TenCourseLute(*section);
  const CTabInstrument& tab = lute.tabInstrument;
  lute.LinkStaves();
  const size_t systems = (chords + kChordsPerSystem - 1) / kChordsPerSystem;
  while (section->systems.size() > systems) section->systems.erase(section->systems.size() - 1);
  while (section->systems.size() < systems) section->systems.push_back(section->MakeSystem());
  const size_t courses = static_cast<size_t>(tab.tuning.stringCount);
  for (size_t c = 0; c < chords; ++c) {
    CStaveArray& system = *section->System(c / kChordsPerSystem);
    if (c % kChordsPerSystem == 0) system.RebuildLines({&lute});
    nChordArray& voice = system.Line(0)->firstVoice;
    auto chord = std::make_unique<nChord>(nChord::kChord, static_cast<uint16_t>(3 + c % 3));
    for (size_t n = 0; n < notes; ++n) {
      const size_t course = n % courses;
      auto note = std::make_unique<nNotes>();
      note->string = static_cast<uint8_t>(course);
      note->pitch = static_cast<uint8_t>(tab.tuning.courses[course].pitch + 23 + (n / courses + c) % 8);
      if (slurs && c + 1 < chords) note->slur = kSlurToNext | static_cast<uint32_t>((n + c) % 8) | ((n % 2) << 7);
      chord->notes.push_back(std::move(note));
    }
    voice.push_back(std::move(chord));
    if (c % 4 == 3) voice.push_back(std::make_unique<nChord>(nChord::kBarLine));
  }
  SetActiveNotationType(*section, kTablatureAndGrandStaff);
  return section;
}

void DrawAllPages(benchmark::State& state, size_t chords, size_t notes, bool slurs) {
  DrawingStaveRenderer renderer;
  ScopedStaveRenderer installed(renderer);
  auto doc = std::make_unique<CBriotabDoc>();
  doc->AppendSection(SlurredChords(chords, notes, slurs));
  doc->sections.activeSection = 0;
  doc->settings.pageSettings.paperFormat = 9;  // A4
  doc->settings.pageSettings.zoom = 100;
  if (const char* folder = std::getenv("VORNEL_SLUR_LOGS")) {
    std::ofstream log(std::string(folder) + "/" + std::to_string(chords) + "x" + std::to_string(notes) +
                      (slurs ? "-slurs" : "") + ".log");
    const int32_t count = BuildPrintPages(*doc, 1);
    for (int32_t p = 0; p < count; ++p) {
      RecordingDevice device(300, true);
      DrawPage(*doc, device, p);
      log << device.Log();
    }
    BuildPrintPages(*doc, 0);
  }
  int32_t pages = 0;
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    pages = BuildPrintPages(*doc, 1);
    for (int32_t p = 0; p < pages; ++p) {
      RecordingDevice device(300, true);
      device.SetRecording(false);
      DrawPage(*doc, device, p);
    }
    BuildPrintPages(*doc, 0);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  const double iterations = static_cast<double>(std::max<int64_t>(state.iterations(), 1));
  state.counters["pages"] = pages;
  state.counters["ms_per_page"] = pages > 0 ? 1000.0 * seconds / iterations / pages : 0;
  state.counters["slurs"] = slurs ? static_cast<double>((chords - 1) * notes) : 0;
}

void Chords22(benchmark::State& state) {
  DrawAllPages(state, 22, static_cast<size_t>(state.range(0)), state.range(1) != 0);
}
BENCHMARK(Chords22)
    ->ArgNames({"notes", "slurs"})
    ->Args({8, 1})
    ->Args({16, 1})
    ->Args({32, 1})
    ->Args({64, 1})
    ->Args({64, 0})
    ->Unit(benchmark::kMillisecond);

void Chords3000(benchmark::State& state) { DrawAllPages(state, 3000, 8, state.range(0) != 0); }
BENCHMARK(Chords3000)->ArgName("slurs")->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
