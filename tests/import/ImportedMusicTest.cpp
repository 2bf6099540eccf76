// Small MusicXML files imported whole, checked on the model: the pitches, courses, rhythm codes,
// dots, tuplets, ties, slurs and meta-events their voices end up with; and the same files
// exported as MusicXML and imported again.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "PartConverterSupport.h"
#include "document/CBriotabDoc.h"
#include "layout/export/MusicXmlExport.h"
#include "midi/MidiSection.h"
#include "support/ScriptedPrompts.h"

namespace vornel {
namespace {

using testing::PitchedNote;
using testing::Rest;

// The voice `voice` of definition `line` of the imported section over all its systems, one
// event a line (see DumpVoice); system breaks are left out.
std::string ImportedVoice(const CSystemArray& section, size_t line, size_t voice) {
  std::string text;
  for (const auto& system : section.systems.items()) {
    nChordArray events;
    for (const auto& e : system->Line(line)->Voice(voice)) {
      if (e != nullptr && !e->IsStaveBreak()) events.push_back(e);
    }
    text += testing::DumpVoice(events);
  }
  return text;
}

struct Imported {
  std::string first;   // the first definition's first voice
  std::string second;  // its second voice
  std::string warnings;
};

// A document that imported `score`, and what the import warned.
std::unique_ptr<CBriotabDoc> ImportedDocument(const std::string& score, std::string& warnings) {
  testing::ScriptedPrompts prompts;
  const testing::TempFile file(score);
  auto doc = std::make_unique<CBriotabDoc>();
  MusicXMLImport import;
  import.target = doc.get();
  std::ostringstream sink;
  ScopedImportWarnings scope(sink);
  EXPECT_TRUE(import.ImportFile(file.path()));
  warnings = sink.str();
  return doc;
}

Imported Import(const std::string& score) {
  std::string warnings;
  const auto doc = ImportedDocument(score, warnings);
  const CSystemArray& section = *doc->GetActiveSection();
  return {ImportedVoice(section, 0, 0), ImportedVoice(section, 0, 1), warnings};
}

struct MusicCase {
  const char* label;
  std::string measures;
  const char* first;
  const char* second = "";
  bool exportKeepsCourses = true;  // the export writes no tablature: courses come from the tuning
  const char* warnings = "";        // what the import reports
};

void Check(const std::vector<MusicCase>& cases) {
  for (const MusicCase& c : cases) {
    const Imported got = Import(testing::OnePartScore(c.measures));
    EXPECT_EQ(got.first, c.first) << c.label;
    EXPECT_EQ(got.second, c.second) << c.label;
    EXPECT_EQ(got.warnings, c.warnings) << c.label;
  }
}

const std::string kFourFour =
    "<attributes><divisions>2</divisions><time><beats>4</beats><beat-type>4</beat-type></time></attributes>";

// `note` without its voice.
std::string Unvoiced(std::string note) {
  const std::string voice = "<voice>1</voice>";
  return note.replace(note.find(voice), voice.size(), "");
}

std::vector<MusicCase> NotesRestsChordsAndTupletsCases() {
  const std::string triplet =
      "<type>eighth</type><time-modification><actual-notes>3</actual-notes><normal-notes>2</normal-notes>"
      "</time-modification>";
  return {
      {"notes and rests",
       testing::Measures({kFourFour + PitchedNote("C4", 2) + Rest(2) +
                          PitchedNote("F#4", 3, 1, "<type>quarter</type><dot/>") + Rest(1)}),
       R"(s 18 {1 'true' 1 4 4}
q 3 [60 c2 i35]
q 3
q 11 [66 c1 i38 status 256]
q 4
)"},
      {"cue notes are left out, their time kept as a rest",
       testing::Measures({kFourFour + PitchedNote("C4", 4, 1, "", "<cue/>") +
                          PitchedNote("E4", 4, 1, "", "<cue/><chord/>") + PitchedNote("D4", 4)}),
       "s 18 {1 'true' 1 4 4}\nq 2\nq 2 [62 c1 i36]\n"},
      {"a chord",
       testing::Measures({kFourFour + PitchedNote("C4", 8) + PitchedNote("E4", 8, 1, "", "<chord/>") +
                          PitchedNote("G4", 8, 1, "", "<chord/>")}),
       R"(s 18 {1 'true' 1 4 4}
q 1 [67 c0 i39] [64 c1 i37] [60 c2 i35]
)"},
      {"notes that name no voice are the first voice's, a chord between them that names it too",
       testing::Measures({kFourFour + Unvoiced(PitchedNote("C4", 2)) + PitchedNote("E4", 2) +
                          PitchedNote("G4", 2, 1, "", "<chord/>") + Unvoiced(PitchedNote("D4", 4))}),
       R"(s 18 {1 'true' 1 4 4}
q 3 [60 c2 i35]
q 3 [67 c0 i39] [64 c1 i37]
q 2 [62 c1 i36]
)"},
      {"triplet eighths",
       testing::Measures({kFourFour + PitchedNote("C4", 1, 1, triplet) + PitchedNote("D4", 1, 1, triplet) +
                          PitchedNote("E4", 1, 1, triplet) + Rest(2) + Rest(4)}),
       R"(s 18 {1 'true' 1 4 4}
q 20 [60 c2 i35]
q 20 [62 c1 i36]
q 20 [64 c1 i37]
q 3
q 2
)"},
  };
}

// Measures whose notes of duration 0 are written with `duration` instead.
std::string WithDurations(const std::vector<std::string>& contents, const std::string& duration) {
  std::string xml = testing::Measures(contents);
  const std::string zero = "<duration>0</duration>";
  for (size_t at = xml.find(zero); at != std::string::npos; at = xml.find(zero, at)) {
    xml.replace(at, zero.size(), "<duration>" + duration + "</duration>");
  }
  return xml;
}

std::vector<MusicCase> LengthsKeptInTimeCases() {
  const std::string sixteenths =
      "<attributes><divisions>4</divisions><time><beats>4</beats><beat-type>4</beat-type></time></attributes>";
  const std::string quarterTriplet =
      "<type>quarter</type><time-modification><actual-notes>3</actual-notes><normal-notes>2</normal-notes>"
      "</time-modification>";
  return {
      {"durations of half a division are read as such",
       WithDurations({"<attributes><divisions>1</divisions><time><beats>2</beats><beat-type>4</beat-type></time>"
                          "</attributes>" + PitchedNote("C4", 0) + Rest(0) + "<forward><duration>0.50</duration></forward>" +
                          PitchedNote("E4", 0) + PitchedNote("G4", 2, 2, "", "<backup><duration>2.0</duration></backup>")},
                         "0.5"),
       // The second voice's half note is held through the first voice's eighths.
       R"(s 18 {1 'true' 1 2 4}
q 4 [60 c2 i35] [67 c0 i39]
q 4 [67 c0 i39 slur 2048 status 32]
q 4 [67 c0 i39 slur 2048 status 32]
q 4 [64 c1 i37] [67 c0 i39 slur 2048 status 32]
)"},
      {"a finer fraction is rounded, with a warning",
       WithDurations({"<attributes><divisions>1</divisions><time><beats>1</beats><beat-type>4</beat-type></time>"
                          "</attributes>" + PitchedNote("C4", 0) + PitchedNote("D4", 0)},
                         "0.500004"),
       "s 18 {1 'true' 1 1 4}\nq 4 [60 c2 i35]\nq 4 [62 c1 i36]\n", "", true,
       "warning: part P1: durations finer than a ten-thousandth of a division are rounded\n"},
      {"a double-dotted quarter, held over two values",
       testing::Measures({sixteenths + PitchedNote("C4", 7, 1, "<type>quarter</type><dot/><dot/>") +
                          PitchedNote("D4", 1, 1, "<type>16th</type>") + PitchedNote("E4", 8, 1, "<type>half</type>")}),
       R"(s 18 {1 'true' 1 4 4}
q 11 [60 c2 i35]
q 5 [60 c2 i35 slur 2048 status 32]
q 5 [62 c1 i36]
q 2 [64 c1 i37]
)",
       "", true, "warning: part 1, measure 1: a note of 7/16 is held as 3/8 + 1/16\n"},
      {"a measure rest of five quarters",
       testing::Measures({"<attributes><divisions>1</divisions><time><beats>5</beats><beat-type>4</beat-type></time>"
                          "</attributes>" +
                              Rest(5),
                          PitchedNote("C4", 1) + Rest(4)}),
       R"(s 18 {1 'true' 1 5 4}
q 1
q 3
| 1
q 3 [60 c2 i35]
q 1
)",
       "", true, "warning: part 1, measure 1: a rest of 5/4 is written as 1/1 + 1/4\n"},
      {"rests shorter than any value, joined",
       testing::Measures({"<attributes><divisions>32</divisions><time><beats>1</beats><beat-type>4</beat-type></time>"
                          "</attributes>" +
                          Rest(1) + Rest(1) + Rest(2) + Rest(4) + Rest(8) + Rest(16)}),
       R"(s 18 {1 'true' 1 1 4}
q 7
q 7
q 6
q 5
q 4
)",
       "", true, "warning: part 1, measure 1: 2 rests adding up to 1/64 are written as 1/64\n"},
      {"a rest too short for any value joins the rest before it",
       // The time of a quarter triplet held by rests of 64, 48, 12, 3 and 1 ticks: the last
       // three make a triplet thirty-second, and the triplet after them starts on its tick.
       testing::Measures({"<attributes><divisions>192</divisions><time><beats>2</beats><beat-type>4</beat-type>"
                          "</time></attributes>" +
                          PitchedNote("C4", 128, 1, quarterTriplet) + Rest(64) + Rest(48) + Rest(12) + Rest(3) + Rest(1) +
                          PitchedNote("D4", 128, 1, quarterTriplet)}),
       R"(s 18 {1 'true' 1 2 4}
q 19 [60 c2 i35]
q 20
q 5
q 22
q 19 [62 c1 i36]
)",
       "", true, "warning: part 1, measure 1: 3 rests adding up to 1/48 are written as 1/48\n"},
      {"a backup past the measure's start goes back to the start",
       // The first voice holds two quarters of the three, the backup goes back three and a
       // half: the second voice's three quarter rests fill the measure from its start.
       testing::Measures({"<attributes><divisions>2</divisions><time><beats>3</beats><beat-type>4</beat-type>"
                          "</time></attributes>" +
                              PitchedNote("G4", 4, 1, "<type>half</type>") + "<backup><duration>7</duration></backup>" +
                              Rest(2, 2) + Rest(2, 2) + Rest(2, 2),
                          PitchedNote("A4", 6, 1, "<type>half</type><dot/>")}),
       R"(s 18 {1 'true' 1 3 4}
q 2 [67 c0 i39]
q 3
| 1
q 10 [69 c0 i40]
)"},
      {"notes shorter than any value: the chords after them give the time back",
       testing::Measures({"<attributes><divisions>32</divisions><time><beats>1</beats><beat-type>4</beat-type></time>"
                          "</attributes>" +
                              PitchedNote("C4", 1, 1, "<type>128th</type>") +
                              PitchedNote("D4", 1, 1, "<type>128th</type>") +
                              PitchedNote("E4", 14, 1, "<type>eighth</type><dot/><dot/>") +
                              PitchedNote("F4", 16, 1, "<type>eighth</type>"),
                          PitchedNote("G4", 32, 1, "<type>quarter</type>")}),
       // 6 + 6 + 84 + 96 ticks written 12 + 12 + 72 + 96: the bar keeps its quarter.
       R"(s 18 {1 'true' 1 1 4}
q 7 [60 c2 i35]
q 7 [62 c1 i36]
q 13 [64 c1 i37]
q 4 [65 c1 i38]
| 1
q 3 [67 c0 i39]
)",
       "", true,
       "warning: part 1, measure 1: 2 notes of 1/128 are played as 1/64\n"
       "warning: part 1, measure 1: a note of 7/64 is played as 3/32\n"},
      // A bend's target written as an eighth of duration 0 (a chord of two such notes too): the
      // score's time does not move, and neither do the notes after it.
      {"notes of no duration take no time",
       testing::Measures({kFourFour + PitchedNote("C4", 2) + PitchedNote("D4", 0, 1, "<type>eighth</type>") +
                          PitchedNote("D4", 0, 1, "<type>eighth</type>") +
                          PitchedNote("F4", 0, 1, "<type>eighth</type>", "<chord/>") + PitchedNote("E4", 2) +
                          PitchedNote("F4", 4)}),
       R"(s 18 {1 'true' 1 4 4}
q 3 [60 c2 i35]
q 3 [64 c1 i37]
q 2 [65 c1 i38]
)"},
      // An empty measure, or one whose measure rest gives no duration, is a bar of rest of its
      // signature, as players read it, not a bar of no length that would bring every later
      // note early.
      {"an empty measure",
       testing::Measures({kFourFour + PitchedNote("C4", 8), "<attributes><time><beats>3</beats><beat-type>4</beat-type>"
                                                             "</time></attributes>",
                          PitchedNote("D4", 6)}),
       R"(s 18 {1 'true' 1 4 4}
q 1 [60 c2 i35]
| 5 {1 'true' 129 3 4}
q 10
| 1
q 10 [62 c1 i36]
)"},
      {"a part of empty measures, with their bar lines' styles only",
       testing::Measures({kFourFour, "<barline location=\"right\"><bar-style>light-light</bar-style></barline>",
                          "<barline location=\"right\"><bar-style>light-heavy</bar-style></barline>"}),
       "s 18 {1 'true' 1 4 4}\nq 1\n| 1\nq 1\n| 1\nq 1\n"},
      {"a measure rest without a duration",
       testing::Measures({kFourFour + PitchedNote("C4", 8), "<note><rest measure=\"yes\"/><voice>1</voice></note>",
                          PitchedNote("D4", 8)}),
       R"(s 18 {1 'true' 1 4 4}
q 1 [60 c2 i35]
| 1
q 1
| 1
q 1 [62 c1 i36]
)"},
      {"a second voice starting inside a chord of the first",
       testing::Measures({kFourFour + PitchedNote("C5", 4) + Rest(4) + "<backup><duration>8</duration></backup>" +
                          Rest(2, 2) + PitchedNote("E4", 2, 2) + Rest(4, 2)}),
       R"(s 18 {1 'true' 1 4 4}
q 3 [72 c0 i42]
q 3 [64 c1 i37] [72 c0 i42 slur 2048 status 32]
q 2
)"},
  };
}

