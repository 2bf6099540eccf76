// Changes a MusicXML measure makes as it opens (key, time and clef in one "attributes", a
// forward repeat on its left bar line) imported whole: what the voice holds, what the page
// would draw from it and what the export writes again; and numbers a file writes out of their
// range (staff numbers, a part without divisions).

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "PartConverterSupport.h"
#include "document/CBriotabDoc.h"
#include "layout/export/MusicXmlExport.h"
#include "midi/CIMidiDoc.h"
#include "midi/MidiFile.h"
#include "midi/MidiSection.h"
#include "model/events/ClefChange.h"
#include "support/ScriptedPrompts.h"

namespace vornel {
namespace {

using testing::PitchedNote;

struct Imported {
  std::unique_ptr<CBriotabDoc> doc;
  std::string warnings;
  const CSystemArray& Section() const { return *doc->GetActiveSection(); }
  // The first voice of definition `line` over every system, the stave breaks left out.
  nChordArray Voice(size_t line = 0, size_t voice = 0) const {
    nChordArray events;
    for (const auto& system : Section().systems.items()) {
      for (const auto& e : system->Line(line)->Voice(voice)) {
        if (e != nullptr && !e->IsStaveBreak()) events.push_back(e);
      }
    }
    return events;
  }
  std::string Exported() const { return SectionMusicXmlText(*doc, doc->sections.size() - 1, ExportDate{}).value_or(""); }
};

Imported Import(const std::string& score) {
  testing::ScriptedPrompts prompts;
  const testing::TempFile file(score);
  Imported result{std::make_unique<CBriotabDoc>(), ""};
  MusicXMLImport import;
  import.target = result.doc.get();
  std::ostringstream sink;
  ScopedImportWarnings scope(sink);
  EXPECT_TRUE(import.ImportFile(file.path()));
  result.warnings = sink.str();
  return result;
}

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The text of measure `number` of the first exported part.
std::string ExportedMeasure(const std::string& text, int number) {
  const size_t at = text.find("<measure number=\"" + std::to_string(number) + "\"");
  if (at == std::string::npos) return "";
  return text.substr(at, text.find("</measure>", at) - at);
}

// The notes of the section's first track as a Standard MIDI File, "key@tick" in the order they
// play, and its time signatures, "n/d@tick".
struct Played {
  std::vector<std::string> notes;
  std::vector<std::string> meters;
};

Played PlayedMidi(CSystemArray& section) {
  MidiFile file;
  WriteSectionMidi(section, CMIDIExportDlg{}, MidiExportOptions{}, file);
  CIMidiDoc reader;
  EXPECT_TRUE(reader.Parse(file.Bytes()));
  Played played;
  if (reader.tracks.size() < 2) return played;
  const auto& track = *reader.tracks.items()[1];
  for (const strMidiNote& r : track.notes) {
    if (r.IsNoteOn() && r.velocity > 0) played.notes.push_back(std::to_string(r.key) + "@" + std::to_string(r.time));
  }
  played.meters.push_back(std::to_string(track.numerator) + "/" + std::to_string(track.denominator) + "@0");
  for (const MidiMetaRecord& m : track.metaRecords) {
    if (m.type == MidiMetaRecord::kTimeSignature) {
      played.meters.push_back(std::to_string(m.a) + "/" + std::to_string(m.b) + "@" + std::to_string(m.time));
    }
  }
  return played;
}

// Two bars of 4/4 in two flats with an F clef, then a measure whose attributes change what
// `changes` holds ("key": one flat, "time": 6/8, "clef": G) in that order, and two more bars.
std::string ChangingScore(const std::vector<std::string>& changes) {
  const bool time = std::count(changes.begin(), changes.end(), "time") > 0;
  std::string attributes;
  for (const std::string& change : changes) {
    if (change == "key") attributes += "<key><cancel>-2</cancel><fifths>-1</fifths><mode>major</mode></key>";
    if (change == "time") attributes += "<time><beats>6</beats><beat-type>8</beat-type></time>";
    if (change == "clef") attributes += "<clef><sign>G</sign><line>2</line></clef>";
  }
  const std::string quarters = PitchedNote("G3", 2) + PitchedNote("Eb3", 2) + PitchedNote("Bb3", 2) + PitchedNote("F3", 2);
  // 6/8 bars of six eighths; without the time change, 4/4 bars of eight.
  const auto bar = [&](bool upper) {
    std::string notes;
    for (size_t i = 0; i < (time ? 6u : 8u); ++i) notes += PitchedNote((i % 2 == 0) == upper ? "E4" : "F4", 1);
    return notes;
  };
  return testing::OnePartScore(testing::Measures(
      {"<attributes><divisions>2</divisions><key><fifths>-2</fifths></key><time><beats>4</beats><beat-type>4</beat-type>"
       "</time><clef><sign>F</sign><line>4</line></clef></attributes>" + quarters,
       quarters, "<attributes>" + attributes + "</attributes>" + bar(true), bar(false), bar(true)}));
}

TEST(ScoreChanges, EveryChangeOfOneAttributesTakesEffectWhereItStands) {
  // Every combination of key, time and clef, in every order.
  std::vector<std::vector<std::string>> combinations;
  for (std::vector<std::string> set : {std::vector<std::string>{"key"}, {"time"}, {"clef"}, {"clef", "key"},
                                       {"clef", "time"}, {"key", "time"}, {"clef", "key", "time"}}) {
    do {
      combinations.push_back(set);
    } while (std::next_permutation(set.begin(), set.end()));
  }
  ASSERT_EQ(combinations.size(), 15u);
  for (const std::vector<std::string>& changes : combinations) {
    std::string label;
    for (const std::string& c : changes) label += c + " ";
    const bool key = std::count(changes.begin(), changes.end(), "key") > 0;
    const bool time = std::count(changes.begin(), changes.end(), "time") > 0;
    const bool clef = std::count(changes.begin(), changes.end(), "clef") > 0;
    const Imported imported = Import(ChangingScore(changes));
    EXPECT_EQ(imported.warnings, "") << label;
    const nChordArray voice = imported.Voice();
    // Five measures: four bar lines; the changes stand where the second bar line ends measure 2,
    // before the first note of measure 3.
    std::vector<const nChord*> bars;
    for (const auto& e : voice) {
      if (e->IsBarLine()) bars.push_back(e.get());
    }
    ASSERT_EQ(bars.size(), 4u) << label << "\n" << testing::DumpVoice(voice);
    // Between that bar line and the first note after it.
    const CMetaEvent* change = nullptr;
    const CMetaEvent* meter = nullptr;
    const auto second = std::find_if(voice.begin(), voice.end(), [&](const auto& e) { return e.get() == bars[1]; });
    for (auto e = second; e != voice.end() && !(*e)->IsChord(); ++e) {
      if (const CMetaEvent* c = (*e)->metaEvents.Find(CMetaEvent::kClef)) {
        EXPECT_EQ(change, nullptr) << label << ": one change";
        change = c;
        // What a bar line marks, the page draws: it marks the clef or key change.
        if ((*e)->IsBarLine()) {
          EXPECT_EQ((*e)->BarChange(), 2) << label;
        }
      }
      if (const CMetaEvent* m = (*e)->metaEvents.Find(CMetaEvent::kTimeSignature)) meter = m;
    }
    ASSERT_EQ(change != nullptr, key || clef) << label << "\n" << testing::DumpVoice(voice);
    if (change != nullptr) {
      EXPECT_EQ(clef_change::KeyOf(*change).has_value(), key) << label;
      if (key) {
        EXPECT_EQ(clef_change::KeyOf(*change)->Fifths(), -1) << label;
      }
      EXPECT_EQ(clef_change::PutsClef(*change), clef) << label;
    }
    ASSERT_EQ(meter != nullptr, time) << label << "\n" << testing::DumpVoice(voice);
    if (meter != nullptr) {
      EXPECT_EQ(meter->cx, 6) << label;
      EXPECT_EQ(meter->cy, 8) << label;
    }
    // The export writes each change in measure 3, and five measures.
    const std::string text = imported.Exported();
    const std::string third = ExportedMeasure(text, 3);
    EXPECT_EQ(Count(text, "<measure number="), 5u) << label;
    EXPECT_EQ(third.find("<fifths>-1</fifths>") != std::string::npos, key) << label << "\n" << third;
    EXPECT_EQ(third.find("<beats>6</beats>") != std::string::npos, time) << label << "\n" << third;
    EXPECT_EQ(third.find("<sign>G</sign>") != std::string::npos, clef) << label << "\n" << third;
  }
}

TEST(ScoreChanges, AForwardRepeatOnTheLeftBarLineOpensItsMeasureWhateverFollowsIt) {
  // C |: D (in D major) E :| F, whole notes: the repeat and the key change stand at measure 2's
  // start whichever the measure writes first, and the passage from there plays twice.
  const std::string repeat = "<barline location=\"left\"><bar-style>heavy-light</bar-style><repeat direction=\"forward\"/></barline>";
  const std::string key = "<attributes><key><fifths>2</fifths></key></attributes>";
  const std::string opening =
      "<attributes><divisions>1</divisions><key><fifths>0</fifths></key><time><beats>4</beats><beat-type>4</beat-type>"
      "</time><clef><sign>G</sign><line>2</line></clef></attributes>";
  const std::string backward = "<barline location=\"right\"><bar-style>light-heavy</bar-style><repeat direction=\"backward\"/></barline>";
  for (const bool barLineFirst : {true, false}) {
    const std::string label = barLineFirst ? "bar line, then attributes" : "attributes, then bar line";
    const Imported imported = Import(testing::OnePartScore(testing::Measures(
        {opening + PitchedNote("C4", 4), (barLineFirst ? repeat + key : key + repeat) + PitchedNote("D4", 4),
         PitchedNote("E4", 4) + backward, PitchedNote("F4", 4)})));
    EXPECT_EQ(imported.warnings, "") << label;
    const nChordArray voice = imported.Voice();
    // Between C and D: the forward repeat, and the key change no later than it.
    std::string between;
    bool afterC = false;
    for (const auto& e : voice) {
      if (e->IsChord() && !e->notes.empty()) {
        if (afterC) break;
        afterC = e->notes.front()->pitch == 60;
        continue;
      }
      if (!afterC) continue;
      if (e->IsBarLine()) between += e->RepeatTypeName() != nullptr ? std::string(e->RepeatTypeName()) : "bar";
      if (const CMetaEvent* change = e->metaEvents.Find(CMetaEvent::kClef)) {
        between += " key " + std::to_string(clef_change::KeyOf(*change) ? clef_change::KeyOf(*change)->Fifths() : 99);
      }
      between += ";";
    }
    // The measure opens with the repeat (the bar line's repeat at its right hand), which carries the key.
    EXPECT_EQ(between, "right key 2;") << label << "\n" << testing::DumpVoice(voice);
    const std::string second = ExportedMeasure(imported.Exported(), 2);
    EXPECT_NE(second.find("<repeat direction=\"forward\"/>"), std::string::npos) << label << "\n" << second;
    EXPECT_NE(second.find("<fifths>+2</fifths>"), std::string::npos) << label << "\n" << second;
    CSystemArray& section = *imported.doc->GetActiveSection();
    EXPECT_EQ(PlayedMidi(section).notes,
              (std::vector<std::string>{"60@0", "62@768", "64@1536", "62@2304", "64@3072", "65@3840"}))
        << label;
  }
}

TEST(ScoreChanges, TheMidiFileWritesEveryMeterChangeAtItsTime) {
  const auto quarters = [](const std::string& steps) {
    std::string notes;
    for (const char step : steps) notes += PitchedNote(std::string(1, step) + "4", 1);
    return notes;
  };
  const Imported imported = Import(testing::OnePartScore(testing::Measures(
      {"<attributes><divisions>1</divisions><time><beats>4</beats><beat-type>4</beat-type></time></attributes>" +
           quarters("CDEF"),
       quarters("GAGF"), "<attributes><time><beats>3</beats><beat-type>4</beat-type></time></attributes>" + quarters("EDC"),
       quarters("DEC"), "<attributes><time><beats>4</beats><beat-type>4</beat-type></time></attributes>" + quarters("CDEF")})));
  CSystemArray& section = *imported.doc->GetActiveSection();
  const Played played = PlayedMidi(section);
  EXPECT_EQ(played.meters, (std::vector<std::string>{"4/4@0", "3/4@1536", "4/4@2688"}));
  EXPECT_EQ(played.notes.size(), 18u);
}

// A guitar part of two staves: a notation staff (voices 1 and 2, melody over a held bass) and a
// tablature staff (voices 5 and 6) that holds the same notes with their strings and frets, or,
// with `otherMusic`, the melody in another order.
std::string GuitarScore(bool otherMusic) {
  std::string tuning;
  const char* strings[] = {"E2", "A2", "D3", "G3", "B3", "E4"};
  for (int line = 0; line < 6; ++line) {
    tuning += "<staff-tuning line=\"" + std::to_string(line + 1) + "\"><tuning-step>" + std::string(1, strings[line][0]) +
              "</tuning-step><tuning-octave>" + std::string(1, strings[line][1]) + "</tuning-octave></staff-tuning>";
  }
  const std::string attributes =
      "<attributes><divisions>2</divisions><time><beats>4</beats><beat-type>4</beat-type></time><staves>2</staves>"
      "<clef number=\"1\"><sign>G</sign><line>2</line><clef-octave-change>-1</clef-octave-change></clef>"
      "<clef number=\"2\"><sign>TAB</sign><line>5</line></clef><staff-details number=\"2\"><staff-lines>6</staff-lines>" +
      tuning + "</staff-details></attributes>";
  const auto on = [](const char* pitch, int duration, int voice, int staff, int string = 0, int fret = 0) {
    std::string extra = "<staff>" + std::to_string(staff) + "</staff>";
    if (string != 0) {
      extra += "<notations><technical><string>" + std::to_string(string) + "</string><fret>" + std::to_string(fret) +
               "</fret></technical></notations>";
    }
    return PitchedNote(pitch, duration, voice, extra);
  };
  const std::string backup = "<backup><duration>8</duration></backup>";
  std::string measure = attributes + on("E4", 2, 1, 1) + on("D4", 2, 1, 1) + on("C4", 2, 1, 1) + on("B3", 2, 1, 1) +
                        backup + on("E2", 8, 2, 1) + backup;
  measure += otherMusic ? on("B3", 2, 5, 2, 2, 0) + on("C4", 2, 5, 2, 2, 1) + on("D4", 2, 5, 2, 2, 3) + on("E4", 2, 5, 2, 1, 0)
                        : on("E4", 2, 5, 2, 1, 0) + on("D4", 2, 5, 2, 2, 3) + on("C4", 2, 5, 2, 2, 1) + on("B3", 2, 5, 2, 2, 0);
  measure += backup + on("E2", 8, 6, 2, 6, 0);
  return testing::OnePartScore(testing::Measures({measure}));
}

TEST(ScoreChanges, AStaffThatShowsTheNotesOfAnotherAgainIsOneVoiceShownTwice) {
  const Imported imported = Import(GuitarScore(false));
  EXPECT_EQ(imported.warnings, "");
  const CInstrumentDlg& guitar = *imported.Section().Definition(0);
  // Drawn on a notation stave and on a tablature under it, both showing the voice.
  ASSERT_EQ(guitar.staves.size(), 2u);
  EXPECT_EQ(guitar.staves.at(0)->type, CClef::kStaff);
  EXPECT_EQ(guitar.staves.at(0)->clefId, CClef::kG8Clef);
  EXPECT_EQ(guitar.staves.at(1)->type, CClef::kTablature);
  EXPECT_EQ(guitar.staves.at(1)->enabledVoices, guitar.staves.at(0)->enabledVoices);
  // One voice: the notation's melody over its bass, on the strings and frets the tablature gives.
  std::vector<std::string> courses;
  for (const auto& e : imported.Voice()) {
    for (const auto& n : e->notes) courses.push_back(std::to_string(n->pitch) + "c" + std::to_string(n->string));
  }
  EXPECT_EQ(imported.Voice(0, 1).size(), 0u);
  ASSERT_GE(courses.size(), 2u);
  EXPECT_EQ(courses[0], "40c5");  // E2 on the sixth string
  EXPECT_EQ(courses[1], "64c0");  // E4 on the first
  // It sounds once: five notes; the export writes it once on each staff.
  CSystemArray& section = *imported.doc->GetActiveSection();
  EXPECT_EQ(PlayedMidi(section).notes, (std::vector<std::string>{"40@0", "64@0", "62@192", "60@384", "59@576"}));
  const std::string text = imported.Exported();
  EXPECT_EQ(Count(text, "<score-part "), 2u);
  EXPECT_EQ(Count(text, "<sign>TAB</sign>"), 1u);

  // Staves that hold other music stay voices of their own.
  const Imported other = Import(GuitarScore(true));
  EXPECT_EQ(other.Section().Definition(0)->staves.size(), 2u);
  EXPECT_GT(other.Voice(0, 1).size(), 0u);
}

TEST(ScoreChanges, StaffNumbersOutsideThePartsStavesNeverMakeNotes) {
  // A piano measure of two staves whose lower notes, after a backup, name a staff the part does
  // not have, in a voice of their own or in the upper notes' voice: they stay the notes they
  // are, struck once at their time, on the staff the rest of their voice names (the other
  // staff where their voice went back over its notes on that one).
  const std::string warning = "warning: part 1: 4 staff numbers outside 1-2 taken as the staff of their voice\n";
  const struct {
    const char* staff;
    int voice;
    std::string warning;
  } cases[] = {{"0", 2, warning}, {"-1", 2, warning}, {"3", 2, warning}, {"2", 2, ""},
               {"0", 1, warning}, {"-1", 1, warning}, {"99", 1, warning}, {"2", 1, ""}};
  for (const auto& c : cases) {
    const std::string label = std::string("staff ") + c.staff + ", voice " + std::to_string(c.voice);
    const auto on = [](const char* pitch, int voice, const std::string& staff) {
      return PitchedNote(pitch, 1, voice, "<staff>" + staff + "</staff>");
    };
    const auto four = [&](const char* octave, int voice, const std::string& staff) {
      std::string notes;
      for (const char* step : {"C", "D", "E", "F"}) notes += on((std::string(step) + octave).c_str(), voice, staff);
      return notes;
    };
    const std::string backup = "<backup><duration>4</duration></backup>";
    const Imported imported = Import(testing::OnePartScore(testing::Measures(
        {"<attributes><divisions>1</divisions><time><beats>4</beats><beat-type>4</beat-type></time><staves>2</staves>"
         "<clef number=\"1\"><sign>G</sign><line>2</line></clef><clef number=\"2\"><sign>F</sign><line>4</line></clef>"
         "</attributes>" + four("5", 1, "1") + backup + four("3", c.voice, "2"),
         four("5", 1, "1") + backup + four("3", c.voice, c.staff)})));
    EXPECT_EQ(imported.warnings.substr(0, c.warning.size()), c.warning) << label;
    CSystemArray& section = *imported.doc->GetActiveSection();
    const std::vector<std::string> notes = PlayedMidi(section).notes;
    EXPECT_EQ(notes.size(), 16u) << label << ": " << ::testing::PrintToString(notes);
    for (const char* note : {"48@768", "72@768", "53@1344", "77@1344"}) {
      EXPECT_EQ(std::count(notes.begin(), notes.end(), note), 1) << label << ": " << note;
    }
  }
}

TEST(ScoreChanges, SlursOfVoicesMergedOnOneStaffReachTheirEndNotes) {
  // The upper voice's quarters cut the lower voice's half notes: the slur from E to D, two
  // notes apart in their voice, ends on the chord that strikes D, not on the held half of E;
  // and the upper voice's slur across the bar line ends on A.
  const auto slurred = [](const char* pitch, int duration, int voice, const char* type) {
    return PitchedNote(pitch, duration, voice, std::string("<notations><slur type=\"") + type + "\"/></notations>");
  };
  const Imported imported = Import(testing::OnePartScore(testing::Measures(
      {"<attributes><divisions>2</divisions><time><beats>4</beats><beat-type>4</beat-type></time></attributes>" +
           PitchedNote("C5", 2) + PitchedNote("D5", 2) + PitchedNote("E5", 2) + slurred("G4", 2, 1, "start"),
       slurred("A4", 2, 1, "stop") + PitchedNote("B4", 2) + PitchedNote("C5", 4) + "<backup><duration>8</duration></backup>" +
           slurred("E4", 4, 2, "start") + slurred("D4", 4, 2, "stop")})));
  std::vector<const nChord*> chords;
  for (const auto& e : imported.Voice()) {
    if (e->IsChord()) chords.push_back(e.get());
  }
  // The chord a slur starting on `pitch` ends on: as many chords on as its word says, plus one.
  const auto ending = [&](int pitch) -> std::string {
    for (size_t c = 0; c < chords.size(); ++c) {
      for (const auto& n : chords[c]->notes) {
        if (n->pitch != pitch || n->slur == 0 || (n->slur & ~0xFFu) != 0) continue;
        const size_t end = c + 1 + (n->slur & 7);
        if (end >= chords.size()) return "past the end";
        std::string struck;
        for (const auto& m : chords[end]->notes) {
          if (m->slur != 0x800) struck += std::to_string(m->pitch) + " ";
        }
        return struck;
      }
    }
    return "no slur";
  };
  EXPECT_EQ(ending(64), "62 72 ") << testing::DumpVoice(imported.Voice());  // E4 to D4 (struck with C5)
  EXPECT_EQ(ending(67), "64 69 ") << testing::DumpVoice(imported.Voice());  // G4 to A4 (struck with E4)
}

TEST(ScoreChanges, APartWithoutDivisionsTakesItsLengthsFromItsTypes) {
  // Sixteenths written with durations of 120, their divisions left out; and notes without any
  // duration, whose types, dots and tuplets give their lengths.
  std::string sixteenths;
  for (const char* pitch : {"C5", "D5", "E5", "F5", "G5", "A5", "B5", "C6"}) sixteenths += PitchedNote(pitch, 120, 1, "<type>16th</type>");
  const auto typed = [](const char* step, const std::string& type) {
    return "<note><pitch><step>" + std::string(step) + "</step><octave>5</octave></pitch><voice>1</voice>" + type + "</note>";
  };
  const std::string triplet =
      "<type>eighth</type><time-modification><actual-notes>3</actual-notes><normal-notes>2</normal-notes></time-modification>";
  const struct {
    const char* label;
    std::string measures;
    const char* warnings;
  } cases[] = {
      {"durations in a count the types show",
       testing::Measures({"<attributes><time><beats>2</beats><beat-type>4</beat-type></time></attributes>" + sixteenths,
                          sixteenths}),
       "warning: part 1 writes no divisions; its notes' types give 480 a quarter\n"},
      {"no durations",
       testing::Measures({"<attributes><time><beats>2</beats><beat-type>4</beat-type></time></attributes>" +
                              typed("C", "<type>quarter</type><dot/>") + typed("D", "<type>eighth</type>"),
                          typed("E", triplet) + typed("F", triplet) + typed("G", triplet) +
                              "<note><rest/><voice>1</voice><type>quarter</type></note>"}),
       ""},
  };
  for (const auto& c : cases) {
    const Imported imported = Import(testing::OnePartScore(c.measures));
    EXPECT_EQ(imported.warnings, c.warnings) << c.label;
    CSystemArray& section = *imported.doc->GetActiveSection();
    const std::vector<std::string> notes = PlayedMidi(section).notes;
    // Two bars of 2/4 (384 ticks each): the second bar's first note starts at 384.
    ASSERT_GE(notes.size(), 3u) << c.label;
    EXPECT_NE(std::find(notes.begin(), notes.end(), c.label[0] == 'd' ? "72@384" : "76@384"), notes.end())
        << c.label << ": " << ::testing::PrintToString(notes);
    EXPECT_EQ(Count(imported.Exported(), "<measure number="), 2u) << c.label;
  }
}

}  // namespace
}  // namespace vornel
