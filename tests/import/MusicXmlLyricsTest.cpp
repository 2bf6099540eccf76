// The verses of a MusicXML song's lyrics: each keeps its line through a melisma of another
// verse, the texts of an elision are one syllable, and the export writes each verse numbered.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ImportTestSupport.h"
#include "document/CBriotabDoc.h"
#include "import/Importer.h"
#include "layout/export/MusicXmlExport.h"
#include "model/events/CMetaEvent.h"
#include "model/score/CSystemArray.h"
#include "support/ScriptedPrompts.h"

namespace vornel {
namespace {

// The syllables of each chord of the section's first line, verse by verse.
std::vector<std::vector<std::string>> Verses(const CSystemArray& section) {
  std::vector<std::vector<std::string>> chords;
  for (const auto& system : section.systems) {
    for (const auto& e : system->Line(0)->Voice(0)) {
      if (e == nullptr || !e->IsChord() || e->notes.empty()) continue;
      std::vector<std::string>& syllables = chords.emplace_back();
      for (const auto& mark : e->metaEvents) {
        if (mark != nullptr && mark->kind == CMetaEvent::kLyrics) syllables.push_back(mark->text);
      }
    }
  }
  return chords;
}

std::string Note(const char* step, const std::string& lyrics) {
  return std::string("<note><pitch><step>") + step + "</step><octave>4</octave></pitch><duration>1</duration>"
         "<voice>1</voice><type>quarter</type>" + lyrics + "</note>";
}

std::string Lyric(const char* number, const char* syllabic, const char* text) {
  return std::string("<lyric number=\"") + number + "\"><syllabic>" + syllabic + "</syllabic><text>" + text +
         "</text></lyric>";
}

TEST(MusicXmlLyrics, EachVerseKeepsItsLine) {
  testing::ScriptedPrompts prompts;
  const std::string xml =
      "<?xml version=\"1.0\"?><score-partwise version=\"3.0\"><part-list><score-part id=\"P1\"><part-name>V"
      "</part-name></score-part></part-list><part id=\"P1\"><measure number=\"1\"><attributes><divisions>1"
      "</divisions><time><beats>4</beats><beat-type>4</beat-type></time><clef><sign>G</sign><line>2</line>"
      "</clef></attributes>" +
      Note("C", Lyric("1", "begin", "Ma") + Lyric("2", "single", "Once")) +
      // A melisma of the first verse: the second verse's syllable stays on its own line.
      Note("D", Lyric("2", "single", "up")) +
      // An elision: two texts of one syllable.
      Note("E", "<lyric number=\"1\"><syllabic>end</syllabic><text>ry</text><elision/><syllabic>single</syllabic>"
                "<text>a</text></lyric>") +
      // A verse number far beyond any line the song has holds no lines of its own before it.
      Note("F", Lyric("4000000", "single", "far")) + "</measure></part></score-partwise>";
  const testing::TempFile score(xml, "verses.xml");
  CBriotabDoc doc;
  ASSERT_EQ(FindImporter(score.path())->Import(score.path(), doc), 1u);
  const std::vector<std::vector<std::string>> verses = {{"Ma-", "Once"}, {"", "up"}, {"ry a"}, {"far"}};
  EXPECT_EQ(Verses(*doc.sections.at(0)), verses);

  // The export numbers each syllable by its verse and writes no empty one.
  const std::optional<std::string> exported = SectionMusicXmlText(doc, 0, ExportDate{});
  ASSERT_TRUE(exported.has_value());
  EXPECT_EQ(exported->find("<text></text>"), std::string::npos);
  EXPECT_NE(exported->find("number=\"2\""), std::string::npos);
  const testing::TempFile again(*exported);
  CBriotabDoc back;
  ASSERT_EQ(FindImporter(again.path())->Import(again.path(), back), 1u);
  EXPECT_EQ(Verses(*back.sections.at(0)), verses);
}

}  // namespace
}  // namespace vornel
