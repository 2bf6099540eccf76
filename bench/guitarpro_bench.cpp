// Reading and importing (up to the finished section) Guitar Pro files of 100 KB to 800 KB:
// version 5 songs of two tracks written by the tests' fixture writer, eighths of one to three notes with a few
// effects, chord names, markers and key changes.
// A band's song typeset to PDF as the developer tool does it ("SongImportAndRender": `import`
// then `render`; "SongRender": `render` alone): six tracks of 150 bars (rhythm guitar in power
// chords, a lead line of sixteenths, bass, keyboard chords, strings and drums), each track a
// staff with its tablature. "ms_per_page" is the wall time of a page; the goal is a page as
// cheap as a page of lute tablature (lute_collection_bench's "Render").

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "../tests/import/GpFixture.h"
#include "PrintRun.h"
#include "platform/UserPrompts.h"
#include "import/guitarpro/GuitarProDoc.h"
#include "model/score/CSystemArray.h"

namespace {

using namespace vornel;
using namespace vornel::testing;

GpSongFixture SongOfBars(int bars) {
  GpSongFixture song = GpSongFixture::Version(5, 10);
  // The index is the channel less one, as BandSong uses it: the guitar on channel 1 takes
  // programs[0] and the bass on channel 3 takes programs[2].
  song.programs[0] = 25;
  song.programs[2] = 33;
  for (int t = 0; t < 2; ++t) {
    GpTrack track;
    track.name = t == 0 ? "Guitar" : "Bass";
    track.channel = t == 0 ? 1 : 3;
    song.tracks.push_back(track);
  }
  for (int b = 0; b < bars; ++b) {
    GpBar bar;
    if (b == 0) bar.flags = 0x03;
    // Every sixteenth bar from bar 8 gets a marker and a key that cycles from -2 to 2. Bar 8 gives
    // (0 % 5) - 2 = -2, bar 24 gives -1, bar 72 gives 2, and bar 88 wraps back to -2.
    if (b % 16 == 8) {
      bar.flags |= 0x20 | 0x40;
      bar.marker = "Part";
      bar.key = (b / 16) % 5 - 2;
    }
    song.bars.push_back(bar);
    for (int t = 0; t < 2; ++t) {
      std::array<std::vector<GpBeat>, 2> voices;
      for (int i = 0; i < 8; ++i) {
        // The guitar's first note moves over strings 5, 4 and 3, while the bass stays on string 3.
        // The fret walks through 0 to 11 with the bar and the beat.
        GpBeat beat = NoteBeat(t == 0 ? 5 - i % 3 : 3, (b + i) % 12, 1);
        // The t == 0 test sits in the loop condition, so the bass never gets extra notes. Guitar
        // beats take 0, 1 and 2 extra notes in turn: beat 5 gets 5 % 3 = 2, on strings 0 and 1.
        for (int extra = 0; t == 0 && extra < i % 3; ++extra) {
          GpNote note;
          note.string = extra;
          note.fret = (b + extra) % 5;
          if (i == 5) {
            note.flags |= 0x08;
            note.effects = {0x02, 0x01};  // legato, staccato
          }
          beat.notes.push_back(note);
        }
        // Only the first guitar beat of every fourth bar carries a chord name.
        if (i == 0 && t == 0 && b % 4 == 0) {
          beat.flags |= 0x02;
          beat.chordName = "Am";
        }
        voices[0].push_back(beat);
      }
      // Each track's second voice holds one beat with no notes, flagged 0x40.
      GpBeat empty;
      empty.flags = 0x40;
      voices[1].push_back(empty);
      song.tracks[static_cast<size_t>(t)].beats.push_back(voices);
    }
  }
  return song;
}

// A song's file of at least `bytes` bytes.
std::vector<uint8_t> FileOfSize(size_t bytes) {
  // The header's size and the bytes a bar adds, from two songs.
  const size_t sixteen = SongOfBars(16).Write().size();
  // The size grows linearly with the bar count, so two songs give the cost of a bar and the fixed
  // part. For example, 16 bars at 50,000 bytes and 32 bars at 90,000 give 2,500 a bar and a header
  // of 10,000. A target of 102,400 bytes then starts at (102,400 - 10,000) / 2,500 = 36 bars.
  const size_t perBar = (SongOfBars(32).Write().size() - sixteen) / 16;
  const size_t header = sixteen - 16 * perBar;
  // At or below the header's size the search starts from one bar.
  int bars = bytes > header ? static_cast<int>((bytes - header) / perBar) : 1;
  std::vector<uint8_t> file = SongOfBars(bars).Write();
  while (file.size() < bytes) file = SongOfBars(++bars).Write();
  return file;
}

// Times the full import of one file: reading the bytes, building the section and finishing it. The
// file is built once, outside the timed loop.
void ImportGuitarPro(benchmark::State& state) {
  const std::vector<uint8_t> file = FileOfSize(static_cast<size_t>(state.range(0)) * 1024);
  for (auto _ : state) {
    GuitarProDoc doc;
    if (!doc.reader().readBytes(file)) state.SkipWithError(doc.reader().failure().c_str());
    std::unique_ptr<CSystemArray> section = doc.BuildSection();
    GuitarProDoc::FinishSection(*section);
    benchmark::DoNotOptimize(section.get());
  }
  // The actual file size is reported because FileOfSize can overshoot the requested kilobytes;
  // SetBytesProcessed turns it into a throughput.
  state.counters["bytes"] = static_cast<double>(file.size());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file.size()));
}
// The argument is the file's size in KB.
BENCHMARK(ImportGuitarPro)->Arg(100)->Arg(200)->Arg(400)->Arg(800)->Unit(benchmark::kMillisecond);