std::vector<MusicCase> TiesAndSlursCases() {
  const auto notations = [](const std::string& inside) { return "<notations>" + inside + "</notations>"; };
  return {
      {"a tie across a bar",
       testing::Measures(
           {kFourFour + PitchedNote("C4", 4) + PitchedNote("E4", 4, 1, notations("<tied type=\"start\"/>")),
            PitchedNote("E4", 4, 1, notations("<tied type=\"stop\"/>")) + Rest(4)}),
       R"(s 18 {1 'true' 1 4 4}
q 2 [60 c2 i35]
q 2 [64 c1 i37]
| 1
q 2 [64 c1 i37 slur 2048]
q 2
)"},
      {"a slur over three chords, rising and falling",
       testing::Measures(
           {kFourFour + PitchedNote("C4", 2, 1, notations("<slur type=\"start\"/>")) + PitchedNote("D4", 2) +
            PitchedNote("E4", 2, 1,
                        notations("<slur type=\"stop\"/><slur type=\"start\" number=\"2\" placement=\"below\"/>")) +
            PitchedNote("C4", 2, 1, notations("<slur type=\"stop\" number=\"2\"/>"))}),
       R"(s 18 {1 'true' 1 4 4}
q 3 [60 c2 i35 slur 17]
q 3 [62 c1 i36]
q 3 [64 c1 i37 slur 80]
q 3 [60 c2 i35 status 32]
)"},
      {"a tie into the other voice: the note is held on, not struck again",
       testing::Measures({kFourFour + PitchedNote("G4", 2, 1, notations("<tied type=\"start\"/>")) +
                          PitchedNote("A4", 2) + PitchedNote("B4", 4) + "<backup><duration>6</duration></backup>" +
                          PitchedNote("G4", 1, 2, notations("<tied type=\"stop\"/>")) + PitchedNote("F#4", 1, 2) +
                          Rest(4, 2)}),
       R"(s 18 {1 'true' 1 4 4}
q 3 [67 c0 i39]
q 4 [67 c0 i39 slur 2048 status 32] [69 c0 i40]
q 4 [66 c1 i38 status 256] [69 c0 i40 slur 2048 status 32]
q 2 [71 c0 i41]
)"},
      {"a tie whose end starts a slur: the note stays held, the slur is a legato mark",
       testing::Measures({kFourFour + PitchedNote("C4", 2, 1, notations("<tied type=\"start\"/>")) +
                          PitchedNote("C4", 2, 1, notations("<tied type=\"stop\"/><slur type=\"start\"/>")) +
                          PitchedNote("D4", 2) + PitchedNote("E4", 2, 1, notations("<slur type=\"stop\"/>"))}),
       R"(s 18 {1 'true' 1 4 4}
q 3 [60 c2 i35]
q 3 [60 c2 i35 slur 2048 status 32] {6 '' 7838210 2 2}
q 3 [62 c1 i36]
q 3 [64 c1 i37]
)"},
  };
}

