// Every reading of a file keeps within what the file's size allows it to build: each importer
// and each document form, given a budget it cannot keep, refuses with the limit named and leaves
// the document as it was; within the budget the same files read.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "document/CVornelTabDoc.h"
#include "document/ZipTestSupport.h"
#include "import/Importer.h"
#include "import/text/TextImportCommands.h"
#include "model/score/CSystemArray.h"
#include "platform/BuildBudget.h"
#include "platform/io/TemporaryFiles.h"
#include "support/Bytes.h"
#include "support/ScriptedPrompts.h"
#include "TextImportFixtures.h"
#include "support/Corpus.h"

namespace vornel {
namespace {

namespace fs = std::filesystem;

// A budget far smaller than any of these files builds, installed around the reading as an
// outer reading's would be: the reading's own budget cannot widen it.
constexpr uint64_t kTinyBudget = 1024;

bool RefusedForItsSize(const testing::ScriptedPrompts& prompts) {
  return !prompts.messages.empty() && prompts.messages.back().find("too large to read") != std::string::npos;
}

class ImportWithinBudget : public ::testing::TestWithParam<const char*> {};

TEST_P(ImportWithinBudget, RefusesBeyondItAndLeavesTheDocumentAsItWas) {
  const fs::path path = fs::path(VORNEL_CORPUS_DIR) / GetParam();
  VORNEL_CORPUS_OR_SKIP(path);
  const Importer* importer = FindImporter(path.string());
  ASSERT_NE(importer, nullptr);
  {
    testing::ScriptedPrompts prompts;
    CVornelTabDoc doc;
    doc.OnNewDocument();
    BuildBudget tiny(0, kTinyBudget);
    const ScopedBuildBudget scope(tiny);
    EXPECT_EQ(importer->Import(path.string(), doc), 0u);
    EXPECT_TRUE(RefusedForItsSize(prompts)) << ::testing::PrintToString(prompts.messages);
    EXPECT_EQ(doc.sections.size(), 1u);
    EXPECT_EQ(doc.sections.activeSection, 0);
    EXPECT_EQ(tiny.Held(), 0u) << "what the refused reading built was let go";
  }
  testing::ScriptedPrompts prompts;
  CVornelTabDoc doc;
  doc.OnNewDocument();
  EXPECT_GT(importer->Import(path.string(), doc), 0u) << ::testing::PrintToString(prompts.messages);
}

INSTANTIATE_TEST_SUITE_P(Corpus, ImportWithinBudget,
                         ::testing::Values("abc/regnart.abc", "tab/t.tab", "guitarpro/Demo v5.gp5",
                                           "musicxml/41a-MultiParts-Partorder.xml",
                                           "musicxml/90a-Compressed-MusicXML.mxl"));

// A compressed score of a few kilobytes whose one text unpacks to 30 MB: with the text the parse
// would keep and hold while it scans it, the score passes what its stored size allows, and it
// is refused before it is parsed.
TEST(ImportWithinBudget, ACompressedScoreCountsItsTextsAsWellAsItsElements) {
  testing::TempDir dir;
  const std::string score =
      "<?xml version=\"1.0\"?><score-partwise><part-list><score-part id=\"P1\"><part-name>A</part-name>"
      "</score-part></part-list><part id=\"P1\"><measure number=\"1\"><direction><direction-type><words>" +
      std::string(size_t(30) << 20, 'w') +
      "</words></direction-type></direction><note><rest/><duration>4</duration></note></measure></part>"
      "</score-partwise>";
  const std::string path = testing::MakeArchive(
      dir, {{"META-INF/container.xml", "<container><rootfiles><rootfile full-path=\"s.xml\"/></rootfiles></container>"},
            {"s.xml", score}}, "words.mxl");
  ASSERT_FALSE(path.empty());
  ASSERT_LT(fs::file_size(path), 100000u);
  testing::ScriptedPrompts prompts;
  CVornelTabDoc doc;
  doc.OnNewDocument();
  EXPECT_EQ(FindImporter(path)->Import(path, doc), 0u);
  EXPECT_TRUE(RefusedForItsSize(prompts)) << ::testing::PrintToString(prompts.messages);
}

// An import is charged for what the program builds of it after reading: every event, note and
// system laid out, fitted to pages and saved, and the headings' texts, which the pages break
// into lines. Files that read within what they build (100,000 notes in one bar of 100 KB, a
// heading of 100,000 names in a row of 800 KB) are refused as a user imports them, quickly;
// the same music in a thousand notes imports, and so does a tune book of 400 tunes (60 KB,
// 38,400 notes), which a user imports in well under a second. Voices of whole-bar rests, each
// bar under the cap and every line repeated, count as the bars they make: twenty voices of
// 999-bar rests (a kilobyte) are refused, ten voices of shorter ones import.
TEST(ImportWithinBudget, WhatTheImportLaysOutCountsAsWellAsWhatItReads) {
  std::string bar = "X:1\nT:one bar\nM:4/4\nL:1/8\nK:C\n";
  for (int i = 0; i < 100000; ++i) bar += i % 100 == 99 ? "C\n" : "C";
  std::string headings = "b\n2 a\nb\n";
  for (int i = 0; i < 100000; ++i) headings += "{H" + std::to_string(i) + "}\n";
  std::string book;
  for (int tune = 1; tune <= 400; ++tune) {
    book += "X:" + std::to_string(tune) + "\nT:Tune " + std::to_string(tune) + "\nM:6/8\nL:1/8\nK:D\n";
    for (int line = 0; line < 4; ++line) book += "DEFGAB|cdefed|BAGFED|EFGABc|\n";
    book += "\n";
  }
  const auto restsInVoices = [](int voices, const std::vector<const char*>& counts) {
    std::string abc = "X:1\nT:rests\nM:1/32\nL:1/4\nK:C\n";
    for (int v = 0; v < voices; ++v) {
      abc += "V:" + std::to_string(v + 1) + "\n|:";
      for (size_t bar = 0; bar < 6; ++bar) {
        abc += std::string((v + int(bar)) % 2 == 0 ? "Z" : "X") + counts[(size_t(v) * 3 + bar * 2) % counts.size()];
        abc += bar < 5 ? "|" : ":|\n";
      }
    }
    return abc;
  };
  struct Case {
    const char* name;
    std::string text;
    bool read;
  };
  for (const Case& c : {Case{"bar.abc", bar + "|\n", false}, Case{"headings.tab", headings + "b\n2 a\nb\n", false},
                        Case{"rests.abc", restsInVoices(20, {"999"}), false},
                        Case{"short.abc", bar.substr(0, 1100) + "|\n", true}, Case{"book.abc", book, true},
                        Case{"few rests.abc", restsInVoices(10, {"999", "300", "500", "100", "50"}), true}}) {
    SCOPED_TRACE(c.name);
    testing::TempDir dir;
    testing::WriteText(dir.File(c.name), c.text);
    testing::ScriptedPrompts prompts;
    CVornelTabDoc doc;
    doc.OnNewDocument();
    const size_t read = FindImporter(dir.File(c.name))->Import(dir.File(c.name), doc);
    EXPECT_EQ(read > 0, c.read);
    EXPECT_EQ(RefusedForItsSize(prompts), !c.read) << ::testing::PrintToString(prompts.messages);
  }
}

// The estimate of what an import takes keeps to what it takes: two lute collections joined
// into one TAB file of about 520 KB (the corpus's pieces, again and again) fit their bound and
// import, estimated beside their limit as the tool reports it; 3,000 pieces of a heading each
// and no music (35 KB), each a section with its pages, take more than their bound and are
// refused.
TEST(ImportWithinBudget, AFileThatFitsItsBoundImportsAndOneThatDoesNotIsRefused) {
  std::string collection;
  for (const std::string& path : ListFolderFiles(std::string(VORNEL_CORPUS_DIR) + "/tab", ".tab")) {
    collection += testing::ReadText(path) + "\n";
  }
  if (collection.size() < 100) GTEST_SKIP() << "no TAB corpus";
  std::string joined;
  while (joined.size() < 520000) joined += collection;
  std::string headings;
  for (int i = 0; i < 3000; ++i) headings += "{H" + std::to_string(i) + "}\nb\ne\n";
  struct Case {
    const char* name;
    const std::string& text;
    bool read;
  };
  for (const Case& c : {Case{"collections.tab", joined, true}, Case{"headings.tab", headings, false}}) {
    SCOPED_TRACE(c.name);
    testing::TempDir dir;
    testing::WriteText(dir.File(c.name), c.text);
    testing::ScriptedPrompts prompts;
    CVornelTabDoc doc;
    doc.OnNewDocument();
    const ScopedImportEstimate estimated;
    const size_t read = FindImporter(dir.File(c.name))->Import(dir.File(c.name), doc);
    EXPECT_EQ(read > 0, c.read) << ::testing::PrintToString(prompts.messages);
    const ImportEstimate& estimate = estimated.Estimate();
    EXPECT_EQ(estimate.refused, !c.read);
    EXPECT_EQ(estimate.limit, BuildBudget(c.text.size()).LimitBytes());
    EXPECT_EQ(estimate.asked >= estimate.limit, !c.read) << estimate.asked;
  }
}

// A refused reading takes out what it added wherever that stands (an import inserts after the
// active section, before the document's later sections), and nothing of the document's own.
TEST(ReadWithinBudget, ARefusedReadingTakesOutOnlyWhatItAdded) {
  testing::ScriptedPrompts prompts;
  CVornelTabDoc doc;
  doc.OnNewDocument();
  doc.AppendSection(std::make_unique<CSystemArray>());
  doc.SetActiveSection(0);
  const std::vector<const CSystemArray*> own = {doc.sections.at(0), doc.sections.at(1)};
  EXPECT_EQ(ReadWithinBudget("in.tab", doc, [&]() -> size_t {
              doc.sections.insert(1, std::make_unique<CSystemArray>());
              doc.SetActiveSection(1);
              throw BuildBudgetExceeded(2048, 1024);
            }),
            0u);
  ASSERT_EQ(doc.sections.size(), 2u);
  EXPECT_EQ(doc.sections.at(0), own[0]);
  EXPECT_EQ(doc.sections.at(1), own[1]);
  EXPECT_EQ(doc.sections.activeSection, 0);
  EXPECT_EQ(prompts.messages.size(), 1u);
}

// Prompts that note, for every message, whether a reading's budget was in force when it came.
class BudgetWatchingPrompts : public testing::ScriptedPrompts {
 public:
  void ShowMessage(std::string_view text, MessageKind kind, std::string_view caption) override {
    underBudget.push_back(BuildBudgetInstalled());
    ScriptedPrompts::ShowMessage(text, kind, caption);
  }
  std::vector<bool> underBudget;
};

// The editor's own import commands read each file within its budget, as the importers do: a
// file that cannot be read says so from inside the bounded reading.
TEST(ImportCommandsWithinBudget, EveryCommandReadsItsFilesUnderTheirBudget) {
  struct Case {
    const char* label;
    const char* file;  // written into the folder; empty: a file that is not there
    std::function<size_t(testing::ScriptedPrompts&, CBriotabDoc&, const std::string&)> run;
  };
  const auto file = [](size_t (*command)(CBriotabDoc&), const char* name) {
    return [command, name](testing::ScriptedPrompts& prompts, CBriotabDoc& doc, const std::string& folder) {
      prompts.QueueFile(folder + "/" + name);
      return command(doc);
    };
  };
  const auto folder = [](size_t (*command)(CBriotabDoc&)) {
    return [command](testing::ScriptedPrompts& prompts, CBriotabDoc& doc, const std::string& where) {
      prompts.QueueFolder(where);
      return command(doc);
    };
  };
  const std::vector<Case> cases = {
      {"ABC file", "", file(OnImportAbcFile, "missing.abc")},
      {"TAB file", "", file(OnImportTabFile, "missing.tab")},
      {"Tabrite file", "", file(OnImportTabrite, "missing.bjo")},
      {"TAB folder", "nobar.tab", folder(OnImportTabFolder)},
      {"ft2 folder", "short.ft2", folder(OnImportFt2Folder)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    testing::TextImportTest fixture;
    BudgetWatchingPrompts prompts;
    const testing::TempDir dir;
    if (*c.file != 0) testing::WriteText(dir.File(c.file), "1a\n1b\n");
    const size_t before = fixture.doc.sections.size();
    EXPECT_EQ(c.run(prompts, fixture.doc, dir.path()), 0u);
    EXPECT_EQ(fixture.doc.sections.size(), before);
    ASSERT_FALSE(prompts.underBudget.empty());
    EXPECT_TRUE(prompts.underBudget.front()) << ::testing::PrintToString(prompts.messages);
  }
}

TEST(OpenWithinBudget, EachDocumentFormRefusesBeyondItAndOpensWithinIt) {
  const fs::path source = fs::path(VORNEL_CORPUS_DIR) / "tab/t.tab";
  VORNEL_CORPUS_OR_SKIP(source);
  const fs::path folder = MakeTemporaryFolder();
  CVornelTabDoc imported;
  {
    testing::ScriptedPrompts prompts;
    imported.OnNewDocument();
    ASSERT_GT(FindImporter(source.string())->Import(source.string(), imported), 0u);
  }
  for (const char* name : {"t.btxml", "t.btz", "t.btb"}) {
    SCOPED_TRACE(name);
    const std::string path = (folder / name).string();
    {
      testing::ScriptedPrompts prompts;
      const bool binary = path.ends_with(".btb");
      ASSERT_TRUE(binary ? imported.SaveBinary(path) : imported.OnSaveDocument(path));
    }
    {
      testing::ScriptedPrompts prompts;
      CVornelTabDoc doc;
      BuildBudget tiny(0, kTinyBudget);
      const ScopedBuildBudget scope(tiny);
      EXPECT_FALSE(doc.OnOpenDocument(path));
      EXPECT_TRUE(RefusedForItsSize(prompts)) << ::testing::PrintToString(prompts.messages);
      EXPECT_EQ(tiny.Held(), 0u);
    }
    testing::ScriptedPrompts prompts;
    CVornelTabDoc doc;
    EXPECT_TRUE(doc.OnOpenDocument(path)) << ::testing::PrintToString(prompts.messages);
  }
  fs::remove_all(folder);
}

}  // namespace
}  // namespace vornel
