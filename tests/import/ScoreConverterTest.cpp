// The score converter: a tuning header and one sequence per voice of each part; and the
// driver's part list and texts.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "ImportTestSupport.h"
#include "import/musicxml/MusicXMLImportDriver.h"
#include "import/musicxml/xml2vornelvisitor.h"

namespace vornel {
namespace {

using testing::Score;
using testing::TempFile;

// Builds one note, a C4 of duration 1, in the given voice; a `<staff>` element is written only for
// a staff above 0, so the default leaves the staff to the converter.
std::string Note(int voice, int staff = 0) {
  std::string note = "<note><pitch><step>C</step><octave>4</octave></pitch><duration>1</duration><voice>" +
                     std::to_string(voice) + "</voice>";
  if (staff > 0) note += "<staff>" + std::to_string(staff) + "</staff>";
  return note + "</note>";
}

// "P1", "P2" ...; built in two steps, which GCC 12 does not take for overlapping copies.
std::string PartId(int n) {
  std::string id = "P";
  id += std::to_string(n);
  return id;
}

// Wraps the given measure content in a part that has a single measure, numbered 1.
std::string Part(const std::string& id, const std::string& measure) {
  return "<part id=\"" + id + "\"><measure number=\"1\">" + measure + "</measure></part>";
}

// Each id also serves as its part's name, so the names in a list built here always match the ids.
std::string PartList(const std::vector<std::string>& ids) {
  std::string list = "<part-list>";
  for (const std::string& id : ids) list += "<score-part id=\"" + id + "\"><part-name>" + id + "</part-name></score-part>";
  return list + "</part-list>";
}

// The flat list of a score as text, without what the part converters put into the sequences.
std::string Converted(const std::string& body, std::string* warnings = nullptr) {
  // Reads the score, converts it while warnings go to `sink`, then flattens the tree to text and
  // keeps only the lines that describe sequences and groups.
  const auto read = MusicXML2::testing::Read(Score(body));
  std::ostringstream sink;
  // The scope has to cover `convert` so that warnings written during conversion land in `sink`;
  // they are copied out below while the scope is still alive.
  ScopedImportWarnings scope(sink);
  xml2vornelvisitor converter(false, true, true);
  const Svornelelement tree = converter.convert(read.root());
  if (warnings != nullptr) *warnings = sink.str();
  // "null" sets a failed conversion apart from an empty list.
  if (!tree) return "null";
  std::istringstream lines(TagListToText(*flattenTree(tree)));
  std::string list;
  for (std::string line; std::getline(lines, line);) {
    // Drops the note lines and the closing "endstaff staff" lines, so each sequence shows up as
    // its one "staff" header line.
    if (!line.starts_with("note ") && line != "endstaff staff") list += line + "\n";
  }
  return list;
}

// Across the expected lists, the fourth number counts the voice within its part and the fifth
// counts the part, both from 0; the third matches the part's voice count.
TEST(ScoreConverter, SequencesPerVoiceAndStaff) {
  struct Case {
    const char* label;
    std::string body;
    const char* list;
  };
  const std::vector<Case> cases = {
      {"one voice", PartList({"P1"}) + Part("P1", Note(1)), "staff 1 1 1 0 0\nendgroup Score\n"},
      {"two voices on one staff", PartList({"P1"}) + Part("P1", Note(1) + Note(2)),
       "staff 1 1 2 0 0\nstaff 1 1 2 1 0\nendgroup Score\n"},
      {"two staves, then a part", PartList({"P1", "P2"}) +
           Part("P1", "<attributes><staves>2</staves></attributes>" + Note(1, 1) + Note(5, 2) + Note(5, 2)) +
           Part("P2", Note(1)),
       "staff 1 2 2 0 0\nstaff 2 2 2 1 0\nstaff 3 1 1 0 1\nendgroup Score\n"},
      {"no notes, but a tuning: its measure is a bar of the first voice", PartList({"P1"}) + Part("P1", R"(<attributes><staff-details>
         <staff-tuning line="6"><tuning-step>E</tuning-step><tuning-octave>4</tuning-octave></staff-tuning>
         <staff-tuning line="1"><tuning-step>E</tuning-step><tuning-octave>2</tuning-octave></staff-tuning>
         <staff-tuning line="3"><tuning-step>D</tuning-step><tuning-octave>3</tuning-octave></staff-tuning>
         </staff-details></attributes>)"),
       "\\tuning 0\n\\staff_lines 3\ncapo 0\nstrings_tuning 40 50 64\nendgroup \\tuning\nstaff 1 1 1 0 0\n"
       "endgroup Score\n"},
      {"staff lines and capo without tunings", PartList({"P1"}) +
           Part("P1", "<attributes><staff-details><staff-lines>6</staff-lines><capo>3</capo></staff-details>"
                      "</attributes>" + Note(1)),
       "staff 1 1 1 0 0\nendgroup Score\n"},
  };
  // The label names the failing case, since every case shares one assertion.
  for (const Case& c : cases) EXPECT_EQ(Converted(c.body), c.list) << c.label;
}

// Both a null root and a timewise root convert to an empty element.
TEST(ScoreConverter, RootsThatAreNotScores) {
  xml2vornelvisitor converter(false, true, true);
  EXPECT_FALSE(converter.convert(nullptr));
  const auto read = MusicXML2::testing::Read(MusicXML2::testing::Document("<score-timewise version=\"2.0\"/>"));
  EXPECT_FALSE(converter.convert(read.root()));
}

// P0 carries 33 voices and 129 more parts follow, 130 parts in all. Only 32 of P0's voices are
// kept, and the 128-part limit admits P0 plus 127 one-voice parts: 32 + 127 sequences. The warning
// calls P0 "part 1", and parts missing from the part list are still converted.
TEST(ScoreConverter, PartsAndVoicesBeyondTheLimits) {
  std::string measure;
  for (int v = 1; v <= 33; ++v) measure += Note(v);
  std::string parts = Part("P0", measure);
  for (int p = 1; p <= 129; ++p) parts += Part(PartId(p), Note(1));
  std::string warnings;
  const std::string list = Converted(PartList({"P0"}) + parts, &warnings);
  size_t sequences = 0;
  std::istringstream lines(list);
  // Each remaining line that starts with "staff " is one sequence.
  for (std::string line; std::getline(lines, line);) sequences += line.starts_with("staff ") ? 1 : 0;
  EXPECT_EQ(sequences, 32u + 127u);
  EXPECT_EQ(warnings,
            "warning: part 1 has 33 voices; only the first 32 are converted\n"
            "warning: only the first 128 parts are converted\n");
}

// ---------------------------------------------------------------------------------------------
// The driver

TEST(ImportDriver, PartsInTheirOrderWithTheirNamesAndPrograms) {
  // Twelve parts, so that sorting the ids as strings (P1, P10, P11, P2 ...) would differ from the
  // order in the file.
  std::string list = "<part-list>";
  std::string parts;
  for (int p = 1; p <= 12; ++p) {
    const std::string id = PartId(p);
    list += "<score-part id=\"" + id + "\"><part-name>Part " + id + "</part-name>";
    // Only even parts get instruments. They get two, and the MIDI program belongs to the second,
    // with the value 20 + p.
    if (p % 2 == 0) {
      list += "<score-instrument id=\"" + id + "-I1\"><instrument-name>First</instrument-name></score-instrument>"
              "<score-instrument id=\"" + id + "-I2\"><instrument-name>Lute " + id + "</instrument-name>"
              "</score-instrument><midi-instrument id=\"" + id + "-I2\"><midi-program>" + std::to_string(20 + p) +
              "</midi-program></midi-instrument>";
    }
    list += "</score-part>";
    parts += Part(id, Note(1));
  }
  list += "</part-list>";
  const TempFile file(Score("<work><work-number>Op. 5</work-number><work-title>Suite</work-title></work>"
                            "<movement-title>Prelude</movement-title><identification>"
                            "<creator type=\"composer\">Weiss</creator><creator type=\"lyricist\">Anon</creator>"
                            "</identification>" + list + parts));
  MusicXMLImportDriver driver;
  ASSERT_TRUE(driver.read(file.path()));
  const std::vector<PartRecord> records = driver.parts();
  ASSERT_EQ(records.size(), 12u);
  for (size_t i = 0; i < records.size(); ++i) {
    const std::string id = PartId(static_cast<int>(i) + 1);
    EXPECT_EQ(records[i].id, id);  // the parts' order, not the ids' (P1, P10, P11 ...)
    // A part without a score instrument has no name; with several, the last one counts.
    EXPECT_EQ(records[i].name, (i + 1) % 2 == 0 ? "Lute " + id : "") << id;
    // With p = i + 1, the expected 21 + i equals the 20 + p written into the file; for example, P2
    // at i = 1 gives 22.
    EXPECT_EQ(records[i].program, (i + 1) % 2 == 0 ? 21 + static_cast<int>(i) : 0) << id;
    // `partName` is a pointer to the part-name element, so it is checked before being
    // dereferenced.
    ASSERT_TRUE(records[i].partName);
    EXPECT_EQ(records[i].partName->getValue(), "Part " + id);
  }
  EXPECT_EQ(driver.movementTitle(), "Prelude");
  EXPECT_EQ(driver.composer(), "Weiss");
  EXPECT_EQ(driver.workText(), "Suite -- Op. 5");  // the number came first in the file
  // Conversion succeeds once a read has succeeded.
  ASSERT_TRUE(driver.convert());
}

// A number with no title still keeps the " -- " separator. Without a part list, or with an empty
// one, no records are made even though a part exists; once a list exists, a part it lacks is still
// counted.
TEST(ImportDriver, WorkTextsAndPartListsThatAreIncomplete) {
  struct Case {
    const char* label;
    std::string body;
    const char* work;
    size_t parts;
  };
  const std::vector<Case> cases = {
      {"a number alone", "<work><work-number>5</work-number></work>" + PartList({"P1"}) + Part("P1", ""), " -- 5", 1},
      {"no part list", Part("P1", Note(1)), "", 0},
      {"an empty part list", "<part-list/>" + Part("P1", Note(1)), "", 0},
      {"a part the list lacks", PartList({"P1"}) + Part("P1", "") + Part("P9", ""), "", 2},
  };
  for (const Case& c : cases) {
    const TempFile file(Score(c.body));
    MusicXMLImportDriver driver;
    ASSERT_TRUE(driver.read(file.path())) << c.label;
    EXPECT_EQ(driver.workText(), c.work) << c.label;
    EXPECT_EQ(driver.parts().size(), c.parts) << c.label;
  }
}

// Timewise, truncated, empty and absent files all fail to read. Stderr is captured only to keep
// their messages out of the test output, and the captured text is discarded.
TEST(ImportDriver, FilesThatAreNotPartwiseScores) {
  const TempFile timewise(MusicXML2::testing::Document("<score-timewise version=\"2.0\"><part-list/></score-timewise>"));
  const TempFile broken("<?xml version=\"1.0\"?><score-partwise><part-list>");
  const TempFile empty("");
  MusicXMLImportDriver driver;
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(driver.read(timewise.path()));
  EXPECT_FALSE(driver.read(broken.path()));
  EXPECT_FALSE(driver.read(empty.path()));
  EXPECT_FALSE(driver.read(timewise.path() + ".missing"));
  ::testing::internal::GetCapturedStderr();
  // After only failed reads, the driver has no parts and will not convert.
  EXPECT_TRUE(driver.parts().empty());
  EXPECT_FALSE(driver.convert());
}

}  // namespace
}  // namespace vornel
