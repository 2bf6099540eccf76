// TAB text files: chord lines, bar lines, meter lines and the meter detection, titles, pieces,
// folders, and the lines a hostile file holds.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "document/CDocumentSettings.h"
#include "document/DocumentFiles.h"
#include "document/SectionWizard.h"
#include "import/ImportWarnings.h"
#include "import/Importer.h"
#include "import/tab/TabImport.h"
#include "import/tab/TabImporter.h"
#include "import/text/TextImportCommands.h"
#include "import/text/TextImportSupport.h"
#include "layout/export/MusicXmlExport.h"
#include "midi/MidiSection.h"
#include "support/Bytes.h"
#include "TextImportFixtures.h"

namespace vornel::testing {
namespace {

using Lines = std::vector<std::string>;

class TabImportTest : public ::testing::Test, public TextImportTest {
 protected:
  // Reads the text into a section the wizard adds, as the command does, with `definition` as
  // the instrument; keeps each piece's voice as read. Returns what ReadText returns.
  int Read(std::string_view text, const CInstrumentDlg& definition = Lute()) {
    FixedSectionWizard wizard(definition);
    ScopedSectionWizard scoped(wizard);
    AddSectionWithWizard(doc);
    Unfinished<TabImport> tab(doc);
    const int result = tab.ReadText(text, "test.tab");
    raw = tab.voices;
    return result;
  }
  // The first piece's events other than bar lines.
  Lines ChordsRead() const {
    Lines out;
    for (const std::string& e : Describe(raw.at(0))) {
      if (!e.starts_with("bar")) out.push_back(e);
    }
    return out;
  }

