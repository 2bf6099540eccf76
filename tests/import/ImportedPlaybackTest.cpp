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

}  // namespace
}  // namespace vornel
