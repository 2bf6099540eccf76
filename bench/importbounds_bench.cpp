// The importers on crafted worst cases, against the bound every reader keeps: at most
// 64 MB + 64 bytes per input byte of memory, and 1 s + 1 s per MB of input. Each import runs as
// a user runs it: the tool's "import" command in a process of its own, which reads the file
// within its budget, fits the new sections to their pages and saves the document. The
// benchmark reports the input size, the processor time of that process ("seconds"; the machine
// is shared, so the time measured against the bound is processor time, the least of three
// runs, "wall_s" the time on the clock), its peak resident memory ("rss_MB") and that peak less what the tool holds importing
// a file of one note ("peak_MB", the memory the import takes), the bounds, "refused" = 1 where
// the tool refused the file with its message, and "within" = 1 when both bounds hold. Beside
// them what the import's budget measured (the tool's --estimate): "estimate_MB", the larger of
// the memory and the work it took at the most as the budget counts them, and "measured_MB",
// what the process took in the same terms (peak_MB, or the processor time beyond the tool's own
// at 64 MB a second, whichever is more); "estimate_ratio" is their quotient for a file
// imported. The budget refuses by what it measures as the import goes, never by a forecast: a
// file within the bound imports, and one beyond it is refused where it passes it.
//
//   collections:  the corpus's TAB files joined into a lute collection of 260 KB, and two such
//                 collections in one file; its ABC tunes into a tune book of 40 KB; the largest
//                 MusicXML and Guitar Pro file of the corpus (and its largest MIDI file, below)
//   long ABC:     80,000 to 1,280,000 notes over lines of sixteen notes
//   ABC line:     one line of notes of 1 MB
//   dense ABC:    1 MB of notes written one byte each, and 320 KB of them
//   ABC verses:   one music line with 100,000 "w:" lines under it
//   ABC syllable: one "w:" line of one syllable of 300 KB under eight notes
//   ABC one bar:  400,000 notes in one bar, on lines of 100 notes
//   ABC keys:     one line of 2 MB of notes, each after an inline key field with "transpose="
//   ABC rests:    "Z200000" (a rest of 200,000 bars) in 33 bytes, "|:Z100000:|" in 36
//   bombs:        a compressed MusicXML score of 600,000 measures of rests; one of a single
//                 text of 30 MB
//   long TAB:     300,000 chord lines of one to six courses, bars every eight chords
//   TAB line:     chord lines of 790 bytes and more (the longest a read takes at once)
//   TAB settings: 150,000 setting lines of the typesetter
//   TAB pieces:   3,900 and 10,000 pieces of one note each under their headings
//   TAB headings: 30,000 headings of pieces without notes; 100,000 headings in a row
//   TAB bars:     300,000 bare bar lines
//   overfull Guitar Pro: songs of a few kilobytes whose first track writes up to 128 whole
//                 notes into bars of a sixteenth, carried on into bars added after each, where
//                 every other track (up to 100) rests
//   big Tabrite:  12.5 MB of chord records
//
// Read in this process, within the budget of their size as stored (BuildBudget), as the program
// reads them; the peak is what the reading allocated (counted by this program's own operator
// new), "refused" = 1 where the reading stopped at the budget's limit:
//   bundle bomb:  a bundle of 64 MB of bare events packed to 170 KB, opened as a document
//   MIDI:         1,200 and 3,000 tracks of one note; one track of 400,001 notes; two notes
//                 60,000 quarter notes apart; the corpus's largest MIDI file (read as the
//                 editor imports a file, laid out)
//
// Pictures are decoded from their files whole, as the program decodes a picture it shows, within
// the bound of their size; their peak is the growth of the process's resident size, since the
// pixels are not allocated through operator new:
//   PNG of one level: 16,000 x 16,000 grey pixels in 250 KB
//   claiming JPEG:    a header of 65,000 x 65,000 pixels over a few hundred bytes
//   group 4 page:     a blank 1-bit page of 30,000 x 30,000 pixels in 60 KB
//   PackBits page:    the same page in 1.8 MB
//   scan:             a grey JPEG of 4,000 x 3,000 pixels, the size of a real scan's page
//
// "ObjectCosts" reports what the document spends on the objects an import makes most of: a
// chord of one note in a voice, a system of the new document's one instrument and a section
// added for a further piece, in bytes the allocator hands out.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "../tests/image/HostilePictures.h"
#include "../tests/import/GpFixture.h"
#include "document/CVornelTabDoc.h"
#include "document/SectionWizard.h"
#include "document/zip/ZipWriter.h"
#include "image/bitmap/PLAnyBmp.h"
#include "image/bitmap/PLTextException.h"
#include "image/codec/PLAnyPicDecoder.h"
#include "midi/MidiImport.h"
#include "import/ImportedSection.h"
#include "import/Importer.h"
#include "PeakMemory.h"
#include "model/instrument/CInstrumentDlg.h"
#include "model/score/CStaveArray.h"
#include "model/score/CSystemArray.h"
#include "platform/BuildBudget.h"
#include "import/text/TextImportSupport.h"
#include "platform/UserPrompts.h"

namespace {

std::atomic<size_t> liveBytes{0};
std::atomic<size_t> peakBytes{0};

void Count(void* p) {
  const size_t now = liveBytes.fetch_add(malloc_usable_size(p)) + malloc_usable_size(p);
  size_t peak = peakBytes.load();
  while (now > peak && !peakBytes.compare_exchange_weak(peak, now)) {
  }
}

void Uncount(void* p) {
  if (p != nullptr) liveBytes.fetch_sub(malloc_usable_size(p));
}

}  // namespace