  std::vector<nChordArray> raw;
};

TEST_F(TabImportTest, ChordLines) {
  struct Case {
    std::string lines;
    Lines chords;
  };
  for (const Case& c : {
           Case{"1a", {"3:0@67 M2"}},
           Case{"1 -b", {"3:2@58 M2"}},
           Case{"1a\nx", {"3:0@67 M2", "3:"}},
           Case{"2.c\nxc", {"12:0@69 M2", "4:0@69"}},
           Case{"1a\nYb", {"3:0@67 M2", "3:0@68 F"}},
           Case{"W0\nw0\n00\n10\n20\n30\n40\n50", {"0:0@67 M2", "1:0@67 M2", "2:0@67 M2", "3:0@67 M2", "4:0@67 M2",
                                                   "5:0@67 M2", "6:0@67 M2", "7:0@67 M2"}},
           Case{"#2a\nR1b\n#R0c", {"4:0@67 M2", "3:0@68 M2", "2:0@69 M2"}},
           Case{"t3a\nxb\n1c", {"18:0@67", "18:0@68", "3:0@69 M2"}},
           Case{"1EFGHI", {"3:0@71,1@67,2@63,3@60,4@56 M2"}},
           Case{"1a!x", {"3:0@67,1@72 M2"}},
           Case{"1N48\n1N99\n1N7", {"3:0@67 M2", "3:0@69 M2", "3: M2"}},
           Case{"1!\n1a", {"-", "3:0@67 M2"}},
           // An "x" after an empty place that changed the value prints no flag: its flag is
           // hidden, and the chord after it holds the value as before.
           Case{"1a\n2!\nxb\nxc", {"3:0@67 M2", "-", "4:0@68 M3", "4:0@69"}},
           // Courses the six-course lute lacks are added to it, each a natural step below the
           // one above: 41, 40, 38, 36, 35, 33, 31, 29.
           Case{"1aaaaaa4", {"3:0@67,1@62,2@57,3@53,4@48,5@43,10@35 M2"}},
           Case{"1aN10\n1N14b", {"3:0@67,9@36 M2", "3:1@63,13@29 M2"}},
           // Ten positions are read; unknown characters past nine end the line.
           Case{"1aaaaaaaaaa", {"3:0@67,1@62,2@57,3@53,4@48,5@43,6@41,7@40,8@38,9@36 M2"}},
           Case{"1azzzzzzzzzzb", {"3:0@67 M2"}},
           // A named ornament is no fret, whichever operator stands before it.
           Case{"1 a<!tilde>b &<!2mordent>\"<!3mordent>", {"3:1@62,2@58 M2"}},
           // "!" after the flag keeps the flag's value and hides it.
           Case{"1!a", {"3:0@67 M3"}},
           Case{"1a/b", {"3:0@67,2@58 M2"}},
           Case{"1a/wb", {"3:0@67 M2"}},
           // A fret character no course takes drops the line.
           Case{"1aN33\n1b", {"3:0@68 M2"}},
           Case{"1aTla-la", {"3:0@67 M2"}},
       }) {
    SCOPED_TRACE(c.lines);
    ASSERT_EQ(Read("b\n" + c.lines + "\nb\n"), 1);
    EXPECT_EQ(ChordsRead(), c.chords);
  }
}

TEST_F(TabImportTest, BassCoursesAreAddedWhereTheInstrumentLacksThem) {
  // After the flag one "-" is passed over; "4" on the seventh position is the eleventh course,
  // which the theorbo has; "5" and "8" name the twelfth and the fifteenth, which it is given;
  // "9" is a fret.
  ASSERT_EQ(Read("b\n1aaaaaa4b\n1-------5\n1-------8\n1-------9\nb\n", Theorbo()), 1);
  EXPECT_EQ(ChordsRead(), (Lines{"3:0@67,1@62,2@57,3@53,4@48,5@43,10@31 M2", "3:11@29 M2", "3:14@24 M2", "3:6@47 M2"}));
}

TEST_F(TabImportTest, WhatALineCannotGiveIsCountedAndSaid) {
  std::ostringstream warnings;
  ScopedImportWarnings scope(warnings);
  {
    ImportReport report("folder/test.tab");
    // A line with a fret character no course takes; frets after an open bass course; a course
    // "N12" names.
    ASSERT_EQ(Read("b\n1aN33\n1aaaaaa4bc\n1N12\nb\n"), 1);
  }
  EXPECT_EQ(warnings.str(),
            "warning: test.tab: courses 7 to 12 added to the instrument for the notes on them\n"
            "warning: test.tab: not imported: 1 chord line with a fret no course takes, 2 frets after an open "
            "bass course on their lines\n");
}

TEST_F(TabImportTest, DecorationsAndSlurs) {
  ASSERT_EQ(Read("b\n1a.\n1\\#a\n1a{\n1b}\n1aU\n1a\"X\n1a_\n1a&-\nb\n"), 1);
  const nChordArray& voice = raw.at(0);
  std::vector<const nChord*> chords;
  for (const auto& e : voice) {
    if (e != nullptr && e->IsChord()) chords.push_back(e.get());
  }
  ASSERT_EQ(chords.size(), 8u);
  const auto note = [&](size_t i) -> const nNotes& { return *chords[i]->notes.front(); };
  nNotes dot;
  dot.ToggleDecoration(7);
  EXPECT_EQ(note(0).fingering, dot.fingering);
  nNotes sharp;
  sharp.ToggleDecoration(33);
  EXPECT_EQ(note(1).ornament, sharp.ornament);
  // "{" opens a slur on its note, "}" on the same course of the next chord closes it: a curve
  // to the next chord (a level line would lie along the course line).
  EXPECT_EQ(note(2).slur, 0x40u);
  // "U" opens one, the "X" decoration closes it on the next chord, level with its start.
  EXPECT_EQ(note(4).slur, 0x700u);
  EXPECT_EQ(note(6).slur, 0x40u);
  EXPECT_EQ((note(7).slur >> 12) & 7, 7u);
}

// A slur's line ends on the letter the file closes it on: its word counts the chords to it
// (rests and chords without letters too) and the courses between the two letters, bit 6 set
// when it ends on a higher course; between two letters of one course it is a curve; one longer
// than a word can reach ends on its eighth chord and is counted.
TEST_F(TabImportTest, SlursEndOnTheLetterTheFileClosesThemOn) {
  struct Case {
    std::string lines;
    uint32_t word;
  };
  for (const Case& c : {
           Case{"2a{\nx b\nx  c}", 0x700u | (2u << 3) | 1u},
           Case{"2  c{\nx\nb\nx b\nxa}", 0x700u | (2u << 3) | 0x40u | 2u},
           Case{"2 a{\nx c\nx  c\nx   c\nx    c\nx   c\nx  c\nx c\nx d}", 0x40u | 7u},
       }) {
    SCOPED_TRACE(c.lines);
    std::ostringstream warnings;
    ScopedImportWarnings scope(warnings);
    {
      ImportReport report("test.tab");
      ASSERT_EQ(Read("b\n" + c.lines + "\nb\n"), 1);
    }
    const nChord* first = nullptr;
    for (const auto& e : raw.at(0)) {
      if (e != nullptr && e->IsChord() && !e->notes.empty()) {
        first = e.get();
        break;
      }
    }
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->notes.front()->slur & 0xFF7Fu, c.word);
    EXPECT_EQ(warnings.str(), "");
  }
  // Nine chords on: ended on the eighth, and said.
  std::ostringstream warnings;
  ScopedImportWarnings scope(warnings);
  {
    ImportReport report("test.tab");
    ASSERT_EQ(Read("b\n2a{\nx\nx\nx\nx\nx\nx\nx\nx\nxa}\nb\n"), 1);
  }
  EXPECT_NE(warnings.str().find("1 slur over more than eight chords, ended on the eighth"), std::string::npos);
}

TEST_F(TabImportTest, ARejectedLineLeavesNoSlurOpen) {
  // The line with "U" is dropped for its second position, so no slur begins; the "X" after it
  // closes nothing.
  ASSERT_EQ(Read("b\n1aUN33\n1b\"X\n1c}\nb\n"), 1);
  EXPECT_EQ(ChordsRead(), (Lines{"3:0@68 M2", "3:0@69 M2"}));
  for (const auto& e : raw.at(0)) {
    if (e != nullptr && e->IsChord()) {
      EXPECT_EQ(e->notes.front()->slur, 0u);
    }
  }
}

TEST_F(TabImportTest, BarLines) {
  // Each bar line of the file gives one bar of its kind ("b.b" two); "{/}" is no bar line, and
  // a piece whose music ends with a bar line is given none.
  struct Case {
    std::string lines;
    Lines bars;
  };
  for (const Case& c : {
           Case{"b\n1a\nb\n1a\n.bb.\n1a\nb.b\n1a\n.\n1a\nA\n1a\n{/}\n1a\nbb",
                {"bar 11", "bar 11", "bar E1", "bar 11", "bar E1", "bar 31", "bar E1", "bar 31"}},
           Case{"b\n1a\nbb\n1a\nB\n", {"bar 11", "bar 31", "bar B1"}},
           // "bX" and "bL" are not counted; music without a closing bar line gets a final one.
           Case{"b\n1a\nbX\n1a\nbL\n1a\nb\n1a\n", {"bar 11", "bar 11 skip", "bar 11 skip", "bar 11", "bar B1"}},
           // The bar lines before the first chord open the piece: its heavy line is a thick
           // one, and a bar line after it closes no music, so it is not counted; after music a
           // "B" ends as before.
           Case{"B\nb\nS3\n1a\nb\n1a\nb\nB\n", {"bar E1", "bar 11 skip", "bar 11", "bar 11", "bar B1"}},
       }) {
    SCOPED_TRACE(c.lines);
    ASSERT_EQ(Read(c.lines), 1);
    Lines bars;
    for (const std::string& e : Describe(raw.at(0))) {
      if (e.starts_with("bar")) bars.push_back(e);
    }
    EXPECT_EQ(bars, c.bars);
  }
}

// The letters of a French tablature are printed in the lute letter face; a tablature of figures
// keeps the face its instrument has.
TEST_F(TabImportTest, LettersTakeTheLuteFaceFiguresKeepTheirs) {
  auto italian = Lute().Clone();
  italian->tabInstrument.tabStyle = CTabInstrument::kItalian;
  italian->tabInstrument.tabFont.logFont.lfFaceName = "Times New Roman";
  for (const CInstrumentDlg* definition : {&Lute(), static_cast<const CInstrumentDlg*>(italian.get())}) {
    const bool letters = definition == &Lute();
    SCOPED_TRACE(letters ? "French" : "Italian");
    ASSERT_EQ(Read("b\n1a\nb\n", *definition), 1);
    const CTabInstrument& read = doc.GetActiveSection()->definitions.at(0)->tabInstrument;
    EXPECT_EQ(read.tabFont.logFont.lfFaceName, letters ? "VN_Quintelle" : "Times New Roman");
    EXPECT_EQ(read.tabStyle, definition->tabInstrument.tabStyle);
  }
}

TEST_F(TabImportTest, MeterLines) {
  struct Case {
    std::string line;
    Lines meters;
    // What the warning names of the line; empty where it names nothing.
    std::string named = {};
  };
  // The sign the line writes is the one shown: the common-time sign for "C", "c", "Sc" and
  // "SC", a lone figure alone, C followed by its figure for a proportion ("Sc3"); the value
  // counted is the sign's. What the line writes after its sign that the page cannot show, and a
  // line that counts nothing, are named.
  for (const Case& c :
       {Case{"S34", {"3/4"}}, Case{"S3/4", {"3/4"}}, Case{"S3/2", {"3/2"}}, Case{"S3-2", {"3/2"}},
        Case{"S32", {}, "\"S32\" is passed over: it counts no meter"}, Case{"C", {"4/4 C"}}, Case{"c", {"4/4 C"}},
        Case{"Sc", {"4/4 C"}}, Case{"SC", {"4/4 C"}}, Case{"Sc  ", {"4/4 C"}}, Case{"S", {"4/4"}},
        Case{"C3", {"3/4 C figure"}},
        Case{"S3", {"3/4 figure"}}, Case{"S6/8", {"6/8"}}, Case{"S12/8", {"12/8"}}, Case{"S2", {"2/4 figure"}},
        Case{"S99/4", {}, "\"S99/4\" is passed over"}, Case{"S3/5", {}, "passed over"}, Case{"S3/0", {}, "passed over"},
        // The forms sources also write: a mark, a second figure or a proportion after the sign.
        Case{"S3Q", {"3/4 figure"}, "\"S3Q\" is shown as 3 and counted as 3/4: \"Q\" after the sign is not shown"},
        // A proportion of C with its figure is drawn so and counted as its figure says.
        Case{"Sc2", {"2/4 C figure"}}, Case{"Sc3", {"3/4 C figure"}}, Case{"SC3-2", {"3/2 C figure"}},
        Case{"Sc3Q", {"3/4 C figure"}, "\"Sc3Q\" is shown as C3 and counted as 3/4: \"Q\" after the sign is not shown"},
        Case{"ScX", {"4/4 C"}, "\"X\" after the sign is not shown"},
        Case{"S3c1", {"3/4 figure"}, "\"S3c1\" is shown as 3 and counted as 3/4: \"c1\" after the sign is not shown"},
        Case{"S3 2", {"3/2"}}}) {
    SCOPED_TRACE(c.line);
    std::ostringstream warnings;
    ScopedImportWarnings scope(warnings);
    ASSERT_EQ(Read("b\n1a\nb\n" + c.line + "\n1a\nb\n"), 1);
    Lines meters;
    for (const std::string& e : Describe(raw.at(0))) {
      if (e.find('/') != std::string::npos) meters.push_back(e);
    }
    EXPECT_EQ(meters, c.meters);
    if (c.named.empty()) {
      EXPECT_EQ(warnings.str(), "");
    } else {
      EXPECT_NE(warnings.str().find("line 4: the meter line " + (c.named.front() == '"' ? "" : std::string("\"") + c.line + "\" ")),
                std::string::npos) << warnings.str();
      EXPECT_NE(warnings.str().find(c.named), std::string::npos) << warnings.str();
    }
    // The chord after the line is read whatever the line gives.
    EXPECT_EQ(ChordsRead().back(), "3:0@67 M2");
  }
}

TEST_F(TabImportTest, AChordWrittenOnAMeterLineIsRead) {
  std::ostringstream warnings;
  ScopedImportWarnings scope(warnings);
  // A volta opening with its meter and first chord on one line, the flag after the sign; and a
  // chord with a blank for its flag after a lone figure.
  ASSERT_EQ(Read("b\n2a\nb\nSc2ha g a\nxc\nb\nS3 a\n1c\nb\n"), 1);
  EXPECT_EQ(ChordsRead(), (Lines{"4:0@67 M2", "4/4 C", "4:0@74,1@62,3@59,5@43 M2", "4:0@69", "3/4 figure", "4:0@67",
                                 "3:0@69 M2"}));
  EXPECT_EQ(warnings.str(), "");
}

TEST_F(TabImportTest, EveryFormOfAMeterLineKeepsItsChord) {
  // The sign, then the chord wherever the sign's variant letters stop: the sign counts as it
  // does alone, and only what is neither sign nor chord is named.
  struct Case {
    std::string line;
    Lines read;
    std::string named = {};
  };
  for (const Case& c : {
           Case{"S3c1 cd", {"3/4 figure", "3:1@64,2@60 M2"}, "\"S3c1 cd\" is shown as 3 and counted as 3/4: \"c\""},
           Case{"S3Qc1 cd", {"3/4 figure", "3:1@64,2@60 M2"}, "\"Qc\" after the sign is not shown"},
           Case{"S3-2c0.ab", {"3/2", "10:0@67,1@63 M2"}, "\"c\" after the sign is not shown"},
           Case{"Sc2ha g a", {"4/4 C", "4:0@74,1@62,3@59,5@43 M2"}},
           Case{"C1 ab", {"4/4 C", "3:1@62,2@58 M2"}},
           Case{"c0a", {"4/4 C", "2:0@67 M2"}},
           Case{"SC2 d", {"4/4 C", "4:1@65 M2"}},
           Case{"S3 a", {"3/4 figure", "4:0@67"}},
           // A blank for the flag after a variant letter of the sign.
           Case{"S3Q a", {"3/4 figure", "4:0@67"}, "\"S3Q a\" is shown as 3 and counted as 3/4: \"Q\" after the sign"},
       }) {
    SCOPED_TRACE(c.line);
    std::ostringstream warnings;
    ScopedImportWarnings scope(warnings);
    ASSERT_EQ(Read("b\n2a\nb\n" + c.line + "\nb\n"), 1);
    Lines read = ChordsRead();
    read.erase(read.begin());
    EXPECT_EQ(read, c.read);
    if (c.named.empty()) {
      EXPECT_EQ(warnings.str(), "");
    } else {
      EXPECT_NE(warnings.str().find(c.named), std::string::npos) << warnings.str();
    }
  }
}

TEST_F(TabImportTest, AMeterLineTheDetectionFindsStandsWhereTheFileHasIt) {
  // Once, and after the opening bar line before it.
  ASSERT_EQ(Read("S3/4\nb\n1a\n1a\n1a\nb\n"), 1);
  EXPECT_EQ(ChordsRead(), (Lines{"3/4", "3:0@67 M2", "3:0@67 M2", "3:0@67 M2"}));
  ASSERT_EQ(Read("A\nS3/4\n1a\nb\n"), 1);
  EXPECT_EQ(Describe(raw.at(0)), (Lines{"bar E1", "3/4", "3:0@67 M2", "bar 11"}));
}

TEST_F(TabImportTest, TheCommentsOfATabExportAreRead) {
  // The meter under a heading stands for the meter detection (a malformed one does not); a bar
  // line stands where the file has it, also one an older export marked "by the meter".
  struct Case {
    std::string text;
    int32_t numerator;
    int32_t denominator;
    Lines events;
  };
  for (const Case& c : {Case{"{P}\n%Meter = 3/2\nb\n1a\nb\n", 3, 2, {"bar 11", "3:0@67 M2", "bar 11"}},
                        Case{"{P}\n%Meter = 3/5\nb\n1a\nb\n", 4, 4, {"bar 11", "3:0@67 M2", "bar 11"}},
                        Case{"b\n1a\nb\n{P}\n%Meter = 6/8\nb\n1a\nb\n", 6, 8, {"bar 11", "3:0@67 M2", "bar 11"}},
                        Case{"b\n1a\nb\n%Bar 2 by the meter\n1a\nb\n%Bar 3\n", 4, 4,
                             {"bar 11", "3:0@67 M2", "bar 11", "3:0@67 M2", "bar 11"}}}) {
    SCOPED_TRACE(c.text);
    ASSERT_EQ(Read(c.text), 1);
    EXPECT_EQ(Last().numerator, c.numerator);
    EXPECT_EQ(Last().denominator, c.denominator);
    EXPECT_EQ(Describe(raw.back()), c.events);
  }
}

TEST_F(TabImportTest, MeterDetection) {
  struct Case {
    std::string lines;
    int32_t numerator;
    int32_t denominator;
  };
  // Only chord lines take time (a comment adds nothing), a dot adds half the value, and the
  // meter is the one most bars hold: an upbeat or an odd bar does not decide it.
  for (const Case& c : {Case{"1a\n1a\n1a", 3, 4}, Case{"0a\n0a\n0a", 3, 2}, Case{"0.a\n0.a", 3, 2},
                        Case{"2a\nx\nx", 3, 8}, Case{"#0a\nwa\n0a", 4, 2}, Case{"1a\n1a", 4, 4},
                        Case{"1a\n% Bar 1\n1a\n1a", 3, 4}, Case{"1.a\n2c\n1a\n% Bar 2", 3, 4},
                        Case{"0.a\n1a\n1a", 4, 4}, Case{"1a\nb\n1a\n1a\n1a\nb\n1.a\n2a\nxa\nb\n0a\n1a", 3, 4}}) {
    SCOPED_TRACE(c.lines);
    ASSERT_EQ(Read("b\n" + c.lines + "\nb\n"), 1);
    EXPECT_EQ(Last().numerator, c.numerator);
    EXPECT_EQ(Last().denominator, c.denominator);
  }
}

TEST_F(TabImportTest, WithoutBarLinesTheFileIsRefused) {
  const size_t before = doc.sections.size();
  TempDir dir;
  WriteText(dir.File("nobar.tab"), "1a\n1b\n");
  EXPECT_EQ(ImportTabFile(dir.File("nobar.tab"), doc), 0u);
  EXPECT_EQ(prompts.messages, (Lines{"Error encountered while processing file\n\nnobar.tab, line 1: no bar line (a "
                                     "line beginning with \"b\") from there to the end of the file"}));
  EXPECT_EQ(doc.sections.size(), before);
  WriteText(dir.File("onebar.tab"), "{Title}\n\nb\n1a\n");
  EXPECT_EQ(ImportTabFile(dir.File("onebar.tab"), doc), 0u);
  EXPECT_EQ(prompts.messages.back(), "Error encountered while processing file\n\nonebar.tab, line 3: the file ends "
                                     "before a second bar line closes the first bar");
  EXPECT_EQ(doc.sections.size(), before);
  EXPECT_EQ(ImportTabFile(dir.File("missing.tab"), doc), 0u);
  EXPECT_EQ(prompts.messages.back(), "Unable to open tab file: " + dir.File("missing.tab") + ":\nNo such file or directory");
  EXPECT_EQ(doc.sections.size(), before);
}

// A folder import goes on past a file it refuses: the refused file's section goes, the others stay.
TEST_F(TabImportTest, AFolderImportLeavesOutTheFilesItRefuses) {
  TempDir dir;
  for (const char* name : {"a.tab", "c.tab", "e.tab"}) WriteText(dir.File(name), "b\n1a\nb\n");
  for (const char* name : {"b.tab", "d.tab"}) WriteText(dir.File(name), "1a\n1b\n");
  const size_t before = doc.sections.size();
  EXPECT_EQ(ImportTabFiles({dir.File("b.tab"), dir.File("a.tab"), dir.File("d.tab"), dir.File("c.tab"), dir.File("e.tab")},
                           doc),
            3u);
  EXPECT_EQ(doc.sections.size(), before + 3);
  EXPECT_EQ(prompts.messages.size(), 2u);
  EXPECT_LT(doc.sections.activeSection, static_cast<int32_t>(doc.sections.size()));
}

TEST_F(TabImportTest, APieceWhoseFirstBarCannotBeMeasuredIsReadIn44) {
  // A last piece without a bar line, or with one alone: its music is read all the same, in
  // 4/4, with a warning.
  struct Case {
    std::string text;
    Lines piece;
    std::string warning;
  };
  for (const Case& c : {Case{"b\n1a\nxa\nxa\nb\ne\n<pre>\n1b\n1c\n", {"3:0@68 M2", "3:0@69 M2", "bar B1"},
                             "line 8: no bar line (a line beginning with \"b\") from there to the end of the file"},
                        Case{"b\n1a\nxa\nxa\nb\ne\n<pre>\n0a\nb\n1a\n", {"2:0@67 M2", "bar 11", "3:0@67 M2", "bar B1"},
                             "line 9: the file ends before a second bar line closes the first bar"}}) {
    SCOPED_TRACE(c.text);
    std::ostringstream warnings;
    const ScopedImportWarnings scoped(warnings);
    ASSERT_EQ(Read(c.text), 1);
    ASSERT_EQ(raw.size(), 2u);
    EXPECT_EQ(Describe(raw[1]), c.piece);
    EXPECT_EQ(Section(doc.sections.size() - 2).numerator, 3);
    EXPECT_EQ(Last().numerator, 4);
    EXPECT_EQ(Last().denominator, 4);
    EXPECT_EQ(warnings.str(), "warning: test.tab: " + c.warning + ": the piece is read in 4/4\n");
  }
}

TEST_F(TabImportTest, ACancelledWizardEndsTheImport) {
  TempDir dir;
  WriteText(dir.File("tune.tab"), "b\n1a\nb\n");
  CancelledSectionWizard cancelled;
  ScopedSectionWizard scoped(cancelled);
  const size_t before = doc.sections.size();
  const size_t chordsBefore = Chords(Last()).size();
  EXPECT_EQ(ImportTabFile(dir.File("tune.tab"), doc), 0u);
  EXPECT_EQ(ImportTabFiles({dir.File("tune.tab"), dir.File("tune.tab")}, doc), 0u);
  EXPECT_EQ(doc.sections.size(), before);
  EXPECT_EQ(Chords(Last()).size(), chordsBefore);  // nothing landed in the open section
}

// A wizard that answers with `answer` (a theorbo) the first `answers` times it is asked and
// cancels after; it counts the times it was asked.
class CountingSectionWizard : public SectionWizard {
 public:
  explicit CountingSectionWizard(size_t answers) : answers_(answers) {}
  std::unique_ptr<CSystemArray> BuildSection(CBriotabDoc&) override {
    return ++asked <= answers_ ? SectionWith(TextImportTest::Theorbo()) : nullptr;
  }
  size_t asked = 0;

