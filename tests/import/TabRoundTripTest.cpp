// TAB text written by the export and read again by the import: every note of a chord, bass
// courses included, the dot, the hidden flag, the kind of every bar line and each heading with
// its source come back, and so does a whole document; what the text cannot hold is said.

#include <gtest/gtest.h>

#include <tinyxml2.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "document/CDocumentSettings.h"
#include "import/ImportWarnings.h"
#include "import/ImportedDocument.h"
#include "import/tab/TabImport.h"
#include "import/tab/TabImporter.h"
#include "layout/export/CTabProperties.h"
#include "layout/export/DocumentExports.h"
#include "model/voice/TabTextForm.h"
#include "model/voice/TabTextReport.h"
#include "support/Bytes.h"
#include "TextImportFixtures.h"
#include "document/RoundTrip.h"
#include "support/Corpus.h"

namespace vornel::testing {
namespace {

using Lines = std::vector<std::string>;

// Every event of a section with the words the TAB text carries, as they stand: the status and
// rhythm words of every chord, bar line and change of meter (hidden ones too: the import makes
// them again from the bars it reads); a chord's fermata and each note's course, pitch, ornament
// and fingering; a time signature's figures and sign.
Lines Carried(const CSystemArray& section) {
  Lines out;
  for (const nChord* e : Events(section)) {
    char words[32];
    std::snprintf(words, sizeof words, "%04X %04X", e->status, e->rhythm);
    std::string text = words;
    if (e->IsBarLine()) {
      out.push_back("bar " + text);
      continue;
    }
    if (!e->IsChord()) {
      const CMetaEvent* meter = e->metaEvents.Find(CMetaEvent::kTimeSignature);
      if (meter != nullptr) {
        text += " " + std::to_string(meter->cx) + "/" + std::to_string(meter->cy) + " " + std::to_string(meter->value);
      }
      out.push_back(text);
      continue;
    }
    if (e->metaEvents.Find(CMetaEvent::kFermata) != nullptr) text += " F";
    std::vector<std::string> notes;
    for (const auto& note : e->notes) {
      notes.push_back(std::to_string(note->string) + "@" + std::to_string(note->pitch) + "/" +
                      std::to_string(note->ornament) + "/" + std::to_string(note->fingering));
    }
    std::sort(notes.begin(), notes.end());
    for (const std::string& n : notes) text += " " + n;
    out.push_back(text);
  }
  return out;
}

class TabRoundTripTest : public ::testing::Test, public TextImportTest {
 protected:
  // Imports the file's text; returns the sections it added.
  std::vector<const CSystemArray*> Import(const std::string& name, const std::string& text) {
    const std::string path = dir.File(name);
    WriteText(path, text);
    const size_t before = doc.sections.size();
    const size_t added = ImportTabFile(path, doc);
    std::vector<const CSystemArray*> sections;
    for (size_t s = before; s < before + added; ++s) sections.push_back(&Section(s));
    return sections;
  }
  // The TAB text of every section from `first` on, as the export writes it.
  std::string Export(size_t first, size_t count, TabTextReport& report) {
    std::string text;
    for (size_t s = first; s < first + count; ++s) {
      CTabProperties options;
      text += BuildTabFile(doc, s, options, &report);
      text += "\n";
    }
    return text;
  }
  // The TAB text of those sections as one file, as the export of every section writes it: the
  // rhythm the reader holds goes on from piece to piece.
  std::string ExportTogether(size_t first, size_t count, TabTextReport& report) {
    std::string text;
    int held = kTabStartRhythm;
    for (size_t s = first; s < first + count; ++s) Section(s).WriteTabFormatText(false, text, &report, &held);
    return text;
  }
  // Imports `text`, exports what it gave (each section on its own, or all in one file) and
  // imports that: both give the same events.
  void ExpectRoundTrip(const std::string& name, const std::string& text, bool together = false) {
    SCOPED_TRACE(name);
    const std::vector<const CSystemArray*> first = Import(name, text);
    ASSERT_FALSE(first.empty()) << (prompts.messages.empty() ? "" : prompts.messages.back());
    ExpectSameAgain(name, first, together);
  }
  // The sections `first`, just imported, exported and imported again give the same events.
  void ExpectSameAgain(const std::string& name, const std::vector<const CSystemArray*>& first, bool together) {
    TabTextReport report;
    const size_t from = doc.sections.size() - first.size();
    const std::string written = together ? ExportTogether(from, first.size(), report) : Export(from, first.size(), report);
    report.slurs = 0;  // the text writes no slurs (below)
    EXPECT_EQ(report.Describe(), "");
    const std::vector<const CSystemArray*> second = Import("again-" + name, written);
    ASSERT_EQ(second.size(), first.size()) << written;
    for (size_t s = 0; s < first.size(); ++s) {
      const Lines before = Carried(*first[s]);
      const Lines after = Carried(*second[s]);
      EXPECT_EQ(after.size(), before.size()) << written;
      // The first event that differs, with its neighbours.
      for (size_t i = 0; i < std::min(before.size(), after.size()); ++i) {
        if (before[i] == after[i]) continue;
        ADD_FAILURE() << "section " << s << " event " << i << ": " << after[i] << " instead of " << before[i]
                      << (i > 0 ? " after " + before[i - 1] : std::string());
        break;
      }
      EXPECT_EQ(second[s]->Title().text, first[s]->Title().text);
      EXPECT_EQ(second[s]->Author().text, first[s]->Author().text);
    }
  }