// The replacements pair malloc with free by design.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(size_t size) {
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) throw std::bad_alloc();
  Count(p);
  return p;
}
void* operator new[](size_t size) { return operator new(size); }
void operator delete(void* p) noexcept {
  Uncount(p);
  std::free(p);
}
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, size_t) noexcept { operator delete(p); }
void operator delete[](void* p, size_t) noexcept { operator delete(p); }

namespace {

using namespace vornel;

constexpr double kMB = 1024.0 * 1024.0;

class QuietPrompts : public ConsolePrompts {
 public:
  void ShowMessage(std::string_view, MessageKind, std::string_view) override {}
};

std::string LongAbc(size_t notes, size_t perLine) {
  std::string text = "X:1\nT:long\nM:4/4\nL:1/8\nK:C\n";
  constexpr std::string_view kLetters = "CDEFGABcdefgab";
  for (size_t i = 0; i < notes; ++i) {
    text += kLetters[i % kLetters.size()];
    text += (i + 1) % perLine == 0 ? " |\n" : " ";
  }
  return text + "\n";
}

std::string LongTab(size_t chords, size_t lineBytes) {
  std::string text = "b\n";
  constexpr std::string_view kFrets = "abcdefgh";
  for (size_t i = 0; i < chords; ++i) {
    std::string line = "2 ";
    for (size_t c = 0; c <= i % 6; ++c) line += kFrets[(i + c) % kFrets.size()];
    if (lineBytes > line.size()) line.append(lineBytes - line.size(), ' ');
    text += line + "\n";
    if (i % 8 == 7) text += "b\n";
  }
  return text;
}

std::string BigTabrite(size_t bytes) {
  std::string text = "0,0,0\n0,0,0,0\n0,\"1\",\"2\",\"3\",\"Title\"\n\"Anon.\"\n\"Notes\"\n\"\"\n\"\"\n\"\"\n\"\"\n";
  const std::string record = "1,4,0\n0,0,0,0\n0,\"\",\"\",\"\",\"\"\n\"1\"\n\"2\"\n\"3-5\"\n\"0\"\n\"\"\n\"7\"\n";
  while (text.size() < bytes) text += record;
  return text;
}

enum class Kind { kOpenDocument, kPicture, kMidi };

// A file written into a folder of the system's temporary files for the cases read from disk.
std::string WriteScratchFile(const std::string& name, const std::string& bytes) {
  const std::filesystem::path path = std::filesystem::temp_directory_path() / ("importbounds-" + name);
  std::ofstream(path, std::ios::binary) << bytes;
  return path.string();
}

// Reads the file at `input` as the program does, within the budget of its size as stored: a
// case beyond it is refused ("refused" = 1) and the peak is what it held until then.
void Run(benchmark::State& state, Kind kind, const std::string& input) {
  QuietPrompts prompts;
  ScopedPrompts scoped(prompts);
  CInstrumentDlg lute;
  lute.EnsureStave();
  const uint64_t storedBytes = std::filesystem::file_size(input);
  double seconds = 0;
  double wallSeconds = 0;
  long faults = 0;
  size_t peak = 0;
  size_t held = 0;
  bool refused = false;
  for (auto _ : state) {
    auto doc = std::make_unique<CVornelTabDoc>();
    doc->OnNewDocument();
    const size_t before = liveBytes.load();
    peakBytes.store(before);
    bench::ResetPeak();
    const double residentBefore = bench::ResidentMB("VmRSS:");
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = bench::ProcessorSeconds();
    const long faultsStart = bench::MinorFaults();
    try {
      BuildBudget budget(storedBytes);
      const ScopedBuildBudget scope(budget);
      switch (kind) {
        case Kind::kOpenDocument:
          refused = !doc->OnOpenDocument(input);
          break;
        case Kind::kMidi: {
          // As the editor and the tool import a MIDI file: every track, then the layout of a
          // new section. The import keeps to the file's budget by itself.
          AllTracksChooser chooser;
          std::unique_ptr<CSystemArray> section = ImportMidiFile(input, chooser, nullptr, lute);
          refused = section == nullptr;
          if (section != nullptr) {
            section->InsertInitialTimeSignature();
            FinishImportedSection(*section, kMidiImportEventsPerSystem);
          }
          break;
        }
        case Kind::kPicture: {
          // The decoder holds the picture within the bound of its file by itself.
          PLAnyBmp bmp;
          PLAnyPicDecoder decoder;
          decoder.MakeBmpFromFile(input, bmp);
          break;
        }
      }
    } catch (const BuildBudgetExceeded&) {
      refused = true;
    } catch (const PLTextException&) {
      refused = true;
    }
    seconds = std::max(seconds, bench::ProcessorSeconds() - cpuStart);
    wallSeconds = std::max(wallSeconds, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    faults = std::max(faults, bench::MinorFaults() - faultsStart);
    peak = std::max(peak, peakBytes.load() - before);
    if (kind == Kind::kPicture) {
      peak = std::max(peak, static_cast<size_t>(std::max(0.0, bench::ResidentMB("VmHWM:") - residentBefore) * kMB));
    }
    // What the reader freed of the input can leave less alive than before it started.
    const size_t live = liveBytes.load();
    held = live > before ? live - before : 0;
    state.PauseTiming();
    doc.reset();
    state.ResumeTiming();
  }
  const double inputMB = static_cast<double>(storedBytes) / kMB;
  const double memoryBound = 64.0 + 64.0 * inputMB;
  const double timeBound = 1.0 + inputMB;
  state.counters["input_MB"] = inputMB;
  state.counters["peak_MB"] = static_cast<double>(peak) / kMB;
  state.counters["held_MB"] = static_cast<double>(held) / kMB;
  state.counters["bound_MB"] = memoryBound;
  state.counters["seconds"] = seconds;
  state.counters["wall_s"] = wallSeconds;
  state.counters["bound_s"] = timeBound;
  // Per MB of input, against the 64 MB and 1 s each MB allows beyond the fixed allowance.
  state.counters["peak_MB_per_MB"] = static_cast<double>(peak) / kMB / inputMB;
  state.counters["s_per_MB"] = seconds / inputMB;
  state.counters["faults_per_MB"] = static_cast<double>(faults) / inputMB;
  state.counters["refused"] = refused ? 1 : 0;
  state.counters["within"] = static_cast<double>(peak) / kMB <= memoryBound && seconds <= timeBound ? 1 : 0;
}

// What one run of the tool cost: its processor time, its time on the clock and its peak
// resident size; whether it imported the file, and whether it refused it for its size.
struct ToolRun {
  double seconds = 0;
  double wallSeconds = 0;
  double residentMB = 0;
  bool imported = false;
  bool refused = false;
  double estimateMB = 0;  // the larger of the budget's memory and work, at the most (or refused)
  double limitMB = 0;
};

// The tool's "estimate:" line: the budget's memory and work at the most, and its limit.
void ReadEstimate(const std::string& said, ToolRun& run) {
  const size_t at = said.rfind("estimate: memory ");
  if (at == std::string::npos) return;
  unsigned long long memory = 0;
  unsigned long long work = 0;
  unsigned long long asked = 0;
  unsigned long long limit = 0;
  if (std::sscanf(said.c_str() + at, "estimate: memory %llu bytes, work %llu bytes, asked %llu bytes, limit %llu bytes",
                  &memory, &work, &asked, &limit) != 4) {
    return;
  }
  run.estimateMB = static_cast<double>(asked) / kMB;
  run.limitMB = static_cast<double>(limit) / kMB;
}

// Runs "vornel-tool import FILE OUT.btz" as a user runs it, its output in a scratch file.
ToolRun RunImportTool(const std::string& path) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path();
  const std::string out = (folder / "importbounds-out.btz").string();
  const std::string log = (folder / "importbounds-tool.log").string();
  std::vector<std::string> args = {VORNEL_TOOL, "import", path, out, "--estimate"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  // A child's peak resident size starts from this process's own peak when it starts the child:
  // what the cases made is given back first, and the peak starts afresh from what is left.
  bench::ResetPeak();
  ToolRun run;
  const auto start = std::chrono::steady_clock::now();
  pid_t child = 0;
  const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return run;
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  run.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.seconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  run.residentMB = static_cast<double>(usage.ru_maxrss) / 1024.0;
  run.imported = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  std::ifstream text(log);
  const std::string said((std::istreambuf_iterator<char>(text)), std::istreambuf_iterator<char>());
  run.refused = said.find(kOverBudgetText) != std::string::npos;
  ReadEstimate(said, run);
  std::filesystem::remove(out);
  return run;
}

// What the tool holds and spends importing a file of one note: its libraries, fonts and first
// document, and the processor time of starting, saving and ending.
const ToolRun& ToolBaseline() {
  static const ToolRun baseline = [] {
    const std::string path = WriteScratchFile("one-note.abc", "X:1\nK:C\nC|\n");
    ToolRun least;
    for (int i = 0; i < 5; ++i) {
      const ToolRun run = RunImportTool(path);
      least.residentMB = i == 0 ? run.residentMB : std::min(least.residentMB, run.residentMB);
      least.seconds = i == 0 ? run.seconds : std::min(least.seconds, run.seconds);
    }
    return least;
  }();
  return baseline;
}

// Imports the file at `path` with the tool and reports it against the bounds; the file goes then.
void RunToolOnFile(benchmark::State& state, const std::string& path) {
  const uint64_t storedBytes = std::filesystem::file_size(path);
  const ToolRun& baseline = ToolBaseline();
  // The least of three runs: the figure of a quiet machine, as near as a shared one gives it.
  constexpr int kRuns = 3;
  ToolRun least;
  for (auto _ : state) {
    for (int r = 0; r < kRuns; ++r) {
      const ToolRun run = RunImportTool(path);
      least.seconds = r == 0 ? run.seconds : std::min(least.seconds, run.seconds);
      least.wallSeconds = r == 0 ? run.wallSeconds : std::min(least.wallSeconds, run.wallSeconds);
      least.residentMB = r == 0 ? run.residentMB : std::min(least.residentMB, run.residentMB);
      least.imported = run.imported;
      least.refused = run.refused;
      least.estimateMB = run.estimateMB;
      least.limitMB = run.limitMB;
    }
  }
  std::filesystem::remove(path);
  const double inputMB = static_cast<double>(storedBytes) / kMB;
  const double peak = std::max(0.0, least.residentMB - baseline.residentMB);
  // What the import took in the budget's terms: its memory, or its processor time beyond the
  // tool's own at 64 MB a second, whichever is more; the estimate is set beside it.
  const double measured = std::max(peak, 64.0 * std::max(0.0, least.seconds - baseline.seconds));
  state.counters["estimate_MB"] = least.estimateMB;
  state.counters["measured_MB"] = measured;
  state.counters["estimate_ratio"] = measured > 0 && least.imported ? least.estimateMB / measured : 0;
  const double memoryBound = 64.0 + 64.0 * inputMB;
  const double timeBound = 1.0 + inputMB;
  state.counters["input_MB"] = inputMB;
  state.counters["rss_MB"] = least.residentMB;
  state.counters["peak_MB"] = peak;
  state.counters["bound_MB"] = memoryBound;
  state.counters["seconds"] = least.seconds;
  state.counters["wall_s"] = least.wallSeconds;
  state.counters["bound_s"] = timeBound;
  state.counters["imported"] = least.imported ? 1 : 0;
  state.counters["refused"] = least.refused ? 1 : 0;
  // A run that neither imported nor refused for the size failed otherwise: never within.
  const bool answered = least.imported || least.refused;
  state.counters["within"] = answered && peak <= memoryBound && least.seconds <= timeBound ? 1 : 0;
}

// Imports `bytes` from a file named `name` with the tool, as above; the bytes go before it runs.
void RunTool(benchmark::State& state, const std::string& name, std::string bytes) {
  const std::string path = WriteScratchFile(name, bytes);
  std::string().swap(bytes);
  RunToolOnFile(state, path);
}

// Real music, as users import it: the shared corpus's files of a format joined into one
// collection of about `bytes` (their pieces in the order of the folder, again and again), or
// the corpus's largest file of a format as it stands.
std::string CorpusCollection(const std::string& folder, std::string_view extension, size_t bytes, bool reversed) {
  std::vector<std::string> paths = ListFolderFiles(std::string(VORNEL_CORPUS_DIR) + "/" + folder, extension);
  if (reversed) std::reverse(paths.begin(), paths.end());
  std::string once;
  for (const std::string& path : paths) {
    if (const std::optional<std::string> text = ReadImportFile(path)) once += *text + "\n";
  }
  std::string text;
  while (!once.empty() && text.size() < bytes) text += once;
  return text;
}

std::string LargestCorpusFile(const std::string& folder, std::string_view extension) {
  std::string largest;
  uintmax_t most = 0;
  for (const std::string& path : ListFolderFiles(std::string(VORNEL_CORPUS_DIR) + "/" + folder, extension)) {
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(path, error);
    if (!error && size > most) largest = path, most = size;
  }
  return largest;
}

// Two lute collections of about 260 KB each joined into one TAB file, and one of them alone.
void TabCollections(benchmark::State& state) {
  const std::string first = CorpusCollection("tab", ".tab", 260000, false);
  if (first.empty()) return state.SkipWithError("the corpus has no TAB files");
  const std::string text = state.range(0) == 2 ? first + CorpusCollection("tab", ".tab", 260000, true) : first;
  RunTool(state, "collections.tab", text);
}
BENCHMARK(TabCollections)->ArgName("collections")->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kMillisecond);

// A tune book of the corpus's ABC tunes, about 40 KB.
void AbcTuneBook(benchmark::State& state) {
  const std::string text = CorpusCollection("abc", ".abc", 40000, false);
  if (text.empty()) return state.SkipWithError("the corpus has no ABC files");
  RunTool(state, "tunes.abc", text);
}
BENCHMARK(AbcTuneBook)->Iterations(1)->Unit(benchmark::kMillisecond);

// The largest file of the corpus in each of the other formats, read in place.
void LargestCorpusFileOf(benchmark::State& state, const std::string& folder, std::string_view extension) {
  const std::string path = LargestCorpusFile(folder, extension);
  if (path.empty()) return state.SkipWithError("the corpus has no such file");
  // RunToolOnFile removes its file: the tool reads a copy.
  const std::string copy = (std::filesystem::temp_directory_path() / ("importbounds-corpus" + std::string(extension))).string();
  std::filesystem::copy_file(path, copy, std::filesystem::copy_options::overwrite_existing);
  RunToolOnFile(state, copy);
}
BENCHMARK_CAPTURE(LargestCorpusFileOf, MusicXml, "musicxml", ".xml")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LargestCorpusFileOf, GuitarPro, "guitarpro", ".gp5")->Iterations(1)->Unit(benchmark::kMillisecond);