// A band's song of `bars` bars in six tracks, as the section comment describes.
GpSongFixture BandSong(int bars) {
  GpSongFixture song = GpSongFixture::Version(5, 10);
  song.title = "Over the Hills";
  song.artist = "The Band";
  song.tempo = 168;
  struct Part {
    const char* name;
    int program;
    int strings;
    bool drums;
  };
  // Channels come out as 2t + 1 (1, 3, 5, 7, 9), with the drums on 10. Each part's program is
  // stored at its channel less one.
  const std::vector<Part> parts = {{"Rhythm Guitar", 30, 6, false}, {"Lead Guitar", 29, 6, false}, {"Bass", 33, 4, false},
                                   {"Keyboard", 0, 6, false},       {"Strings", 48, 6, false},    {"Drums", 0, 6, true}};
  for (size_t t = 0; t < parts.size(); ++t) {
    GpTrack track;
    track.name = parts[t].name;
    track.strings = parts[t].strings;
    // Only the 4-string part gets its own tuning: four used entries, with -1 for the three unused.
    if (parts[t].strings == 4) track.tuning = {43, 38, 33, 28, -1, -1, -1};
    track.flags = parts[t].drums ? 0x01 : 0;
    track.channel = parts[t].drums ? 10 : static_cast<int>(2 * t + 1);
    track.secondChannel = track.channel + 1;
    song.programs[static_cast<size_t>(track.channel - 1)] = parts[t].program;
    song.tracks.push_back(track);
  }
  // Builds a beat of one duration from (string, fret) pairs.
  const auto chord = [](int duration, std::vector<std::pair<int, int>> notes) {
    GpBeat beat;
    beat.duration = duration;
    for (const auto& [string, fret] : notes) {
      GpNote note;
      note.string = string;
      note.fret = fret;
      beat.notes.push_back(note);
    }
    return beat;
  };
  for (int b = 0; b < bars; ++b) {
    GpBar bar;
    if (b == 0) bar.flags = 0x03;
    if (b % 16 == 0) {
      bar.flags |= 0x20;
      bar.marker = b % 32 == 0 ? "Verse" : "Chorus";
    }
    song.bars.push_back(bar);
    // The root changes every two bars through 0, 2, 4, 6 and 8. Bars 0 and 1 give 0, bars 8 and 9
    // give 8, and bar 10 wraps to 0.
    const int root = (b / 2) % 5 * 2;
    // The array is indexed by track, then voice.
    std::array<std::array<std::vector<GpBeat>, 2>, 6> voices;
    // Rhythm guitar, bass and drums each take eight beats of duration 1. The drum beats alternate
    // their second note on i % 4 == 2.
    for (int i = 0; i < 8; ++i) {
      GpBeat power = chord(1, {{5, root}, {4, root + 2}, {3, root + 2}});
      if (i == 0 && b % 4 == 0) {
        power.flags |= 0x02;
        power.chordName = "E5";
      }
      voices[0][0].push_back(power);
      voices[2][0].push_back(chord(1, {{3, root}}));
      voices[5][0].push_back(chord(1, {{0, 42}, {5, i % 4 == 2 ? 38 : 36}}));
    }
    // The lead line plays sixteen beats of duration 2 over strings 0 to 2 and frets 12 to 17.
    // Every fourth note carries the same effects as in SongOfBars.
    for (int i = 0; i < 16; ++i) {
      GpBeat lead = chord(2, {{i % 3, 12 + (b + i) % 6}});
      if (i % 4 == 3) {
        lead.notes[0].flags |= 0x08;
        lead.notes[0].effects = {0x02, 0x01};  // legato, staccato
      }
      voices[1][0].push_back(lead);
    }
    // Keyboard and strings fill the bar with four beats of duration 0 and two of duration -1.
    for (int i = 0; i < 4; ++i) voices[3][0].push_back(chord(0, {{0, 5 + root}, {1, 5 + root}, {2, 6 + root}}));
    for (int i = 0; i < 2; ++i) voices[4][0].push_back(chord(-1, {{1, 7 + root}, {2, 7 + root}}));
    for (size_t t = 0; t < voices.size(); ++t) {
      GpBeat empty;
      empty.flags = 0x40;
      voices[t][1].push_back(empty);
      song.tracks[t].beats.push_back(voices[t]);
    }
  }
  return song;
}

