// A Guitar Pro song turned into a section: instrument definitions, voices, chords and notes,
// bars, signatures, repeats, markers and keys.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <memory>

#include "GpFixture.h"
#include "document/CBriotabDoc.h"
#include "import/Importer.h"
#include "import/ImportWarnings.h"
#include "import/guitarpro/GuitarProDoc.h"
#include "layout/export/DocumentExports.h"
#include "midi/GeneralMidiNames.h"
#include "midi/MidiSection.h"
#include "model/instrument/CInstrumentDlg.h"
#include "model/events/CMetaEvent.h"
#include "model/score/CSystemArray.h"
#include "platform/BuildBudget.h"
#include "support/Bytes.h"
#include "support/ScriptedPrompts.h"

namespace vornel {
namespace {

using testing::GpBar;
using testing::GpBeat;
using testing::GpNote;
using testing::GpSongFixture;
using testing::GpTrack;
using testing::NoteBeat;
using testing::OneTrackSong;

std::unique_ptr<CSystemArray> Import(const GpSongFixture& song) {
  GuitarProDoc doc;
  const bool read = doc.reader().readBytes(song.Write());
  EXPECT_TRUE(read) << doc.reader().failure();
  return doc.BuildSection();
}

// The events of a definition's first gathered voice, as status/rhythm pairs.
struct Event {
  uint16_t status;
  uint16_t rhythm;
  size_t notes;
  bool operator==(const Event&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Event& e) {
  return out << "{0x" << std::hex << e.status << ", 0x" << e.rhythm << std::dec << ", " << e.notes << "}";
}

std::vector<Event> Events(const nChordArray& voice) {
  std::vector<Event> events;
  for (const auto& e : voice) events.push_back({e->status, e->rhythm, e->notes.size()});
  return events;
}

GpBeat EmptyBeat() {
  GpBeat beat;
  beat.flags = 0x40;
  return beat;
}

TEST(GuitarProImportTest, DefinitionOfATrack) {
  GpSongFixture song = OneTrackSong(4, {{NoteBeat(0, 3, -1), NoteBeat(5, 2, -1)}});
  song.tracks[0].name = "Lute";
  song.programs[0] = 25;
  const auto section = Import(song);
  EXPECT_TRUE(section->systems.empty());
  ASSERT_EQ(section->definitions.size(), 1u);
  const CInstrumentDlg& d = *section->Definition(0);
  EXPECT_EQ(d.nameText.text, "Lute");
  EXPECT_EQ(d.midi.patch, 25);
  EXPECT_EQ(d.midi.name, GMProgramName(25));
  ASSERT_EQ(d.staves.size(), 1u);
  EXPECT_EQ(d.staves[0]->type, CClef::kTablature);
  EXPECT_EQ(d.staves[0]->enabledVoices, CClef::kUpperVoice);
  // Laid out for several systems to a page: courses 3 mm apart, no space under the stave.
  EXPECT_EQ(d.staves[0]->spaceBelow, 0u);
  EXPECT_EQ(d.spacingBelowPage, 0);
  EXPECT_EQ(d.tabInstrument.tabFont.staveAdjust.cx, 30);
  EXPECT_EQ(d.notationModePage, CClef::kTablature);
  EXPECT_EQ(d.voicesShownPage, CClef::kUpperVoice);
  const CTabInstrument& tab = d.tabInstrument;
  EXPECT_EQ(tab.tuning.stringCount, 6);
  EXPECT_EQ(tab.tuning.lines, 6);
  EXPECT_EQ(tab.tuning.courses[0].pitch + kCoursePitchOffset, 64);
  EXPECT_EQ(tab.tuning.courses[5].pitch + kCoursePitchOffset, 40);
  EXPECT_EQ(tab.tabStyle, CTabInstrument::kItalian);
  EXPECT_EQ(tab.flagStyle, 2);
  EXPECT_EQ(tab.tabFont.logFont.lfFaceName, "Vornelfg");
  // Pitch = tuning + fret, notes in ascending pitch.
  const nChordArray& voice = d.gathered[0];
  ASSERT_EQ(voice.size(), 4u);  // bar line, signature, two chords
  EXPECT_EQ(voice[2]->notes.at(0)->pitch, 67);
  EXPECT_EQ(voice[2]->notes.at(0)->string, 0);
  EXPECT_EQ(voice[3]->notes.at(0)->pitch, 42);
  EXPECT_EQ(voice[3]->notes.at(0)->string, 5);
  EXPECT_NE(voice[3]->notes.at(0)->name, 0);
}

// A song of two named tracks: the track names stand before the first system only (Guitar Pro
// has no shortened names), and the tracks' bars stand together on every system.
TEST(GuitarProImportTest, TrackNamesOnTheFirstSystem) {
  std::vector<std::vector<GpBeat>> bars(16, std::vector<GpBeat>(4, NoteBeat(0, 3)));
  GpSongFixture song = OneTrackSong(4, bars);
  song.tracks.push_back(song.tracks[0]);
  song.tracks[0].name = "Guitar";
  song.tracks[1].name = "Bass";
  auto section = Import(song);
  GuitarProDoc::FinishSection(*section);
  ASSERT_EQ(section->definitions.size(), 2u);
  ASSERT_GT(section->systems.size(), 1u);
  EXPECT_EQ(section->System(0)->nameInstruments & 1, 1);
  for (size_t s = 1; s < section->systems.size(); ++s) EXPECT_EQ(section->System(s)->nameInstruments & 1, 0) << s;
  for (const auto& system : section->systems) {
    const auto bars = [](const nChordArray& voice) {
      return std::count_if(voice.begin(), voice.end(), [](const auto& e) { return e != nullptr && e->IsBarLine(); });
    };
    EXPECT_EQ(bars(system->Line(0)->firstVoice), bars(system->Line(1)->firstVoice));
  }
}

// The first time a note of `pitch` sounds in each line of a finished section.
std::vector<uint32_t> FirstTicksOf(CSystemArray& section, int pitch) {
  std::vector<uint32_t> ticks;
  for (size_t d = 0; d < section.definitions.size(); ++d) {
    nChordArray voice(section.GatherVoice(0, d, 0, 0).gathered[0]);
    voice.UpdateTickPositions(section.numerator, section.denominator);
    uint32_t first = UINT32_MAX;
    for (const auto& e : voice) {
      if (e == nullptr || !e->IsChord()) continue;
      for (const auto& n : e->notes) {
        if (n->pitch == pitch) first = std::min(first, e->delta);
      }
    }
    ticks.push_back(first);
  }
  return ticks;
}

GpBeat Tuplet(int count, int duration) {
  GpBeat beat = NoteBeat(5, 1, duration);
  beat.flags = 0x20;
  beat.tuplet = count;
  return beat;
}

// Two tracks whose second bars start with a note of pitch 76: every track's bar 2 starts
// where the song's first bar of 4/4 ends, whether a track leaves it short or fills it with
// tuplets; where one overfills it, after the bar added to hold what runs past its end.
TEST(GuitarProImportTest, EveryTracksBarStartsWithTheSong) {
  const GpBeat quarter = NoteBeat(5, 1);
  const std::vector<GpBeat> full(4, quarter);
  struct Case {
    std::string name;
    std::vector<GpBeat> first;  // the first track's first bar; the second track's is full
    uint32_t barTwo;
  };
  std::vector<Case> cases = {
      {"a bar of three quarters", {quarter, quarter, quarter}, 768},
      {"a bar without beats", {}, 768},
      {"a bar of five quarters", {quarter, quarter, quarter, quarter, quarter}, 1536},
  };
  // A beat of each of the file's tuplets, as many as fill a quarter, then three quarters.
  for (const auto& [count, duration] : std::vector<std::pair<int, int>>{
           {3, 1}, {5, 2}, {6, 2}, {7, 2}, {9, 3}, {10, 3}, {11, 3}, {12, 3}, {13, 3}}) {
    Case c{"tuplets of " + std::to_string(count), std::vector<GpBeat>(static_cast<size_t>(count), Tuplet(count, duration)),
           768};
    c.first.insert(c.first.end(), 3, quarter);
    cases.push_back(c);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GpSongFixture song = OneTrackSong(4, {c.first, {NoteBeat(0, 12)}});
    song.tracks.push_back(song.tracks[0]);
    song.tracks[1].beats[0][0] = full;
    auto section = Import(song);
    GuitarProDoc::FinishSection(*section);
    EXPECT_EQ(FirstTicksOf(*section, 76), std::vector<uint32_t>(2, c.barTwo));
  }

  // The second voice of a version 5 track, short in its first bar, starts its second bar
  // with the song's.
  GpSongFixture song = OneTrackSong(5, {{NoteBeat(5, 1, -2)}, {EmptyBeat()}}, 10);
  song.tracks[0].beats[0][1] = {NoteBeat(5, 3, -1)};
  song.tracks[0].beats[1][1] = {NoteBeat(0, 12, -2)};
  song.tracks.push_back(song.tracks[0]);
  song.tracks[1].beats[0][1] = {EmptyBeat()};
  song.tracks[1].beats[1] = {std::vector<GpBeat>{NoteBeat(0, 12, -2)}, std::vector<GpBeat>{EmptyBeat()}};
  auto section = Import(song);
  GuitarProDoc::FinishSection(*section);
  EXPECT_EQ(FirstTicksOf(*section, 76), std::vector<uint32_t>(2, 768));
}

// The bar lines of each line of a finished section.
std::vector<size_t> BarLinesOfLines(CSystemArray& section) {
  std::vector<size_t> bars;
  for (size_t d = 0; d < section.definitions.size(); ++d) {
    const nChordArray voice(section.GatherVoice(0, d, 0, 0).gathered[0]);
    bars.push_back(static_cast<size_t>(
        std::count_if(voice.begin(), voice.end(), [](const auto& e) { return e != nullptr && e->IsBarLine(); })));
  }
  return bars;
}

// The notes struck in a finished section, as (tick, key), in order.
std::vector<std::pair<uint32_t, int>> Struck(CSystemArray& section) {
  std::vector<std::pair<uint32_t, int>> struck;
  for (const strMidiNote& r : BuildPlayRecords(section, {})) {
    if (r.kind == strMidiNote::kNoteOn) struck.emplace_back(r.time, r.key);
  }
  std::sort(struck.begin(), struck.end());
  return struck;
}

// A bar of 4/4 that one track overfills keeps every note: what runs past its end goes on into
// a bar of 4/4 added after it (a beat that crosses the bar line held over it, not struck
// again), the other track rests there, both lines keep as many bars, the song's next bar
// starts after the added one in every line, and the warning names the bar. The same where the
// second voice of a version 5 track overfills the bar, beside a track whose bar is empty.
TEST(GuitarProImportTest, OverfullBarGoesOnIntoAddedBars) {
  const GpBeat quarter = NoteBeat(5, 1);
  const std::vector<GpBeat> full(4, quarter);
  using Struck_ = std::vector<std::pair<uint32_t, int>>;
  const Struck_ firstBar{{0, 41}, {192, 41}, {384, 41}, {576, 41}};
  const Struck_ lastBars{{2304, 76}, {3072, 65}};
  struct Case {
    const char* name;
    int major;
    Struck_ barTwo;  // what both tracks strike in the bar the file overfills and the one added
    const char* warning;
  };
  const Case cases[] = {
      {"a half across the end, a sixteenth after it", 4,
       {{768, 41}, {768, 43}, {960, 41}, {960, 43}, {1152, 41}, {1152, 43}, {1344, 43}, {1344, 47}, {1728, 53}},
       "warning: import: bars overfilled, what runs past their end carried on into bars of their signature added after "
       "them, where the other tracks rest: track 1 bar 2 (now bars 2-3)\n"},
      {"the second voice, beside an empty bar", 5,
       {{768, 41}, {768, 64}, {960, 41}, {1152, 41}, {1344, 41}, {1536, 55}},
       "warning: import: bars overfilled, what runs past their end carried on into bars of their signature added after "
       "them, where the other tracks rest: track 1 bar 2 (now bars 2-3)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GpSongFixture song = OneTrackSong(c.major, {full, full, {NoteBeat(0, 12, -2)}, {NoteBeat(0, 1, -2)}});
    song.tracks.push_back(song.tracks[0]);
    if (c.major == 4) {
      song.tracks[0].beats[1][0] = {quarter, quarter, quarter, NoteBeat(4, 2, -1), NoteBeat(3, 3, 2)};
      song.tracks[1].beats[1][0] = std::vector<GpBeat>(4, NoteBeat(5, 3));
    } else {
      song.tracks[0].beats[1][1] = {NoteBeat(1, 5, -2), NoteBeat(2, 0, -1)};
      song.tracks[1].beats[1][0] = {EmptyBeat()};
    }
    std::ostringstream warnings;
    const ScopedImportWarnings scope(warnings);
    const ImportReport report("song.gp4");
    GuitarProDoc doc;
    ASSERT_TRUE(doc.reader().readBytes(song.Write()));
    auto section = doc.BuildSection();
    EXPECT_EQ(report.Summary(), "");
    EXPECT_EQ(warnings.str(), c.warning);
    GuitarProDoc::FinishSection(*section);
    Struck_ expected = firstBar;
    expected.insert(expected.end(), firstBar.begin(), firstBar.end());
    expected.insert(expected.end(), c.barTwo.begin(), c.barTwo.end());
    expected.insert(expected.end(), lastBars.begin(), lastBars.end());
    expected.insert(expected.end(), lastBars.begin(), lastBars.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Struck(*section), expected);
    const std::vector<size_t> bars = BarLinesOfLines(*section);
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(bars[0], bars[1]);
  }
}

// Bars a track overfills add bars to every track: a file of a few kilobytes can ask for hundreds
// of thousands of events. They charge the reading's budget as they are made: where they pass
// the file's bound the import is refused by name, having held no more than the bound, and the
// document is as it was.
TEST(GuitarProImportTest, OverfullBarsBeyondTheBudgetAreRefusedAsTheyAreBuilt) {
  GpSongFixture song = GpSongFixture::Version(4, 6);
  for (int t = 0; t < 120; ++t) song.tracks.push_back(GpTrack{});
  for (int b = 0; b < 16; ++b) {
    GpBar bar;
    if (b == 0) {
      bar.flags = 0x03;
      bar.numerator = 8;
      bar.denominator = 16;
    }
    song.bars.push_back(bar);
    for (GpTrack& track : song.tracks) {
      std::array<std::vector<GpBeat>, 2> voices;
      // 128 whole notes in the first track: each bar of the file becomes 256.
      if (&track == &song.tracks.front()) voices[0].assign(128, NoteBeat(0, 3, -2));
      track.beats.push_back(voices);
    }
  }
  testing::TempDir dir;
  const std::string path = dir.File("overfull.gp4");
  const std::vector<uint8_t> bytes = song.Write();
  testing::WriteText(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  ASSERT_LT(bytes.size(), 32u * 1024);
  testing::ScriptedPrompts prompts;
  CBriotabDoc doc;
  doc.AppendSection(std::make_unique<CSystemArray>());
  // An outer reading's budget, far larger than this file's, sees what the import held at most.
  BuildBudget outer(0, uint64_t(1) << 32);
  const ScopedBuildBudget scope(outer);
  EXPECT_EQ(FindImporter(path)->Import(path, doc), 0u);
  ASSERT_FALSE(prompts.messages.empty());
  EXPECT_NE(prompts.messages.back().find("too large to read"), std::string::npos) << prompts.messages.back();
  EXPECT_LT(outer.Peak(), 2 * BuildBudget(bytes.size()).LimitBytes());
  EXPECT_EQ(doc.sections.size(), 1u);
}

// A unison written on two strings stands on both in the tablature and sounds as one key.
TEST(GuitarProImportTest, UnisonOnTwoStringsSoundsOnce) {
  GpBeat unison = NoteBeat(0, 0, -2);  // e' open
  unison.notes.push_back(NoteBeat(1, 5).notes.front());  // and at the fifth fret of the b string
  auto section = Import(OneTrackSong(4, {{unison}}));
  const nChord* chord = nullptr;
  for (const auto& e : section->Definition(0)->gathered[0]) {
    if (e->IsChord() && !e->notes.empty()) chord = e.get();
  }
  ASSERT_NE(chord, nullptr);
  EXPECT_EQ(chord->notes.size(), 2u);
  GuitarProDoc::FinishSection(*section);
  EXPECT_EQ(Struck(*section), (std::vector<std::pair<uint32_t, int>>{{0, 64}}));
}

// The tempo changes of the mix tables become tempo marks where they change the song's tempo,
// the first track's where two tracks change it together; one that moves over beats plays at
// once, and one beyond what a mark holds is left out: the warning names both.
TEST(GuitarProImportTest, TempoChangesOfTheMixTables) {
  for (int major : {4, 5}) {
    SCOPED_TRACE(major);
    const GpBeat quarter = NoteBeat(5, 1);
    GpSongFixture song = OneTrackSong(major, {std::vector<GpBeat>(4, quarter), std::vector<GpBeat>(4, quarter)});
    song.tempo = 90;
    const auto change = [&song](int bar, int beat, int tempo, int transition = 0) {
      GpBeat& b = song.tracks.back().beats[static_cast<size_t>(bar)][0][static_cast<size_t>(beat)];
      b.flags |= 0x10;
      b.mixTable = song.TempoMixTable(tempo, transition);
    };
    change(0, 1, 215);
    change(1, 0, 215);  // no change
    change(1, 2, 120, 4);
    song.tracks.push_back(song.tracks[0]);
    change(1, 2, 120, 4);  // the second track changes it together with the first
    change(1, 3, 5000);
    std::ostringstream warnings;
    const ScopedImportWarnings scope(warnings);
    GuitarProDoc doc;
    ASSERT_TRUE(doc.reader().readBytes(song.Write()));
    auto section = doc.BuildSection();
    EXPECT_EQ(warnings.str(), "warning: import: tempo changes the score does not hold as the file has them: bar 2 to "
                              "120 over 4 beats (played at once), bar 2 to 5000 (beyond 4095, left out)\n");
    EXPECT_EQ(section->tempo & 0xFFF, 90);
    const auto tempoMarks = [&section](size_t line) {
      size_t marks = 0;
      for (const auto& e : section->Definition(line)->gathered[0]) marks += e->metaEvents.Find(CMetaEvent::kTempo) != nullptr;
      return marks;
    };
    // The song's own tempo over the first chord, and the two changes it holds.
    EXPECT_EQ(tempoMarks(0), 3u);
    EXPECT_EQ(tempoMarks(1), 0u);
    GuitarProDoc::FinishSection(*section);
    std::vector<std::pair<uint32_t, int32_t>> tempi;
    for (const strMidiNote& r : BuildPlayRecords(*section, {})) {
      if (r.kind == strMidiNote::kController && r.key == strMidiNote::kSubTempo) tempi.emplace_back(r.time, r.duration);
    }
    EXPECT_EQ(tempi, (std::vector<std::pair<uint32_t, int32_t>>{{0, 90}, {192, 215}, {768 + 384, 120}}));
  }
}

// |: A |1. B :|2. C in versions 4 and 5 (which number their endings differently) plays A B A C.
TEST(GuitarProImportTest, AlternativeEndingsPlayInOrder) {
  for (int major : {4, 5}) {
    SCOPED_TRACE(major);
    GpSongFixture song = OneTrackSong(major, {{NoteBeat(0, 0, -2)}, {NoteBeat(0, 1, -2)}, {NoteBeat(0, 3, -2)}});
    song.bars[0].flags |= 0x04;
    song.bars[1].flags = 0x10 | 0x08;
    song.bars[1].ending = 1;
    song.bars[1].repeats = major == 5 ? 2 : 1;
    song.bars[2].flags = 0x10;
    song.bars[2].ending = 2;
    auto section = Import(song);
    std::vector<std::string> endings;
    for (const auto& e : section->Definition(0)->gathered[0]) {
      if (const CMetaEvent* ending = e->metaEvents.Find(CMetaEvent::kEnding)) endings.push_back(ending->text);
    }
    EXPECT_EQ(endings, (std::vector<std::string>{"1.", "2."}));
    GuitarProDoc::FinishSection(*section);
    const auto keys = [&section] {
      std::vector<int> played;
      for (const strMidiNote& r : BuildPlayRecords(*section, {})) {
        if (r.kind == strMidiNote::kNoteOn) played.push_back(r.key);
      }
      return played;
    };
    EXPECT_EQ(keys(), (std::vector<int>{64, 65, 64, 67}));
    section->repeats = 0;
    EXPECT_EQ(keys(), (std::vector<int>{64, 65, 67}));
  }
  // A repeat the file plays four times with no endings plays four times; one of 40 plays the
  // most a repeat plays, 32 times, and is counted.
  for (const auto& [repeats, played, summary] :
       {std::tuple<int, size_t, std::string>{4, 4, ""},
        {40, 32, "warning: song.gp5: not imported: 1 repeat of more than 32 passes (played 32 times)"}}) {
    SCOPED_TRACE(repeats);
    GpSongFixture song = OneTrackSong(5, {{NoteBeat(0, 0, -2)}});
    song.bars[0].flags |= 0x04 | 0x08;
    song.bars[0].repeats = repeats;
    const ImportReport report("song.gp5");
    auto section = Import(song);
    EXPECT_EQ(report.Summary(), summary);
    GuitarProDoc::FinishSection(*section);
    size_t notes = 0;
    for (const strMidiNote& r : BuildPlayRecords(*section, {})) notes += r.kind == strMidiNote::kNoteOn;
    EXPECT_EQ(notes, played);
  }
}

// A track of rests keeps its line, alone or beside tracks of notes; with it the section is
// one the TAB and MusicXML exports write and the MusicXML import reads back.
TEST(GuitarProImportTest, TracksOfRestsKeepTheirLines) {
  GpSongFixture song = OneTrackSong(4, {{EmptyBeat()}, {EmptyBeat()}});
  song.tracks.push_back(song.tracks[0]);
  song.tracks[1].name = "Second";
  song.tracks[1].beats[1][0] = {NoteBeat(2, 2, -2)};
  auto section = Import(song);
  ASSERT_EQ(section->definitions.size(), 2u);
  EXPECT_EQ(section->Definition(0)->nameText.text, "Guitar");
  EXPECT_EQ(section->Definition(1)->nameText.text, "Second");

  song.tracks.pop_back();
  testing::TempDir dir;
  const std::string path = dir.File("rests.gp4");
  const std::vector<uint8_t> bytes = song.Write();
  testing::WriteText(path, std::string(bytes.begin(), bytes.end()));
  testing::ScriptedPrompts prompts;
  CBriotabDoc document;
  GuitarProDoc doc;
  doc.target = &document;
  ASSERT_TRUE(doc.ImportInto(path));
  ASSERT_EQ(document.sections.size(), 1u);
  CSystemArray& rests = *document.sections.at(0);
  ASSERT_EQ(rests.definitions.size(), 1u);
  size_t restCount = 0;
  for (const auto& system : rests.systems) {
    for (const auto& e : system->Line(0)->Voice(0)) restCount += e != nullptr && e->IsRest() ? 1 : 0;
  }
  EXPECT_EQ(restCount, 2u);  // a whole rest to each empty bar

  EXPECT_NE(BuildTabFile(document, 0, CTabProperties{}).find("\n"), std::string::npos);
  const std::optional<std::string> xml = SectionMusicXmlText(document, 0, ExportDate{});
  ASSERT_TRUE(xml.has_value());
  EXPECT_NE(xml->find("<score-part id="), std::string::npos);
  const std::string xmlPath = dir.File("rests.xml");
  testing::WriteText(xmlPath, *xml);
  CBriotabDoc back;
  const Importer* importer = FindImporter(xmlPath);
  ASSERT_NE(importer, nullptr);
  EXPECT_EQ(importer->Import(xmlPath, back), 1u);
  EXPECT_TRUE(prompts.messages.empty()) << ::testing::PrintToString(prompts.messages);
  ASSERT_EQ(back.sections.size(), 1u);
  EXPECT_EQ(back.sections.at(0)->definitions.size(), 1u);
}

TEST(GuitarProImportTest, BarsOfOneEmptyBeatBecomeRests) {
  GpSongFixture song = OneTrackSong(4, {{EmptyBeat()}, {EmptyBeat()}, {NoteBeat(0, 1)}});
  song.bars[0].numerator = 3;
  song.bars[1].flags = 0x03;
  song.bars[1].numerator = 6;
  song.bars[1].denominator = 8;
  const auto section = Import(song);
  // One rest as long as each empty bar, which the page draws as the bar's whole rest: a dotted
  // half in 3/4 and in 6/8.
  const std::vector<Event> expected = {
      {0x11, 0, 0}, {0x12, 0, 0}, {0, 0xA, 0},   // 3/4
      {0x11, 0, 0}, {0x12, 0, 0}, {0, 0xA, 0},   // 6/8
      {0x11, 0, 0}, {0, 3, 1}, {0, 2, 0}};  // a 6/8 bar that a quarter leaves short ends in a half rest
  EXPECT_EQ(Events(section->Definition(0)->gathered[0]), expected);
  EXPECT_EQ(section->numerator, 3);
  EXPECT_EQ(section->denominator, 4);
}

// The bar line between two bars: the second bar's opening repeat, marker's double bar and
// alternative ending stand on it, and so do the first bar's closing repeat and double bar, which the file
// gives the bar they end; a repeat keeps its dots where a marker's double bar meets it.
TEST(GuitarProImportTest, BarLines) {
  struct Case {
    int first;   // the first bar's flags
    int second;  // the second bar's
    std::string marker;
    uint16_t status;
    bool caption;
    std::string ending;
  };
  const Case cases[] = {
      {0, 0x04, "", 0x91, false, ""},         {0x08, 0, "", 0x81, false, ""},
      {0x08, 0x04, "", 0xA1, false, ""},      {0, 0x20, "", 0x31, false, ""},
      {0, 0x20, "Verse", 0x31, true, ""},     {0x80, 0, "", 0x31, false, ""},
      {0, 0x10, "", 0x11, false, "1."},       {0x08, 0x20, "Verse", 0x81, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.first) + " " + std::to_string(c.second));
    GpSongFixture song = OneTrackSong(3, {{NoteBeat(0, 1, -2)}, {NoteBeat(0, 2, -2)}});
    song.bars[0].flags |= c.first;
    song.bars[1].flags = c.second;
    song.bars[1].marker = c.marker;
    const auto section = Import(song);
    const nChordArray& voice = section->Definition(0)->gathered[0];
    ASSERT_EQ(voice.size(), 5u);
    const nChord& bar = *voice[3];
    EXPECT_EQ(bar.status, c.status);
    // A marker's name stands over the bar's first chord.
    const CMetaEvent* caption = voice[4]->metaEvents.Find(CMetaEvent::kCaption);
    EXPECT_EQ(caption != nullptr, c.caption);
    if (caption != nullptr) {
      EXPECT_EQ(caption->text, c.marker);
    }
    const CMetaEvent* ending = bar.metaEvents.Find(CMetaEvent::kEnding);
    EXPECT_EQ(ending != nullptr ? ending->text : "", c.ending);
  }
  // The last bar's closing repeat stands after it.
  GpSongFixture song = OneTrackSong(3, {{NoteBeat(0, 1, -2)}});
  song.bars[0].flags |= 0x08;
  const auto section = Import(song);
  const nChordArray& voice = section->Definition(0)->gathered[0];
  ASSERT_EQ(voice.size(), 4u);
  EXPECT_EQ(voice[3]->status, 0x81);
}

TEST(GuitarProImportTest, KeySignatures) {
  struct Case {
    int first;
    uint32_t alterations;
    int bemol;
  };
  for (const Case& c : {Case{2, 2, 0}, Case{-3, 3, 1}, Case{0, 0, 1}}) {
    SCOPED_TRACE(c.first);
    GpSongFixture song =
        OneTrackSong(4, {{NoteBeat(0, 1, -2)}, {NoteBeat(0, 2, -2)}, {NoteBeat(0, 3, -2)}, {NoteBeat(0, 4, -2)}});
    song.bars[0].flags |= 0x40;
    song.bars[0].key = c.first;
    song.bars[1].flags = 0x40 | 0x80;  // on a plain bar line: it carries the key
    song.bars[1].key = -3;
    song.bars[2].flags = 0x40;  // after the double bar that ends the bar before: a special event
    song.bars[2].key = 4;
    song.bars[3].flags = 0x40;
    song.bars[3].key = 9;  // no such signature
    const auto section = Import(song);
    EXPECT_EQ(section->key.alterations, c.alterations);
    EXPECT_EQ(section->key.bemol, c.bemol);
    const nChordArray& voice = section->Definition(0)->gathered[0];
    const std::vector<Event> expected = {{0x11, 0, 0}, {0x12, 0, 0}, {0, 1, 1}, {0x19, 0, 0}, {0, 1, 1},
                                         {0x31, 0, 0}, {0x92, 0, 0}, {0, 1, 1}, {0x11, 0, 0}, {0, 1, 1}};
    ASSERT_EQ(Events(voice), expected);
    const CMetaEvent* flats = voice[3]->metaEvents.Find(CMetaEvent::kClef);
    ASSERT_NE(flats, nullptr);
    EXPECT_EQ(flats->value, 256u);
    EXPECT_EQ(flats->cy, 0x103);  // bit 4 marks sharps: three flats draw as flats
    const CMetaEvent* sharps = voice[6]->metaEvents.Find(CMetaEvent::kClef);
    ASSERT_NE(sharps, nullptr);
    EXPECT_EQ(sharps->cy, 0x114);
  }
}

TEST(GuitarProImportTest, TimeSignatureChanges) {
  GpSongFixture song = OneTrackSong(4, {{NoteBeat(0, 1)}, {NoteBeat(0, 2)}, {NoteBeat(0, 3)}});
  song.bars[0].numerator = 3;
  song.bars[1].flags = 0x01;  // 4/4: only the numerator changes
  song.bars[1].numerator = 4;
  song.bars[2].flags = 0x02;
  song.bars[2].denominator = 2;
  const auto section = Import(song);
  std::vector<std::pair<int32_t, int32_t>> signatures;
  for (const auto& e : section->Definition(0)->gathered[0]) {
    if (const CMetaEvent* m = e->metaEvents.Find(CMetaEvent::kTimeSignature)) signatures.emplace_back(m->cx, m->cy);
  }
  EXPECT_EQ(signatures, (std::vector<std::pair<int32_t, int32_t>>{{3, 4}, {4, 4}, {4, 2}}));
  EXPECT_EQ(section->numerator, 3);
}

TEST(GuitarProImportTest, TiesTakeThePreviousNote) {
  GpBeat firstTied = NoteBeat(1, 5);
  firstTied.notes[0].type = 2;
  GpBeat held = NoteBeat(2, 7);
  GpBeat tied = NoteBeat(2, 0);  // a tie's fret does not count
  tied.notes[0].type = 2;
  GpBeat otherString = NoteBeat(3, 0);
  otherString.notes[0].type = 2;
  const auto section = Import(OneTrackSong(4, {{firstTied, held, tied, otherString}}));
  const nChordArray& voice = section->Definition(0)->gathered[0];
  ASSERT_EQ(voice.size(), 6u);
  EXPECT_TRUE(voice[2]->notes.empty());
  ASSERT_EQ(voice[4]->notes.size(), 1u);
  EXPECT_EQ(voice[4]->notes[0]->pitch, voice[3]->notes[0]->pitch);
  EXPECT_EQ(voice[4]->notes[0]->pitch, 62);
  EXPECT_EQ(voice[4]->notes[0]->interval, voice[3]->notes[0]->interval);
  EXPECT_EQ(voice[4]->notes[0]->slur, 0x800u);
  EXPECT_TRUE(voice[5]->notes.empty());
}

TEST(GuitarProImportTest, TiesWithNothingToTieToAndGraceNotesAreCounted) {
  GpBeat tied = NoteBeat(2, 4);
  tied.notes[0].type = 2;
  GpBeat grace = NoteBeat(1, 3);
  grace.notes[0].flags |= 0x08;
  grace.notes[0].effects = {0x10, 0x00, 2, 6, 1, 3};  // a grace note: fret, dynamic, transition, duration
  const ImportReport report("song.gp4");
  const auto section = Import(OneTrackSong(4, {{tied, grace}}));
  EXPECT_EQ(report.Summary(),
            "warning: song.gp4: not imported: 1 tied note without a note before it on its string, 1 grace note");
}

TEST(GuitarProImportTest, RhythmsAndTuplets) {
  GpBeat dotted = NoteBeat(0, 1, -1);
  dotted.flags = 0x01;
  GpBeat triplet = NoteBeat(0, 1, 1);
  triplet.flags = 0x20;
  triplet.tuplet = 6;
  GpBeat five = NoteBeat(0, 1, 2);
  five.flags = 0x20;
  five.tuplet = 5;
  const auto section = Import(OneTrackSong(3, {{dotted, triplet, five}, {NoteBeat(0, 1, -2)}}));
  std::vector<uint16_t> rhythms;
  for (const auto& e : section->Definition(0)->gathered[0]) {
    if (e->IsChord() && !e->notes.empty()) rhythms.push_back(e->rhythm);
  }
  // Five sixteenths in the time of four last what the word's five eighths in the time of two do.
  EXPECT_EQ(rhythms, (std::vector<uint16_t>{0x0A, 0x14, 0x24, 0x01}));
}

TEST(GuitarProImportTest, NoteEffects) {
  struct Case {
    const char* what;
    int flags;
    std::vector<uint8_t> effects;  // version 4 note effects
    uint16_t ornament;            // 0: none; 1: some
    uint32_t slur;
  };
  const Case cases[] = {
      {"legato to no later note", 0x20 | 0x08, {0x02, 0x00}, 0, 0},
      {"let ring", 0x20 | 0x08, {0x08, 0x00}, 0, 0x400},
      {"bend", 0x20 | 0x08, {0x01, 0x00, 1, 0, 0, 0, 0, 0, 0, 0, 0}, 0, 0x500},
      {"slide to no later note", 0x20 | 0x08, {0x00, 0x08, 1}, 0, 0},
      {"dead note, palm-muted", 0x20 | 0x08, {0x00, 0x02}, 1, 0},
      {"palm mute", 0x20 | 0x08, {0x00, 0x02}, 1, 0},
      {"staccato", 0x20 | 0x08, {0x00, 0x01}, 1, 0},
      {"harmonic", 0x20 | 0x08, {0x00, 0x10, 1}, 1, 0},
      {"trill", 0x20 | 0x08, {0x00, 0x20, 5, 2}, 1, 0},
      {"ghost", 0x20 | 0x40, {}, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GpBeat beat = NoteBeat(0, 1);
    beat.notes[0].flags = c.flags;
    beat.notes[0].effects = c.effects;
    const bool dead = std::string_view(c.what) == "dead note, palm-muted";
    if (dead) beat.notes[0].type = 3;
    const auto section = Import(OneTrackSong(4, {{beat}}));
    const nChord& chord = *section->Definition(0)->gathered[0][2];
    const nNotes& note = *chord.notes.at(0);
    EXPECT_EQ(note.ornament != 0, c.ornament != 0);
    EXPECT_EQ(note.slur, c.slur);
    // A beat of dead notes is a dead stroke, its notes crossed.
    EXPECT_EQ(chord.IsGhost(), dead);
  }
}

// A hammer-on or pull-off is a curve to the next note on its string, over the chords of other
// strings between: the curve's span counts the chords up to it; a slide is a line to it.
TEST(GuitarProImportTest, LegatoReachesTheNextNoteOnItsString) {
  GpBeat from = NoteBeat(2, 5);
  from.notes[0].flags |= 0x08;
  from.notes[0].effects = {0x02, 0x00};
  const auto section = Import(OneTrackSong(4, {{from, NoteBeat(2, 7), from, NoteBeat(0, 3)}, {NoteBeat(2, 5)}}));
  std::vector<uint32_t> slurs;
  for (const auto& e : section->Definition(0)->gathered[0]) {
    if (e->IsChord() && !e->notes.empty()) slurs.push_back(e->notes.at(0)->slur);
  }
  // The first reaches the very next chord (the sign bit keeps its low byte from 0), the
  // second the chord after the one on the first string, across the bar line.
  EXPECT_EQ(slurs, (std::vector<uint32_t>{0x40, 0, 0x41, 0, 0}));

  // A slide to the next note is a straight line to it, drawn whatever its low byte; one into
  // the note or out of it reaches no note: a stroke rising or falling. Version 3 knows only
  // the first; version 4 names a kind by a signed number, version 5 sets a bit for each.
  struct SlideCase {
    int major;
    std::vector<uint8_t> effects;
    uint32_t slur;
  };
  const SlideCase slides[] = {
      {3, {0x04}, 0x700},         {4, {0x00, 0x08, 1}, 0x700},    {4, {0x00, 0x08, 2}, 0x700},
      {4, {0x00, 0x08, 3}, 0xF40},  {4, {0x00, 0x08, 4}, 0xF00},    {4, {0x00, 0x08, 0xFF}, 0xE00},
      {4, {0x00, 0x08, 0xFE}, 0xE40}, {5, {0x00, 0x08, 0x02}, 0x700}, {5, {0x00, 0x08, 0x04}, 0xF40},
      {5, {0x00, 0x08, 0x08}, 0xF00}, {5, {0x00, 0x08, 0x10}, 0xE00}, {5, {0x00, 0x08, 0x20}, 0xE40},
      {5, {0x00, 0x08, 0x14}, 0xE00},  // in and out: the first only, counted
  };
  for (const SlideCase& c : slides) {
    SCOPED_TRACE(::testing::PrintToString(c.effects) + " in version " + std::to_string(c.major));
    GpBeat slide = NoteBeat(2, 5);
    slide.notes[0].flags |= 0x08;
    slide.notes[0].effects = c.effects;
    const auto slid = Import(OneTrackSong(c.major, {{slide, NoteBeat(2, 7)}}));
    const nChord* chord = nullptr;
    for (const auto& e : slid->Definition(0)->gathered[0]) {
      if (chord == nullptr && e->IsChord() && !e->notes.empty()) chord = e.get();
    }
    ASSERT_NE(chord, nullptr);
    EXPECT_EQ(chord->notes.at(0)->slur, c.slur);
  }

  // A hammer-on from a note held on by a tie passes the held copy and reaches the next note
  // struck on the string, never ending on the copy.
  GpBeat tied = NoteBeat(2, 5);
  tied.notes[0].type = 2;
  const auto held = Import(OneTrackSong(4, {{from, tied, NoteBeat(2, 7), NoteBeat(0, 0)}}));
  EXPECT_EQ(held->Definition(0)->gathered[0][2]->notes.at(0)->slur, 0x41u);
}

// A bend carries its height as the player reads it: from the bend's own height, or from its
// highest point when it gives none, rounded to quarter tones.
TEST(GuitarProImportTest, BendsShowTheirHeight) {
  struct Case {
    int32_t height;               // hundredths of a tone
    std::vector<int32_t> points;  // the points' heights
    const char* text;             // over the chord; "" none
  };
  const Case cases[] = {
      {100, {0, 100}, "full"}, {50, {0, 50}, "1/2"},     {25, {}, "1/4"},  {0, {0, 75, 50}, "3/4"},
      {150, {}, "1 1/2"},      {200, {0, 200}, "2"},     {5, {}, ""},      {100000, {}, "4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    testing::GpBytes effects;
    effects.Byte(0x01);  // a bend
    effects.Byte(0x00);
    effects.Byte(1);
    effects.Int(c.height);
    effects.Int(static_cast<int32_t>(c.points.size()));
    for (size_t i = 0; i < c.points.size(); ++i) {
      effects.Int(static_cast<int32_t>(i * 6));
      effects.Int(c.points[i]);
      effects.Byte(0);
    }
    GpBeat beat = NoteBeat(0, 1);
    beat.notes[0].flags = 0x20 | 0x08;
    beat.notes[0].effects = effects.bytes;
    const auto section = Import(OneTrackSong(4, {{beat}, {NoteBeat(0, 2)}}));
    const nNotes& note = *section->Definition(0)->gathered[0][2]->notes.at(0);
    EXPECT_EQ(note.slur >> 8, 5u);
    EXPECT_EQ(nNotes::BendText(note.BendQuarters()), c.text);
  }
}

TEST(GuitarProImportTest, NoteAttributes) {
  GpNote a;
  a.string = 0;
  a.flags = 0x20 | 0x10 | 0x80;
  a.dynamic = 7;
  a.leftFinger = 2;
  a.rightFinger = -1;  // none
  GpNote b;
  b.string = 1;
  b.flags = 0x20 | 0x10 | 0x80;
  b.dynamic = 3;
  b.leftFinger = -1;
  b.rightFinger = 0x13;  // only four bits count
  GpNote c;
  c.string = 2;
  c.flags = 0x20 | 0x01 | 0x02;  // an eighth under a quarter, accented
  c.duration = 1;
  GpBeat beat;
  beat.notes = {a, b, c};
  const auto section = Import(OneTrackSong(4, {{beat}}));
  const nChord& chord = *section->Definition(0)->gathered[0][2];
  ASSERT_EQ(chord.notes.size(), 3u);
  // Ascending pitch: c (string 2), b (string 1), a (string 0).
  EXPECT_EQ(chord.notes[2]->fingering, 0x20);
  EXPECT_EQ(chord.notes[1]->fingering, 0x03);
  EXPECT_EQ(chord.notes[0]->flags, 0x4 | 0x8 | 0x1);
  int dynamics = 0;
  for (const auto& m : chord.metaEvents) {
    if (m->kind != CMetaEvent::kDynamics) continue;
    ++dynamics;
    EXPECT_EQ(m->cy, (6 << 16) | 118);
  }
  EXPECT_EQ(dynamics, 1);

  // Version 5 notes give no length of their own: the accent alone marks them.
  c.flags = 0x20 | 0x02;
  beat.notes = {a, b, c};
  const auto five = Import(OneTrackSong(5, {{beat}}, 10));
  const nChord& fiveChord = *five->Definition(0)->gathered[0][2];
  ASSERT_EQ(fiveChord.notes.size(), 3u);
  EXPECT_EQ(fiveChord.notes[0]->flags, 0x4);
}

// Drum tracks have "tunings" of 0 and give their keys as frets; a bass has four lines.
TEST(GuitarProImportTest, DynamicsWhereTheLevelChanges) {
  // Levels per beat, 0 for a note that gives none (f); a rest between keeps the level.
  const std::vector<int> levels = {8, 8, 8, -1, 8, 0, 0, 3, 3};
  std::vector<GpBeat> beats;
  for (const int level : levels) {
    GpBeat beat = NoteBeat(0, 1);
    if (level < 0) {
      beat.notes.clear();
      beat.flags = 0x40;
      beat.status = 2;
    } else if (level > 0) {
      beat.notes[0].flags |= 0x10;
      beat.notes[0].dynamic = level;
    }
    beats.push_back(beat);
  }
  // Four quarters to a bar: the level runs on over the bar lines.
  const auto section =
      Import(OneTrackSong(4, {{beats.begin(), beats.begin() + 4}, {beats.begin() + 4, beats.begin() + 8},
                              {beats.begin() + 8, beats.end()}}));
  std::vector<int> marks;  // the level index of each chord's dynamic, -1 none
  for (const auto& e : section->Definition(0)->gathered[0]) {
    if (e == nullptr || !e->IsChord() || e->notes.empty()) continue;
    const CMetaEvent* dynamic = e->metaEvents.Find(CMetaEvent::kDynamics);
    marks.push_back(dynamic != nullptr ? dynamic->cy >> 16 : -1);
  }
  EXPECT_EQ(marks, (std::vector<int>{7, -1, -1, -1, 5, -1, 2, -1}));

  // Hits that alternate between two levels (accents, as drum parts write them) are one level,
  // marked once: a level is the music's when two struck chords in a row play at it. A voice
  // merged from two keeps one dynamic to a chord.
  std::vector<GpBeat> accents;
  for (const int level : {6, 5, 6, 5, 6, 5, 3, 3, 3, 8}) {
    GpBeat beat = NoteBeat(0, 1, 1);
    beat.notes[0].flags |= 0x10;
    beat.notes[0].dynamic = level;
    accents.push_back(beat);
  }
  const auto alternating =
      Import(OneTrackSong(4, {{accents.begin(), accents.begin() + 8}, {accents.begin() + 8, accents.end()}}));
  marks.clear();
  for (const auto& e : alternating->Definition(0)->gathered[0]) {
    if (e == nullptr || !e->IsChord() || e->notes.empty()) continue;
    const CMetaEvent* dynamic = e->metaEvents.Find(CMetaEvent::kDynamics);
    marks.push_back(dynamic != nullptr ? dynamic->cy >> 16 : -1);
  }
  EXPECT_EQ(marks, (std::vector<int>{-1, -1, -1, -1, -1, -1, 2, -1, -1, -1}));
  GpSongFixture two = OneTrackSong(5, {{NoteBeat(0, 1, -2)}}, 10);
  two.tracks[0].beats[0][0][0].notes[0].flags |= 0x10;
  two.tracks[0].beats[0][0][0].notes[0].dynamic = 5;
  two.tracks[0].beats[0][1] = {NoteBeat(5, 0, -2)};
  two.tracks[0].beats[0][1][0].notes[0].flags |= 0x10;
  two.tracks[0].beats[0][1][0].notes[0].dynamic = 2;
  const auto merged = Import(two);
  size_t dynamics = 0;
  for (const auto& e : merged->Definition(0)->gathered[0]) {
    for (const auto& m : e->metaEvents) dynamics += m != nullptr && m->kind == CMetaEvent::kDynamics ? 1 : 0;
  }
  EXPECT_EQ(dynamics, 1u);

  // A chord plays at the level most of its notes give; an accented note (flag 0x40) louder
  // than the rest is an accent, not a change.
  GpBeat chord = NoteBeat(0, 1);
  chord.notes.push_back(NoteBeat(1, 1).notes[0]);
  chord.notes.push_back(NoteBeat(2, 1).notes[0]);
  chord.notes[2].flags |= 0x10;
  chord.notes[2].dynamic = 8;
  GpBeat accented = NoteBeat(0, 1);
  accented.notes[0].flags |= 0x10 | 0x40;
  accented.notes[0].dynamic = 8;
  const auto plain = Import(OneTrackSong(4, {{chord, accented, NoteBeat(0, 1)}}));
  for (const auto& e : plain->Definition(0)->gathered[0]) EXPECT_EQ(e->metaEvents.Find(CMetaEvent::kDynamics), nullptr);
}

// A drum track, known by its channel 10 or by its drums flag, becomes a percussion line: its
// notes are the drums' keys and it plays them on the percussion channel.
TEST(GuitarProImportTest, PercussionAndBassTracks) {
  GpSongFixture song = OneTrackSong(4, {{NoteBeat(0, 42, -2)}});
  song.tracks[0].channel = 10;
  song.tracks[0].tuning = {0, 0, 0, 0, 0, 0, 0};
  song.tracks.push_back(song.tracks[0]);
  song.tracks[1].channel = 2;
  song.tracks[1].strings = 4;
  song.tracks[1].tuning = {43, 38, 33, 28, 0, 0, 0};
  song.tracks[1].beats[0][0] = {NoteBeat(3, 2, -2)};
  song.tracks.push_back(song.tracks[0]);
  song.tracks[2].channel = 3;
  song.tracks[2].flags = 0x01;  // drums
  song.tracks[2].beats[0][0] = {NoteBeat(4, 38, -2)};  // a snare on the fifth string
  auto section = Import(song);
  ASSERT_EQ(section->definitions.size(), 3u);
  for (size_t d : {0u, 2u}) {
    SCOPED_TRACE(d);
    EXPECT_EQ(section->Definition(d)->GetFamilyName(), "Percussions");
    const CTabInstrument& drums = section->Definition(d)->tabInstrument;
    EXPECT_EQ(drums.tuning.lines, 3);
    EXPECT_EQ(drums.tabStyle, CTabInstrument::kOwnFlags);
  }
  EXPECT_EQ(section->Definition(0)->gathered[0][2]->notes.at(0)->pitch, 42);
  EXPECT_EQ(section->Definition(2)->gathered[0][2]->notes.at(0)->pitch, 38);
  // Whatever string the file gives a drum, it stands on its row: the hi-hat on the top line,
  // the snare on the middle one.
  EXPECT_EQ(section->Definition(0)->gathered[0][2]->notes.at(0)->string, 0);
  EXPECT_EQ(section->Definition(2)->gathered[0][2]->notes.at(0)->string, 1);
  const CTabInstrument& bass = section->Definition(1)->tabInstrument;
  EXPECT_EQ(section->Definition(1)->GetFamilyName(), "Renaissance lute");
  EXPECT_EQ(bass.tuning.lines, 4);
  EXPECT_EQ(bass.tuning.stringCount, 4);
  EXPECT_EQ(bass.tabStyle, CTabInstrument::kItalian);
  EXPECT_EQ(section->Definition(1)->gathered[0][2]->notes.at(0)->pitch, 30);

  GuitarProDoc::FinishSection(*section);
  std::map<int, std::set<int>> channelsOfKeys;
  for (const strMidiNote& record : BuildPlayRecords(*section, {})) {
    if (record.kind == strMidiNote::kNoteOn) channelsOfKeys[record.key].insert(record.channel);
  }
  EXPECT_EQ(channelsOfKeys, (std::map<int, std::set<int>>{{42, {9}}, {38, {9}}, {30, {0}}}));
}

TEST(GuitarProImportTest, SongTexts) {
  GpSongFixture song = OneTrackSong(4, {{NoteBeat(0, 1)}});
  song.title = "Song";
  song.subtitle = "Live";
  song.composer = "Dowland";
  song.artist = "Me";
  song.album = "Songs";
  song.copyright = "(c)";
  song.transcriber = "You";
  song.instructions = "Slowly";
  song.tempo = 72;
  auto section = Import(song);
  EXPECT_EQ(section->Title().text, "Song\rLive");
  EXPECT_EQ(section->Author().text, "Dowland\rInterpret: Me -- in: Songs\rCopyright: (c)\rTranscribed by: You");
  EXPECT_EQ(section->Comments().text, "Slowly");
  EXPECT_EQ(section->tempo & 0xFFF, 72);

  song.subtitle.clear();
  song.composer.clear();
  song.artist.clear();
  song.album.clear();
  song.copyright.clear();
  song.tempo = 1200;
  section = Import(song);
  EXPECT_EQ(section->Title().text, "Song");
  // Alone, the transcriber's line does not start with an empty one.
  EXPECT_EQ(section->Author().text, "Transcribed by: You");
  EXPECT_EQ(section->tempo & 0xFFF, CSystemArray().tempo & 0xFFF);
}

TEST(GuitarProImportTest, ChordNameAndLyricOnOneBeat) {
  GpBeat beat = NoteBeat(0, 1);
  beat.flags = 0x02;
  beat.chordName = "Am";
  GpSongFixture song = OneTrackSong(4, {{beat}});
  song.lyricsTrack = 1;
  song.lyrics = "la";
  const auto section = Import(song);
  const nChord& chord = *section->Definition(0)->gathered[0][2];
  const CMetaEvent* name = chord.metaEvents.Find(CMetaEvent::kChordName);
  const CMetaEvent* lyric = chord.metaEvents.Find(CMetaEvent::kLyrics);
  ASSERT_NE(name, nullptr);
  ASSERT_NE(lyric, nullptr);
  EXPECT_EQ(name->text, "Am");
  EXPECT_EQ(lyric->text, "la");
}

// The second voice of a version 5 track joins the first, and the bars' events reach the first
// voice as well.
TEST(GuitarProImportTest, TwoVoicesMerge) {
  GpSongFixture song = OneTrackSong(5, {{NoteBeat(0, 1, -1), NoteBeat(0, 3, -1)}, {NoteBeat(0, 5, -2)}}, 10);
  song.tracks[0].beats[0][1] = {NoteBeat(5, 0, -2)};
  song.bars[1].flags = 0x20;
  song.bars[1].marker = "B";
  const auto section = Import(song);
  const CInstrumentDlg& d = *section->Definition(0);
  EXPECT_TRUE(d.gathered[1].empty());
  const nChordArray& voice = d.gathered[0];
  std::vector<size_t> notes;
  bool marker = false;
  for (const auto& e : voice) {
    if (e->IsChord()) notes.push_back(e->notes.size());
    if (e->metaEvents.Find(CMetaEvent::kCaption) != nullptr) marker = true;
  }
  // The second voice's whole note is held on under the first voice's second half.
  EXPECT_EQ(notes, (std::vector<size_t>{2, 2, 1}));
  EXPECT_TRUE(marker);
  const nChord* first = nullptr;
  for (const auto& e : voice) {
    if (e->IsChord()) {
      first = e.get();
      break;
    }
  }
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->notes[0]->pitch, 40);
  EXPECT_NE(first->notes[0]->flags & nNotes::kLowerVoiceFlag, 0);
}

// The whole import into a document, from the prompt on.
// A file of a version the reader takes, with a bar of more beats than a bar may hold: refused
// with the fault, not as a file of another version.
TEST(GuitarProImportTest, ABarOfTooManyBeatsIsNamed) {
  testing::TempDir dir;
  const std::vector<uint8_t> bytes = OneTrackSong(5, {std::vector<GpBeat>(129, NoteBeat(0, 1, 3))}).Write();
  testing::WriteText(dir.File("long.gp5"), std::string(bytes.begin(), bytes.end()));
  testing::ScriptedPrompts prompts;
  CBriotabDoc document;
  GuitarProDoc doc;
  doc.target = &document;
  EXPECT_FALSE(doc.ImportInto(dir.File("long.gp5")));
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_TRUE(prompts.messages[0].starts_with(std::string(GuitarProDoc::kUnableToImport) + "\n\nlong.gp5: readTabs at offset "))
      << prompts.messages[0];
  EXPECT_TRUE(prompts.messages[0].ends_with(": Track 0, bar 0, insane number of beats: 129")) << prompts.messages[0];
}

TEST(GuitarProImportTest, IntoTheDocument) {
  testing::TempDir dir;
  GpSongFixture song = OneTrackSong(5, {{NoteBeat(0, 1)}, {NoteBeat(1, 2)}}, 10);
  song.title = "Song";
  const std::vector<uint8_t> bytes = song.Write();
  const std::string path = dir.File("song.bin");
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  testing::WriteText(dir.File("bad.gp4"), "FICHIER GUITAR PRO v4.06");

  testing::ScriptedPrompts prompts;
  CBriotabDoc document;
  document.AppendNewSection();
  {
    GuitarProDoc doc;
    doc.target = &document;
    prompts.QueueFile(std::nullopt);
    EXPECT_FALSE(doc.OnNewDocument());
    EXPECT_EQ(document.sections.size(), 1u);
    prompts.QueueFile(dir.File("bad.gp4"));
    EXPECT_FALSE(doc.OnNewDocument());
    EXPECT_EQ(document.sections.size(), 1u);
    EXPECT_EQ(prompts.messages,
              (std::vector<std::string>{std::string(GuitarProDoc::kCannotImport) +
                                        "\n\nbad.gp4: readSignature at offset 1: readPascalString: length 70 above "
                                        "the field width 30"}));
  }
  EXPECT_EQ(prompts.filePrompts, (std::vector<std::string>(2, "Open a GuitarPro file...|*.gp4;*.gp3;*.gp5||")));

  // A file without the extension is known by its signature.
  const Importer* importer = FindImporter(path);
  ASSERT_NE(importer, nullptr);
  EXPECT_EQ(importer->Name(), "Guitar Pro");
  EXPECT_EQ(FindImporter(dir.File("bad.gp4")), importer);
  EXPECT_EQ(FindImporter(dir.File("SONG.GP3")), importer);
  EXPECT_EQ(importer->Import(path, document), 1u);
  ASSERT_EQ(document.sections.size(), 2u);
  EXPECT_EQ(document.sections.activeSection, 1);
  const CSystemArray& section = *document.sections.at(1);
  EXPECT_EQ(section.Title().text, "Song");
  ASSERT_EQ(section.definitions.size(), 1u);
  ASSERT_FALSE(section.systems.empty());
  EXPECT_EQ(section.System(0)->lines.size(), 1u);
  size_t notes = 0;
  for (const auto& system : section.systems) {
    for (const auto& e : system->Line(0)->Voice(0)) notes += e != nullptr && e->IsChord() ? e->notes.size() : 0;
    EXPECT_TRUE(system->Line(0)->Voice(1).empty());
  }
  EXPECT_EQ(notes, 2u);

  // A song of rests gives a section whose line holds them.
  GuitarProDoc empty;
  empty.target = &document;
  const std::vector<uint8_t> silent = OneTrackSong(4, {{EmptyBeat()}}).Write();
  f = std::fopen(path.c_str(), "wb");
  std::fwrite(silent.data(), 1, silent.size(), f);
  std::fclose(f);
  EXPECT_TRUE(empty.ImportInto(path));
  ASSERT_EQ(document.sections.size(), 3u);
  EXPECT_EQ(document.sections.at(2)->definitions.size(), 1u);
}

}  // namespace
}  // namespace vornel