 private:
  size_t answers_;
};

std::string Collection();

// One wizard per import: its answer serves every piece of a collection and every file of a
// folder, each piece in a section of its own.
TEST_F(TabImportTest, OneWizardServesEveryPieceAndFile) {
  TempDir dir;
  WriteText(dir.File("book.tab"), Collection());
  WriteText(dir.File("tune.tab"), "b\n1a\nb\n");
  const auto theorbos = [&](size_t from, size_t count) {
    for (size_t i = from; i < from + count; ++i) {
      EXPECT_EQ(Section(i).Definition(0)->tabInstrument.tuning.stringCount, 11) << i;
    }
  };
  for (const bool folder : {false, true}) {
    SCOPED_TRACE(folder);
    CountingSectionWizard wizard(1);
    ScopedSectionWizard scoped(wizard);
    const size_t before = doc.sections.size();
    const size_t read = folder ? ImportTabFiles({dir.File("book.tab"), dir.File("tune.tab")}, doc)
                               : ImportTabFile(dir.File("book.tab"), doc);
    EXPECT_EQ(read, folder ? 4u : 3u);
    EXPECT_EQ(wizard.asked, 1u);
    ASSERT_EQ(doc.sections.size(), before + read);
    theorbos(before, read);
    EXPECT_EQ(prompts.statusTexts.back(), folder ? "4 pieces imported" : "3 pieces imported");
  }
}

// Into a document whose open section holds no music (a new one) the first piece goes into that
// section's place without asking; the wizard comes at the second piece. Cancelled there, the
// import ends: the piece read stays, the status line says so, and nothing more is asked. A read
// that fails leaves the empty section as it was.
TEST_F(TabImportTest, ACancelAtALaterPieceKeepsThePiecesRead) {
  doc.GetActiveSection()->ActiveLine()->Voice(0).erase(0);
  TempDir dir;
  WriteText(dir.File("book.tab"), Collection());
  WriteText(dir.File("tune.tab"), "{Air}\nb\n1a\nb\n");
  WriteText(dir.File("nobar.tab"), "1a\n");
  const CSystemArray* empty = &Last();
  const size_t before = doc.sections.size();
  {
    CountingSectionWizard wizard(0);
    ScopedSectionWizard scoped(wizard);
    EXPECT_EQ(ImportTabFile(dir.File("nobar.tab"), doc), 0u);
    EXPECT_EQ(&Last(), empty);
    EXPECT_EQ(ImportTabFile(dir.File("book.tab"), doc), 1u);
    EXPECT_EQ(wizard.asked, 1u);
  }
  ASSERT_EQ(doc.sections.size(), before);
  EXPECT_NE(&Last(), empty);
  EXPECT_EQ(Last().Title().text, "Pavan");
  EXPECT_EQ(Chords(Last()).size(), 50u);
  EXPECT_EQ(doc.sections.activeSection, static_cast<int32_t>(before - 1));
  EXPECT_EQ(prompts.statusTexts.back(), "Import cancelled: 1 piece imported");

  // A folder the same way: the first file fills the new document's section, the cancel at the
  // second ends the import.
  CVornelTabDoc fresh;
  fresh.OnNewDocument();
  CountingSectionWizard wizard(0);
  ScopedSectionWizard scoped(wizard);
  EXPECT_EQ(ImportTabFiles({dir.File("tune.tab"), dir.File("book.tab"), dir.File("tune.tab")}, fresh), 1u);
  EXPECT_EQ(wizard.asked, 1u);
  ASSERT_EQ(fresh.sections.size(), 1u);
  EXPECT_EQ(fresh.sections.at(0)->Title().text, "Air");
  EXPECT_EQ(prompts.statusTexts.back(), "Import cancelled: 1 piece imported");
}

TEST_F(TabImportTest, TitlesAndPieces) {
  const size_t before = doc.sections.size();
  ASSERT_EQ(Read("{First piece}\nb\n1a\nb\n{/}\ne\n</pre>\n<pre>\n{Second. piece/ by nobody}\nb\n1b\nb\ne\n"), 1);
  ASSERT_EQ(doc.sections.size(), before + 2);
  // Each piece takes its name from its heading, all of the text before the "/"; the source
  // after it is the section's author text.
  EXPECT_EQ(Section(before).Title().text, "First piece");
  EXPECT_EQ(Section(before + 1).Title().text, "Second. piece");
  EXPECT_EQ(Section(before + 1).Author().text, "by nobody");
  ASSERT_EQ(raw.size(), 2u);
  EXPECT_EQ(Describe(raw[0]), (Lines{"bar 11", "3:0@67 M2", "bar 11"}));
  EXPECT_EQ(Describe(raw[1]), (Lines{"bar 11", "3:0@68 M2", "bar 11"}));
  // The file's path went into the first section's preface.
  EXPECT_NE(Section(before).couplets.text.find("test.tab"), std::string::npos);
  EXPECT_EQ(doc.sections.activeSection, static_cast<int32_t>(before + 1));
}

// A collection as lute editions write it: each piece under its heading ("{Title / Source}"),
// one straight after the music of the one before.
std::string Collection() {
  std::string text = "{Pavan / Board MS f. 3}\n{ }\n\n";
  for (int bar = 0; bar < 12; ++bar) {
    text += "b\n1a\nxc\nxd\nxa\n";
    if (bar == 5) text += "xc\nxd\n";  // a bar of six quarters in 4/4: it stays one bar
    if (bar == 7) text += "\n";        // the file's own line break
  }
  text += ".bb.\n{Galliard / Board MS f. 4v}\nS3\n";
  for (int bar = 0; bar < 8; ++bar) text += "b\n1c\nxa\nxd\n";
  text += "bb\n{Almain}\n{by J. Dowland}\n";
  for (int bar = 0; bar < 3; ++bar) text += "b\n0a\nxc\n";
  text += "b\n{Finis}\n";
  return text;
}

TEST_F(TabImportTest, ACollectionGivesASectionPerPiece) {
  TempDir dir;
  WriteText(dir.File("book.tab"), Collection());
  const size_t before = doc.sections.size();
  ASSERT_EQ(ImportTabFile(dir.File("book.tab"), doc), 3u);
  ASSERT_EQ(doc.sections.size(), before + 3);
  struct Expected {
    std::string title;
    std::string author;
    std::string start;  // the piece's first event
    size_t bars;        // bar lines of the file
  };
  const Expected expected[] = {{"Pavan", "Board MS f. 3", "bar 11", 13},
                               // The piece starts in a section of its own, its first bar line
                               // carrying its time signature.
                               {"Galliard", "Board MS f. 4v", "bar 15", 9},
                               // Consecutive headings make one piece; words after the last music
                               // stay with it.
                               {"Almain", "by J. Dowland; Finis", "bar 11", 4}};
  for (size_t p = 0; p < 3; ++p) {
    SCOPED_TRACE(p);
    const CSystemArray& section = Section(before + p);
    EXPECT_EQ(section.Title().text, expected[p].title);
    EXPECT_EQ(section.Author().text, expected[p].author);
    EXPECT_EQ(Describe(section.System(0)->Line(0)->firstVoice).front(), expected[p].start);
    // The file's bar lines and no others, numbered from 2 in every piece (the first opens it).
    std::vector<uint32_t> numbers;
    for (const nChord* e : Events(section)) {
      if (e->IsBarLine()) numbers.push_back(e->number);
    }
    ASSERT_EQ(numbers.size(), expected[p].bars);
    for (size_t b = 1; b < numbers.size(); ++b) EXPECT_EQ(numbers[b], b + 1) << b;
    // Every system but the last ends with its bar line; no piece starts with another's music.
    for (size_t s = 0; s + 1 < section.systems.size(); ++s) {
      const nChordArray& voice = section.System(s)->Line(0)->firstVoice;
      const nChord* last = nullptr;
      for (const auto& e : voice) {
        if (e != nullptr && !e->IsStaveBreak()) last = e.get();
      }
      ASSERT_NE(last, nullptr);
      EXPECT_TRUE(last->IsBarLine()) << "system " << s;
    }
  }
  EXPECT_GT(Section(before).systems.size(), 1u);
  EXPECT_EQ(Chords(Section(before)).size(), 50u);
  EXPECT_EQ(Chords(Section(before + 1)).size(), 24u);
}

TEST_F(TabImportTest, BarsLongerThanTheirMeterKeepTheirLength) {
  // A galliard under "S3" whose bars hold three halves, one of them after a meter line, one
  // after a bar line alone; an opening bar of six quarters before any meter line. Each bar stands
  // as the file closes it, the 3/4 shown where the file puts it, and no bar line is added. The
  // hidden signature (in brackets) that keeps a bar longer than its meter stands straight after
  // the shown one and at the start of its bar, whether the meter line stands after the bar
  // line or before it, and survives a save and a reopening.
  struct Case {
    const char* opening;
    const char* shape;
  };
  // The meter detection counts no meter line as a chord: either way the piece opens in the 3/2
  // its bars hold. Under the lone "3" the hidden signature names the bar in the figure's beats.
  for (const Case& c : {Case{"b\nS3\n", "|cccccc3/4|(3/2)ccc|ccc(3/4)|ccc|"},
                        Case{"S3\nb\n", "|cccccc3/4|(3/2)ccc|ccc(3/4)|ccc|"}}) {
    const char* opening = c.opening;
    SCOPED_TRACE(opening);
    TempDir dir;
    WriteText(dir.File("galliard.tab"), std::string("b\n1a\nxc\nxd\nxa\nxc\nxd\n") + opening +
                                            "0a\nxc\nxd\nb\n0a\nxc\nxd\nb\n1a\nxc\nxd\nbb\n");
    ASSERT_EQ(ImportTabFile(dir.File("galliard.tab"), doc), 1u);
    const auto shape = [](const CSystemArray& section) {
      std::string text;
      for (const nChord* e : Events(section)) {
        const CMetaEvent* meter = e->metaEvents.Find(CMetaEvent::kTimeSignature);
        if (meter != nullptr) {
          const std::string figures = std::to_string(meter->cx) + "/" + std::to_string(meter->cy);
          text += (meter->value & 1) != 0 ? figures : "(" + figures + ")";
        }
        text += e->IsChord() ? "c" : e->IsBarLine() ? (e->status == 1 ? "+" : "|") : "";
      }
      return text;
    };
    // The 3/4 joins its bar line.
    EXPECT_EQ(shape(Last()), c.shape);
    const std::string path = dir.File("galliard.btxml");
    ASSERT_TRUE(SaveDocumentFile(doc, path));
    const OpenedDocument reopened = OpenDocumentFile(path);
    ASSERT_NE(reopened.document, nullptr) << reopened.message;
    EXPECT_EQ(shape(*reopened.document->sections.back()), shape(Last()));
  }
}

TEST_F(TabImportTest, AnUncountedBarLineStaysUncountedUnderAMeterLine) {
  // The meter line joins the bar line before it; the bar line keeps its own rhythm word, so the
  // numbering still passes over it.
  TempDir dir;
  WriteText(dir.File("bx.tab"), "b\n1a\nxa\nxa\nbX\nS3/4\n1a\nxa\nxa\nb\n1a\nxa\nxa\nb\n");
  ASSERT_EQ(ImportTabFile(dir.File("bx.tab"), doc), 1u);
  std::vector<std::string> bars;
  for (const nChord* e : Events(Last())) {
    if (!e->IsBarLine()) continue;
    const bool skipped = e->rhythm == nChord::kSkipNumber;
    bars.push_back(std::to_string(e->status) + (skipped ? " skip " : " ") + std::to_string(e->number));
  }
  EXPECT_EQ(bars, (std::vector<std::string>{"17 0", "21 skip 0", "17 2", "17 3"}));
}

TEST_F(TabImportTest, HeadingTexts) {
  struct Case {
    std::string line;
    std::string title;
    std::string author;
  };
  for (const Case& c : {Case{"{Fantasia No. 3}", "Fantasia No. 3", ""},
                        Case{"{\\CL/De los \\'alamos/Juan V\\'asquez}", "De los \xC3\xA1lamos", "Juan V\xC3\xA1squez"},
                        Case{"{^03Courante/^05Gaultier}", "Courante", "Gaultier"},
                        Case{"{/Anon.}", "", "Anon."}}) {
    SCOPED_TRACE(c.line);
    ASSERT_EQ(Read(c.line + "\nb\n1a\nb\n"), 1);
    EXPECT_EQ(Last().Title().text, c.title);
    EXPECT_EQ(Last().Author().text, c.author);
  }
}

TEST_F(TabImportTest, ABlankHeadingAfterAPiecesEndBeginsAnUntitledPiece) {
  // Elsewhere it only makes room, as it does before a piece's music; one with no letter under
  // it before the next piece makes no piece.
  ASSERT_EQ(Read("{One}\n{ }\nb\n1a\nb\n{ }\n1b\nb\n{/}\n{ }\nb\n1c\nb\n{/}\n{ }\n{/}\n{Four}\nb\n1d\nb\n"), 1);
  ASSERT_EQ(raw.size(), 3u);
  EXPECT_EQ(Describe(raw[0]), (Lines{"bar 11", "3:0@67 M2", "bar 11", "3:0@68 M2", "bar 11"}));
  EXPECT_EQ(Describe(raw[1]), (Lines{"bar 11", "3:0@69 M2", "bar 11"}));
  EXPECT_EQ(Describe(raw[2]), (Lines{"bar 11", "3:0@70 M2", "bar 11"}));
  EXPECT_EQ(Last().Title().text, "Four");
}

TEST_F(TabImportTest, AHeadingWithoutLettersMakesNoPiece) {
  // A heading with no letter under it before the next heading heads no piece: it and its bar
  // lines and bare flags build nothing, are counted, and the next piece keeps its own heading.
  // Consecutive headings still head one piece, and a heading after the last music stays with it.
  struct Case {
    std::string text;
    Lines titles;
    std::vector<size_t> notes;  // of each piece
    std::string lastAuthor;
    size_t headings;  // without letters
  };
  for (const Case& c : {Case{"{A}\nb\n1a\nb\ne\n{B}\nb\ne\n{C}\nb\n1c\nb\ne\n", {"A", "C"}, {1, 1}, "", 1},
                        Case{"{A}\nb\n1a\nb\n{B}\ne\n{C}\n{C2}\nb\n1c\nb\n{Finis}\n", {"A", "C"}, {1, 1}, "C2; Finis", 1},
                        // The first: the piece after it takes its section.
                        Case{"{A}\nb\nx\nx\nb\n{B}\nb\n1b\nb\n", {"B"}, {1}, "", 1},
                        Case{"{A}\n{/}\n{B}\nb\nx\nb\n{C}\nb\n1c\nb\n", {"C"}, {1}, "", 2},
                        // Bar lines before any heading are no piece of their own.
                        Case{"b\n{A}\nb\n1a\nb\n", {"A"}, {1}, "", 0}}) {
    SCOPED_TRACE(c.text);
    const size_t before = doc.sections.size();
    ImportReport report("test.tab");
    ASSERT_EQ(Read(c.text), 1);
    EXPECT_EQ(report.Count(TabImport::kLetterlessHeading), c.headings);
    ASSERT_EQ(doc.sections.size(), before + c.titles.size());
    for (size_t p = 0; p < c.titles.size(); ++p) {
      const CSystemArray& section = Section(before + p);
      EXPECT_EQ(section.Title().text, c.titles[p]) << p;
      size_t notes = 0;
      for (const nChord* chord : Chords(section)) notes += chord->notes.size();
      EXPECT_EQ(notes, c.notes[p]) << p;
    }
    EXPECT_EQ(Last().Author().text, c.lastAuthor);
  }
  // A file without a letter makes no section at all.
  TempDir dir;
  WriteText(dir.File("empty.tab"), "{A}\nb\ne\n{B}\nb\nx\ne\n{C}\nb\ne\n");
  const size_t before = doc.sections.size();
  EXPECT_EQ(ImportTabFile(dir.File("empty.tab"), doc), 0u);
  EXPECT_EQ(prompts.messages.back(), "Error encountered while processing file\n\nempty.tab, no chord line in it writes "
                                     "a letter: there is no music to import");
  EXPECT_EQ(doc.sections.size(), before);
}

TEST_F(TabImportTest, LineEndsOfEveryKind) {
  // Old Macintosh files end their lines with a carriage return alone; a file may mix the kinds.
  const Lines lines = {"{Pavan/Board MS}", "b", "1a", "xc", "b", "2d", "x b", "b"};
  for (const std::string ends : {"\n", "\r\n", "\r", "mixed"}) {
    SCOPED_TRACE(::testing::PrintToString(ends));
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
      static const std::string kMixed[] = {"\r", "\n", "\r\n"};
      text += lines[i] + (ends == "mixed" ? kMixed[i % 3] : ends);
    }
    ASSERT_EQ(Read(text), 1);
    EXPECT_EQ(ChordsRead(), (Lines{"3:0@67 M2", "3:0@69", "4:0@70 M2", "4:1@63"}));
    EXPECT_EQ(Last().Title().text, "Pavan");
    EXPECT_EQ(Last().Author().text, "Board MS");
  }
}

