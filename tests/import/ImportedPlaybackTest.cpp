// Small MusicXML scores imported and played as the MIDI writer plays them (the events the
// player sends): each note's onset, pitch and length in quarter notes, as the score times them.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "ImportTestSupport.h"
#include "PartConverterSupport.h"
#include "PeerPlayback.h"
#include "document/CBriotabDoc.h"
#include "midi/MidiSection.h"
#include "support/ScriptedPrompts.h"

namespace vornel {
namespace {

using testing::PitchedNote;
using testing::Rest;

// The notes a score plays, one "pitch@onset+length" a line, in the order they sound.
std::string Played(const std::string& score) {
  testing::ScriptedPrompts prompts;
  const testing::TempFile file(score);
  CBriotabDoc doc;
  MusicXMLImport import;
  import.target = &doc;
  std::ostringstream sink;
  ScopedImportWarnings scope(sink);
  EXPECT_TRUE(import.ImportFile(file.path()));
  MidiFile midi;
  WriteSectionMidi(*doc.GetActiveSection(), CMIDIExportDlg{}, MidiExportOptions{}, midi);
  std::string text;
  for (const testing::PlayedNote& note : testing::PlayedNotes(midi.Bytes(), false)) {
    text += testing::Describe(note) + "\n";
  }
  return text;
}

std::string Attributes(int divisions, int beats, const std::string& more = "") {
  return "<attributes><divisions>" + std::to_string(divisions) + "</divisions><time><beats>" + std::to_string(beats) +
         "</beats><beat-type>4</beat-type></time>" + more + "</attributes>";
}

std::string Backup(int duration) { return "<backup><duration>" + std::to_string(duration) + "</duration></backup>"; }
std::string Forward(int duration) { return "<forward><duration>" + std::to_string(duration) + "</duration></forward>"; }

TEST(ImportedPlayback, AForwardWithoutVoiceBelongsToTheVoiceItContinues) {
  // The second voice fills its bar with a forward that names no voice: the first voice's next
  // bar starts on time.
  const std::string score = testing::OnePartScore(testing::Measures({
      Attributes(4, 3) + PitchedNote("A4", 4) + PitchedNote("G4", 4) + Rest(4) + Backup(12) + PitchedNote("F4", 4, 2) +
          PitchedNote("E4", 4, 2) + Forward(4),
      PitchedNote("G4", 8) + PitchedNote("A4", 4),
      PitchedNote("C5", 12),
  }));
  EXPECT_EQ(Played(score),
            "F4@0+1\nA4@0+1\nE4@1+1\nG4@1+1\nG4@3+2\nA4@5+1\nC5@6+3\n");
}

TEST(ImportedPlayback, EveryPartsNextMeasureStartsWhereTheLongestPartsMeasureEnds) {
  // The voice's first bar holds more than its 4/4 (a half rest written for three beats), the
  // piano's more still: the next bars of both start after the piano's six beats.
  const auto part = [](const char* id, const std::vector<std::string>& measures) {
    return std::string("<part id=\"") + id + "\">" + testing::Measures(measures) + "</part>";
  };
  const std::string score = testing::Score(
      "<part-list><score-part id=\"P1\"><part-name>Voice</part-name></score-part><score-part id=\"P2\">"
      "<part-name>Piano</part-name></score-part></part-list>" +
      part("P1", {Attributes(4, 4) + Rest(12) + PitchedNote("G4", 4) + Rest(3) + PitchedNote("G4", 2),
                  PitchedNote("A4", 16), PitchedNote("B4", 16)}) +
      part("P2", {Attributes(4, 4) + PitchedNote("C4", 24), PitchedNote("D4", 16), PitchedNote("E4", 8) + Rest(8)}));
  EXPECT_EQ(Played(score), "C4@0+6\nG4@3+1\nG4@4 3/4+1/2\nA4@6+4\nD4@6+4\nB4@10+4\nE4@10+2\n");
}

// A note with its tie's end or start, as the notation program writes both.
std::string Tied(const std::string& pitch, int duration, int voice, const std::string& type,
                 const std::string& more = "") {
  return PitchedNote(pitch, duration, voice,
                     "<tie type=\"" + type + "\"/><notations><tied type=\"" + type + "\"/></notations>", more);
}

// The endings a score writes over its second part only are the whole score's: the voice
// closes the repeat without them, the piano numbers them, and both play the first ending once
// and the second after it.
TEST(ImportedPlayback, EndingsWrittenOverOnePartLeadEveryPart) {
  const auto bar = [](const std::string& inside, const char* location) {
    return std::string("<barline location=\"") + location + "\">" + inside + "</barline>";
  };
  const std::string close = bar("<repeat direction=\"backward\"/>", "right");
  const std::string voice = testing::Measures({Attributes(1, 1) + PitchedNote("C5", 1),
                                               PitchedNote("D5", 1) + close, PitchedNote("E5", 1)});
  const std::string piano = testing::Measures(
      {Attributes(1, 1) + PitchedNote("C3", 1),
       bar("<ending number=\"1\" type=\"start\"/>", "left") + PitchedNote("D3", 1) +
           bar("<ending number=\"1\" type=\"stop\"/><repeat direction=\"backward\"/>", "right"),
       bar("<ending number=\"2\" type=\"start\"/>", "left") + PitchedNote("E3", 1) +
           bar("<ending number=\"2\" type=\"discontinue\"/>", "right")});
  const std::string score = testing::Score(
      "<part-list><score-part id=\"P1\"><part-name>Voice</part-name></score-part><score-part id=\"P2\">"
      "<part-name>Piano</part-name></score-part></part-list><part id=\"P1\">" +
      voice + "</part><part id=\"P2\">" + piano + "</part>");
  EXPECT_EQ(Played(score), "C5@0+1\nC3@0+1\nD5@1+1\nD3@1+1\nC5@2+1\nC3@2+1\nE5@3+1\nE3@3+1\n");
}

TEST(ImportedPlayback, ATieFromOneVoiceOfAStaffIntoAnotherHoldsItsNote) {
  // Piano writing: a tie goes from a voice to another voice of the staff. The tied note is held
  // on, never struck again, and no earlier note of its pitch is held instead.
  struct Case {
    const char* label;
    std::vector<std::string> measures;
    const char* played;
  };
  const Case cases[] = {
      {"from the first voice into the second, inside a measure",
       {Attributes(2, 2) + PitchedNote("E5", 4) + Backup(4) + PitchedNote("C5", 2, 2) + Rest(2, 2),
        PitchedNote("A4", 1) + Tied("C5", 1, 1, "start") + PitchedNote("E5", 2) + Backup(4) + Rest(2, 2) +
            Tied("C5", 1, 2, "stop") + PitchedNote("G4", 1, 2)},
       "C5@0+1\nE5@0+2\nA4@2+1/2\nC5@2 1/2+1\nE5@3+1\nG4@3 1/2+1/2\n"},
      {"from the second voice into the first, over the bar line: a chord",
       {Attributes(2, 2) + PitchedNote("A4", 4) + Backup(4) + Rest(2, 2) + Tied("C#4", 2, 2, "start") +
            Tied("F#4", 2, 2, "start", "<chord/>"),
        Tied("C#4", 2, 1, "stop") + Tied("F#4", 2, 1, "stop", "<chord/>") + Rest(2) + Backup(4) + Rest(4, 2)},
       "A4@0+2\nC#4@1+2\nF#4@1+2\n"},
      {"into the first voice, whose note ties on into its next measure",
       {Attributes(2, 2) + PitchedNote("A4", 4) + Backup(4) + Rest(2, 2) + Tied("C4", 2, 2, "start"),
        PitchedNote("C4", 4, 1,
                    "<tie type=\"stop\"/><tie type=\"start\"/><notations><tied type=\"stop\"/>"
                    "<tied type=\"start\"/></notations>"),
        Tied("C4", 2, 1, "stop") + Rest(2)},
       "A4@0+2\nC4@1+4\n"},
      {"into the first voice, the second voice tying its own next note of the pitch",
       {Attributes(2, 2) + PitchedNote("A4", 4) + Backup(4) + Rest(2, 2) + Tied("C4", 2, 2, "start"),
        Tied("C4", 2, 1, "stop") + Rest(2) + Backup(4) + Tied("C4", 1, 2, "start") + Tied("C4", 1, 2, "stop") +
            Rest(2, 2)},
       "A4@0+2\nC4@1+2\nC4@2+1\n"},
      {"from the first voice into the second and back",
       {Attributes(2, 2) + Tied("C4", 4, 1, "start") + Backup(4) + Rest(4, 2),
        Rest(4) + Backup(4) +
            PitchedNote("C4", 4, 2,
                        "<tie type=\"stop\"/><tie type=\"start\"/><notations><tied type=\"stop\"/>"
                        "<tied type=\"start\"/></notations>"),
        Tied("C4", 2, 1, "stop") + Rest(2) + Backup(4) + Rest(4, 2)},
       "C4@0+5\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Played(testing::OnePartScore(testing::Measures(c.measures))), c.played) << c.label;
  }
}

TEST(ImportedPlayback, ATieFromOneStaffsVoiceIntoTheOtherStaffsHoldsItsNote) {
  // A part of two staves: each staff's voices are a voice of the instrument. A tie goes from a
  // voice of the lower staff into the upper staff's (its notes written on either staff), and on
  // in that voice; the note is held, not struck again, and no earlier note of its key instead.
  const auto lower = [](const std::string& note) {
    return note.substr(0, note.size() - std::string("</note>").size()) + "<staff>2</staff></note>";
  };
  const std::string attributes = Attributes(2, 2, "<staves>2</staves><clef number=\"1\"><sign>G</sign><line>2</line>"
                                                  "</clef><clef number=\"2\"><sign>F</sign><line>4</line></clef>");
  const std::string score = testing::OnePartScore(testing::Measures({
      attributes + PitchedNote("G4", 4, 1, "<staff>1</staff>") + Backup(4) + lower(PitchedNote("G4", 2, 5)) +
          lower(Rest(2, 5)),
      PitchedNote("E4", 4, 1, "<staff>1</staff>") + Backup(4) + lower(Tied("G4", 4, 5, "start")),
      PitchedNote("G4", 4, 1,
                  "<tie type=\"stop\"/><tie type=\"start\"/><notations><tied type=\"stop\"/><tied type=\"start\"/>"
                  "</notations><staff>1</staff>") +
          Backup(4) + lower(Rest(4, 5)),
      Tied("G4", 2, 1, "stop") + Rest(2) + Backup(4) + lower(Rest(4, 5)),
  }));
  EXPECT_EQ(Played(score), "G4@0+1\nG4@0+2\nE4@2+2\nG4@2+5\n");
}

TEST(ImportedPlayback, ATieOverAGapHoldsItsNoteOnToTheTiesEnd) {
  // A tie's end that starts later than its start note ends (an arpeggio of short notes tied into
  // a chord of another voice, or a rest between): the note sounds once, from its first onset to
  // the end of the note its tie ends on.
  struct Case {
    const char* label;
    std::vector<std::string> measures;
    const char* played;
  };
  const Case cases[] = {
      {"sixteenths of one voice into a chord of the other",
       {Attributes(4, 2) + Tied("C4", 1, 1, "start") + Tied("E4", 1, 1, "start") + PitchedNote("G4", 2) +
            PitchedNote("C5", 4) + Backup(8) + Rest(2, 2) + Tied("C4", 2, 2, "stop") +
            Tied("E4", 2, 2, "stop", "<chord/>") + Rest(4, 2)},
       "C4@0+1\nE4@1/4+3/4\nG4@1/2+1/2\nC5@1+1\n"},
      {"a chord tied on in the other voice",
       {Attributes(4, 2) + Tied("C4", 1, 1, "start") + Rest(3) + Rest(4) + Backup(8) + Rest(2, 2) +
            PitchedNote("C4", 2, 2,
                        "<tie type=\"stop\"/><tie type=\"start\"/><notations><tied type=\"stop\"/>"
                        "<tied type=\"start\"/></notations>") +
            Tied("C4", 2, 2, "stop") + Rest(2, 2)},
       "C4@0+1 1/2\n"},
      {"over a rest of its own voice",
       {Attributes(4, 2) + Tied("C4", 2, 1, "start") + Rest(1) + Tied("C4", 1, 1, "stop") + PitchedNote("E4", 4)},
       "C4@0+1\nE4@1+1\n"},
      {"from the second voice into the first, whose last note of the pitch came a measure before",
       {Attributes(4, 2) + PitchedNote("C4", 2) + PitchedNote("Eb4", 2) + Rest(4),
        PitchedNote("G4", 4) + Tied("Eb4", 4, 1, "stop") + Backup(8) + Rest(1, 2) + Tied("Eb4", 1, 2, "start") +
            Forward(6)},
       "C4@0+1/2\nEb4@1/2+1/2\nG4@2+1\nEb4@2 1/4+1 3/4\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Played(testing::OnePartScore(testing::Measures(c.measures))), c.played) << c.label;
  }
  // The third voice of a staff ties over the 64th rest that opens a tuplet: merged with the
  // other voices, its tied note starts on the tick nearest its time, and is held all the same.
  const std::string nine = "<time-modification><actual-notes>9</actual-notes><normal-notes>8</normal-notes>"
                           "</time-modification>";
  const std::string voices = PitchedNote("C5", 288) + Backup(288) + PitchedNote("E3", 288, 2) + Backup(288);
  EXPECT_EQ(Played(testing::OnePartScore(testing::Measures({
                Attributes(72, 4) + voices + PitchedNote("C4", 252, 3) + Tied("G#4", 36, 3, "start"),
                voices + Rest(4, 3, nine) +
                    PitchedNote("G#4", 32, 3,
                                "<tie type=\"stop\"/>" + nine + "<notations><tied type=\"stop\"/></notations>") +
                    PitchedNote("C4", 252, 3),
            }))),
            "E3@0+4\nC4@0+3 1/2\nC5@0+4\nG#4@3 1/2+1\nE3@4+4\nC5@4+4\nC4@4 1/2+3 1/2\n");
  // The upper staff's voice written on the lower staff, tied into the lower staff's voice.
  const auto lower = [](const std::string& note) {
    return note.substr(0, note.size() - std::string("</note>").size()) + "<staff>2</staff></note>";
  };
  const std::string attributes = Attributes(4, 2, "<staves>2</staves><clef number=\"1\"><sign>G</sign><line>2</line>"
                                                  "</clef><clef number=\"2\"><sign>F</sign><line>4</line></clef>");
  const std::string score = testing::OnePartScore(testing::Measures({
      attributes + lower(Tied("C3", 1, 1, "start")) + lower(Tied("E3", 1, 1, "start")) +
          PitchedNote("G4", 2, 1, "<staff>1</staff>") + PitchedNote("C5", 4, 1, "<staff>1</staff>") + Backup(8) +
          lower(Rest(2, 5)) + lower(Tied("C3", 2, 5, "stop")) + lower(Tied("E3", 2, 5, "stop", "<chord/>")) +
          lower(Rest(4, 5)),
  }));
  EXPECT_EQ(Played(score), "C3@0+1\nE3@1/4+3/4\nG4@1/2+1/2\nC5@1+1\n");
}

TEST(ImportedPlayback, AUnisonOfTwoVoicesHeldByTiesOfTheirOwnSoundsOnceToTheLaterEnd) {
  // Both voices strike A4 and tie it on, the first into its next beat, the second into the next
  // measure: the key sounds once, until the later of the two ends.
  const std::string score = testing::OnePartScore(testing::Measures({
      Attributes(2, 2) + Tied("A4", 2, 1, "start") + Tied("A4", 1, 1, "stop") + Rest(1) + Backup(4) +
          Tied("A4", 4, 2, "start"),
      Tied("A4", 1, 2, "stop") + Rest(3, 2),
  }));
  EXPECT_EQ(Played(score), "A4@0+2 1/2\n");
}

}  // namespace
}  // namespace vornel