// Discards messages so the tool's prompts do not interrupt or print during the runs.
class QuietPrompts : public ConsolePrompts {
 public:
  void ShowMessage(std::string_view, MessageKind, std::string_view) override {}
};

// The process id in the name keeps concurrent runs from sharing a file.
std::string Scratch(const std::string& name) {
  return (std::filesystem::temp_directory_path() / ("guitarpro_bench-" + std::to_string(::getpid()) + "-" + name))
      .string();
}

// The song's file, written once and removed at the end.
const std::string& SongFile() {
  // A function-local static builds the file on the first call only. Its destructor deletes the
  // file when the program exits.
  struct File {
    std::string path = Scratch("song.gp5");
    File() {
      const std::vector<uint8_t> bytes = BandSong(150).Write();
      std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                  static_cast<std::streamsize>(bytes.size()));
    }
    ~File() { std::filesystem::remove(path); }
  };
  static const File file;
  return file.path;
}

// The song is imported once before the loop, so that SongRender has a saved document to render.
// With `import`, every iteration imports again, and that time counts in the page cost.
void SongToPdf(benchmark::State& state, bool import) {
  QuietPrompts prompts;
  ScopedPrompts scoped(prompts);
  const std::string saved = Scratch("song.btxml");
  const std::string pdf = Scratch("song.pdf");
  if (!bench::ImportToDocumentFile(SongFile(), saved)) return state.SkipWithError("the song cannot be imported");
  int32_t pages = 0;
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (import && !bench::ImportToDocumentFile(SongFile(), saved)) return state.SkipWithError("the song cannot be imported");
    pages = bench::RenderToPdf(saved, pdf);
    if (pages == 0) return state.SkipWithError("the song cannot be rendered");
    // The seconds are summed by hand on the steady clock, so they include the import when there is
    // one.
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["pages"] = pages;
  // This is the mean time per iteration divided by the page count of the last run. For example, 5
  // iterations in 10 s with 20 pages give 1000 × 10 / 5 / 20 = 100 ms. The max keeps the division
  // off zero.
  state.counters["ms_per_page"] = 1000 * seconds / static_cast<double>(state.iterations()) / std::max(pages, 1);
  std::filesystem::remove(saved);
  std::filesystem::remove(pdf);
}

void SongImportAndRender(benchmark::State& state) { SongToPdf(state, true); }
// Real time is used because the work is measured on the wall clock; five repetitions expose the
// spread.
BENCHMARK(SongImportAndRender)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);

void SongRender(benchmark::State& state) { SongToPdf(state, false); }
BENCHMARK(SongRender)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);

// Times the reading alone, without building a section, for comparison with ImportGuitarPro on the
// same file sizes.
void ReadGuitarPro(benchmark::State& state) {
  const std::vector<uint8_t> file = FileOfSize(static_cast<size_t>(state.range(0)) * 1024);
  for (auto _ : state) {
    gp_import reader;
    benchmark::DoNotOptimize(reader.readBytes(file));
  }
}
BENCHMARK(ReadGuitarPro)->Arg(100)->Arg(200)->Arg(400)->Arg(800)->Unit(benchmark::kMillisecond);

}  // namespace