TEST_F(TabImportTest, LineFormsOfLuteCollections) {
  struct Case {
    std::string lines;
    Lines chords;
  };
  for (const Case& c : {
           // Slashes before a bourdon count the courses from the eighth on, also written one
           // column right of the bottom line.
           Case{"1      ///a", {"3:9@36 M2"}},
           Case{"1       ///a", {"3:9@36 M2"}},
           Case{"1       /a", {"3:7@40 M2"}},
           // A bass one column right of the tenth position, after a mark of the flag.
           Case{"1Q dda      a", {"3:1@65,2@60,3@53,9@36 M2"}},
           // Marks after the flag: a dot, or none the score has (a highlight, a tie, a dot
           // before the flag); "*" dots a grid's value and is a mark of the first course
           // elsewhere.
           Case{"1@a\n#1*a\n1Wa\n1Qa\n1ta\n1Ba\n1*a",
                {"11:0@67 M2", "11:0@67 M2", "11:0@67 M2", "3:0@67 M2", "3:0@67 M2", "3:0@67 M2", "3:0@67 M2"}},
           // Several chords on one line, each in the same columns from its flag.
           Case{"2c d   xa     xd c", {"4:0@69,2@60 M2", "4:0@67", "4:0@70,2@59"}},
       }) {
    SCOPED_TRACE(c.lines);
    ASSERT_EQ(Read("b\n" + c.lines + "\nb\n"), 1);
    EXPECT_EQ(ChordsRead(), c.chords);
  }
}