// The attributes of a tablature: its staff lines, capo and the tuned lines ("line pitch", the
// pitch as "E2"), with a TAB clef.
std::string TablatureAttributes(int staffLines, const std::vector<std::pair<int, std::string>>& tuned, int capo = 0) {
  std::string xml = "<attributes><divisions>1</divisions><staff-details><staff-lines>" + std::to_string(staffLines) +
                    "</staff-lines>";
  for (const auto& [line, pitch] : tuned) {
    xml += "<staff-tuning line=\"" + std::to_string(line) + "\"><tuning-step>" + pitch.substr(0, 1) +
           "</tuning-step><tuning-octave>" + pitch.substr(1) + "</tuning-octave></staff-tuning>";
  }
  if (capo != 0) xml += "<capo>" + std::to_string(capo) + "</capo>";
  return xml + "</staff-details><clef><sign>TAB</sign><line>5</line></clef></attributes>";
}

const std::vector<std::pair<int, std::string>> kGuitarLines = {{1, "E2"}, {2, "A2"}, {3, "D3"},
                                                                {4, "G3"}, {5, "B3"}, {6, "E4"}};

// A quarter note of `pitch` written on `string` at `fret` (no fret element when negative).
std::string Fretted(const std::string& pitch, int string, int fret) {
  return PitchedNote(pitch, 1, 1,
                     "<notations><technical><string>" + std::to_string(string) + "</string>" +
                         (fret >= 0 ? "<fret>" + std::to_string(fret) + "</fret>" : "") + "</technical></notations>");
}

std::vector<MusicCase> TablatureGivesTheCourseCases() {
  // The string and fret of each note name its course, and its pitch is that course's pitch and
  // the fret; a note without them takes a course the instrument finds.
  std::vector<std::pair<int, std::string>> fromTheTop;
  for (const auto& [line, pitch] : kGuitarLines) fromTheTop.emplace_back(7 - line, pitch);
  return {
      {"string and fret",
       testing::Measures({TablatureAttributes(6, kGuitarLines) + Fretted("C4", 2, 1) + Fretted("A3", 3, 2) +
                          Fretted("E2", 6, 0) + PitchedNote("B3", 1)}),
       R"(q 3 [60 c1 i35]
q 3 [57 c2 i33]
q 3 [40 c5 i23]
q 3 [59 c1 i34]
)",
       "", false},
      // Lines 0 and -1 below a staff of six: the seventh and eighth courses.
      {"a lute's bass courses below the staff",
       testing::Measures({TablatureAttributes(6, {{-1, "C2"}, {0, "D2"}, {1, "G2"}, {2, "C3"}, {3, "F3"}, {4, "A3"},
                                                  {5, "D4"}, {6, "G4"}}) +
                          Fretted("G4", 1, 0) + Fretted("A4", 1, 2) + Fretted("D2", 7, 0) + Fretted("E2", 7, 2) +
                          Fretted("C2", 8, 0)}),
       R"(q 3 [67 c0 i39]
q 3 [69 c0 i40]
q 3 [38 c6 i22]
q 3 [40 c6 i23]
| 1
q 3 [36 c7 i21]
)",
       "", false},
      // Bourdons written on strings past a staff of six tuned lines: each string a note stands
      // on becomes a bass course tuned to that note less its fret, a string between them a
      // natural step below the course above.
      {"bass courses for strings past the tuned lines",
       testing::Measures({TablatureAttributes(6, {{1, "G2"}, {2, "C3"}, {3, "F3"}, {4, "A3"}, {5, "D4"}, {6, "G4"}}) +
                          Fretted("G4", 1, 0) + Fretted("F2", 7, 0) + Fretted("G2", 7, 2) + Fretted("D2", 9, 0)}),
       R"(q 3 [67 c0 i39]
q 3 [41 c6 i24]
q 3 [43 c6 i25]
q 3 [38 c8 i22]
)",
       "", false, "warning: part 1: 3 bass courses added below the staff for the notes on their strings\n"},
      // A writer that numbers the lines from the top (line 1 high E): the notes tell.
      {"staff lines numbered from the top",
       testing::Measures({TablatureAttributes(6, fromTheTop) + Fretted("E4", 1, 0) + Fretted("F2", 6, 1) +
                          Fretted("D4", 2, 3)}),
       R"(q 3 [64 c0 i37]
q 3 [41 c5 i24]
q 3 [62 c1 i36]
)",
       "", false,
       "warning: part 1: its staff tuning numbers the lines from the top, as its notes' strings and frets show\n"},
      // A string marked without a fret (as notation marks one): the pitch stands, on that course.
      {"a string without a fret",
       testing::Measures({TablatureAttributes(6, kGuitarLines) + Fretted("C4", 3, -1) + Fretted("E4", 2, -1)}),
       R"(q 3 [60 c2 i35]
q 3 [64 c1 i37]
)",
       "", false},
      // Under a capo on the second fret, frets counted from the nut or from the capo.
      {"a capo",
       testing::Measures({TablatureAttributes(6, kGuitarLines, 2) + Fretted("F#2", 6, 2) + Fretted("F#2", 6, 0) +
                          Fretted("C#3", 5, 4)}),
       R"(q 3 [42 c5 i24 status 256]
q 3 [42 c5 i24 status 288]
q 3 [49 c4 i28 status 256]
)",
       "", false},
  };
}

std::vector<MusicCase> LyricsChordNamesDynamicsAndWordsCases() {
  const auto sung = [](const std::string& pitch, int voice, const std::string& syllable) {
    return PitchedNote(pitch, 2, voice, "<lyric><text>" + syllable + "</text></lyric>");
  };
  return {
      {"lyrics of one voice", testing::Measures({kFourFour + sung("C5", 1, "Ky") + sung("D5", 1, "ri") + Rest(4)}),
       R"(s 18 {1 'true' 1 4 4}
q 3 [72 c0 i42] {0 'Ky' 0 0 0}
q 3 [74 c0 i43] {0 'ri' 0 0 0}
q 2
)"},
      {"lyrics of two voices, the second written first",
       testing::Measures({kFourFour + Rest(2, 2) + sung("C4", 2, "e") + Rest(4, 2) +
                          "<backup><duration>8</duration></backup>" + sung("C5", 1, "Ky") + sung("D5", 1, "ri") +
                          Rest(4)}),
       R"(s 18 {1 'true' 1 4 4}
q 3 [72 c0 i42] {0 'Ky' 0 0 0}
q 3 [60 c2 i35] [74 c0 i43] {0 'ri' 0 0 0} {0 'e' 0 0 0}
q 2
)"},
      {"a chord name, dynamics and words",
       testing::Measures(
           {kFourFour +
            "<harmony><root><root-step>B</root-step><root-alter>-1</root-alter></root><kind>major</kind></harmony>"
            "<direction><direction-type><dynamics><mf/></dynamics></direction-type><direction-type><words>dolce</words>"
            "</direction-type></direction>" +
            PitchedNote("D4", 8)}),
       R"(s 18 {1 'true' 1 4 4}
q 1 [62 c1 i36] {34 'mf' 0 0 262244} {5 'dolce' 0 0 0} {16 'Bb' 0 0 0}
)"},
      {"a rehearsal mark is words, a segno its sign",
       testing::Measures({kFourFour +
                          "<direction><direction-type><rehearsal enclosure=\"square\">B</rehearsal></direction-type>"
                          "<direction-type><segno/></direction-type></direction>" +
                          PitchedNote("D4", 8)}),
       R"(s 18 {1 'true' 1 4 4}
q 1 [62 c1 i36] {5 'B' 0 0 0} {40 '' 0 0 0}
)"},
  };
}