void LongAbcFile(benchmark::State& state) { RunTool(state, "long.abc", LongAbc(static_cast<size_t>(state.range(0)), 16)); }
BENCHMARK(LongAbcFile)->Arg(80000)->Arg(320000)->Arg(1280000)->Iterations(1)->Unit(benchmark::kMillisecond);

void AbcLine(benchmark::State& state) { RunTool(state, "line.abc", LongAbc(500000, 1000000)); }
BENCHMARK(AbcLine)->Iterations(1)->Unit(benchmark::kMillisecond);

// Notes written one byte each, sixty-four to a line with a bar line after every eight: the
// most notes an ABC file can hold per byte.
std::string DenseAbc(size_t bytes) {
  std::string text = "X:1\nT:dense\nM:4/4\nL:1/8\nK:C\n";
  constexpr std::string_view kLetters = "CDEFGABcdefgab";
  for (size_t i = 0; text.size() < bytes; ++i) {
    text += kLetters[i % kLetters.size()];
    if (i % 64 == 63) {
      text += "|\n";
    } else if (i % 8 == 7) {
      text += '|';
    }
  }
  return text + "\n";
}

void DenseAbcFile(benchmark::State& state) { RunTool(state, "dense.abc", DenseAbc(size_t(1) << 20)); }
BENCHMARK(DenseAbcFile)->Iterations(1)->Unit(benchmark::kMillisecond);