TEST_F(TabImportTest, ALineNoFormReadsIsSkippedAndNamed) {
  std::ostringstream warnings;
  ScopedImportWarnings scope(warnings);
  TempDir dir;
  WriteText(dir.File("row.tab"), "{Row}\rb\r1a\r1a  b  c  d 2e  f  xa\r1b\rb\r");
  const size_t before = doc.sections.size();
  ASSERT_EQ(ImportTabFile(dir.File("row.tab"), doc), 1u);
  EXPECT_TRUE(prompts.messages.empty());
  ASSERT_EQ(doc.sections.size(), before + 1);
  EXPECT_EQ(Chords(Last()).size(), 2u);
  EXPECT_EQ(warnings.str(),
            "warning: row.tab: line 4: \"1a  b  c  d 2e  f  xa\" cannot be read as chords (its frets run past the 10 "
            "positions of a chord line): skipped\n"
            "warning: row.tab: not imported: 1 line that cannot be read as chords\n");
}

// Lines of words between the systems have no place in the score: each with words is counted,
// one that only makes room is not, and the music around them is read.
TEST_F(TabImportTest, LinesOfWordsBetweenTheSystemsAreCounted) {
  std::ostringstream warnings;
  ScopedImportWarnings scope(warnings);
  TempDir dir;
  WriteText(dir.File("dc.tab"), "{Pavan}\nb\n1a\n[ /da capo}\nb\n[           }\n1b\n[Da capo]\nb\n");
  ASSERT_EQ(ImportTabFile(dir.File("dc.tab"), doc), 1u);
  EXPECT_EQ(Chords(Last()).size(), 2u);
  EXPECT_EQ(warnings.str(), "warning: dc.tab: not imported: 2 lines of words between the systems (\"[...\")\n");
}