std::vector<MusicCase> SpellingFollowsTheScoreCases() {
  const auto altered = [](char step, int alter, int octave) {
    return "<note><pitch><step>" + std::string(1, step) + "</step><alter>" + std::to_string(alter) +
           "</alter><octave>" + std::to_string(octave) + "</octave></pitch><duration>2</duration><voice>1</voice></note>";
  };
  // The interval is the written step (octave x 7 + step from C, the octave the step's); status
  // 256 keeps it, and 32 marks a pitch heard before in the bar.
  return {
      {"steps the key spells otherwise",
       testing::Measures({kFourFour + altered('B', 1, 3) + altered('E', 1, 4) + altered('C', -1, 4) +
                          altered('F', -1, 4),
                          altered('F', 2, 4) + altered('E', -2, 4) + PitchedNote("C#4", 2) + PitchedNote("Db4", 2)}),
       R"(s 18 {1 'true' 1 4 4}
q 3 [60 c2 i34 status 256]
q 3 [65 c1 i37 status 256]
q 3 [59 c2 i35 status 256]
q 3 [64 c1 i38 status 256]
| 1
q 3 [67 c0 i38 status 256]
q 3 [62 c1 i37 status 256]
q 3 [61 c2 i35 status 256]
q 3 [61 c2 i36 status 256]
)"},
      {"a sharp after the natural of its step stays a sharp; a repeated pitch keeps its step",
       testing::Measures({kFourFour + PitchedNote("C4", 2) + PitchedNote("C#4", 2) + PitchedNote("C#4", 2) +
                          PitchedNote("D4", 2)}),
       R"(s 18 {1 'true' 1 4 4}
q 3 [60 c2 i35]
q 3 [61 c2 i35 status 256]
q 3 [61 c2 i35 status 288]
q 3 [62 c1 i36]
)"},
  };
}

TEST(ImportedMusic, NotesRestsChordsAndTuplets) { Check(NotesRestsChordsAndTupletsCases()); }

TEST(ImportedMusic, SpellingFollowsTheScore) { Check(SpellingFollowsTheScoreCases()); }

TEST(ImportedMusic, LengthsKeptInTime) { Check(LengthsKeptInTimeCases()); }

TEST(ImportedMusic, LeftOutCueNotesAreCounted) {
  ImportReport report("score.xml");
  Import(testing::OnePartScore(testing::Measures(
      {kFourFour + PitchedNote("C4", 4, 1, "", "<cue/>") + PitchedNote("E4", 4, 1, "", "<cue/><chord/>") + Rest(4)})));
  EXPECT_EQ(report.Summary(), "warning: score.xml: not imported: 2 cue notes (another part's music, left out)");
}

TEST(ImportedMusic, TiesAndSlurs) { Check(TiesAndSlursCases()); }

TEST(ImportedMusic, StavesThatEachNumberTheirVoiceOneKeepTheirOwnTime) {
  // Valid MusicXML: the lower staff numbers its voice 1 too, after a backup. Its notes sound
  // with the upper staff's, each staff a voice of its own, without a warning. A voice that
  // moves from staff to staff in time stays one voice.
  const std::string attributes =
      "<attributes><divisions>1</divisions><time><beats>4</beats><beat-type>4</beat-type></time><staves>2</staves>"
      "<clef number=\"1\"><sign>G</sign><line>2</line></clef><clef number=\"2\"><sign>F</sign><line>4</line></clef>"
      "</attributes>";
  const auto onStaff = [](const char* pitch, int staff) {
    return PitchedNote(pitch, 1, 1, "<staff>" + std::to_string(staff) + "</staff>");
  };
  const std::string upper = onStaff("C5", 1) + onStaff("D5", 1) + onStaff("E5", 1) + onStaff("F5", 1);
  const std::string lower = onStaff("C3", 2) + onStaff("D3", 2) + onStaff("E3", 2) + onStaff("F3", 2);
  const std::string backup = "<backup><duration>4</duration></backup>";
  const Imported shared =
      Import(testing::OnePartScore(testing::Measures({attributes + upper + backup + lower, upper + backup + lower})));
  EXPECT_EQ(shared.warnings, "");
  const char* upperVoice = "q 3 [72 c0 i42]\nq 3 [74 c0 i43]\nq 3 [76 c0 i44]\nq 3 [77 c0 i45]\n";
  const char* lowerVoice = "q 3 [48 c4 i28]\nq 3 [50 c4 i29]\nq 3 [52 c4 i30]\nq 3 [53 c3 i31]\n";
  const std::string meter = "s 18 {1 'true' 1 4 4}\n";
  EXPECT_EQ(shared.first, meter + upperVoice + "| 1\n" + upperVoice);
  EXPECT_EQ(shared.second, meter + lowerVoice + "| 1\n" + lowerVoice);

  const Imported crossing = Import(testing::OnePartScore(
      testing::Measures({attributes + onStaff("C5", 1) + onStaff("D5", 1) + onStaff("C3", 2) + onStaff("D3", 2)})));
  EXPECT_EQ(crossing.warnings, "");
  EXPECT_EQ(std::count(crossing.first.begin(), crossing.first.end(), 'q') +
                std::count(crossing.second.begin(), crossing.second.end(), 'q'),
            4)
      << crossing.first << crossing.second;
}

// Values written otherwise than the score are told once a kind, with their count and where:
// a tuplet of 997 notes in the time of 1009 sixteenths, and the same approximation in every
// measure, are one line each.
TEST(ImportedMusic, ValuesWrittenOtherwiseAreToldOnceAKind) {
  const std::string tupletNote = PitchedNote("C4", 1009, 1,
                                             "<type>16th</type><time-modification><actual-notes>997</actual-notes>"
                                             "<normal-notes>1009</normal-notes></time-modification>");
  std::string tuplet = "<attributes><divisions>3988</divisions></attributes>";
  for (int i = 0; i < 997; ++i) tuplet += tupletNote;
  std::vector<std::string> nearQuarters{"<attributes><divisions>1000</divisions></attributes>"};
  for (int i = 0; i < 3; ++i) nearQuarters.back() += PitchedNote("C4", 1001) + PitchedNote("D4", 999);
  nearQuarters.push_back(PitchedNote("C4", 1001) + PitchedNote("D4", 999));
  const struct {
    const char* label;
    std::string measures;
    const char* warnings;
  } cases[] = {
      {"a tuplet of 997 in 1009", testing::Measures({tuplet}),
       "warning: part 1, measure 1: 997 notes of 1009/15952 are played as 1/16 (949) or 1/16 + 1/64 (48)\n"},
      {"the same approximation over measures", testing::Measures(nearQuarters),
       "warning: part 1, measures 1 to 2: 4 notes of 1001/4000 are played as 1/4\n"
       "warning: part 1, measures 1 to 2: 4 notes of 999/4000 are played as 1/4\n"},
  };
  for (const auto& c : cases) {
    std::string warnings;
    const auto doc = ImportedDocument(testing::OnePartScore(c.measures), warnings);
    EXPECT_EQ(warnings, c.warnings) << c.label;
  }
  // Every note of the tuplet is there.
  std::string warnings;
  const auto doc = ImportedDocument(testing::OnePartScore(cases[0].measures), warnings);
  const std::string voice = ImportedVoice(*doc->GetActiveSection(), 0, 0);
  EXPECT_EQ(std::count(voice.begin(), voice.end(), '['), 997 + 48);  // the 48 held on by a 1/64
}