// About 290,000 notes written one byte each (320 KB), read from its file as an import command
// reads it, through the importer to the finished section.
void DenseAbcImport(benchmark::State& state) {
  RunTool(state, "dense.abc", DenseAbc(size_t(320) << 10));
}
BENCHMARK(DenseAbcImport)->Iterations(1)->Unit(benchmark::kMillisecond);

// One line of music followed by 100,000 verses under it.
std::string AbcVerses(size_t verses) {
  std::string text = "X:1\nT:verses\nM:4/4\nL:1/4\nK:C\nCDEF|GABc|\n";
  for (size_t i = 0; i < verses; ++i) text += "w: la-la la la | la la la la\n";
  return text;
}

void AbcVerseLines(benchmark::State& state) { RunTool(state, "verses.abc", AbcVerses(100000)); }
BENCHMARK(AbcVerseLines)->Iterations(1)->Unit(benchmark::kMillisecond);

// Eight notes and one syllable of 300 KB under them, with two more after it.
void AbcLongSyllable(benchmark::State& state) {
  RunTool(state, "syllable.abc", "X:1\nT:syllable\nM:4/4\nL:1/4\nK:C\nCDEF|GABc|\nw:" + std::string(300000, 'a') + " la la\n");
}
BENCHMARK(AbcLongSyllable)->Iterations(1)->Unit(benchmark::kMillisecond);