TEST_F(TabImportTest, AFileThatIsNotTabTextIsRefused) {
  TempDir dir;
  WriteText(dir.File("notes.tab"),
            "Notes for the reader\nbefore you start, read this\n1. Install the package and configure it\n"
            "2. Open the editor and load a file\nbut remember to save often\n");
  const size_t before = doc.sections.size();
  EXPECT_EQ(ImportTabFile(dir.File("notes.tab"), doc), 0u);
  EXPECT_EQ(prompts.messages,
            (Lines{"Error encountered while processing file\n\nnotes.tab, line 3: \"1. Install the package and "
                   "configure it\" and 1 more of its 2 chord lines cannot be read as chords: this is not TAB text"}));
  EXPECT_EQ(doc.sections.size(), before);
}

TEST_F(TabImportTest, SettingLinesAreNamedNotRead) {
  std::ostringstream warnings;
  ScopedImportWarnings scope(warnings);
  ASSERT_EQ(Read("$titlesize=12\n $flagstyle=thin\nb\n1a\n$perfectum\n1b\nb\n"), 1);
  EXPECT_EQ(ChordsRead(), (Lines{"3:0@67 M2", "3:0@68 M2"}));
  EXPECT_EQ(warnings.str(),
            "warning: test.tab: line 1: the typesetter's setting \"$titlesize=12\" is not read: the document's own "
            "settings hold\n"
            "warning: test.tab: line 2: the typesetter's setting \"$flagstyle=thin\" is not read: the document's own "
            "settings hold\n"
            "warning: test.tab: line 5: the typesetter's setting \"$perfectum\" is not read: the document's own "
            "settings hold\n");
}

TEST_F(TabImportTest, ATuningLineIsNamedWithTheTuningTheMusicIsReadIn) {
  std::ostringstream warnings;
  ScopedImportWarnings scope(warnings);
  // Other option lines say nothing; the tuning named is the instrument's with the course a
  // bourdon of the piece added.
  ASSERT_EQ(Read("-b\n-tuning d-minor\n-f\nb\n1a\nb\n1-------5\nb\n"), 1);
  const std::string said = warnings.str();
  EXPECT_NE(said.find("warning: test.tab: line 2: \"-tuning d-minor\" sets the source's tuning (d-minor), which is not "
                      "read: the music is read in the tuning of its instrument, G4 D4 A3 F3 C3 G2 F2 E2 D2 C2 B1 A1, and sounds "
                      "as that tuning gives it\n"),
            std::string::npos)
      << said;
  EXPECT_EQ(said.find("-b"), std::string::npos);
  EXPECT_EQ(said.find("-f"), std::string::npos);
}

TEST_F(TabImportTest, EveryTuningLineIsNamedOrCountedAndOnlyAnotherTuningDiffers) {
  // A tuning written as course names is compared with the one the music is read in: the same
  // one (with or without octaves) is named as that tuning; another is said to differ.
  struct Case {
    std::string tuning;
    std::string said;
  };
  // The line is read lowest course first, as these files write it; its octave figures count up
  // as musicians count them, or down from the treble as these files write them (an octave from
  // A to G: "g4c3f3a2d2g2" is G c f a d' g').
  const std::string same = ", the tuning the music is read in, G4 D4 A3 F3 C3 G2\n";
  const std::string differs = ", which differs from the tuning the music is read in";
  for (const Case& c : {
           Case{"g4c3f3a2d2g2", same},
           Case{"G2 C3 F3 A3 D4 G4", same},
           Case{"= g c f a d G", same},
           Case{"gcfadg", same},
           Case{"F2 Bb2 Eb3 G3 C4 F4", differs + ", the tuning of its instrument, G4 D4 A3 F3 C3 G2: the music sounds as "
                                                "that tuning gives it\n"},
           Case{"G2 C3 F#3 A3 D4 G4", differs},
           // Written highest course first, it names another tuning.
           Case{"G4 D4 A3 F3 C3 G2", differs},
           Case{"g4c3f3a3d2g2", differs},
       }) {
    SCOPED_TRACE(c.tuning);
    std::ostringstream warnings;
    ScopedImportWarnings scope(warnings);
    ASSERT_EQ(Read("-tuning " + c.tuning + "\nb\n1a\nb\n"), 1);
    const std::string written = c.tuning.starts_with("= ") ? c.tuning.substr(2) : c.tuning;
    EXPECT_NE(warnings.str().find("line 1: \"-tuning " + c.tuning + "\" sets the source's tuning (" + written + ")" + c.said),
              std::string::npos)
        << warnings.str();
  }
  {
    // With a bourdon of the music on the seventh course, the six courses it names are the
    // tuning's six highest.
    std::ostringstream warnings;
    ScopedImportWarnings scope(warnings);
    ASSERT_EQ(Read("-tuning g4c3f3a2d2g2\nb\n1a\nb\n1      a\nb\n"), 1);
    EXPECT_NE(warnings.str().find("(g4c3f3a2d2g2), the tuning the music is read in, G4 D4 A3 F3 C3 G2 F2\n"),
              std::string::npos)
        << warnings.str();
  }
  // Past the first few, the others are counted in one line.
  std::ostringstream warnings;
  ScopedImportWarnings scope(warnings);
  std::string text;
  for (int i = 0; i < 12; ++i) text += "-tuning d-minor\nb\n1a\nb\n";
  ASSERT_EQ(Read(text), 1);
  const std::string said = warnings.str();
  EXPECT_NE(said.find("line 37: \"-tuning d-minor\""), std::string::npos) << said;
  EXPECT_EQ(said.find("line 41: "), std::string::npos) << said;
  EXPECT_NE(said.find("warning: test.tab: 2 more \"-tuning\" lines set the source's tuning, which is not read: the music "
                      "is read in G4 D4 A3 F3 C3 G2\n"),
            std::string::npos)
      << said;
}