// A score can ask for a warning a note: a line said again at once is said once with its count,
// and past the first hundred lines the others are counted in one.
TEST(ImportedMusic, AFilesWarningsStayBounded) {
  std::ostringstream lines;
  ScopedImportWarnings scope(lines);
  {
    const ImportWarningLimit limit("/scores/hostile.xml");
    ImportWarning("warning: a key of 9 fifths is left out");
    ImportWarning("warning: a key of 9 fifths is left out");
    ImportWarning("warning: a key of 9 fifths is left out");
    {
      // A limit made inside another leaves the lines to it.
      const ImportWarningLimit inner("/scores/inner.xml");
      for (int i = 0; i < 250; ++i) ImportWarning("warning: measure " + std::to_string(i));
    }
  }
  std::vector<std::string> told;
  std::istringstream read(lines.str());
  for (std::string line; std::getline(read, line);) told.push_back(line);
  ASSERT_EQ(told.size(), ImportWarningLimit::kShownLines + 1);
  EXPECT_EQ(told[0], "warning: a key of 9 fifths is left out (3 times)");
  EXPECT_EQ(told[1], "warning: measure 0");
  EXPECT_EQ(told[99], "warning: measure 98");
  EXPECT_EQ(told[100], "warning: hostile.xml: 151 more warnings are not shown");
}

TEST(ImportedMusic, TablatureGivesTheCourse) { Check(TablatureGivesTheCourseCases()); }

TEST(ImportedMusic, AGuitarExportWithoutADocumentTypeKeepsItsTablature) {
  // As guitar programs write: no document type, a part of notation (an octave above sounding,
  // its string marks without a tuning) and then the same music as a tablature part with its own
  // tuning; and a stray quote between two elements.
  const std::string octaveDown =
      "<transpose><diatonic>0</diatonic><chromatic>0</chromatic><octave-change>-1</octave-change></transpose>";
  const std::string music = Fretted("E3", 6, 0) + Fretted("B3", 5, 2) + "\"\n" + Fretted("G4", 3, 0) + Fretted("E5", 1, 0);
  const std::string score =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<score-partwise version=\"3.1\">\n"
      "<part-list><score-part id=\"P1\"><part-name>Guitar</part-name></score-part>"
      "<score-part id=\"P2\"><part-name>Guitar TAB</part-name></score-part></part-list>\n"
      "<part id=\"P1\"><measure number=\"1\"><attributes><divisions>1</divisions><clef><sign>G</sign><line>2</line>"
      "<clef-octave-change>-1</clef-octave-change></clef>" + octaveDown + "</attributes>" + music + "</measure></part>\n"
      "<part id=\"P2\"><measure number=\"1\">" + TablatureAttributes(6, kGuitarLines) +
      "<attributes>" + octaveDown + "</attributes>" + music + "</measure></part>\n</score-partwise>\n";
  std::string warnings;
  const auto doc = ImportedDocument(score, warnings);
  const CSystemArray& section = *doc->GetActiveSection();
  ASSERT_EQ(section.definitions.size(), 2u);
  EXPECT_EQ(section.Definition(1)->tabInstrument.tuning.GetTuningText(), "EBGDAE");
  const std::string sounding = "q 3 [40 c5 i23]\nq 3 [47 c4 i27]\nq 3 [55 c2 i32]\nq 3 [64 c0 i37]\n";
  EXPECT_EQ(ImportedVoice(section, 1, 0), sounding);
  // The notation part keeps the pitches, on the courses its lute finds for them (E2 lies below
  // its lowest).
  EXPECT_EQ(section.Definition(0)->tabInstrument.tuning.GetTuningText(), "GDAFCGF");
  EXPECT_EQ(ImportedVoice(section, 0, 0), "q 3 [40 c255 i23]\nq 3 [47 c5 i27]\nq 3 [55 c3 i32]\nq 3 [64 c1 i37]\n");
  EXPECT_EQ(warnings, "");
}

TEST(ImportedMusic, APitchItsStringAndFretDoNotSoundStandsOnThem) {
  // D4 written on the second string's third fret sounds D4; "C4" there, and "A2" on the open
  // first string, are the tablature's D4 and E4, and so is "C-1", a pitch beyond the keys,
  // there; the count says so. A note beyond the keys without a fret is a rest, counted.
  std::ostringstream lines;
  ScopedImportWarnings scope(lines);
  std::string summary;
  std::string tablature;
  {
    const ImportReport report("score.xml");
    std::string warnings;
    const auto doc = ImportedDocument(
        testing::OnePartScore(testing::Measures(
            {TablatureAttributes(6, kGuitarLines) + Fretted("D4", 2, 3) + Fretted("C4", 2, 3) + Fretted("A2", 1, 0) +
             Fretted("C-1", 2, 3) + PitchedNote("C-1", 1)})),
        warnings);
    tablature = ImportedVoice(*doc->GetActiveSection(), 0, 0);
    summary = report.Summary();
  }
  EXPECT_EQ(tablature, "q 3 [62 c1 i36]\nq 3 [62 c1 i36 status 32]\nq 3 [64 c0 i37]\nq 3 [62 c1 i36 status 32]\n| 1\nq 3\n");
  EXPECT_EQ(summary,
            "warning: score.xml: not imported: 3 written pitches that their string and fret do not sound, 1 note "
            "written at a pitch beyond the keys");
}

TEST(ImportedMusic, LyricsChordNamesDynamicsAndWords) { Check(LyricsChordNamesDynamicsAndWordsCases()); }

TEST(ImportedMusic, ATransposingPartSoundsItsPitchesAndKeepsItsTransposition) {
  struct Case {
    const char* label;
    const char* element;
    int writtenFifths;
    const char* notes;     // written
    const char* expected;  // the first voice: sounding pitches, their steps
    int transpose;         // the definition's: written less sounding pitch
    int soundingFifths;
  };
  const Case cases[] = {
      {"a clarinet in A written in E flat sounds in C",
       "<transpose><diatonic>-2</diatonic><chromatic>-3</chromatic></transpose>", -3, "Eb5 E5",
       "q 2 [72 c0 i42]\nq 2 [73 c0 i42 status 256]\n", 3, 0},
      {"a trumpet in B flat without its diatonic steps: a major second",
       "<transpose><chromatic>-2</chromatic></transpose>", 2, "E4 F#4",
       "q 2 [62 c1 i36]\nq 2 [64 c1 i37]\n", 2, 0},
      {"an octave lower", "<transpose><chromatic>0</chromatic><octave-change>-1</octave-change></transpose>", 1,
       "G4 C#5", "q 2 [55 c3 i32]\nq 2 [61 c2 i35 status 256]\n", 12, 1},
  };
  for (const Case& c : cases) {
    std::string notes;
    std::istringstream words(c.notes);
    for (std::string word; words >> word;) notes += PitchedNote(word, 4);
    const std::string attributes = "<attributes><divisions>2</divisions><key><fifths>" +
                                   std::to_string(c.writtenFifths) + "</fifths></key>" + c.element + "</attributes>";
    std::string warnings;
    const auto doc = ImportedDocument(testing::OnePartScore(testing::Measures({attributes + notes})), warnings);
    const CSystemArray& section = *doc->GetActiveSection();
    std::string voice = ImportedVoice(section, 0, 0);
    voice.erase(0, voice.find("q "));  // after the time signature
    EXPECT_EQ(voice, c.expected) << c.label;
    EXPECT_EQ(section.Definition(0)->key.transpose, c.transpose) << c.label;
    const int fifths = section.key.bemol != 0 ? -static_cast<int>(section.key.alterations)
                                              : static_cast<int>(section.key.alterations);
    EXPECT_EQ(fifths, c.soundingFifths) << c.label;
    EXPECT_EQ(warnings, "") << c.label;
  }
}