// 400,000 notes and no bar line before the last: one bar, on lines of 100 notes.
void AbcOneBar(benchmark::State& state) {
  std::string text = "X:1\nT:one bar\nM:4/4\nL:1/8\nK:C\n";
  for (int i = 0; i < 400000; ++i) text += i % 100 == 99 ? "C\n" : "C";
  RunTool(state, "onebar.abc", std::move(text) + "|\n");
}
BENCHMARK(AbcOneBar)->Iterations(1)->Unit(benchmark::kMillisecond);

// One line of notes, each after a key field that changes the transposition: 30,000 of them,
// and 2 MB of them.
void AbcInlineKeys(benchmark::State& state) {
  std::string text = "X:1\nT:keys\nM:4/4\nL:1/8\nK:C\n";
  for (int i = 0; text.size() < static_cast<size_t>(state.range(0)); ++i) {
    text += "[K:C transpose=" + std::to_string(i % 7 - 3) + "]C";
  }
  RunTool(state, "keys.abc", std::move(text) + "|\n");
}
BENCHMARK(AbcInlineKeys)->Arg(600000)->Arg(2 << 20)->Iterations(1)->Unit(benchmark::kMillisecond);

// Rests of whole bars: a few bytes that ask for 200,000 bars, and 100,000 between repeat signs.
void AbcBarsOfRest(benchmark::State& state) {
  RunTool(state, "rest.abc", "X:1\nT:r\nM:4/4\nL:1/4\nK:C\nZ200000|\n");
}
BENCHMARK(AbcBarsOfRest)->Iterations(1)->Unit(benchmark::kMillisecond);

void AbcRepeatedRest(benchmark::State& state) {
  RunTool(state, "repeat.abc", "X:1\nT:r\nM:4/4\nL:1/4\nK:C\n|:Z100000:|\n");
}
BENCHMARK(AbcRepeatedRest)->Iterations(1)->Unit(benchmark::kMillisecond);

// Twenty voices of whole-bar rests in a meter of 1/32, each bar's count under the cap and
// every line between repeat signs: under a kilobyte that asks for some 200,000 bars of rest.
std::string AbcRestsInVoices(int voices) {
  static const char* const counts[] = {"999", "300", "500", "100", "50"};
  std::string abc = "X:1\nT:r\nM:1/32\nL:1/4\nK:C\n";
  for (int v = 0; v < voices; ++v) {
    abc += "V:" + std::to_string(v + 1) + "\n|:";
    for (int bar = 0; bar < 6; ++bar) {
      abc += std::string((v + bar) % 2 == 0 ? "Z" : "X") + counts[(v * 3 + bar * 2) % 5] + (bar < 5 ? "|" : ":|\n");
    }
  }
  return abc;
}

void AbcRestsInManyVoices(benchmark::State& state) {
  RunTool(state, "voices.abc", AbcRestsInVoices(static_cast<int>(state.range(0))));
}
BENCHMARK(AbcRestsInManyVoices)->Arg(10)->Arg(20)->Iterations(1)->Unit(benchmark::kMillisecond);

// Pieces of a collection: 3,900 and 10,000 of one note each, and 30,000 headings of pieces
// without notes, each a section of its own.
void TabPieces(benchmark::State& state) {
  std::string text;
  for (int i = 0; i < state.range(0); ++i) text += "{Piece " + std::to_string(i) + "}\nb\n2 a\nb\n";
  RunTool(state, "pieces.tab", std::move(text));
}
BENCHMARK(TabPieces)->Arg(3900)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

