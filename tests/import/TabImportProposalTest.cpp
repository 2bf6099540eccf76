// The add-section wizard of a TAB import proposes what the file's reading finds (the piece's
// heading and the meter its first bar measures), and what the user answers stands: a meter or a
// name changed in it, left alone the meter each piece's reading finds.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "TextImportFixtures.h"
#include "import/tab/TabImport.h"
#include "import/tab/TabImporter.h"
#include "support/Bytes.h"
#include "support/Corpus.h"

namespace vornel::testing {
namespace {

namespace fs = std::filesystem;

// Three pieces without a meter line: in 4/4, 3/4 and 3/8 by their first bars.
constexpr const char* kCollection =
    "{Pavan / f. 3}\nb\n1a\nxc\nxd\nxa\nb\n1c\nxa\nxd\nxc\nb\n"
    "{Galliard / f. 4}\nb\n1c\nxa\nxd\nb\n1a\nxc\nxd\nb\n"
    "{Almain}\nb\n2a\nxc\nxd\nb\n2d\nxa\nxc\nb\n";

// Records what it is offered and answers with the lute, the proposal taken, then the user's
// changes.
class ProposingWizard : public SectionWizard {
 public:
  std::unique_ptr<CSystemArray> BuildSection(CBriotabDoc&) override { return SectionWith(TextImportTest::Lute()); }
  std::unique_ptr<CSystemArray> BuildProposedSection(CBriotabDoc& doc, const SectionProposal& proposal) override {
    offered.push_back(proposal);
    auto section = BuildSection(doc);
    proposal.ApplyTo(*section);
    if (meter) {
      section->numerator = meter->first;
      section->denominator = meter->second;
    }
    if (name) section->Title().text = *name;
    return section;
  }
  std::vector<SectionProposal> offered;
  std::optional<std::pair<int32_t, int32_t>> meter;  // the user's changes
  std::optional<std::string> name;
};

class TabImportProposalTest : public ::testing::Test, public TextImportTest {
 protected:
  // The name and meter of each section from `first` on: "Pavan 4/4".
  std::vector<std::string> Sections(size_t first) const {
    std::vector<std::string> out;
    for (size_t i = first; i < doc.sections.size(); ++i) {
      const CSystemArray& s = Section(i);
      out.push_back(s.Title().text + " " + std::to_string(s.numerator) + "/" + std::to_string(s.denominator));
    }
    return out;
  }
};

TEST_F(TabImportProposalTest, TheWizardProposesWhatTheReadingFindsAndTheUsersChoiceStands) {
  TempDir dir;
  WriteText(dir.File("book.tab"), kCollection);
  struct Case {
    const char* what;
    std::optional<std::pair<int32_t, int32_t>> meter;
    std::optional<std::string> name;
    std::vector<std::string> sections;
  };
  const Case cases[] = {
      {"the proposal taken", std::nullopt, std::nullopt, {"Pavan 4/4", "Galliard 3/4", "Almain 3/8"}},
      {"a meter and a name chosen", std::pair{6, 8}, "Pavana prima", {"Pavana prima 6/8", "Galliard 6/8", "Almain 6/8"}},
  };
  for (const Case& c : cases) {
    ProposingWizard wizard;
    wizard.meter = c.meter;
    wizard.name = c.name;
    ScopedSectionWizard scoped(wizard);
    const size_t before = doc.sections.size();
    ASSERT_EQ(ImportTabFile(dir.File("book.tab"), doc), 3u) << c.what;
    ASSERT_EQ(wizard.offered.size(), 1u) << c.what;
    EXPECT_EQ(wizard.offered[0].name, "Pavan") << c.what;
    EXPECT_EQ(wizard.offered[0].numerator, 4) << c.what;
    EXPECT_EQ(wizard.offered[0].denominator, 4) << c.what;
    EXPECT_EQ(Sections(before), c.sections) << c.what;
  }
}

// Into a new document the first piece fills its empty section without asking; the wizard is
// asked at the second, proposing that piece's name and meter. A piece whose first bar no bar
// line closes is proposed in 4/4, as it is read.
TEST_F(TabImportProposalTest, TheWizardAskedAtALaterPieceProposesThatPiece) {
  TempDir dir;
  WriteText(dir.File("book.tab"), kCollection);
  WriteText(dir.File("open.tab"), std::string("{Pavan}\nb\n1a\nxc\nxd\nxa\nb\n{Air}\n1a\nxc\nxd\n"));
  const std::vector<std::pair<const char*, std::vector<std::string>>> cases = {
      {"book.tab", {"Galliard 3/4"}}, {"open.tab", {"Air 4/4"}}};
  for (const auto& [file, offered] : cases) {
    CVornelTabDoc fresh;
    fresh.OnNewDocument();
    ProposingWizard wizard;
    ScopedSectionWizard scoped(wizard);
    ASSERT_GE(ImportTabFile(dir.File(file), fresh), 2u) << file;
    std::vector<std::string> shown;
    for (const SectionProposal& p : wizard.offered) {
      shown.push_back(p.name + " " + std::to_string(p.numerator) + "/" + std::to_string(p.denominator));
    }
    EXPECT_EQ(shown, offered) << file;
  }
}

// Every TAB file of the corpus without a meter line: the meter proposed is the meter the
// reading gives its first piece.
TEST_F(TabImportProposalTest, TheCorpusFilesAreProposedTheMeterTheirReadingFinds) {
  VORNEL_CORPUS_OR_SKIP(::vornel::testing::CorpusDir());
  size_t compared = 0;
  for (const auto& entry : fs::directory_iterator(fs::path(::vornel::testing::CorpusDir()) / "tab")) {
    const std::string bytes = ReadText(entry.path().string());
    if (bytes.find("\nS") != std::string::npos || bytes.find("\nC\n") != std::string::npos) continue;
    const SectionProposal proposal = TabImport::ProposalFor(doc, bytes);
    CVornelTabDoc read;
    read.OnNewDocument();
    ASSERT_GE(ImportTabFile(entry.path().string(), read), 1u) << entry.path();
    const CSystemArray& first = *read.sections.at(0);
    EXPECT_EQ(proposal.numerator, first.numerator) << entry.path();
    EXPECT_EQ(proposal.denominator, first.denominator) << entry.path();
    ++compared;
  }
  EXPECT_EQ(compared, 4u);
}

// A piece of three crotchets a bar, with comment lines before its bar lines, dotted flags and an
// upbeat: the wizard proposes 3/4, as the reading counts its bars.
TEST_F(TabImportProposalTest, TheMeterProposedIsTheOneMostBarsHold) {
  std::string piece = "{Minuet}\nb\n1a\n% Bar 1\nb\n";
  for (int bar = 2; bar < 8; ++bar) {
    piece += bar % 2 == 0 ? "1.a\n2c\n1d\n" : "1a\nxc\nxd\n";
    piece += "% Bar " + std::to_string(bar) + "\nb\n";
  }
  const SectionProposal proposal = TabImport::ProposalFor(doc, piece);
  EXPECT_EQ(proposal.numerator, 3);
  EXPECT_EQ(proposal.denominator, 4);
}

}  // namespace
}  // namespace vornel::testing