// Letterless lines outside a piece's music are filler wherever they stand: after its "e", after
// its closing bar line ("B", "bb" or the last bar line before the next heading), after the blank
// line that ends its music, and up to the end of the file. They build nothing and are counted;
// the bar lines that close the music stand, and within the music a flag without letters stays
// a rest.
TEST_F(TabImportTest, FillerOutsideAPiecesMusicBuildsNothing) {
  struct Case {
    std::string text;
    Lines events;  // of the first piece
    size_t filler;
  };
  const std::string next = "{Next}\nb\n1c\nb\n";
  for (const Case& c : {
           // Bare flags, a blank line of blanks and bar lines after "e": nothing is built.
           Case{"b\n1a\nb\ne\nx\nx\n1\n \nb\nx\n\n", {"bar 11", "3:0@67 M2", "bar 11"}, 6},
           // Letters after them take the music up again, with the bar lines among them.
           Case{"b\n1a\nb\ne\nx\nb\n1c\nb\n", {"bar 11", "3:0@67 M2", "bar 11", "bar 11", "3:0@69 M2", "bar 11"}, 1},
           // A heading after the filler begins the next piece as before.
           Case{"{One}\nb\n1a\nb\ne\nx\nx\n" + next + "e\nx\n", {"bar 11", "3:0@67 M2", "bar 11"}, 3},
           Case{"{One}\nb\n1a\nB\nx\nx\nb\nx\n" + next, {"bar 11", "3:0@67 M2", "bar B1"}, 4},
           Case{"{One}\nb\n1a\nbb\nx\n \nx\n" + next, {"bar 11", "3:0@67 M2", "bar 31"}, 3},
           Case{"{One}\nb\n1a\nxc\n\nx\nb\nx\n" + next, {"bar 11", "3:0@67 M2", "3:0@69", "bar B1"}, 3},
           Case{"{One}\nb\n1a\nb\nx\nx\n" + next, {"bar 11", "3:0@67 M2", "bar 11"}, 2},
           // Bar lines in a row after the last letter close the music together.
           Case{"{One}\nb\n1a\nb\nbb\nx\n" + next, {"bar 11", "3:0@67 M2", "bar 11", "bar 31"}, 1},
           // Up to the end of the file, without an "e".
           Case{"{One}\nb\n1a\nB\nx\nx\nx\nb\n", {"bar 11", "3:0@67 M2", "bar B1"}, 4},
           // Within the music: rests before the closing bar line, and at a bar's start before a
           // letter.
           Case{"b\n1a\nx\nb\n", {"bar 11", "3:0@67 M2", "3:", "bar 11"}, 0},
           Case{"{One}\nb\n1a\nx\nb\nx\n1c\nb\n",
                {"bar 11", "3:0@67 M2", "3:", "bar 11", "3:", "3:0@69 M2", "bar 11"}, 0},
       }) {
    SCOPED_TRACE(c.text);
    std::ostringstream warnings;
    ScopedImportWarnings scope(warnings);
    {
      ImportReport report("test.tab");
      ASSERT_EQ(Read(c.text), 1);
      EXPECT_EQ(report.Count(TabImport::kFillerLine), c.filler);
    }
    EXPECT_EQ(Describe(raw.at(0)), c.events);
    if (c.text.find("{Next}") != std::string::npos) {
      ASSERT_EQ(raw.size(), 2u);
      EXPECT_EQ(Describe(raw.at(1)), (Lines{"bar 11", "3:0@69 M2", "bar 11"}));
    }
    if (c.filler > 0) {
      EXPECT_NE(warnings.str().find("not imported: " + std::to_string(c.filler) + " filler line"), std::string::npos)
          << warnings.str();
    }
  }
}

// A line that opens with a byte no line form reads is skipped and named with its line number and
// its first characters, control characters and a no-break space written as escapes; the
// typesetter's directives for its page say nothing.
TEST_F(TabImportTest, ALineThatOpensWithNoFormIsNamed) {
  struct Case {
    std::string line;
    std::string shown;
  };
  for (const Case& c : {Case{std::string("\0" "1b", 3), "\\x001b"}, Case{"\v1b", "\\x0B1b"}, Case{"\x7F" "1b", "\\x7F1b"},
                        Case{"\x1B" "1b", "\\x1B1b"}, Case{"\f1b", "\\x0C1b"}, Case{"\xA0" "1b", "\\u00A01b"},
                        Case{"Z1b", "Z1b"}, Case{"?1b", "?1b"}, Case{"@1b", "@1b"}, Case{"q1b", "q1b"}, Case{"&1b", "&1b"},
                        Case{"+1b", "+1b"}, Case{"MG", "MG"}}) {
    SCOPED_TRACE(c.shown);
    std::ostringstream warnings;
    ScopedImportWarnings scope(warnings);
    {
      ImportReport report("test.tab");
      ASSERT_EQ(Read("b\n1a\n" + c.line + "\n1c\nb\n"), 1);
      EXPECT_EQ(report.Count(TabImport::kUnknownLine), 1u);
    }
    EXPECT_EQ(ChordsRead(), (Lines{"3:0@67 M2", "3:0@69 M2"}));
    EXPECT_NE(warnings.str().find("warning: test.tab: line 3: \"" + c.shown + "\" opens with no form the TAB reader reads: "
                                  "skipped\n"),
              std::string::npos)
        << warnings.str();
  }
  std::ostringstream warnings;
  ScopedImportWarnings scope(warnings);
  std::string text = "b\n1a\np\nQ\ni\nL 3 0\n";
  for (int i = 0; i < 12; ++i) text += "Z1b\n";
  {
    ImportReport report("test.tab");
    ASSERT_EQ(Read(text + "b\n"), 1);
    EXPECT_EQ(report.Count(TabImport::kUnknownLine), 12u);
  }
  const std::string said = warnings.str();
  EXPECT_EQ(said.find("line 3:"), std::string::npos) << said;
  EXPECT_NE(said.find("line 16: \"Z1b\""), std::string::npos) << said;
  EXPECT_EQ(said.find("line 17: "), std::string::npos) << said;
  EXPECT_NE(said.find("not imported: 12 lines that open with no form the TAB reader reads"), std::string::npos) << said;
}

// A meter line that opens a piece gives the piece its meter, and the piece carries that one time
// signature at its start: a figure written alone counts the value its bars hold ("S3" over bars
// of three quavers is 3/8), or the meter the TAB export named for the piece; figures written
// both are the file's. The MusicXML and the MIDI file write one time then.
TEST_F(TabImportTest, APieceOpensInTheMeterOfItsMeterLine) {
  struct Case {
    std::string text;
    std::string meter;  // the section's
    std::string event;  // the time signature at its start
  };
  const std::string quavers = "2a\nxc\nxd\nb\n2a\nxc\nxd\nb\n";
  for (const Case& c : {Case{"{In dulci jubilo}\nb\nS3\n" + quavers, "3/8", "3/8 figure"},
                        Case{"S3\nb\n" + quavers, "3/8", "3/8 figure"},
                        Case{"b\nS3\n0a\nxc\nxd\nb\n0a\nxc\nxd\nb\n", "3/2", "3/2 figure"},
                        Case{"b\nS3\n1a\nxc\nxd\nb\n1a\nxc\nxd\nb\n", "3/4", "3/4 figure"},
                        Case{"b\nSc3\n" + quavers, "3/8", "3/8 C figure"},
                        Case{"b\nC\n1a\nxc\nxd\nxa\nb\n", "4/4", "4/4 C"},
                        // Figures written both say the meter.
                        Case{"b\nS3/4\n1a\nxc\nxd\nb\n", "3/4", "3/4"},
                        Case{"{Carol}\n%Meter = 3/8\nb\nS3\n" + quavers, "3/8", "3/8 figure"}}) {
    SCOPED_TRACE(c.text);
    TempDir dir;
    WriteText(dir.File("carol.tab"), c.text);
    ASSERT_EQ(ImportTabFile(dir.File("carol.tab"), doc), 1u);
    CSystemArray& section = Last();
    EXPECT_EQ(std::to_string(section.numerator) + "/" + std::to_string(section.denominator), c.meter);
    Lines signatures;
    for (const nChord* e : Events(section)) {
      if (const CMetaEvent* meter = e->metaEvents.Find(CMetaEvent::kTimeSignature)) {
        std::string sign = std::to_string(meter->cx) + "/" + std::to_string(meter->cy);
        if ((meter->value & CMetaEvent::kTimeSymbol) != 0) sign += " C";
        if ((meter->value & CMetaEvent::kTimeNumeratorOnly) != 0) sign += " figure";
        signatures.push_back(sign);
      }
    }
    EXPECT_EQ(signatures, Lines{c.event});
    const std::optional<std::string> xml = SectionMusicXmlText(doc, doc.sections.size() - 1, ExportDate{});
    ASSERT_TRUE(xml.has_value());
    size_t times = 0;
    for (size_t at = xml->find("<time"); at != std::string::npos; at = xml->find("<time", at + 1)) ++times;
    EXPECT_EQ(times, 1u);
    const std::string midi = dir.File("carol.mid");
    ASSERT_TRUE(WriteSectionMidiFile(section, CMIDIExportDlg{}, MidiExportOptions{}, midi));
    const std::string bytes = ReadText(midi);
    size_t signaturesWritten = 0;
    for (size_t at = bytes.find("\xFF\x58\x04"); at != std::string::npos; at = bytes.find("\xFF\x58\x04", at + 1)) {
      ++signaturesWritten;
    }
    EXPECT_EQ(signaturesWritten, 1u);
  }
}

TEST(LineCounterTest, CountsFromTheLastPlaceAskedEitherWay) {
  const std::string_view text = "a\r\nb\rc\nd\r\n\r\ne\r";
  LineCounter counter;
  counter.Reset(text);
  // Forward, back, past the end and back to the start: always the count from the start.
  for (const size_t offset : {0, 3, 2, 4, 5, 9, 11, 1, 13, 99, 6, 0, 12}) {
    EXPECT_EQ(counter.LineAt(offset), LineNumberAt(text, offset)) << offset;
  }
}

