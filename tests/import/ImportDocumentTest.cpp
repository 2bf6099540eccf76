// A MusicXML file imported into a document, the finishing of the section, and the registry
// that hands files to their importer.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ImportTestSupport.h"
#include "document/CBriotabDoc.h"
#include "import/ImportedSection.h"
#include "import/Importer.h"
#include "import/tab/TabImporter.h"
#include "support/ScriptedPrompts.h"

namespace vornel {
namespace {

using testing::Score;
using testing::ScriptedPrompts;
using testing::TempFile;

const std::string kTwoParts = Score(R"(<work><work-title>Suite</work-title><work-number>3</work-number></work>
  <movement-title>Allemande</movement-title>
  <identification><creator type="composer">Visée</creator></identification>
  <part-list>
    <score-part id="P1"><part-name>Guitar</part-name>
      <score-instrument id="P1-I1"><instrument-name>Guitare</instrument-name></score-instrument>
      <midi-instrument id="P1-I1"><midi-program>25</midi-program></midi-instrument></score-part>
    <score-part id="P2"><part-name>Bass</part-name></score-part>
  </part-list>
  <part id="P1"><measure number="1"><attributes><staff-details><staff-lines>6</staff-lines>
    <staff-tuning line="1"><tuning-step>E</tuning-step><tuning-octave>2</tuning-octave></staff-tuning>
    <staff-tuning line="2"><tuning-step>A</tuning-step><tuning-octave>2</tuning-octave></staff-tuning>
    <staff-tuning line="3"><tuning-step>D</tuning-step><tuning-octave>3</tuning-octave></staff-tuning>
    <staff-tuning line="4"><tuning-step>G</tuning-step><tuning-octave>3</tuning-octave></staff-tuning>
    <staff-tuning line="5"><tuning-step>B</tuning-step><tuning-octave>3</tuning-octave></staff-tuning>
    <staff-tuning line="6"><tuning-step>E</tuning-step><tuning-octave>4</tuning-octave></staff-tuning>
    </staff-details></attributes>
    <note><pitch><step>E</step><octave>4</octave></pitch><duration>1</duration><voice>1</voice></note></measure></part>
  <part id="P2"><measure number="1"><note><rest/><duration>1</duration><voice>1</voice></note></measure></part>)");

// A document of one section, titled "first".
std::unique_ptr<CBriotabDoc> OneSectionDocument() {
  // With one section titled "first", a test can see whether an import added a section and left
  // this one alone.
  auto doc = std::make_unique<CBriotabDoc>();
  doc->AppendNewSection()->Title().text = "first";
  return doc;
}

// Imports make their instruments from a new definition, or take the user's: a new one writes
// its letters on the lines with the line cleared behind each; a definition of the user's keeps
// whatever the user set (here letters between the lines, without boxes).
TEST(ImportedTablature, LettersReadOnANewDefinitionAndTheUsersSettingIsKept) {
  // Scripted prompts record any message the import shows, so the later tests can assert that there
  // were none or exactly one.
  ScriptedPrompts prompts;
  const TempFile score(kTwoParts);
  auto doc = OneSectionDocument();
  MusicXMLImport import;
  import.target = doc.get();
  ASSERT_TRUE(import.ImportFile(score.path()));
  // The imported section follows the existing one, at index 1.
  const CTabInstrument& made = doc->sections.at(1)->Definition(0)->tabInstrument;
  // Only bit 0 of drawOpaque is compared.
  EXPECT_EQ(made.drawOpaque & 1, 1);
  EXPECT_EQ(made.betweenLines, 0);

  // A TAB file into a document whose instrument the user set up: the section of its piece
  // takes that instrument (it takes the empty section's place, as a wizard would copy it).
  auto own = OneSectionDocument();
  CTabInstrument& users = own->sections.at(0)->Definition(0)->tabInstrument;
  users.drawOpaque = 0;
  users.betweenLines = 1;
  const TempFile tab("b\n1a\n1c\nb\n", "lesson.tab");
  // A positive result means the TAB file was imported.
  ASSERT_GT(ImportTabFile(tab.path(), *own), 0u);
  // back() is the piece's section, which takes the place of the empty section.
  const CTabInstrument& kept = own->sections.back()->Definition(0)->tabInstrument;
  EXPECT_EQ(kept.drawOpaque & 1, 0);
  EXPECT_EQ(kept.betweenLines, 1);
}

TEST(MusicXmlImport, AFileBecomesANewActiveSection) {
  ScriptedPrompts prompts;
  const TempFile file(kTwoParts);
  auto doc = OneSectionDocument();
  MusicXMLImport import;
  import.target = doc.get();
  ASSERT_TRUE(import.ImportFile(file.path()));
  // A successful import shows no message.
  EXPECT_TRUE(prompts.messages.empty());
  ASSERT_EQ(doc->sections.size(), 2u);
  EXPECT_EQ(doc->sections.activeSection, 1);
  const CSystemArray& section = *doc->sections.at(1);
  EXPECT_EQ(section.index, 1);
  EXPECT_EQ(section.Title().text, "Allemande");
  // The work title and work number are joined with " -- " under the movement title.
  EXPECT_EQ(section.Author().text, "Suite -- 3");
  // The composer's credit goes into the section's comments.
  EXPECT_EQ(section.Comments().text, "Visée");
  ASSERT_EQ(section.definitions.size(), 2u);
  ASSERT_GE(section.systems.size(), 1u);
  // Each system holds one line per part.
  for (const auto& system : section.systems.items()) EXPECT_EQ(system->lines.size(), 2u);

  const CInstrumentDlg& guitar = *section.Definition(0);
  EXPECT_EQ(guitar.nameText.text, "Guitar");  // the part's name, as its score shows it
  EXPECT_EQ(guitar.midi.patch, 24);  // MusicXML counts programs from 1
  EXPECT_EQ(guitar.midi.name, "25. Acoustic Guitar (nylon)");
  ASSERT_EQ(guitar.staves.size(), 1u);
  EXPECT_EQ(guitar.staves.at(0)->clefId, CClef::kGClef);
  EXPECT_EQ(guitar.staves.at(0)->type, CClef::kStaff);
  EXPECT_EQ(guitar.staves.at(0)->spaceBelow, 3u);
  const nTuning& tuning = guitar.tabInstrument.tuning;
  ASSERT_EQ(tuning.CoursesInUse(), 6u);
  EXPECT_EQ(tuning.courses[0].pitch + kCoursePitchOffset, 64);
  EXPECT_EQ(tuning.courses[5].pitch + kCoursePitchOffset, 40);

  const CInstrumentDlg& bass = *section.Definition(1);
  EXPECT_EQ(bass.nameText.text, "Bass");
  EXPECT_EQ(bass.midi.patch, 0);
  // A part without staff tuning keeps the tuning of a new definition.
  EXPECT_EQ(bass.tabInstrument.tuning, CInstrumentDlg().tabInstrument.tuning);
}

// The names a score prints for its parts: the part's name or what its display says instead,
// the abbreviation likewise; a name the score does not print is kept unprinted. Names stand on
// every system when a part has an abbreviation.
TEST(MusicXmlImport, PartNamesAndAbbreviations) {
  ScriptedPrompts prompts;
  const TempFile file(Score(R"(<part-list>
    <score-part id="P1"><part-name>Violin</part-name><part-abbreviation>Vln.</part-abbreviation>
      <score-instrument id="P1-I1"><instrument-name>Violin solo</instrument-name></score-instrument></score-part>
    <score-part id="P2"><part-name>Part name</part-name>
      <part-name-display><display-text>Player </display-text><display-text>Two</display-text></part-name-display>
      <part-abbreviation>Abbrev.</part-abbreviation>
      <part-abbreviation-display><display-text>P. 2</display-text></part-abbreviation-display></score-part>
    <score-part id="P3"><part-name print-object="no">Hidden</part-name></score-part>
  </part-list>
  <part id="P1"><measure number="1"><note><rest/><duration>1</duration><voice>1</voice></note></measure></part>
  <part id="P2"><measure number="1"><note><rest/><duration>1</duration><voice>1</voice></note></measure></part>
  <part id="P3"><measure number="1"><note><rest/><duration>1</duration><voice>1</voice></note></measure></part>)"));
  auto doc = OneSectionDocument();
  MusicXMLImport import;
  import.target = doc.get();
  ASSERT_TRUE(import.ImportFile(file.path()));
  const CSystemArray& section = *doc->sections.at(1);
  ASSERT_EQ(section.definitions.size(), 3u);
  struct Expected {
    const char* name;
    const char* shortName;
    bool printed;
  };
  // Display texts are joined as written, so "Player " and "Two" become "Player Two". An
  // abbreviation display replaces the abbreviation in the same way.
  const Expected expected[] = {{"Violin", "Vln.", true}, {"Player Two", "P. 2", true}, {"Hidden", "", false}};
  for (size_t d = 0; d < 3; ++d) {
    EXPECT_EQ(section.Definition(d)->nameText.text, expected[d].name);
    EXPECT_EQ(section.Definition(d)->shortName, expected[d].shortName);
    // A name marked print-object="no" keeps its text but has no flags set.
    EXPECT_EQ(section.Definition(d)->nameText.flags != 0, expected[d].printed) << d;
  }
  // Bit 0 of nameInstruments is set on every system.
  for (const auto& system : section.systems.items()) EXPECT_EQ(system->nameInstruments & 1, 1);
}

// The second heading holds the work only where it adds to the title: a title is printed once.
TEST(MusicXmlImport, TheSectionIsNamedAfterTheMovementElseTheWorkElseTheFile) {
  ScriptedPrompts prompts;
  // Replaces only the first occurrence of part, which is enough because each tag occurs once.
  const auto replaced = [](std::string text, std::string_view part, std::string_view by) {
    text.replace(text.find(part), part.size(), by);
    return text;
  };
  const std::string movement = "<movement-title>Allemande</movement-title>";
  const std::string work = "<work><work-title>Suite</work-title><work-number>3</work-number></work>";
  const std::string noMovement = replaced(kTwoParts, movement, "");
  struct Case {
    std::string text;
    std::string title;  // empty: the file's name
    std::string second;
  };
  // Without a movement, the work title and number split into the title and the second heading.
  // Without a work, the file's name is used and the second heading is empty. A work without a
  // number gives only the title. A movement and a work with the same name give the title once.
  for (const Case& c : {
           Case{noMovement, "Suite", "3"},
           Case{replaced(noMovement, work, ""), "", ""},
           Case{replaced(noMovement, work, "<work><work-title>Galliard</work-title></work>"), "Galliard", ""},
           Case{replaced(replaced(kTwoParts, movement, "<movement-title>Galliard</movement-title>"), work,
                         "<work><work-title>Galliard</work-title></work>"),
                "Galliard", ""},
       }) {
    SCOPED_TRACE(c.title + " / " + c.second);
    const TempFile file(c.text);
    auto doc = OneSectionDocument();
    MusicXMLImport import;
    import.target = doc.get();
    ASSERT_TRUE(import.ImportFile(file.path()));
    // The expected title is the file name's stem.
    const std::string expected = c.title.empty() ? std::filesystem::path(file.path()).stem().string() : c.title;
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(doc->GetActiveSection()->Title().text, expected);
    EXPECT_EQ(doc->GetActiveSection()->Author().text, c.second);
  }
}

// The score's printed title (its credit of type "title", else its largest centred words without
// a type) names the section before the movement and the work; the work stands under it once,
// never a second time as the title.
TEST(MusicXmlImport, ThePrintedTitleComesFirstAndNothingTwice) {
  ScriptedPrompts prompts;
  const auto with = [](std::string text, std::string_view credits) {
    // The credits go in just before the part list.
    return text.insert(text.find("<part-list>"), credits);
  };
  // The typed title wins over larger untyped words, and its two credit words are joined.
  const std::string typed = with(kTwoParts, R"(<credit page="1"><credit-type>title</credit-type>
    <credit-words font-size="20" justify="center">Study </credit-words><credit-words>No. 1</credit-words></credit>
    <credit page="1"><credit-words font-size="24" justify="center">Bigger, untyped</credit-words></credit>)");
  // The right-justified words and the page-two words are passed over. Of the centred page-one
  // words, the 22-point ones beat the 14-point ones, and halign="center" counts as centred.
  const std::string untyped = with(kTwoParts, R"(<credit page="1"><credit-words font-size="12" justify="right">Op. 6</credit-words></credit>
    <credit page="1"><credit-words font-size="22" halign="center">Study No. 2</credit-words></credit>
    <credit page="1"><credit-words font-size="14" justify="center">for guitar</credit-words></credit>
    <credit page="2"><credit-words font-size="30" justify="center">Page two</credit-words></credit>)");
  // Without a movement or a work number, the work title becomes the title and is not repeated
  // under it.
  std::string workOnly = kTwoParts;
  workOnly.erase(workOnly.find("<movement-title>"), std::string("<movement-title>Allemande</movement-title>").size());
  workOnly.erase(workOnly.find("<work-number>"), std::string("<work-number>3</work-number>").size());
  const struct {
    std::string text;
    const char* title;
    const char* under;
  } cases[] = {{typed, "Study No. 1", "Suite -- 3"}, {untyped, "Study No. 2", "Suite -- 3"}, {workOnly, "Suite", ""}};
  // The movement title loses to a printed title in the first two cases, and the work then stands
  // under it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    const TempFile file(c.text);
    auto doc = OneSectionDocument();
    MusicXMLImport import;
    import.target = doc.get();
    ASSERT_TRUE(import.ImportFile(file.path()));
    EXPECT_EQ(doc->GetActiveSection()->Title().text, c.title);
    EXPECT_EQ(doc->GetActiveSection()->Author().text, c.under);
  }
}

TEST(MusicXmlImport, FilesThatImportNothingChangeNothing) {
  struct Case {
    const char* label;
    std::string bytes;
    std::string_view message;
    const char* reason = nullptr;  // what follows the file's path, when the reader knows it
  };
  const std::vector<Case> cases = {
      {"no part in the list", Score("<part-list/><part id=\"P1\"><measure/></part>"),
       MusicXMLImport::kNoInstrumentsMessage},
      {"no part list", Score("<part id=\"P1\"><measure/></part>"), MusicXMLImport::kNoInstrumentsMessage},
      {"a timewise score", MusicXML2::testing::Document("<score-timewise version=\"2.0\"><part-list/></score-timewise>"),
       MusicXMLImport::kUnreadableMessage, "it is not a partwise MusicXML score (its root is <score-timewise>)"},
      {"not XML", "PK\x03\x04 not a zip archive", MusicXMLImport::kUnreadableMessage,
       "it is not a zip archive, or its directory is damaged"},
      {"empty", "", MusicXMLImport::kUnreadableMessage, "syntax error, unexpected $end, expecting COMMENT or PI or LT on line 1"},
  };
  for (const Case& c : cases) {
    ScriptedPrompts prompts;
    const TempFile file(c.bytes);
    auto doc = OneSectionDocument();
    MusicXMLImport import;
    import.target = doc.get();
    ::testing::internal::CaptureStderr();
    // Standard error is captured so the reader's output does not reach the test log.
    EXPECT_FALSE(import.ImportFile(file.path())) << c.label;
    ::testing::internal::GetCapturedStderr();
    std::string expected(c.message);
    // After the message come the file's path and the reason, each on its own line.
    if (c.reason != nullptr) expected += "\n" + file.path() + ":\n" + c.reason;
    EXPECT_EQ(prompts.messages, std::vector<std::string>{expected}) << c.label;
    // A failed import leaves the section count and the active section as they were.
    EXPECT_EQ(doc->sections.size(), 1u) << c.label;
    EXPECT_EQ(doc->GetActiveSection()->Title().text, "first") << c.label;
  }
}

TEST(MusicXmlImport, TheFileIsAskedFor) {
  const TempFile file(kTwoParts);
  ScriptedPrompts prompts;
  // The first prompt is cancelled and the second returns the file.
  prompts.QueueFile(std::nullopt);
  prompts.QueueFile(file.path());
  auto doc = OneSectionDocument();
  MusicXMLImport import;
  import.target = doc.get();
  // A cancelled prompt makes OnNewDocument return false and adds no section.
  EXPECT_FALSE(import.OnNewDocument());
  EXPECT_EQ(doc->sections.size(), 1u);
  EXPECT_TRUE(import.OnNewDocument());
  EXPECT_EQ(doc->sections.size(), 2u);
  // Both prompts use the same title and filter.
  EXPECT_EQ(prompts.filePrompts, (std::vector<std::string>(2, "Open a MusicXML file...|*.xml;*.musicxml;*.mxl||")));
}

TEST(MusicXmlImport, FinishingLaysTheVoicesOutIntoSystems) {
  auto section = testing::SectionOfParts({"Lute", "Viol"});
  // The lute is given twelve bars of three notes each in 3/4, and the viol a single note.
  std::string tags = "staff 1 1 1 0 0\nmeter 3/4 3 4\n";
  for (int bar = 0; bar < 12; ++bar) {
    for (int beat = 0; beat < 3; ++beat) tags += "note 48 c 4 \"\" 260 0 1 4 0\n";
    tags += "bar\n";
  }
  tags += "endstaff staff\nstaff 2 1 1 0 1\nnote 36 c 3 \"\" 260 0 3 4 0\nendstaff staff\n";
  testing::WalkText(*section, tags);
  // The voices are laid out with the import's events-per-system limit.
  FinishImportedSection(*section, MusicXMLImport::kEventsPerSystem, ImportedVoices::kInDefinitions);
  // 49 events in runs of more than 18: the systems after the first start at a bar line.
  ASSERT_GE(section->systems.size(), 2u);
  EXPECT_TRUE(section->System(1)->Line(0)->firstVoice.at(0)->IsBarLine());
  size_t chords = 0;
  size_t fixedBars = 0;
  for (const auto& system : section->systems.items()) {
    ASSERT_EQ(system->lines.size(), 2u);
    for (const auto& e : system->Line(0)->firstVoice) {
      if (e == nullptr) continue;
      chords += e->IsChord() ? 1 : 0;
      fixedBars += e->IsBarLine() && e->BarVariant() == nChord::kFixedBarLine ? 1 : 0;
    }
  }
  EXPECT_EQ(chords, 36u);
  EXPECT_EQ(fixedBars, 0u);  // the forced bar lines fell on bar ends and were freed
  size_t violChords = 0;
  for (const auto& system : section->systems.items()) {
    for (const auto& e : system->Line(1)->firstVoice) violChords += e != nullptr && e->IsChord() ? 1 : 0;
  }
  EXPECT_EQ(violChords, 1u);
  // Finishing leaves no gathered events behind in any definition.
  for (const auto& definition : section->definitions.items()) EXPECT_TRUE(definition->gathered[0].empty());
}

TEST(Importers, FilesGoToTheirImporter) {
  const TempFile zipped("PK\x03\x04 anything", "score.dat");
  const TempFile text("<?xml version=\"1.0\"?>", "score.dat");
  const Importer* musicXml = FindImporter("a.xml");
  ASSERT_NE(musicXml, nullptr);
  EXPECT_EQ(musicXml->Name(), "MusicXML");
  // Extensions match regardless of case, and the file does not have to exist.
  for (const char* path : {"b.MusicXML", "c.MXL", "/no/such/d.xml"}) EXPECT_EQ(FindImporter(path), musicXml) << path;
  EXPECT_EQ(FindImporter(zipped.path()), musicXml);  // a zip archive is compressed MusicXML
  // A .dat file is judged by its contents: zip bytes match MusicXML, but XML text does not.
  EXPECT_EQ(FindImporter(text.path()), nullptr);
  // A path with neither a known extension nor readable contents matches no importer.
  EXPECT_EQ(FindImporter("/no/such/file.dat"), nullptr);

  ScriptedPrompts prompts;
  prompts.QueueFile(std::nullopt);
  CBriotabDoc doc;
  // A cancelled prompt imports nothing and returns 0.
  EXPECT_EQ(PromptAndImport(*musicXml, doc), 0u);
  EXPECT_EQ(prompts.filePrompts, std::vector<std::string>{"Open a MusicXML file...|*.xml;*.musicxml;*.mxl||"});
}

}  // namespace
}  // namespace vornel