TEST(ImportedMusic, VoltaEndingsStandOnTheBarLinesThatOpenThem) {
  const auto ending = [](const char* number, const char* type) {
    return std::string("<barline location=\"") + (std::string(type) == "start" ? "left" : "right") +
           "\"><ending number=\"" + number + "\" type=\"" + type + "\"/>" +
           (std::string(type) == "stop" ? "<repeat direction=\"backward\"/>" : "") + "</barline>";
  };
  // Two endings of two measures each, of two and three chords.
  std::string warnings;
  const auto doc = ImportedDocument(
      testing::OnePartScore(testing::Measures(
          {kFourFour + PitchedNote("C4", 8), ending("1", "start") + PitchedNote("D4", 4) + PitchedNote("E4", 4),
           PitchedNote("F4", 8) + ending("1", "stop"), ending("2", "start") + PitchedNote("E4", 8),
           PitchedNote("D4", 4) + PitchedNote("C4", 4) + ending("2", "discontinue"), PitchedNote("F4", 8)})),
      warnings);
  // The text, the chords reached over up to the bar line after the ending, and 1 for an
  // ending left open.
  EXPECT_EQ(ImportedVoice(*doc->GetActiveSection(), 0, 0), R"(s 18 {1 'true' 1 4 4}
q 1 [60 c2 i35]
| 17 {12 '1.' 328195 0 0}
q 2 [62 c1 i36]
q 2 [64 c1 i37]
| 1
q 1 [65 c1 i38]
| 129 {12 '2.' 328195 1 0}
q 1 [64 c1 i37]
| 1
q 2 [62 c1 i36]
q 2 [60 c2 i35]
| 1
q 1 [65 c1 i38]
)");
  EXPECT_EQ(warnings, "");
}

// A repeat plays as many times as its "times" writes, up to the 32 a repeat plays at the most;
// one past them, and one whose "times" is no count, are counted in the warning (the latter
// plays twice, as a repeat that writes none).
TEST(ImportedMusic, ARepeatPlaysAsOftenAsItsTimesSay) {
  struct Case {
    const char* times;  // null: no attribute
    size_t played;
    const char* warning;
  };
  for (const Case& c : {Case{nullptr, 2, ""}, Case{"3", 3, ""}, Case{"1", 1, ""}, Case{"2", 2, ""},
                        Case{"40", 32, "1 repeat of more than 32 passes (played 32 times)"},
                        Case{"99999999999999999999", 32, "1 repeat of more than 32 passes (played 32 times)"},
                        Case{"0", 2, "1 repeat whose \"times\" is no count of passes (played twice)"},
                        Case{"-1", 2, "1 repeat whose \"times\" is no count of passes (played twice)"},
                        Case{"three", 2, "1 repeat whose \"times\" is no count of passes (played twice)"}}) {
    SCOPED_TRACE(c.times != nullptr ? c.times : "none");
    const std::string times = c.times != nullptr ? std::string(" times=\"") + c.times + "\"" : "";
    std::ostringstream lines;
    ScopedImportWarnings scope(lines);
    std::string summary;
    std::string warnings;
    std::unique_ptr<CBriotabDoc> doc;
    {
      const ImportReport report("score.xml");
      doc = ImportedDocument(testing::OnePartScore(testing::Measures(
                                 {kFourFour + PitchedNote("C4", 8) + "<barline location=\"right\"><repeat direction=\"backward\"" +
                                  times + "/></barline>"})),
                             warnings);
      summary = report.Summary();
    }
    EXPECT_EQ(summary, *c.warning != 0 ? std::string("warning: score.xml: not imported: ") + c.warning : "");
    size_t played = 0;
    for (const strMidiNote& r : BuildPlayRecords(*doc->GetActiveSection(), {})) played += r.kind == strMidiNote::kNoteOn;
    EXPECT_EQ(played, c.played);
  }
}

TEST(ImportedMusic, WhatIsNotImportedIsCounted) {
  const std::string grace = "<note><grace/><pitch><step>D</step><octave>4</octave></pitch><voice>1</voice></note>";
  std::ostringstream lines;
  ScopedImportWarnings scope(lines);
  std::string summary;
  {
    const ImportReport report("score.xml");
    std::string warnings;
    ImportedDocument(testing::OnePartScore(testing::Measures(
                         {kFourFour + "<barline location=\"left\"><ending number=\"1\" type=\"start\"/></barline>" +
                          grace + grace + PitchedNote("D4", 0, 1, "<type>eighth</type>") + PitchedNote("C4", 8)})),
                     warnings);
    summary = report.Summary();
  }
  EXPECT_EQ(summary,
            "warning: score.xml: not imported: 1 volta ending before the first bar line, 2 grace notes, 1 note of no "
            "duration (taking no time)");
}

// A tablature note on a string past the sixteen courses an instrument can have sounds but
// stands on no course: the import counts it.
TEST(ImportedMusic, ATablatureNoteNoCourseTakesIsCounted) {
  std::ostringstream lines;
  ScopedImportWarnings scope(lines);
  std::string summary;
  {
    const ImportReport report("lute.xml");
    std::string warnings;
    const auto doc = ImportedDocument(
        testing::OnePartScore(testing::Measures(
            {TablatureAttributes(6, kGuitarLines) + Fretted("E4", 1, 0) + Fretted("C2", 20, 0) + Fretted("D2", 17, 0)})),
        warnings);
    EXPECT_EQ(ImportedVoice(*doc->GetActiveSection(), 0, 0), "q 3 [64 c0 i37]\nq 3 [36 c255 i21]\nq 3 [38 c255 i22]\n");
    summary = report.Summary();
  }
  EXPECT_EQ(summary,
            "warning: lute.xml: not imported: 2 tablature notes on strings the instrument has no course for");
}

// A staff of a thousand lines, twenty of them tuned, keeps the highest sixteen tuned lines as
// courses, drawn with a line each: the import counts the tuned lines and the bare lines it
// leaves.
TEST(ImportedMusic, AStaffBeyondSixteenCoursesIsCounted) {
  std::ostringstream lines;
  ScopedImportWarnings scope(lines);
  std::string summary;
  {
    const ImportReport report("lute.xml");
    std::vector<std::pair<int, std::string>> tuned;
    for (int line = 1; line <= 20; ++line) tuned.emplace_back(line, std::string(1, "CDEFGAB"[line % 7]) + std::to_string(2 + line / 7));
    std::string warnings;
    const auto doc = ImportedDocument(
        testing::OnePartScore(testing::Measures({TablatureAttributes(1000, tuned) + PitchedNote("C4", 1)})), warnings);
    const nTuning& tuning = doc->GetActiveSection()->Definition(0)->tabInstrument.tuning;
    EXPECT_EQ(tuning.stringCount, 16);
    EXPECT_EQ(tuning.lines, 16);
    summary = report.Summary();
  }
  EXPECT_EQ(summary,
            "warning: lute.xml: not imported: 4 tuned staff lines beyond the sixteen courses a tuning holds, 980 staff "
            "lines without a tuned course (the staff drawn with a line for each course)");
}

// The measures of a part of an exported file (the first by default): "number@start" (in
// quarters, from the durations), and " hidden" after a time signature that does not show.
std::string ExportedMeasures(const std::string& text, const std::string& part = "") {
  std::string measures;
  int quarters = 0;
  size_t at = text.find("<part id=\"" + part);
  const size_t end = text.find("</part>", at);
  while ((at = text.find("<measure number=\"", at)) < end) {
    at += 17;
    measures += text.substr(at, text.find('"', at) - at) + "@" + std::to_string(quarters / 96);
    const size_t next = std::min(text.find("<measure", at), end);
    const std::string measure = text.substr(at, next - at);
    if (measure.find("<time print-object=\"no\">") != std::string::npos) measures += " hidden";
    for (size_t d = measure.find("<duration>"); d != std::string::npos; d = measure.find("<duration>", d + 1)) {
      if (measure.rfind("<chord/>", d) == std::string::npos || measure.rfind("<note>", d) > measure.rfind("<chord/>", d)) {
        quarters += std::stoi(measure.substr(d + 10));
      }
    }
    measures += " ";
  }
  return measures;
}

