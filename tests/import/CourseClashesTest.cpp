// Two notes of one chord on one course: one stays, the other moves to a free course or leaves.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "document/CVornelTabDoc.h"
#include "import/CourseClashes.h"
#include "import/ImportWarnings.h"
#include "import/Importer.h"
#include "model/instrument/CTabInstrument.h"
#include "model/score/CSystemArray.h"
#include "model/voice/RhythmValues.h"
#include "model/voice/nChordArray.h"
#include "support/ScriptedPrompts.h"
#include "support/Corpus.h"

namespace vornel {
namespace {

// A guitar: course 0 is E4 (64), course 5 E2 (40).
CTabInstrument Guitar() {
  // The pitches are listed lowest first, so course 5 takes the first entry (40) and course 0 the
  // last (64).
  CTabInstrument tab;
  const int pitches[6] = {40, 45, 50, 55, 59, 64};
  tab.tuning.SetFromPitches(6, pitches);
  return tab;
}

struct PlacedNote {
  int course;
  int pitch;
  char kind = 's';  // 's' struck in the first voice, 'l' joined from the lower voice, 'h' held
};

// Builds one chord from the placed notes. The course goes into `string` and a kNoCourse course
// shows as 255 in Text. 'l' sets only the lower-voice flag and 'h' sets only the held slur word;
// 's' leaves both at their defaults.
std::unique_ptr<nChord> Chord(const std::vector<PlacedNote>& notes) {
  auto chord = std::make_unique<nChord>(nChord::kChord, 3);
  for (const PlacedNote& n : notes) {
    auto note = std::make_unique<nNotes>();
    note->string = static_cast<uint8_t>(n.course);
    note->pitch = static_cast<uint8_t>(n.pitch);
    if (n.kind == 'l') note->flags = nNotes::kLowerVoiceFlag;
    if (n.kind == 'h') note->slur = kHeldSlurWord;
    chord->notes.push_back(std::move(note));
  }
  return chord;
}

// "pitch@course" of each note, in the chord's order; "~" marks a held note.
std::string Text(const nChord& chord) {
  // Gives a chord a form that each case's `kept` string can be compared against, so the test
  // checks the order of the notes left and their courses, not just how many there are.
  std::string text;
  for (const auto& note : chord.notes) {
    if (!text.empty()) text += ' ';
    text += std::to_string(note->pitch) + "@" + std::to_string(note->string);
    if (note->slur == kHeldSlurWord) text += '~';
  }
  return text;
}

TEST(CourseClashesTest, EachCourseKeepsOneNote) {
  struct Case {
    const char* what;
    std::vector<PlacedNote> notes;
    const char* kept;
    size_t moved, doubled, dropped;
  };
  // Pitches as fret counts on this tuning: 90 on course 0 (64) would be fret 26, and every lower
  // course is further away. So that note has no place and counts as dropped. In the same way, 43
  // cannot move off course 5, because course 4 starts at 45.
  const Case cases[] = {
      {"no clash", {{2, 60}, {3, 57}}, "60@2 57@3", 0, 0, 0},
      {"the same note twice", {{2, 60}, {2, 60, 'l'}}, "60@2", 0, 1, 0},
      // Course 1 (B3) cannot stop G#3; course 3 (D3) is as near and can, at its sixth fret.
      {"another pitch moves to the nearest free course", {{2, 60}, {2, 56, 'l'}}, "60@2 56@3", 1, 0, 0},
      {"the first voice stays wherever it stands", {{2, 56, 'l'}, {2, 60}}, "56@3 60@2", 1, 0, 0},
      {"nothing below the lowest course", {{5, 40}, {5, 43, 'l'}}, "40@5", 0, 0, 1},
      {"taken courses are not free", {{0, 64}, {1, 62}, {1, 63, 'l'}, {2, 57}, {3, 52}, {4, 47}, {5, 42}},
       "64@0 62@1 57@2 52@3 47@4 42@5", 0, 0, 1},
      {"a stroke moves off a held note", {{2, 60, 'h'}, {2, 62, 'l'}}, "60@2~ 62@1", 1, 0, 0},
      {"with no course free a stroke ends the held note", {{5, 40, 'h'}, {5, 43, 'l'}}, "43@5", 0, 0, 0},
      {"the same note struck again ends the held one", {{2, 60, 'h'}, {2, 60, 'l'}}, "60@2", 0, 0, 0},
      {"a stroke before the held note in the chord ends it too", {{5, 41, 'l'}, {5, 43, 'h'}}, "41@5", 0, 0, 0},
      {"past the 24th fret is no place", {{0, 64}, {0, 90, 'l'}}, "64@0", 0, 0, 1},
      {"notes on no course are left alone", {{nNotes::kNoCourse, 60}, {nNotes::kNoCourse, 61}}, "60@255 61@255", 0, 0, 0},
  };
  const CTabInstrument tab = Guitar();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    nChordArray voice;
    // push_back hands back the chord it now holds; the test keeps that pointer to read the notes
    // after SeparateCourses has changed them.
    nChord* chord = voice.push_back(Chord(c.notes));
    std::ostringstream warnings;
    // Warnings are sent to the stream while this scope lasts. The check at the end of the loop
    // expects a warning only when a note moved; doubled or dropped notes add nothing to the
    // stream.
    const ScopedImportWarnings scope(warnings);
    const CourseClashes counts = SeparateCourses(voice, tab, "part 1");
    EXPECT_EQ(Text(*chord), c.kept);
    EXPECT_EQ(counts.moved, c.moved);
    EXPECT_EQ(counts.doubled, c.doubled);
    EXPECT_EQ(counts.dropped, c.dropped);
    EXPECT_EQ(warnings.str().empty(), c.moved == 0);
  }
}

// In the first chord, the second 60 on course 2 is a doubling and the 43 on course 5 is dropped.
// In the second chord, 56 moves to course 3 and 90 is dropped. That makes 1 doubled and 2 dropped,
// which go to the file's report, and 1 moved, which is warned under the voice's label.
TEST(CourseClashesTest, LossesAreCountedAndMovesTold) {
  nChordArray voice;
  voice.push_back(Chord({{2, 60}, {2, 60, 'l'}, {5, 40}, {5, 43, 'l'}}));
  voice.push_back(Chord({{2, 60}, {2, 56, 'l'}, {0, 64}, {0, 90, 'l'}}));
  std::ostringstream warnings;
  const ScopedImportWarnings scope(warnings);
  const ImportReport report("song.gp5");
  SeparateCourses(voice, Guitar(), "track 2");
  EXPECT_EQ(report.Summary(),
            "warning: song.gp5: not imported: 1 note doubling the note of its course, "
            "2 notes on courses other notes of their chords hold");
  EXPECT_EQ(warnings.str(), "warning: track 2: 1 note moved to a free course: another note of its chord held its own\n");
}

// Files whose voices, or whose chords, put two notes on one course.
class ImportedCourses : public ::testing::TestWithParam<const char*> {};

// Checks both voices of every line in every section. A repeated course makes the set insert fail.
// Notes on no course are skipped because they may share.
TEST_P(ImportedCourses, NoChordHoldsTwoNotesOnACourse) {
  const std::filesystem::path path = std::filesystem::path(::vornel::testing::CorpusDir()) / GetParam();
  VORNEL_CORPUS_OR_SKIP(path);
  testing::ScriptedPrompts prompts;
  std::ostringstream warnings;
  const ScopedImportWarnings scope(warnings);
  CVornelTabDoc doc;
  doc.OnNewDocument();
  const Importer* importer = FindImporter(path.string());
  ASSERT_NE(importer, nullptr);
  ASSERT_GT(importer->Import(path.string(), doc), 0u);
  size_t chords = 0;
  for (const auto& section : doc.sections) {
    for (const auto& system : section->systems) {
      for (const auto& line : system->lines) {
        for (size_t v = 0; v < 2; ++v) {
          for (const auto& e : line->Voice(v)) {
            if (e == nullptr || !e->IsChord() || e->notes.empty()) continue;
            ++chords;
            std::set<int> courses;
            for (const auto& note : e->notes) {
              if (note->string != nNotes::kNoCourse) {
                EXPECT_TRUE(courses.insert(note->string).second);
              }
            }
          }
        }
      }
    }
  }
  // Without at least one chord the loop would pass on an empty document. The warning check then
  // shows the file really had a clash to separate.
  EXPECT_GT(chords, 0u);
  EXPECT_NE(warnings.str().find("course"), std::string::npos) << warnings.str();
}

// Each case is named by its index, because the file paths hold characters that gtest does not
// allow in test names.
INSTANTIATE_TEST_SUITE_P(Corpus, ImportedCourses,
                         ::testing::Values("guitarpro/Voices.gp5", "musicxml/71e-TabStaves.xml"),
                         [](const auto& info) { return "file" + std::to_string(info.index); });

}  // namespace
}  // namespace vornel