TEST_F(TabImportTest, SettingWarningsAreCappedAndCleanedOfControlCharacters) {
  std::ostringstream warnings;
  ScopedImportWarnings scope(warnings);
  // A title that would retitle the terminal, then many more settings: the first few are named
  // (on the lines they stand on, with their controls as escapes), the others counted.
  std::string text = "\r\nb\r\n1a\r\n$title=\x1B]0;pwned\x07\r\n";
  for (int i = 0; i < 30; ++i) text += "$titlesize=" + std::to_string(i) + "\r\n";
  ASSERT_EQ(Read(text + "1b\r\nb\r\n"), 1);
  const std::string shown = warnings.str();
  EXPECT_EQ(std::count(shown.begin(), shown.end(), '\n'), 11);
  EXPECT_EQ(shown.find('\x1B'), std::string::npos);
  EXPECT_NE(shown.find("line 4: the typesetter's setting \"$title=\\x1B]0;pwned\\x07\""), std::string::npos) << shown;
  EXPECT_NE(shown.find("line 13: the typesetter's setting \"$titlesize=8\""), std::string::npos) << shown;
  EXPECT_NE(shown.find("warning: test.tab: 21 more of the typesetter's settings are not read\n"), std::string::npos) << shown;
}

TEST_F(TabImportTest, CoursesAddedAreNamedForTenPiecesThenCounted) {
  std::string text;
  for (int i = 0; i < 12; ++i) text += "{P" + std::to_string(i) + "}\nb\n1aaaaaaa\nb\n";
  std::ostringstream warnings;
  const ScopedImportWarnings scoped(warnings);
  ASSERT_EQ(Read(text), 1);
  size_t lines = 0;
  for (size_t at = warnings.str().find("added to the instrument"); at != std::string::npos;
       at = warnings.str().find("added to the instrument", at + 1)) {
    ++lines;
  }
  EXPECT_EQ(lines, 11u);
  EXPECT_NE(warnings.str().find("warning: test.tab: courses added to the instrument in 2 more sections for the notes on "
                                "them\n"),
            std::string::npos);
}

TEST_F(TabImportTest, AnImportLeavesTheDocumentsTitlesAlone) {
  TempDir dir;
  WriteText(dir.File("book.tab"), Collection());
  std::string& title = doc.settings.Text(CDocumentSettings::kTitle).text;
  CTrackText& pageTitle = doc.settings.titlePage.Text(CTitlePage::kTitle);
  for (const std::string& before : {std::string(), std::string("My lute book")}) {
    SCOPED_TRACE(before);
    title = before;
    pageTitle.text = before.empty() ? "Lessons" : before;
    const Importer* importer = FindImporter(dir.File("book.tab"));
    ASSERT_NE(importer, nullptr);
    ASSERT_EQ(ImportFile(*importer, dir.File("book.tab"), doc), 3u);
    EXPECT_EQ(title, before);
    // Saved and opened again, the document keeps its title page; its own pieces stay.
    ASSERT_TRUE(SaveDocumentFile(doc, dir.File("book.btxml")));
    const OpenedDocument opened = OpenDocumentFile(dir.File("book.btxml"));
    ASSERT_NE(opened.document, nullptr) << opened.message;
    EXPECT_EQ(opened.document->settings.Text(CDocumentSettings::kTitle).text, before);
    EXPECT_EQ(opened.document->settings.titlePage.Text(CTitlePage::kTitle).text, pageTitle.text);
    EXPECT_EQ(opened.document->sections.at(0)->Title().text, doc.sections.at(0)->Title().text);
    EXPECT_EQ(opened.document->sections.back()->Title().text, "Almain");
  }
}

// A line is one line however long: what follows its first 4096 bytes is not read, and counted
// where it is more than blanks. No piece of a long line is read as a line of its own.
TEST_F(TabImportTest, ALongLineIsOneLine) {
  struct Case {
    std::string name;
    std::string text;
    Lines events;
    std::string warning;  // what the import's warning says of the cut; empty: nothing
  };
  const std::string blanks(100000, ' ');
  for (const Case& c : {
           Case{"meter and blanks", "b\n1a\nSc" + blanks + "\n1b\nb\n", {"bar 11", "3:0@67 M2", "4/4 C", "3:0@68 M2", "bar 11"}, ""},
           Case{"tuning", "b\n-tuning " + std::string(30000, 'b') + "\n1a\nb\n", {"bar 11", "3:0@67 M2", "bar 11"},
                "1 end of a line past its first 4096 bytes"},
           Case{"chord", "b\n1a" + std::string(788, ' ') + "\n2b\nb\n", {"bar 11", "3:0@67 M2", "4:0@68 M2", "bar 11"}, ""},
           Case{"words", "b\n1aT" + std::string(5000, 'w') + "\nb\n", {"bar 11", "3:0@67 M2", "bar 11"},
                "1 end of a line past its first 4096 bytes"},
           Case{"cut", "b\n1a" + blanks + "b\n" + "1c" + blanks + "d\nb\n", {"bar 11", "3:0@67 M2", "3:0@69 M2", "bar 11"},
                "2 ends of lines past their first 4096 bytes"},
       }) {
    SCOPED_TRACE(c.name);
    std::ostringstream warnings;
    const ScopedImportWarnings scope(warnings);
    {
      const ImportReport report("test.tab");
      ASSERT_EQ(Read(c.text), 1);
    }
    EXPECT_EQ(Describe(raw.at(0)), c.events);
    if (c.warning.empty()) {
      EXPECT_EQ(warnings.str().find("past"), std::string::npos) << warnings.str();
    } else {
      EXPECT_NE(warnings.str().find(c.warning), std::string::npos) << warnings.str();
    }
  }
  // The words of a long line are the chord's, up to the cut.
  ASSERT_EQ(Read("b\n1aT" + std::string(5000, 'w') + "\nb\n"), 1);
  const CMetaEvent* words = raw.at(0).at(1)->metaEvents.Find(CMetaEvent::kLyrics);
  ASSERT_NE(words, nullptr);
  EXPECT_EQ(words->text, std::string(TabImport::kLongestLine - 3, 'w'));
}

TEST_F(TabImportTest, AFolderInNameOrder) {
  TempDir dir;
  WriteText(dir.File("b.tab"), "{Second}\nb\n1b\nb\n");
  WriteText(dir.File("a.TAB"), "{First}\nb\n1a\nb\n");
  WriteText(dir.File("c.tab"), "no bar lines here\n");
  WriteText(dir.File("notes.txt"), "b\n1a\nb\n");
  const size_t before = doc.sections.size();
  prompts.QueueFolder(dir.path());
  EXPECT_EQ(OnImportTabFolder(doc), 2u);
  ASSERT_EQ(doc.sections.size(), before + 2);
  EXPECT_EQ(Section(before).Title().text, "First");
  EXPECT_EQ(Section(before + 1).Title().text, "Second");
  EXPECT_EQ(Section(before + 1).Definition(0)->nameText.text, "Lute in G");
  EXPECT_EQ(prompts.messages, (Lines{"Error encountered while processing file\n\nc.tab, line 1: no bar line (a line "
                                     "beginning with \"b\") from there to the end of the file"}));

  TempDir empty;
  prompts.QueueFolder(empty.path());
  EXPECT_EQ(OnImportTabFolder(doc), 0u);
  EXPECT_EQ(prompts.messages.back(), "No files found to import\n" + empty.path() + ": it holds no .tab file");
  EXPECT_EQ(doc.sections.size(), before + 2);
}

// Lines that hold no music make no notes and no piece of their own: a line of a million
// letters, marks without a letter, more letters than courses, markup and binary bytes; a file of
// nothing else is refused. The bar lines and meters around a letter stay, and a meter figure
// beyond any bar is refused.
TEST_F(TabImportTest, HostileLines) {
  struct Case {
    std::string text;
    int pieces;
  };
  const std::vector<Case> cases = {
      {std::string("b\n") + std::string(1 << 20, 'a') + "\nb\n", 0},
      {"b\n1}{UUU\"&\\\nb\n", 0},
      {"b\n1!^!^!^!^!^!^!^!^!^!^!^!^\nb\n", 0},
      {"b\n1aaaaaaaaaaaaU{\n1X}}}}\ne\n<pre>\n", 0},
      {"b\ne\n</pre>\n<pre>\nno bars\n", 0},
      {std::string("\0\0\0b\n\xFF\xFE\nb", 10), 0},
      {"b\nS\nS9\nS99999999999\nC/\n1\nb\n1a\nb\n", 1},
      // One line of 200 "b": one bar line, however long, which closes no bar.
      {std::string(200, 'b') + "\n", 0},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Read(cases[i].text), cases[i].pieces);
    for (const nChordArray& voice : raw) {
      // The one letter of the meters' case is the file's own.
      for (const auto& e : voice) EXPECT_TRUE(e == nullptr || e->notes.empty() || (i == 6 && e->notes.size() == 1));
    }
  }
  Read(cases[6].text);
  EXPECT_EQ(ChordsRead(), (Lines{"4/4", "9/4 figure", "4/4 C", "3: M2", "3:0@67 M2"}));
}

}  // namespace
}  // namespace vornel::testing