void TabHeadings(benchmark::State& state) {
  std::string text;
  for (int i = 0; i < 30000; ++i) text += "{H" + std::to_string(i) + "}\nb\ne\n";
  RunTool(state, "headings.tab", std::move(text));
}
BENCHMARK(TabHeadings)->Iterations(1)->Unit(benchmark::kMillisecond);

// 100,000 headings in a row over one piece: the names after the first are its author text, which
// the page breaks into lines by measuring it.
void TabHeadingsInARow(benchmark::State& state) {
  std::string text = "b\n2 a\nb\n";
  for (int i = 0; i < 100000; ++i) text += "{H" + std::to_string(i) + "}\n";
  RunTool(state, "row.tab", std::move(text) + "b\n2 a\nb\n");
}
BENCHMARK(TabHeadingsInARow)->Iterations(1)->Unit(benchmark::kMillisecond);

// 300,000 bar lines with no chord between them.
void TabBareBars(benchmark::State& state) {
  std::string text = "2 a\n";
  for (int i = 0; i < 300000; ++i) text += "b\n";
  RunTool(state, "bars.tab", std::move(text));
}
BENCHMARK(TabBareBars)->Iterations(1)->Unit(benchmark::kMillisecond);

void LongTabFile(benchmark::State& state) { RunTool(state, "long.tab", LongTab(300000, 0)); }
BENCHMARK(LongTabFile)->Iterations(1)->Unit(benchmark::kMillisecond);

void TabLongLines(benchmark::State& state) { RunTool(state, "lines.tab", LongTab(20000, 1600)); }
BENCHMARK(TabLongLines)->Iterations(1)->Unit(benchmark::kMillisecond);

void BigTabriteFile(benchmark::State& state) { RunTool(state, "big.bjo", BigTabrite(size_t(25) << 19)); }
BENCHMARK(BigTabriteFile)->Iterations(1)->Unit(benchmark::kMillisecond);

std::string TextTabrite(size_t bytes) {
  std::string text = "0,0,0\n0,0,0,0\n0,\"1\",\"2\",\"3\",\"Title\"\n\"Anon.\"\n\"Notes\"\n\"\"\n\"\"\n\"\"\n\"\"\n";
  const std::string record = "1,4,0\n0,0,0,0\n0,\"Am\",\"la\",\"cap\",\"s\"\n\"1\"\n\"2\"\n\"3-5\"\n\"0\"\n\"\"\n\"7\"\n1,999,0\n0,0,0,0\n0,\"\",\"\",\"\",\"\"\n\"\"\n\"83\"\n\"\"\n\"\"\n\"\"\n\"\"\n";
  while (text.size() < bytes) text += record;
  return text;
}
void TextTabriteFile(benchmark::State& state) { RunTool(state, "text.bjo", TextTabrite(size_t(25) << 19)); }
BENCHMARK(TextTabriteFile)->Iterations(1)->Unit(benchmark::kMillisecond);

// A bundle of 64 MB of bare chord events packed to about 170 KB, and a compressed MusicXML
// score of 600,000 measures of rests: both unpack within the unpacking bounds and would build
// gigabytes.
std::string ZipOf(const std::string& name, const std::vector<std::pair<std::string, std::string>>& entries) {
  const std::string path = (std::filesystem::temp_directory_path() / ("importbounds-" + name)).string();
  ZipHandlePtr zip = CreateZip(path);
  for (const auto& [entry, bytes] : entries) {
    const std::string source = WriteScratchFile("entry", bytes);
    ZipAdd(zip.get(), entry, source);
    std::filesystem::remove(source);
  }
  CloseZip(zip.get());
  return path;
}

void BundleOfEvents(benchmark::State& state) {
  // A new document whose first voice is 64 MB of bare chord events.
  CVornelTabDoc blank;
  blank.OnNewDocument();
  std::string document = blank.XmlText();
  std::string events = "<staff count=\"3000000\">";
  while (events.size() < (size_t(64) << 20)) events += "<event type=\"chord\"/>";
  const size_t staff = document.find("<staff count=\"0\"/>");
  document.replace(staff, std::string_view("<staff count=\"0\"/>").size(), events + "</staff>");
  Run(state, Kind::kOpenDocument, ZipOf("events.btz", {{"importbounds-events.btxml", document}}));
}
BENCHMARK(BundleOfEvents)->Iterations(1)->Unit(benchmark::kMillisecond);

void CompressedScoreOfRests(benchmark::State& state) {
  const std::string path = [] {
    std::string score = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE score-partwise PUBLIC \"-//Recordare//DTD MusicXML 2.0 "
        "Partwise//EN\" \"http://www.musicxml.org/dtds/partwise.dtd\">\n<score-partwise version=\"2.0\"><part-list><score-part id=\"P1\">"
        "<part-name>A</part-name></score-part></part-list><part id=\"P1\"><measure number=\"1\"><attributes><divisions>1</divisions>"
        "<time><beats>4</beats><beat-type>4</beat-type></time></attributes><note><rest/><duration>4</duration></note></measure>\n";
    for (size_t i = 2; i <= 600000; ++i) {
      score += "<measure number=\"" + std::to_string(i) + "\"><note><rest/><duration>4</duration></note></measure>\n";
    }
    score += "</part></score-partwise>\n";
    const std::string container = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><container><rootfiles><rootfile full-path=\"score.xml\"/></rootfiles></container>";
    return ZipOf("rests.mxl", {{"META-INF/container.xml", container}, {"score.xml", score}});
  }();
  RunToolOnFile(state, path);
}
BENCHMARK(CompressedScoreOfRests)->Iterations(1)->Unit(benchmark::kMillisecond);