TEST(ImportedMusic, MeasuresKeepTheirNumbersAndLengthsThroughTheExport) {
  const std::string q = PitchedNote("C4", 2);
  struct Case {
    const char* label;
    std::string measures;
    const char* exported;
  };
  const Case cases[] = {
      {"a pickup, and a measure the count leaves out behind a bar line that shows",
       "<measure number=\"0\" implicit=\"yes\">" + kFourFour + q + "</measure><measure number=\"1\">" + q + q + q + q +
           "</measure><measure number=\"X1\" implicit=\"yes\">" + q + q + "</measure><measure number=\"2\">" + q +
           q + "</measure>",
       "0@0 1@1 1X1@5 2@7 "},
      {"no time signature: each measure as long as its notes",
       testing::Measures({"<attributes><divisions>2</divisions></attributes>" + q + q + q, q + q + q, q + q, q + q}),
       "1@0 hidden 2@3 3@6 hidden 4@8 "},
      {"the first measure without a time signature, then one",
       testing::Measures({"<attributes><divisions>2</divisions></attributes>" + q + q + q,
                          "<attributes><time><beats>2</beats><beat-type>4</beat-type></time></attributes>" + q + q,
                          q + q}),
       "1@0 hidden 2@3 3@5 "},
  };
  for (const Case& c : cases) {
    std::string warnings;
    const auto doc = ImportedDocument(testing::OnePartScore(c.measures), warnings);
    const std::optional<std::string> text = SectionMusicXmlText(*doc, doc->sections.size() - 1, ExportDate{});
    ASSERT_TRUE(text) << c.label;
    EXPECT_EQ(ExportedMeasures(*text), c.exported) << c.label;
  }
}

TEST(ImportedMusic, PartsWhoseFirstMeasureHasNoTimeKeepTheSameBars) {
  const std::string q = PitchedNote("C4", 2);
  const std::string measures =
      testing::Measures({"<attributes><divisions>2</divisions></attributes>" + q + q + q,
                         "<attributes><time><beats>4</beats><beat-type>4</beat-type></time></attributes>" + q + q + q + q,
                         q + q + q + q});
  const std::string score = testing::Score(
      "<part-list><score-part id=\"P1\"><part-name>A</part-name></score-part><score-part id=\"P2\"><part-name>B"
      "</part-name></score-part></part-list><part id=\"P1\">" + measures + "</part><part id=\"P2\">" + measures +
      "</part>");
  std::string warnings;
  const auto doc = ImportedDocument(score, warnings);
  const std::string text = *SectionMusicXmlText(*doc, doc->sections.size() - 1, ExportDate{});
  EXPECT_EQ(ExportedMeasures(text, "P1-0"), "1@0 hidden 2@3 3@7 ");
  EXPECT_EQ(ExportedMeasures(text, "P2-0"), "1@0 hidden 2@3 3@7 ");
}

TEST(ImportedMusic, APartOfThreeStavesShowsAndKeepsItsLowerStaves) {
  // The second and third staves go into the second voice, which a lower staff shows.
  const auto on = [](const char* pitch, int voice, int staff) {
    return PitchedNote(pitch, 8, voice, "<staff>" + std::to_string(staff) + "</staff>");
  };
  const std::string measure = "<attributes><divisions>2</divisions><staves>3</staves></attributes>" + on("C5", 1, 1) +
                              "<backup><duration>8</duration></backup>" + on("E3", 2, 2) +
                              "<backup><duration>8</duration></backup>" + on("C3", 3, 3);
  std::string warnings;
  const auto doc = ImportedDocument(testing::OnePartScore(testing::Measures({measure})), warnings);
  const CSystemArray& section = *doc->GetActiveSection();
  const CInstrumentDlg& definition = *section.Definition(0);
  ASSERT_EQ(definition.staves.size(), 2u);
  EXPECT_EQ(definition.staves.at(1)->enabledVoices, CClef::kLowerVoice);
  EXPECT_EQ(ImportedVoice(section, 0, 0), "q 1 [72 c0 i42]\n");
  EXPECT_EQ(ImportedVoice(section, 0, 1), "q 1 [48 c4 i28] [52 c4 i30]\n");
  EXPECT_EQ(warnings, "");
}

TEST(ImportedMusic, AOneStaffPartsAttributesApplyWhateverStaffNumberTheyCarry) {
  // A string quartet's viola and cello as notation programs write them: the attributes numbered
  // for staff 1, the notes (or the directions) without a staff, or the other way round. Each
  // reads as the same part written without numbers.
  struct Case {
    const char* label;
    const char* clef;  // sign and line
    int clefId;
    bool numberedAttributes;
    bool staffOnNotes;
    bool staffOnDirection;
  };
  const Case cases[] = {
      {"an alto clef numbered, notes without a staff", "<sign>C</sign><line>3</line>", CClef::kCClef, true, false, false},
      {"a bass clef numbered, notes without a staff", "<sign>F</sign><line>4</line>", CClef::kFClef, true, false, false},
      {"a bass clef without a number, notes on staff 1", "<sign>F</sign><line>4</line>", CClef::kFClef, false, true,
       false},
      {"an alto clef numbered, a dynamic on staff 1", "<sign>C</sign><line>3</line>", CClef::kCClef, true, false, true},
  };
  const auto part = [](const Case& c, bool numbered) {
    const std::string number = numbered && c.numberedAttributes ? " number=\"1\"" : "";
    const std::string staff = numbered && c.staffOnNotes ? "<staff>1</staff>" : "";
    const std::string directionStaff = numbered && c.staffOnDirection ? "<staff>1</staff>" : "";
    const std::string attributes =
        "<attributes><divisions>2</divisions><key" + number + "><fifths>-2</fifths></key><time" + number +
        "><beats>3</beats><beat-type>4</beat-type></time><clef" + number + ">" + c.clef +
        "</clef><staff-details" + number + "><staff-lines>5</staff-lines></staff-details><transpose" + number +
        "><chromatic>0</chromatic><octave-change>-1</octave-change></transpose></attributes>";
    const std::string direction =
        "<direction><direction-type><dynamics><p/></dynamics></direction-type>" + directionStaff + "</direction>";
    return testing::OnePartScore(testing::Measures(
        {attributes + direction + PitchedNote("C3", 2, 1, staff) + PitchedNote("Bb3", 4, 1, staff),
         PitchedNote("E3", 6, 1, staff)}));
  };
  for (const Case& c : cases) {
    std::string warnings;
    const auto plain = ImportedDocument(part(c, false), warnings);
    const auto numbered = ImportedDocument(part(c, true), warnings);
    EXPECT_EQ(warnings, "") << c.label;
    const CSystemArray& expected = *plain->GetActiveSection();
    const CSystemArray& got = *numbered->GetActiveSection();
    ASSERT_EQ(got.definitions.size(), 1u) << c.label;
    ASSERT_EQ(got.Definition(0)->staves.size(), 1u) << c.label;
    const CClef& stave = *got.Definition(0)->staves.at(0);
    EXPECT_EQ(stave.clefId, c.clefId) << c.label;
    EXPECT_EQ(stave.clefRaise, expected.Definition(0)->staves.at(0)->clefRaise) << c.label;
    EXPECT_EQ(got.Definition(0)->key.transpose, 12) << c.label;
    EXPECT_EQ(got.key.alterations, 2u) << c.label;
    EXPECT_EQ(got.numerator, 3) << c.label;
    const std::string voice = ImportedVoice(got, 0, 0);
    EXPECT_EQ(voice, ImportedVoice(expected, 0, 0)) << c.label;
    EXPECT_NE(voice.find("'p'"), std::string::npos) << c.label << "\n" << voice;
  }
}

// Per definition, its first voice's chords: the rhythm word's low byte, then each note's pitch
// and (when asked) course, lowest first.
std::vector<std::string> ChordsOfFirstVoices(const CSystemArray& section, bool courses) {
  std::vector<std::string> voices;
  for (size_t d = 0; d < section.definitions.size(); ++d) {
    std::string text;
    for (const auto& system : section.systems.items()) {
      for (const auto& e : system->Line(d)->firstVoice) {
        if (e == nullptr || !e->IsChord()) continue;
        std::vector<std::pair<int, int>> notes;
        for (const auto& n : e->notes) notes.emplace_back(n->pitch, courses ? n->string : 0);
        std::sort(notes.begin(), notes.end());
        text += std::to_string(e->rhythm & 0xFF);
        for (const auto& [pitch, course] : notes) {
          text.append(1, ' ').append(std::to_string(pitch)).append(1, '/').append(std::to_string(course));
        }
        text += "\n";
      }
    }
    voices.push_back(text);
  }
  return voices;
}

