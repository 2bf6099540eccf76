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
  const fs::path path = fs::path(::vornel::testing::CorpusDir()) / GetParam();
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

// An import is held to what it takes as it goes, the work after the reading included (the
// pages fitted, the document saved: its `finish`), never to a forecast: memory resident beyond
// what was resident when it began, and the processor time, at 64 MB a second. A finish that
// passes the time its file allows is refused there and the import undone; one within it keeps
// the import; a reading whose memory passes the bound is refused as it passes it.
TEST(ImportWithinBudget, AnImportIsRefusedByWhatItTakesAsItGoes) {
  static uint64_t resident = 0;
  static uint64_t nanos = 0;
  const ScopedBudgetMeters meters({[] { return resident; }, [] { return nanos; }});
  testing::TempDir dir;
  testing::WriteText(dir.File("tune.abc"), "X:1\nT:tune\nM:4/4\nL:1/4\nK:C\nCDEF|GABc|\n");
  const std::string path = dir.File("tune.abc");
  const uint64_t secondsAllowed = BuildBudget(fs::file_size(path)).LimitBytes() * 1000 / BuildBudget::kWorkBytesPerSecond;
  struct Case {
    const char* label;
    uint64_t finishMillis;     // processor time the finish takes
    uint64_t readingMegabytes; // resident memory the reading takes
    bool imported;
  };
  for (const Case& c : {Case{"quick", secondsAllowed / 2, 1, true}, Case{"slow finish", secondsAllowed + 50, 1, false},
                        Case{"memory", 10, 70, false}}) {
    SCOPED_TRACE(c.label);
    testing::ScriptedPrompts prompts;
    CVornelTabDoc doc;
    doc.OnNewDocument();
    bool finished = false;
    const size_t read = ReadWithinBudget(
        path, doc,
        [&] {
          const size_t added = FindImporter(path)->Import(path, doc);
          resident += c.readingMegabytes << 20;
          ReadBudgetMeters(true);
          return added;
        },
        [&](size_t) {
          nanos += c.finishMillis * 1'000'000;
          ReadBudgetMeters(true);
          finished = true;
        });
    EXPECT_EQ(read > 0, c.imported);
    EXPECT_EQ(finished, c.imported);
    EXPECT_EQ(RefusedForItsSize(prompts), !c.imported) << ::testing::PrintToString(prompts.messages);
    EXPECT_EQ(doc.sections.size(), c.imported ? 2u : 1u) << "a refused import leaves nothing of itself";
  }
}

// Real collections import: two and three lute collections of the corpus joined into one TAB
// file (about 520 KB and 780 KB), which a forecast of their layout refused.
TEST(ImportWithinBudget, JoinedCollectionsImport) {
  const std::string folder = ::vornel::testing::CorpusDir() + "/tab";
  VORNEL_CORPUS_OR_SKIP(folder);
  std::string collection;
  for (const std::string& path : ListFolderFiles(folder, ".tab")) collection += testing::ReadText(path) + "\n";
  ASSERT_GT(collection.size(), 1000u);
  for (const size_t bytes : {size_t(520000), size_t(780000)}) {
    SCOPED_TRACE(bytes);
    std::string joined;
    while (joined.size() < bytes) joined += collection;
    testing::TempDir dir;
    testing::WriteText(dir.File("collections.tab"), joined);
    testing::ScriptedPrompts prompts;
    CVornelTabDoc doc;
    doc.OnNewDocument();
    const ScopedImportEstimate estimated;
    EXPECT_GT(FindImporter(dir.File("collections.tab"))->Import(dir.File("collections.tab"), doc), 0u)
        << ::testing::PrintToString(prompts.messages);
    const ImportEstimate& estimate = estimated.Estimate();
    EXPECT_FALSE(estimate.refused);
    EXPECT_EQ(estimate.limit, BuildBudget(joined.size()).LimitBytes());
    EXPECT_LT(estimate.asked, estimate.limit);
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
  using Command = size_t (*)(CBriotabDoc&, const ImportFinish&);
  const auto file = [](Command command, const char* name) {
    return [command, name](testing::ScriptedPrompts& prompts, CBriotabDoc& doc, const std::string& folder) {
      prompts.QueueFile(folder + "/" + name);
      return command(doc, {});
    };
  };
  const auto folder = [](Command command) {
    return [command](testing::ScriptedPrompts& prompts, CBriotabDoc& doc, const std::string& where) {
      prompts.QueueFolder(where);
      return command(doc, {});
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
  const fs::path source = fs::path(::vornel::testing::CorpusDir()) / "tab/t.tab";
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