  TempDir dir;
};

TEST_F(TabRoundTripTest, ChordsOfEveryKindComeBack) {
  struct Case {
    std::string name;
    std::string text;
  };
  for (const Case& c : {
           // Two and three notes on the bass courses, one of them open past the tenth course.
           Case{"bass.tab", "{Bass}\nb\n1a     a/a\nx  c   a a\n1a    a  a4\nx     a //a\n1a     N11\nb\n"},
           // Dotted chords with fingering, after dotted and plain ones; a dot after "x".
           Case{"dots.tab", "b\n1.a.\n2 \\2c\n1.a\\1c\n1.\\3a\n2.d:\nb\n"},
           // Flags kept for their value and not printed; a fermata; a rest.
           Case{"flags.tab", "b\n1!a\nx!c\n2!.d\nYa\n1\nb\n"},
           // Every kind of bar line the import reads, a time signature and the common-time sign.
           Case{"bars.tab", "b\n1a\nbb\n1a\n.bb.\n1a\nbX\nS3/4\n1a\nx\nx\nb\nC\n1a\nx\nx\nx\nB\n"},
           // A line that writes no flag after an empty place: the rest holds the value, its
           // flag not shown, as after "x".
           Case{"hash.tab", "b\nS3/4\n1!\n#\nb\n1a\nb\n"},
           // A meter line inside a bar: the music before it is cut into bars of the meter, the
           // meter's own bar lines, which reading makes again.
           Case{"made.tab", "b\n1a\nxc\nxd\nxa\nxc\nxd\nxa\nxc\nxd\nS3\nxa\nxc\nxd\nb\n"},
           // A thick bar line after a meter line before it.
           Case{"thick.tab", "b\n1a\nxc\nS3\nA\n1a\nxc\nxd\nb\n"},
           // A meter line before uncounted bar lines whose bar runs past the meter: the hidden
           // time signature that keeps the bar follows the bar line however the file wrote them.
           Case{"uncounted.tab", "b\n1a\nC3\nbX\nbX\n1a\nxa\nxa\nxa\nB\n"},
           Case{"opening.tab", "c\nbX\n5.    kg\n0 ghc b\n0e gk\nb\n"},
       }) {
    ExpectRoundTrip(c.name, c.text);
  }
}

TEST_F(TabRoundTripTest, EveryCorpusFileComesBack) {
  VORNEL_CORPUS_OR_SKIP(::vornel::testing::CorpusDir());
  const std::vector<std::string> files = CorpusFiles("tab", ".tab");
  ASSERT_FALSE(files.empty());
  for (const std::string& path : files) {
    ExpectRoundTrip(std::filesystem::path(path).filename().string(), *ReadImportFile(path));
  }
}

// A TAB text of `seed`: pieces of bars of chords of every flag, dotted, hidden, under a fermata
// or in a tuplet, empty places that change the value a line holds, bass courses, meter lines
// where bars start and inside them, and bar lines of every kind wherever they fall, so that
// many bars are longer or shorter than their meter and the meter cuts some.
std::string GeneratedTab(unsigned seed) {
  std::mt19937 random(seed);
  const auto pick = [&](std::string_view from) { return from[random() % from.size()]; };
  const auto chance = [&](unsigned percent) { return random() % 100 < percent; };
  const auto chord = [&] {
    std::string courses;
    const unsigned filled = 1 + random() % 6;
    for (int c = 0; c < 6; ++c) courses += random() % 6 < filled ? pick("abcdefghik") : ' ';
    while (!courses.empty() && courses.back() == ' ') courses.pop_back();
    if (courses.empty()) courses = "a";
    if (chance(8)) courses += std::string(6 - courses.size(), ' ') + std::string(random() % 3, '/') + "a";
    std::string flag;
    const unsigned kind = random() % 100;
    if (kind < 45) {
      flag = pick("012345Ww");
      if (chance(10)) flag += '!';
    } else if (kind < 80) {
      flag = "x";
    } else if (kind < 86) {
      flag = "Y";
    } else if (kind < 90) {
      flag = std::string("t") + pick("0123");
    } else {
      flag = pick("0123");
    }
    if (chance(10)) flag += '.';
    return flag + courses;
  };
  std::string text;
  const unsigned pieces = 1 + random() % 3;
  for (unsigned p = 0; p < pieces; ++p) {
    if (p > 0 || chance(70)) text += "{Piece " + std::to_string(p) + (chance(50) ? "/Source}\n" : "}\n");
    text += std::string(1, pick("bbb.A")) == "." ? ".bb.\n" : std::string(1, pick("bbbA")) + "\n";
    if (chance(50)) text += std::string(pick(std::string_view("SSSCc")) == 'S' ? "S3/4" : "C") + "\n";
    const unsigned bars = 1 + random() % 12;
    for (unsigned b = 0; b < bars; ++b) {
      const unsigned chords = (b == 0 ? 1 : 0) + random() % 9;
      for (unsigned k = 0; k < chords; ++k) {
        // A piece opens with a chord: an empty place before it is no music the text can write.
        const unsigned line = b == 0 && k == 0 ? 99 : random() % 100;
        if (line < 5) {
          text += std::string(1, pick("012")) + "!\n";  // an empty place
        } else if (line < 8 && k > 0) {
          text += std::string(pick(std::string_view("SSC")) == 'S' ? "S3" : "C") + "\n";
        } else {
          text += chord() + "\n";
        }
      }
      const unsigned bar = random() % 13;
      text += bar < 8 ? "b" : bar == 8 ? "bb" : bar == 9 ? ".bb." : bar == 10 ? "bX" : bar == 11 ? "B" : "b.b";
      text += "\n";
    }
    if (p + 1 < pieces) text += chance(50) ? "{/}\n" : "e\n</pre>\n<pre>\n";
  }
  return text;
}

TEST_F(TabRoundTripTest, GeneratedFilesComeBackWithTheirBarsAndFlags) {
  std::ostream nowhere(nullptr);
  const ScopedImportWarnings quiet(nowhere);
  // Files the import takes (one that no two bar lines measure it refuses), written back as one
  // file as the export of every section writes it.
  size_t read = 0;
  for (unsigned seed = 1; read < 200; ++seed) {
    const std::string name = "gen" + std::to_string(seed) + ".tab";
    SCOPED_TRACE(name);
    const std::vector<const CSystemArray*> first = Import(name, GeneratedTab(seed));
    if (first.empty()) continue;
    ++read;
    ExpectSameAgain(name, first, true);
    if (HasFailure()) break;
  }
}

// The document written as TAB text and read back in a document of its own: the same sections,
// element for element, and the same title. The text is read from one path both times, so that
// the prefaces (which name the file) agree.
class TabDocumentRoundTripTest : public ::testing::Test, public TextImportTest {
 protected:
  // A new document holding only what the text gives, titled as the tool titles it.
  std::unique_ptr<CVornelTabDoc> Imported(const std::string& text) {
    WriteText(path, text);
    auto made = std::make_unique<CVornelTabDoc>();
    made->OnNewDocument();
    // The first piece takes the place of the new document's empty section.
    const size_t added = ImportTabFile(path, *made);
    if (added == 0) return nullptr;
    TitleImportedDocument(*made, added, path);
    return made;
  }
  static std::string Exported(CVornelTabDoc& doc) {
    CTabProperties options;
    options.exportAllSections = 1;
    TabTextReport report;
    return BuildTabFile(doc, 0, options, &report);
  }
  static std::vector<std::string> XmlLines(const CSystemArray& section) {
    tinyxml2::XMLDocument xml;
    tinyxml2::XMLPrinter printer;
    section.WriteXml(xml)->Accept(&printer);
    std::vector<std::string> lines;
    std::istringstream in(printer.CStr());
    for (std::string line; std::getline(in, line);) {
      // The text writes no slurs: they are said, and left out of the comparison.
      if (const size_t at = line.find(" slur=\""); at != std::string::npos) {
        line.erase(at, line.find('"', at + 7) + 1 - at);
      }
      lines.push_back(line);
    }
    return lines;
  }
  void ExpectSameDocument(const std::string& name, const std::string& text) {
    SCOPED_TRACE(name);
    path = dir.File(name);
    const std::unique_ptr<CVornelTabDoc> first = Imported(text);
    ASSERT_NE(first, nullptr) << (prompts.messages.empty() ? "" : prompts.messages.back());
    // Saved, opened and saved again, the imported document keeps its bytes: the bars it keeps
    // by its hidden time signatures are the bars reading cuts again.
    ExpectStableResave(*first, ".btxml");
    const std::string written = Exported(*first);
    const std::unique_ptr<CVornelTabDoc> second = Imported(written);
    ASSERT_NE(second, nullptr) << written;
    const auto title = [](const CVornelTabDoc& d) { return d.settings.Text(CDocumentSettings::kTitle).text; };
    EXPECT_EQ(title(*second), title(*first));
    ASSERT_EQ(second->sections.size(), first->sections.size()) << written;
    for (size_t s = 0; s < first->sections.size(); ++s) {
      const std::vector<std::string> before = XmlLines(*first->sections.at(s));
      const std::vector<std::string> after = XmlLines(*second->sections.at(s));
      for (size_t i = 0; i < std::max(before.size(), after.size()); ++i) {
        const std::string was = i < before.size() ? before[i] : "(end)";
        const std::string is = i < after.size() ? after[i] : "(end)";
        if (was == is) continue;
        std::string context;
        for (size_t k = i >= 12 ? i - 12 : 0; k < i + 8 && k < before.size(); ++k) context += before[k] + "\n";
        context += "======\n";
        for (size_t k = i >= 12 ? i - 12 : 0; k < i + 8 && k < after.size(); ++k) context += after[k] + "\n";
        ADD_FAILURE() << "section " << s << " (" << first->sections.at(s)->Title().text << "), line " << i + 1
                      << ":\n  read:  " << was << "\n  again: " << is << "\n" << context;
        break;
      }
    }
  }