TEST(ImportedMusic, ASecondEndingAtASystemsEndAddsNoMeasure) {
  // Five measures of 3/4 fill the first system, the fifth a second ending: the system ends
  // before the bar line that stops the ending, which the next system starts with. The export
  // writes that bar line into the fifth measure, not into an empty one of its own that would
  // put every later note a measure late; read back, the music and its endings are the same.
  const std::string q = PitchedNote("C4", 2);
  const std::string threeFour = "<attributes><divisions>2</divisions><time><beats>3</beats><beat-type>4</beat-type>"
                                "</time></attributes>";
  const std::string score = testing::OnePartScore(testing::Measures(
      {threeFour + q + q + q, q + q + q, q + q + q, q + q + q,
       "<barline location=\"left\"><ending number=\"1\" type=\"start\"/></barline>" + q + q + q +
           "<barline location=\"right\"><bar-style>light-heavy</bar-style><ending number=\"1\" type=\"stop\"/>"
           "<repeat direction=\"backward\"/></barline>",
       "<barline location=\"left\"><ending number=\"2\" type=\"start\"/></barline>" + q + q + q +
           "<barline location=\"right\"><bar-style>light-heavy</bar-style><ending number=\"2\" type=\"stop\"/>"
           "</barline>",
       q + q + q, q + q + q}));
  std::string warnings;
  const auto first = ImportedDocument(score, warnings);
  ASSERT_GE(first->GetActiveSection()->systems.size(), 2u);
  const std::optional<std::string> text = SectionMusicXmlText(*first, 0, ExportDate{});
  ASSERT_TRUE(text);
  EXPECT_EQ(ExportedMeasures(*text), "1@0 2@3 3@6 4@9 5@12 6@15 7@18 8@21 ");
  EXPECT_TRUE(text->find("<ending number=\"2\" type=\"stop\"/>") != std::string::npos);
  const auto second = ImportedDocument(*text, warnings);
  EXPECT_EQ(ChordsOfFirstVoices(*second->GetActiveSection(), true), ChordsOfFirstVoices(*first->GetActiveSection(), true));
  const auto endings = [](const CSystemArray& section) {
    std::string found;
    int bar = 0;
    for (const auto& system : section.systems.items()) {
      for (const auto& e : system->Line(0)->firstVoice) {
        if (e == nullptr || !e->IsBarLine()) continue;
        ++bar;
        if (const CMetaEvent* ending = e->metaEvents.Find(CMetaEvent::kEnding)) {
          found += std::to_string(bar) + ":" + ending->text + "/" + std::to_string(ending->value & 0xFF) + " ";
        }
      }
    }
    return found;
  };
  EXPECT_EQ(endings(*second->GetActiveSection()), endings(*first->GetActiveSection()));
}

// Each note of an exported text by its step, "-" where a tie ends at it, "+" where one starts.
std::string StepsAndTies(const std::string& text) {
  std::string notes;
  for (size_t at = text.find("<note>"); at != std::string::npos; at = text.find("<note>", at + 1)) {
    const std::string one = text.substr(at, text.find("</note>", at) - at);
    const size_t step = one.find("<step>");
    if (step == std::string::npos) continue;
    notes += one.substr(step + 6, 1);
    if (one.find("<tie type=\"stop\"/>") != std::string::npos) notes += "-";
    if (one.find("<tie type=\"start\"/>") != std::string::npos) notes += "+";
    notes += " ";
  }
  return notes;
}

TEST(ImportedMusic, AUnisonOfMergedVoicesKeepsItsOwnTie) {
  // Voice 1 holds C4 and E4 for a half each while voice 2 strikes C4, D4, E4, C4: merged, the
  // first and third chords hold a unison. Only voice 1's note of each is held on, so only it
  // starts a tie; voice 2's C4 and E4 last their quarter.
  const auto note = [](const std::string& pitch, int duration, int voice) { return PitchedNote(pitch, duration, voice); };
  const std::string score = testing::OnePartScore(testing::Measures(
      {kFourFour + note("C4", 4, 1) + note("E4", 4, 1) + "<backup><duration>8</duration></backup>" + note("C4", 2, 2) +
       note("D4", 2, 2) + note("E4", 2, 2) + note("C4", 2, 2)}));
  std::string warnings;
  const auto first = ImportedDocument(score, warnings);
  const std::optional<std::string> text = SectionMusicXmlText(*first, 0, ExportDate{});
  ASSERT_TRUE(text);
  EXPECT_EQ(StepsAndTies(*text), "C+ C D C- E+ E E- C ");
  const auto second = ImportedDocument(*text, warnings);
  EXPECT_EQ(ChordsOfFirstVoices(*second->GetActiveSection(), true), ChordsOfFirstVoices(*first->GetActiveSection(), true));
}

TEST(ImportedMusic, ATieOfAThirdVoiceBesideAnotherVoicesNoteOfItsPitchEndsWhereItGoesOn) {
  // Voice 2 holds D4 over beats 3 and 4; voice 3 strikes D4 half a beat later and ties it over
  // the bar line. Merged into voice 1, two D4s of the merged voices sound together: each tie the
  // export starts ends at the note its own D4 goes on in, none is left open (another reader
  // would join it to a later D4).
  const auto note = [](const std::string& pitch, int duration, int voice, const char* tie = nullptr) {
    return PitchedNote(pitch, duration, voice,
                       tie == nullptr ? "" : "<notations><tied type=\"" + std::string(tie) + "\"/></notations>");
  };
  const std::string backup = "<backup><duration>8</duration></backup>";
  const std::string score = testing::OnePartScore(testing::Measures(
      {kFourFour + note("E5", 8, 1) + backup + note("C4", 4, 2) + note("D4", 4, 2) + backup + note("E4", 4, 3) +
           note("C4", 1, 3) + note("D4", 3, 3, "start"),
       note("E5", 8, 1) + backup + note("G4", 8, 2) + backup + note("D4", 1, 3, "stop") + note("C4", 3, 3) +
           note("E4", 4, 3)}));
  std::string warnings;
  const auto document = ImportedDocument(score, warnings);
  const std::optional<std::string> text = SectionMusicXmlText(*document, 0, ExportDate{});
  ASSERT_TRUE(text);
  const std::string notes = StepsAndTies(*text);
  const auto count = [&](const std::string& mark) {
    size_t n = 0;
    for (size_t at = notes.find(mark); at != std::string::npos; at = notes.find(mark, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("D+") + count("D-+"), count("D-")) << notes;
}

TEST(ImportedMusic, ExportedAndImportedAgainTheVoicesStay) {
  std::vector<MusicCase> cases = NotesRestsChordsAndTupletsCases();
  for (const auto& more : {LengthsKeptInTimeCases(), TiesAndSlursCases(), TablatureGivesTheCourseCases(),
                           LyricsChordNamesDynamicsAndWordsCases()}) {
    cases.insert(cases.end(), more.begin(), more.end());
  }
  for (const MusicCase& c : cases) {
    testing::ScriptedPrompts prompts;
    std::ostringstream warnings;
    ScopedImportWarnings scope(warnings);
    const testing::TempFile file(testing::OnePartScore(c.measures));
    CBriotabDoc first;
    MusicXMLImport import;
    import.target = &first;
    ASSERT_TRUE(import.ImportFile(file.path())) << c.label;
    const std::optional<std::string> exported = SectionMusicXmlText(first, first.sections.size() - 1, ExportDate{});
    ASSERT_TRUE(exported) << c.label;
    const testing::TempFile again(*exported);
    CBriotabDoc second;
    import.target = &second;
    ASSERT_TRUE(import.ImportFile(again.path())) << c.label;
    EXPECT_EQ(ChordsOfFirstVoices(*second.GetActiveSection(), c.exportKeepsCourses),
              ChordsOfFirstVoices(*first.GetActiveSection(), c.exportKeepsCourses))
        << c.label;
  }
}

}  // namespace
}  // namespace vornel
