// Guitar tablature as an import of a Guitar Pro song gives it, typeset on a page: the signs of
// the guitar (hammer-ons, pull-offs, ties, let ring, bends, dead notes, tuplets) and a drum
// track. Golden logs of small songs, each checked by hand once (tests/view/golden/guitar_*.log;
// set VORNEL_UPDATE_GOLDEN to rewrite them). With VORNEL_RENDER_PNG_DIR set each song is also
// written there as its file and as a page at 300 dpi to look at.

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "GoldenLog.h"
#include "LongTabSection.h"
#include "import/GpFixture.h"
#include "platform/draw/CairoDevice.h"
#include "platform/draw/InkCollisions.h"
#include "platform/draw/RecordingDevice.h"
#include "platform/draw/TextFaces.h"
#include "view/render/DrawingStaveRenderer.h"
#include "view/render/pages/DocumentPages.h"

namespace vornel {
namespace {

using testing::GpBeat;
using testing::GpNote;
using testing::GpSongFixture;

// Note effect bytes of version 4: the first byte's legato (0x02) and let ring (0x08), a bend
// (0x01) of `bend` hundredths of a tone.
std::vector<uint8_t> Effects(int first, int bend = 0) {
  testing::GpBytes out;
  out.Byte(first);
  out.Byte(0);
  if (first & 0x01) {
    out.Byte(1);
    out.Int(bend);
    out.Int(2);
    for (const int point : {0, bend}) {
      out.Int(point == 0 ? 0 : 60);
      out.Int(point);
      out.Byte(0);
    }
  }
  return out.bytes;
}

// A slide, in the second byte of version 4's note effects.
std::vector<uint8_t> SlideEffects() { return {0x00, 0x08, 1}; }
// A slide into the note from below.
std::vector<uint8_t> SlideIntoEffects() { return {0x00, 0x08, 0xFE}; }

GpNote Note(int string, int fret, std::vector<uint8_t> effects = {}, int type = 1) {
  GpNote note;
  note.string = string;
  note.fret = fret;
  note.type = type;
  if (!effects.empty()) {
    note.flags |= 0x08;
    note.effects = std::move(effects);
  }
  return note;
}

GpBeat Beat(int duration, std::vector<GpNote> notes, int tuplet = 0) {
  GpBeat beat;
  beat.duration = duration;
  beat.notes = std::move(notes);
  if (tuplet != 0) {
    beat.flags |= 0x20;
    beat.tuplet = tuplet;
  }
  return beat;
}

constexpr int kQuarter = 0;
constexpr int kEighth = 1;
constexpr int kSixteenth = 2;
constexpr int kHalf = -1;
constexpr int kWhole = -2;
constexpr int kTie = 2;
constexpr int kDead = 3;

// Four bars of one guitar tuned a whole step down, at 96 beats a minute: hammer-ons on a two-note chord and a pull-off; a four-note chord
// tied; let ring; a slide up into a full bend; a dead note; eighth and quarter triplets.
GpSongFixture GuitarSignsSong() {
  const std::vector<uint8_t> legato = Effects(0x02);
  GpSongFixture song = testing::OneTrackSong(
      4, {{Beat(kQuarter, {Note(0, 5, legato), Note(1, 5, legato)}), Beat(kQuarter, {Note(0, 7), Note(1, 7)}),
           Beat(kQuarter, {Note(2, 7, legato)}), Beat(kQuarter, {Note(2, 5)})},
          {Beat(kQuarter, {Note(1, 0), Note(2, 4), Note(3, 9), Note(4, 14)}),
           Beat(kQuarter, {Note(1, 0, {}, kTie), Note(2, 4, {}, kTie), Note(3, 9, {}, kTie), Note(4, 14, {}, kTie)}),
           Beat(kHalf, {Note(3, 2, Effects(0x08)), Note(4, 2, Effects(0x08))})},
          {Beat(kQuarter, {Note(2, 7, SlideEffects())}), Beat(kQuarter, {Note(2, 9, Effects(0x01, 100))}),
           Beat(kQuarter, {Note(5, 0, {}, kDead)}),
           Beat(kEighth, {Note(0, 0)}, 3), Beat(kEighth, {Note(0, 1)}, 3), Beat(kEighth, {Note(0, 3)}, 3)},
          {Beat(kQuarter, {Note(1, 3)}, 3), Beat(kQuarter, {Note(1, 1)}, 3), Beat(kQuarter, {Note(1, 0)}, 3),
           Beat(kHalf, {Note(4, 0), Note(5, 0)})}});
  song.tracks[0].tuning = {62, 57, 53, 48, 43, 38, -1};
  song.tempo = 96;
  return song;
}

// A drum kit's track, its beats to come.
testing::GpTrack DrumTrack() {
  testing::GpTrack drums;
  drums.flags = 0x01;
  drums.name = "Drums";
  drums.channel = 10;
  drums.tuning = {0, 0, 0, 0, 0, 0, -1};
  drums.frets = 99;
  return drums;
}

// Two bars of a guitar and a drum kit: kick, snare and closed hi-hat in eighths, a crash, toms,
// a ride in quarters and a pedal hi-hat.
GpSongFixture DrumSong() {
  GpSongFixture song = testing::OneTrackSong(4, {{Beat(kWhole, {Note(5, 0)})}, {Beat(kWhole, {Note(4, 0)})}});
  testing::GpTrack drums = DrumTrack();
  const auto hit = [](std::vector<std::pair<int, int>> keys, int duration) {
    std::vector<GpNote> notes;
    for (const auto& [string, key] : keys) notes.push_back(Note(string, key));
    return Beat(duration, std::move(notes));
  };
  std::array<std::vector<GpBeat>, 2> first;
  for (int i = 0; i < 8; ++i) {
    std::vector<std::pair<int, int>> keys = {{0, i == 0 ? 49 : 42}};
    if (i % 4 == 0) keys.push_back({4, 36});
    if (i % 4 == 2) keys.push_back({2, 38});
    first[0].push_back(hit(keys, kEighth));
  }
  std::array<std::vector<GpBeat>, 2> second;
  second[0] = {hit({{0, 51}, {4, 36}}, kQuarter), hit({{0, 51}, {2, 38}}, kQuarter), hit({{1, 48}, {2, 45}}, kEighth),
               hit({{1, 43}, {2, 41}}, kEighth), hit({{0, 44}, {4, 36}}, kQuarter)};
  drums.beats = {first, second};
  song.tracks.push_back(drums);
  return song;
}

// Hammer-ons and pull-offs in sixteenths, as narrow as a page of them sets the columns:
// "0h1p0" on the top string, "12h14p12" on the second, pairs of strings hammered together,
// slides between sixteenths and a slide into the first note of a bar.
GpSongFixture LegatoSong() {
  const std::vector<uint8_t> legato = Effects(0x02);
  std::vector<GpBeat> first;
  for (const int fret : {0, 1, 0, 1, 0, 2, 0, 3}) first.push_back(Beat(kSixteenth, {Note(0, fret, legato)}));
  for (const int fret : {12, 14, 12, 14, 12, 15, 12, 14}) first.push_back(Beat(kSixteenth, {Note(1, fret, legato)}));
  std::vector<GpBeat> second;
  for (const int fret : {5, 7, 5, 7, 9, 10, 9, 7}) {
    second.push_back(Beat(kSixteenth, {Note(0, fret, legato), Note(1, fret, legato)}));
  }
  for (const int fret : {5, 7, 9, 7, 5, 3, 2, 0}) second.push_back(Beat(kSixteenth, {Note(2, fret, SlideEffects())}));
  std::vector<GpBeat> third = {Beat(kQuarter, {Note(3, 7, SlideIntoEffects())}), Beat(kQuarter, {Note(3, 9, legato)}),
                               Beat(kQuarter, {Note(3, 7)}), Beat(kQuarter, {Note(4, 5, legato)})};
  return testing::OneTrackSong(4, {first, second, third, first, second, third});
}

// Bends beside what stands over a staff: a bend on the last beat of a bar before a marked part
// ("Chorus") that opens with two bends in a row under its name, high notes under the marker,
// eighths ending in a bend before a double bar, sixteenths bent one after the other.
GpSongFixture BendsAndMarksSong() {
  const std::vector<uint8_t> full = Effects(0x01, 100);
  const std::vector<uint8_t> half = Effects(0x01, 50);
  GpSongFixture song = testing::OneTrackSong(
      4, {{Beat(kQuarter, {Note(2, 7)}), Beat(kQuarter, {Note(2, 9)}), Beat(kQuarter, {Note(1, 8)}),
           Beat(kQuarter, {Note(2, 9, full)})},
          {Beat(kQuarter, {Note(0, 12, full)}), Beat(kQuarter, {Note(0, 12, full)}), Beat(kQuarter, {Note(0, 15)}),
           Beat(kQuarter, {Note(1, 13, half)})},
          {Beat(kEighth, {Note(2, 7)}), Beat(kEighth, {Note(2, 9)}), Beat(kEighth, {Note(2, 7)}),
           Beat(kEighth, {Note(2, 9)}), Beat(kEighth, {Note(1, 8)}), Beat(kEighth, {Note(1, 10)}),
           Beat(kEighth, {Note(1, 8)}), Beat(kEighth, {Note(2, 9, full)})},
          {Beat(kSixteenth, {Note(1, 10, full)}), Beat(kSixteenth, {Note(1, 10, full)}),
           Beat(kSixteenth, {Note(1, 10, half)}), Beat(kSixteenth, {Note(1, 8)}), Beat(kEighth, {Note(1, 8)}),
           Beat(kEighth, {Note(2, 9)}), Beat(kHalf, {Note(2, 9, full)})}});
  song.bars[1].flags |= 0x20;
  song.bars[1].marker = "Chorus";
  song.bars[2].flags |= 0x80;
  song.tracks[0].beats[3][0][0].flags |= 0x10;
  song.tracks[0].beats[3][0][0].mixTable = song.TempoMixTable(144);
  song.tempo = 144;
  return song;
}

// A drum kit of version 5 in two voices: closed hi-hat sixteenths with the snare on two and
// four above, the kick in eighths below, every hit at a level of its own as drum parts give
// them (accents mf and f over the hi-hat, the kick pp); its second bar empty, one rest in the
// file.
GpSongFixture TwoVoiceDrumSong() {
  GpSongFixture song = testing::OneTrackSong(5, {{Beat(kWhole, {Note(5, 0)})}, {Beat(kWhole, {Note(4, 0)})},
                                                 {Beat(kWhole, {Note(5, 0)})}}, 10);
  testing::GpTrack drums = DrumTrack();
  const auto hit = [](std::vector<std::pair<int, int>> keys, int duration, int level) {
    std::vector<GpNote> notes;
    for (const auto& [string, key] : keys) {
      GpNote note = Note(string, key);
      note.flags |= 0x10;
      note.dynamic = level;
      notes.push_back(note);
    }
    return Beat(duration, std::move(notes));
  };
  std::array<std::vector<GpBeat>, 2> groove;
  for (int i = 0; i < 16; ++i) {
    std::vector<std::pair<int, int>> keys = {{0, 42}};
    if (i % 8 == 4) keys.push_back({2, 38});
    groove[0].push_back(hit(keys, kSixteenth, i % 2 == 0 ? 6 : 5));
  }
  for (int i = 0; i < 8; ++i) groove[1].push_back(hit({{4, 36}}, kEighth, 3));
  GpBeat rest;
  rest.flags = 0x40;
  rest.status = 2;
  rest.duration = kWhole;
  std::array<std::vector<GpBeat>, 2> empty = {std::vector<GpBeat>{rest}, std::vector<GpBeat>{rest}};
  drums.beats = {groove, empty, groove};
  song.tracks.push_back(drums);
  return song;
}

// Repeats and voltas over twelve bars of eighths, several bars to a system: a passage closed
// at the end of a system, its first ending "1." and a second ending for the passes 2, 3, 6
// and 8 ("2, 3, 6, 8.") over one bar each, and a second passage whose endings fall on the
// next system.
GpSongFixture RepeatsSong() {
  std::vector<std::vector<GpBeat>> bars;
  for (int b = 0; b < 12; ++b) {
    std::vector<GpBeat> beats;
    for (int i = 0; i < 8; ++i) beats.push_back(Beat(kEighth, {Note(1 + (i + b) % 3, (i * 2 + b) % 5)}));
    bars.push_back(beats);
  }
  GpSongFixture song = testing::OneTrackSong(5, bars, 10);
  const auto open = [&song](size_t b) { song.bars[b].flags |= 0x04; };
  const auto close = [&song](size_t b, int passes) {
    song.bars[b].flags |= 0x08;
    song.bars[b].repeats = passes;
  };
  const auto ending = [&song](size_t b, int passes) {
    song.bars[b].flags |= 0x10;
    song.bars[b].ending = passes;
  };
  open(0);
  ending(2, 0x01);
  close(2, 8);
  ending(3, 0xA6);
  open(4);
  ending(6, 0x01);
  close(6, 2);
  ending(7, 0x02);
  open(9);
  close(11, 2);
  return song;
}

// A song whose last bar is an alternative ending of quintuplet quarters: the ending's line and
// the quintuplet's bracket stop at the final bar line.
GpSongFixture LastBarEndingSong() {
  std::vector<GpBeat> eighths;
  for (int i = 0; i < 8; ++i) eighths.push_back(Beat(kEighth, {Note(1 + i % 3, i % 5)}));
  std::vector<GpBeat> quintuplet;
  for (int i = 0; i < 5; ++i) quintuplet.push_back(Beat(kQuarter, {Note(1 + i % 3, i)}, 5));
  // Enough bars before it that the last system is not filled: its lines end at the final bar.
  std::vector<std::vector<GpBeat>> bars(6, eighths);
  bars.push_back(quintuplet);
  GpSongFixture song = testing::OneTrackSong(5, bars, 10);
  song.bars[4].flags |= 0x04;
  song.bars[5].flags |= 0x08 | 0x10;
  song.bars[5].ending = 0x01;
  song.bars[6].flags |= 0x10;
  song.bars[6].ending = 0x02;
  return song;
}

// A guitar of version 5 in two voices, written once where struck: a whole bass under eighths;
// the bass tied over the bar line under quarters (a reminder in parentheses at the bar's
// opening, nothing after); a half-note chord held while the bass moves in quarters; then one
// voice alone whose chord is tied to the next, which stays a tie.
GpSongFixture HeldNotesSong() {
  std::vector<GpBeat> eighths;
  for (int i = 0; i < 8; ++i) eighths.push_back(Beat(kEighth, {Note(i % 3, (i * 2) % 5)}));
  std::vector<GpBeat> quarters;
  for (int i = 0; i < 4; ++i) quarters.push_back(Beat(kQuarter, {Note(i % 2, 1 + i)}));
  GpBeat rest;
  rest.flags = 0x40;
  rest.status = 2;
  rest.duration = kWhole;
  GpSongFixture song = testing::OneTrackSong(
      5, {eighths, quarters, {Beat(kHalf, {Note(0, 3), Note(1, 3)}), Beat(kHalf, {Note(0, 1)})},
          {Beat(kQuarter, {Note(1, 1), Note(2, 2)}), Beat(kQuarter, {Note(1, 1, {}, kTie), Note(2, 2, {}, kTie)}),
           Beat(kHalf, {Note(0, 0)})}},
      10);
  auto& beats = song.tracks[0].beats;
  beats[0][1] = {Beat(kWhole, {Note(4, 0)})};
  beats[1][1] = {Beat(kWhole, {Note(4, 0, {}, kTie)})};
  beats[2][1] = {Beat(kQuarter, {Note(5, 3)}), Beat(kQuarter, {Note(4, 2)}), Beat(kHalf, {Note(4, 0)})};
  beats[3][1] = {rest};
  return song;
}

// A guitar tuned to drop D beside a bass in a system of two lines joined by the system's
// line and brace: the guitar's strings named by their tuning beside its lines.
GpSongFixture TuningLabelsSong() {
  GpSongFixture song = testing::OneTrackSong(4, {{Beat(kHalf, {Note(5, 0), Note(4, 0)}), Beat(kHalf, {Note(0, 0)})},
                                                 {Beat(kWhole, {Note(3, 2)})}});
  song.tracks[0].tuning = {64, 59, 55, 50, 45, 38, -1};
  testing::GpTrack bass;
  bass.name = "Bass";
  bass.strings = 4;
  bass.tuning = {43, 38, 33, 28, 0, 0, -1};
  bass.channel = 2;
  bass.beats = {{std::vector<GpBeat>{Beat(kWhole, {Note(3, 0)})}, {}},
                {std::vector<GpBeat>{Beat(kWhole, {Note(2, 2)})}, {}}};
  song.tracks.push_back(bass);
  return song;
}

// The song imported into a document of its own.
std::unique_ptr<CVornelTabDoc> Imported(const GpSongFixture& song, const std::string& name) {
  const std::vector<uint8_t> bytes = song.Write();
  const std::string text(bytes.begin(), bytes.end());
  if (const char* dir = std::getenv("VORNEL_RENDER_PNG_DIR")) {
    std::ofstream(std::string(dir) + "/" + name, std::ios::binary) << text;
  }
  return testing::ImportedFileDocument(name, text);
}

struct PrintedPages {
  DrawingStaveRenderer renderer;
  ScopedStaveRenderer installed{renderer};
  CVornelTabDoc& doc;
  int32_t pages = 0;
  explicit PrintedPages(CVornelTabDoc& d) : doc(d) {
    doc.settings.pageSettings.printAllSections = 1;
    pages = BuildPrintPages(doc, 1);
  }
  ~PrintedPages() { BuildPrintPages(doc, 0); }
  Size PaperSize(int32_t dpi) const {
    RecordingDevice like(dpi, true);
    const Rect paper = PaperRect(doc.settings.pageSettings, like);
    return {paper.Width(), paper.Height()};
  }
};

// The first page of the document as the recording device logs it at 96 dpi (and a PNG of it
// at 300 dpi with VORNEL_RENDER_PNG_DIR set); the collisions the check finds on it at 300 dpi.
struct FirstPage {
  std::string log;
  std::vector<std::string> collisions;
};

FirstPage DrawFirstPage(CVornelTabDoc& doc, const std::string& name) {
  PrintedPages printed(doc);
  FirstPage page;
  {
    RecordingDevice device(96, true);
    device.SetExtent(printed.PaperSize(96));
    DrawPage(doc, device, 0);
    page.log = device.Log();
  }
  {
    constexpr int32_t kDpi = 300;
    RecordingDevice device(kDpi, true, PangoTextEngine::Shared());
    device.SetRecording(false);
    const Size size = printed.PaperSize(kDpi);
    device.SetExtent(size);
    InkCollisions ink;
    device.SetInkObserver(&ink);
    DrawPage(doc, device, 0);
    for (const auto& c : ink.Find(0.3 * kDpi / 25.4, size.cx, size.cy)) {
      page.collisions.push_back(InkCollisions::Describe(c, kDpi));
    }
  }
  if (const char* dir = std::getenv("VORNEL_RENDER_PNG_DIR")) {
    constexpr int32_t kDpi = 300;
    const Size size = printed.PaperSize(kDpi);
    ImageDevice device(size.cx, size.cy, kDpi, 0xFFFFFF, true);
    DrawPage(doc, device, 0);
    device.WritePng(std::string(dir) + "/" + name + ".png");
  }
  return page;
}

// The song imported, its first page drawn clear of collisions and as its golden log `name`.
void ExpectFirstPage(const GpSongFixture& song, const std::string& name) {
  const auto doc = Imported(song, name + ".gp" + std::to_string(song.major));
  ASSERT_NE(doc, nullptr);
  const FirstPage page = DrawFirstPage(*doc, name);
  std::string listed;
  for (const std::string& c : page.collisions) listed += "\n  " + c;
  EXPECT_TRUE(page.collisions.empty()) << page.collisions.size() << " collisions:" << listed;
  testing::ExpectGoldenLog(name, page.log);
}

TEST(GuitarPages, GuitarSigns) { ExpectFirstPage(GuitarSignsSong(), "guitar_signs"); }

TEST(GuitarPages, DrumStaff) { ExpectFirstPage(DrumSong(), "guitar_drum_staff"); }

TEST(GuitarPages, TwoVoiceDrums) { ExpectFirstPage(TwoVoiceDrumSong(), "guitar_drums_two_voices"); }

TEST(GuitarPages, RepeatsAndEndings) { ExpectFirstPage(RepeatsSong(), "guitar_repeats"); }

TEST(GuitarPages, AnEndingAndATupletOnTheLastBarStopAtTheFinalBar) {
  ExpectFirstPage(LastBarEndingSong(), "guitar_last_bar_ending");
}

TEST(GuitarPages, HeldNotesWrittenOnce) { ExpectFirstPage(HeldNotesSong(), "guitar_held_notes"); }

TEST(GuitarPages, TuningLabels) { ExpectFirstPage(TuningLabelsSong(), "guitar_tuning_labels"); }

TEST(GuitarPages, Legato) { ExpectFirstPage(LegatoSong(), "guitar_legato"); }

TEST(GuitarPages, BendsAndMarks) { ExpectFirstPage(BendsAndMarksSong(), "guitar_bends_marks"); }

}  // namespace
}  // namespace vornel