  TempDir dir;
  std::string path;
};

TEST_F(TabDocumentRoundTripTest, EveryCorpusFileComesBackWhole) {
  VORNEL_CORPUS_OR_SKIP(::vornel::testing::CorpusDir());
  const std::vector<std::string> files = CorpusFiles("tab", ".tab");
  ASSERT_FALSE(files.empty());
  for (const std::string& file : files) {
    ExpectSameDocument(std::filesystem::path(file).filename().string(), *ReadImportFile(file));
  }
}

TEST_F(TabDocumentRoundTripTest, ACollectionComesBackWhole) {
  // Headings with their sources, a bar longer than its meter, a meter change where a bar
  // starts, an uncounted bar line, a piece without music, and a rhythm held across the break
  // between systems.
  std::string text = "{Pavan/Board MS f. 3}\nb\n";
  for (int bar = 0; bar < 14; ++bar) text += bar == 4 ? "1a\nxc\nxd\nxa\nxc\nxd\nb\n" : "1a\nxc\nYd\nx!a\nb\n";
  text += "{Galliard/Board MS f. 4v}\nb\nS3\n0a\nxc\nxd\nxa\nxc\nxd\nbX\n1a\nxc\nxd\nbb\n";
  text += "{Empty piece/no music}\n{/}\n{Almain/by J. Dowland}\nb\n0a\nxc\nb\n";
  ExpectSameDocument("book.tab", text);
}

TEST_F(TabDocumentRoundTripTest, CollectionsOfEveryShapeComeBackWhole) {
  struct Case {
    std::string name;
    std::string text;
  };
  // Source notes on heading lines of their own, together longer than a line the reader takes.
  std::string notes = "{Lachrimae/Board MS f. 3}\n";
  for (int k = 0; k < 7; ++k) notes += "{Note " + std::to_string(k) + " " + std::string(150, 'w') + "}\n";
  notes += "b\n1a\nxc\nxd\nxa\nb\n1a\nxc\nxd\nxa\nb\n";
  for (const Case& c : {
           // A piece that opens with a fermata and a tuplet on the rhythm the piece before left.
           Case{"held.tab", "{Pavan/Board MS}\nb\n2a\nxc\nxd\nxa\nb\n{Galliard}\nb\nYa\nt2c\nxd\nb\n"},
           // A first bar whose comment line the meter detection counts as a quarter.
           Case{"comment.tab", "{Almain}\nb\n1a\n% counted as the line before\nxc\nb\n1a\nxc\nxd\nxa\nb\n"},
           // A last piece that ends with "b.b": its plain bar line goes, one "b" line is left.
           Case{"bb.tab", "{Prelude}\nb\n1a\nxc\nxd\nxa\nb\n{Toy}\nb\n1a\nxc\nxd\nb.b\n"},
           Case{"notes.tab", notes},
           // A piece without a heading, and one whose meter line follows its opening thick bar.
           Case{"pre.tab", "{One}\nb\n1a\nxc\nxd\nxa\nb\ne\n</pre>\n<pre>\nb\n0a\nxc\nb\ne\n</pre>\n<pre>\n"
                           "{Three}\nA\nS2/4\n1a\nxa\nxa\nxa\nxa\nb\n1a\nxa\nb\n"},
           // A bar of four halves under the "S2/4" after its bar line: the meter cuts it.
           Case{"cut.tab", "{Prelude}\nb\nS2/4\n0a\nxc\nxd\nxa\nb\n1a\nxc\nb\n"},
           // A meter line before the bar line that closes its bar, and one after a piece's last
           // chord: each bar stands as the file closes it, with no bar line of the meter's.
           Case{"meters.tab", "{One}\nb\n1a\nxc\nxd\nxa\nxc\nS3\nb\n1a\nxc\nxd\nb\n{Two}\nb\n1a\nxc\nxd\nxa\nxa\nS3\n"
                              "\n{Three}\nb\n1a\nxa\nb\n"},
           // Chords and a fermata after empty places that change the value the reader holds.
           Case{"places.tab", "{Places}\nb\n1a\nxc\n2!\nxb\nxd\nb\n1!\nxa\n1a\n0!\nY.c\nb\n"},
           // Flags written again on chords of the same value, one after a dot, one hidden.
           Case{"flags.tab", "{Flags}\nb\n1a\n1c\nxd\n1a\nb\n2a\nx.c\n2d\n1!a\nb\n"},
           // A chord whose stem the rule leaves free ("xad-eb") in a system the last flow
           // makes other than the first.
           Case{"stems.tab", ".bb.\n1a\n2a\n1a\n3a\nxa\nb.b\n1a\n1a\nwa\nWa\nxa\n4a\nA\nWa\n1a\n.\n2a\nt2a\nWa\nA\n"
                             "xad-eb\nxa\nb\n2a\nb\n3a\nb.b\n"},
       }) {
    ExpectSameDocument(c.name, c.text);
  }
}

TEST_F(TabRoundTripTest, WhatTheTextCannotHoldIsSaid) {
  ASSERT_EQ(Import("tune.tab", "b\n1a\nb\n").size(), 1u);
  CSystemArray& section = Last();
  nChordArray& voice = section.System(0)->Line(0)->firstVoice;
  // A repeat bar of a kind the text has no line for; a chord greyed; a fret of two digits.
  voice.push_back(std::make_shared<nChord>(0x91));
  auto greyed = std::make_shared<nChord>(static_cast<uint16_t>(nChord::kGreyedMark << 8), 3);
  voice.push_back(greyed);
  TabTextReport report;
  const std::string text = Export(doc.sections.size() - 1, 1, report);
  EXPECT_EQ(report.barLines, 1u);
  EXPECT_EQ(report.marks, 1u);
  EXPECT_EQ(TabExportLossMessage(report),
            "The TAB text holds everything but: 1 bar line of a kind TAB text has no line for, 1 mark TAB text has "
            "no sign for.");
}

}  // namespace
}  // namespace vornel::testing