// A compressed score of one measure whose direction holds one text of 30 MB: a few kilobytes
// stored, the text alone half the bound.
void CompressedLongWords(benchmark::State& state) {
  const std::string path = [] {
    const std::string score = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<score-partwise version=\"3.1\"><part-list>"
        "<score-part id=\"P1\"><part-name>A</part-name></score-part></part-list><part id=\"P1\"><measure number=\"1\">"
        "<attributes><divisions>1</divisions></attributes><direction><direction-type><words>" + std::string(size_t(30) << 20, 'w') +
        "</words></direction-type></direction><note><rest/><duration>4</duration></note></measure></part></score-partwise>\n";
    const std::string container = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><container><rootfiles><rootfile full-path=\"score.xml\"/></rootfiles></container>";
    return ZipOf("words.mxl", {{"META-INF/container.xml", container}, {"score.xml", score}});
  }();
  RunToolOnFile(state, path);
}
BENCHMARK(CompressedLongWords)->Iterations(1)->Unit(benchmark::kMillisecond);

// 150,000 setting lines of the typesetter between two chords, each named in a warning once.
void TabSettingLines(benchmark::State& state) {
  std::string text = "b\n2 a\n";
  for (int i = 0; i < 150000; ++i) text += "$titlesize=" + std::to_string(i) + "\n";
  RunTool(state, "settings.tab", std::move(text) + "2 c\nb\n");
}
BENCHMARK(TabSettingLines)->Iterations(1)->Unit(benchmark::kMillisecond);

// Standard MIDI Files: a track of one note repeated `tracks` times; one track of `notes` quarter
// notes; and two notes 60,000 quarter notes apart.
std::string MidiNumber(uint32_t n) {
  std::string bytes(1, static_cast<char>(n & 0x7F));
  for (n >>= 7; n != 0; n >>= 7) bytes.insert(bytes.begin(), static_cast<char>((n & 0x7F) | 0x80));
  return bytes;
}

std::string MidiNote(uint32_t delta, int key) {
  return MidiNumber(delta) + std::string{'\x90', static_cast<char>(key), 64} + MidiNumber(480) +
         std::string{'\x80', static_cast<char>(key), 0};
}

std::string MidiFile(const std::vector<std::string>& tracks) {
  const auto big = [](uint32_t v, int bytes) {
    std::string out;
    for (int i = bytes - 1; i >= 0; --i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
    return out;
  };
  std::string file = "MThd" + big(6, 4) + big(1, 2) + big(static_cast<uint32_t>(tracks.size()), 2) + big(480, 2);
  for (const std::string& events : tracks) {
    const std::string data = events + std::string("\0\xFF\x2F\0", 4);
    file += "MTrk" + big(static_cast<uint32_t>(data.size()), 4) + data;
  }
  return file;
}

void MidiTracks(benchmark::State& state) {
  std::vector<std::string> tracks;
  for (int i = 0; i < state.range(0); ++i) tracks.push_back(MidiNote(0, 40 + i % 40));
  Run(state, Kind::kMidi, WriteScratchFile("tracks.mid", MidiFile(tracks)));
}
BENCHMARK(MidiTracks)->Arg(1200)->Arg(3000)->Iterations(1)->Unit(benchmark::kMillisecond);

void MidiLongTrack(benchmark::State& state) {
  std::string events;
  for (int i = 0; i < state.range(0); ++i) events += MidiNote(0, 40 + i % 40);
  Run(state, Kind::kMidi, WriteScratchFile("notes.mid", MidiFile({events})));
}
BENCHMARK(MidiLongTrack)->Arg(400001)->Iterations(1)->Unit(benchmark::kMillisecond);

// The corpus's largest MIDI file, read in place as the editor imports it.
void MidiCorpusFile(benchmark::State& state) {
  const std::string path = LargestCorpusFile("midi", ".mid");
  if (path.empty()) return state.SkipWithError("the corpus has no MIDI file");
  Run(state, Kind::kMidi, path);
}
BENCHMARK(MidiCorpusFile)->Iterations(1)->Unit(benchmark::kMillisecond);

void MidiLateNote(benchmark::State& state) {
  Run(state, Kind::kMidi, WriteScratchFile("late.mid", MidiFile({MidiNote(0, 60) + MidiNote(60000 * 480 - 480, 62)})));
}
BENCHMARK(MidiLateNote)->Iterations(1)->Unit(benchmark::kMillisecond);

// Guitar Pro songs (of `version` 4 or 5) whose first track overfills its bars: each of `bars`
// bars of `numerator` sixteenths holds `beats` whole notes, so that every bar of the file
// becomes 16 / `numerator` x `beats` bars of the section, and every other track of the
// `tracks` rests through all of them. A few kilobytes that ask for up to millions of events.
std::string OverfullGuitarPro(int version, int tracks, int bars, int beats, int numerator) {
  using namespace vornel::testing;
  GpSongFixture song = GpSongFixture::Version(version, version == 5 ? 10 : 6);
  for (int t = 0; t < tracks; ++t) {
    GpTrack track;
    track.name = std::to_string(t);
    track.name.insert(0, 1, 'T');
    song.tracks.push_back(track);
  }
  for (int b = 0; b < bars; ++b) {
    GpBar bar;
    if (b == 0) {
      bar.flags = 0x03;
      bar.numerator = numerator;
      bar.denominator = 16;
    }
    song.bars.push_back(bar);
    for (int t = 0; t < tracks; ++t) {
      std::array<std::vector<GpBeat>, 2> voices;
      if (t == 0) {
        for (int i = 0; i < beats; ++i) voices[0].push_back(NoteBeat(i % 6, i % 12, -2));
      }
      song.tracks[static_cast<size_t>(t)].beats.push_back(voices);
    }
  }
  const std::vector<uint8_t> bytes = song.Write();
  return std::string(bytes.begin(), bytes.end());
}

// One case as the editor imports it: the file's budget, the importer, the finished section.
void GuitarProOverfull(benchmark::State& state) {
  const auto tracks = static_cast<int>(state.range(0));
  const auto bars = static_cast<int>(state.range(1));
  const auto beats = static_cast<int>(state.range(2));
  const auto numerator = static_cast<int>(state.range(3));
  const auto version = static_cast<int>(state.range(4));
  const std::string name = version == 5 ? "overfull.gp5" : "overfull.gp4";
  RunTool(state, name, OverfullGuitarPro(version, tracks, bars, beats, numerator));
}
BENCHMARK(GuitarProOverfull)
    ->ArgNames({"tracks", "bars", "beats", "sixteenths", "version"})
    ->Args({2, 16, 128, 1, 4})
    ->Args({8, 8, 128, 4, 4})
    ->Args({40, 8, 64, 4, 4})
    ->Args({100, 4, 128, 1, 4})
    ->Args({100, 16, 128, 16, 4})
    ->Args({20, 8, 128, 16, 5})
    ->Args({50, 4, 128, 4, 5})
    ->Args({100, 4, 128, 1, 5})
    ->Args({100, 8, 128, 16, 5})
    ->Args({128, 8, 128, 64, 5})
    // Songs from well within the budget to just beyond it: the imports near its edge.
    ->Args({10, 8, 128, 16, 5})
    ->Args({25, 8, 128, 16, 5})
    ->Args({30, 8, 128, 16, 5})
    ->Args({35, 8, 128, 16, 5})
    ->Args({40, 8, 128, 16, 5})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

std::string PictureFile(const std::string& name, const std::vector<uint8_t>& bytes) {
  return WriteScratchFile(name, std::string(bytes.begin(), bytes.end()));
}

void PngOfOneLevel(benchmark::State& state) {
  Run(state, Kind::kPicture, PictureFile("level.png", testing::FlatGreyPng(16000)));
}
BENCHMARK(PngOfOneLevel)->Iterations(1)->Unit(benchmark::kMillisecond);

void ClaimingJpeg(benchmark::State& state) {
  Run(state, Kind::kPicture, PictureFile("claiming.jpg", testing::ClaimingJpeg(65000)));
}
BENCHMARK(ClaimingJpeg)->Iterations(1)->Unit(benchmark::kMillisecond);

void Group4Page(benchmark::State& state) {
  const std::string path = (std::filesystem::temp_directory_path() / "importbounds-page.tif").string();
  testing::WriteBlankGroup4Tiff(path, 30000);
  Run(state, Kind::kPicture, path);
}
BENCHMARK(Group4Page)->Iterations(1)->Unit(benchmark::kMillisecond);

void PackBitsPage(benchmark::State& state) {
  const std::string path = (std::filesystem::temp_directory_path() / "importbounds-packbits.tif").string();
  testing::WriteBlankPackBitsTiff(path, 30000);
  Run(state, Kind::kPicture, path);
}
BENCHMARK(PackBitsPage)->Iterations(1)->Unit(benchmark::kMillisecond);

void ScanPage(benchmark::State& state) {
  Run(state, Kind::kPicture, PictureFile("scan.jpg", testing::GradientGreyJpeg(4000, 3000)));
}
BENCHMARK(ScanPage)->Iterations(1)->Unit(benchmark::kMillisecond);

void ObjectCosts(benchmark::State& state) {
  constexpr size_t kCount = 10000;
  for (auto _ : state) {
    auto doc = std::make_unique<CVornelTabDoc>();
    doc->OnNewDocument();
    const CSystemArray& section = *doc->GetActiveSection();
    size_t before = liveBytes.load();
    std::vector<std::unique_ptr<CStaveArray>> systems;
    systems.reserve(kCount);
    for (size_t i = 0; i < kCount; ++i) systems.push_back(section.MakeSystem());
    state.counters["system_bytes"] = static_cast<double>(liveBytes.load() - before - kCount * sizeof(void*)) / kCount;
    before = liveBytes.load();
    nChordArray voice;
    voice.reserve(kCount);
    for (size_t i = 0; i < kCount; ++i) voice.push_back(std::make_shared<nChord>())->notes.SetNote(60, 0, 35, true);
    state.counters["chord_bytes"] = static_cast<double>(liveBytes.load() - before) / kCount;
    // A section as an import adds it for a further piece or tune: through the wizard, with its
    // copy of the instrument and its system.
    constexpr size_t kSections = 1000;
    before = liveBytes.load();
    for (size_t i = 0; i < kSections; ++i) AddSectionWithWizard(*doc);
    state.counters["section_bytes"] = static_cast<double>(liveBytes.load() - before) / kSections;
  }
}
BENCHMARK(ObjectCosts)->Iterations(1);

}  // namespace
