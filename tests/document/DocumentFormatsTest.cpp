/*
 * Checks that a document survives its two saved forms, binary and XML, with nothing lost. Each
 * test compares the text from DumpDocument before and after a save and read, or across a chain of
 * files on disk. ScriptedPrompts collects any message a read or a write raises, and each test ends
 * by requiring that none was raised. The middle test covers the one change reading is allowed to
 * make: a stored text's alignment is set to match its centred flag.
 */
#include <gtest/gtest.h>

#include <string>

#include "document/DocumentFiles.h"
#include "document/DocumentFixtures.h"
#include "document/OldDocumentRecords.h"
#include "support/Bytes.h"

namespace vornel {
namespace {

using testing::ScriptedPrompts;
using testing::TempDir;

// Each form must reproduce every field that both forms keep, with nothing changed in the dump.
TEST(DocumentForms, EveryFieldBothFormsKeepSurvivesEachForm) {
  ScriptedPrompts prompts;
  auto doc = testing::RichDocument();
  // Reading gives the section its stored shape (bars numbered, tables normalised).
  const auto shaped = testing::ThroughBinary(*doc);
  // The baseline is the dump of the copy already read once, not of doc. This way each further pass
  // must leave the document exactly as it is, and the shaping a first read does cannot show up as
  // a difference.
  const std::string dump = DumpDocument(*shaped);
  EXPECT_TRUE(DumpDocument(*testing::ThroughBinary(*shaped)) == dump);
  EXPECT_TRUE(DumpDocument(*testing::ThroughXml(*shaped)) == dump);
  // Neither form may raise a message for a document both can hold.
  EXPECT_TRUE(prompts.messages.empty());
}

// Drawing takes a text's alignment from its centred flag: reading brings the stored alignment
// of every text drawn as plain text in line with it, and leaves alone the texts never drawn so
// (hidden, empty, an instrument's name), so that their saved bytes stay as they were.
TEST(DocumentForms, ReadingAlignsThePlainTextsDrawnWithTheirCentredFlag) {
  ScriptedPrompts prompts;
  using Pick = CTrackText& (*)(CBriotabDoc&);
  // Each case names one text, the flags and alignment written into it, and the alignment expected
  // after reading. For the title, centred with a left alignment stored, the expected alignment is
  // centre.
  struct Case {
    const char* name;
    Pick pick;
    uint32_t flags;
    uint32_t alignment;  // as stored
    uint32_t read;       // as read back
  };
  constexpr uint32_t kShown = CTrackText::kVisible;
  constexpr uint32_t kCentred = CTrackText::kVisible | CTrackText::kCentered;
  constexpr uint32_t kLeft = CTrackText::kAlignLeft;
  constexpr uint32_t kCentre = CTrackText::kAlignCenter;
  const Case cases[] = {
      {"document title", [](CBriotabDoc& d) -> CTrackText& { return d.settings.Text(CDocumentSettings::kTitle); },
       kCentred, kLeft, kCentre},
      {"document author", [](CBriotabDoc& d) -> CTrackText& { return d.settings.Text(CDocumentSettings::kAuthor); },
       kShown, kCentre, kLeft},
      {"hidden source", [](CBriotabDoc& d) -> CTrackText& { return d.settings.Text(CDocumentSettings::kSource); },
       0, kCentre, kCentre},
      {"empty title-page author",
       [](CBriotabDoc& d) -> CTrackText& { return d.settings.titlePage.Text(CTitlePage::kAuthor); }, kCentred, kLeft,
       kLeft},
      {"title-page title", [](CBriotabDoc& d) -> CTrackText& { return d.settings.titlePage.Text(CTitlePage::kTitle); },
       kCentred, kLeft, kCentre},
      {"section title", [](CBriotabDoc& d) -> CTrackText& { return d.sections.at(0)->Title(); }, kCentred, kLeft,
       kCentre},
      {"system caption",
       [](CBriotabDoc& d) -> CTrackText& { return d.sections.at(0)->System(1)->EditCaption().captionText; }, kCentred,
       kLeft, kCentre},
      {"instrument name", [](CBriotabDoc& d) -> CTrackText& { return d.sections.at(0)->Definition(0)->nameText; },
       kCentred, kLeft, kLeft},
  };
  // All cases are set on one document, so one save and read per form checks all of them together.
  auto doc = testing::RichDocument();
  for (const Case& c : cases) {
    CTrackText& text = c.pick(*doc);
    text.flags = c.flags;
    text.alignment = c.alignment;
  }
  // Both forms are read from the same unread doc, so each is checked on its own and not through
  // the other.
  for (const bool binary : {true, false}) {
    const auto read = binary ? testing::ThroughBinary(*doc) : testing::ThroughXml(*doc);
    for (const Case& c : cases) {
      const CTrackText& text = c.pick(*read);
      // Flags must come back exactly as written; only the alignment may differ from what was
      // stored.
      EXPECT_EQ(text.flags, c.flags) << c.name << (binary ? " binary" : " xml");
      EXPECT_EQ(text.alignment, c.read) << c.name << (binary ? " binary" : " xml");
    }
  }
  EXPECT_TRUE(prompts.messages.empty());
}

TEST(DocumentForms, BinaryToXmlToBinaryToXmlKeepsEverything) {
  ScriptedPrompts prompts;
  TempDir dir;
  // A sample document's bytes, built from the given version string, are written as the starting
  // binary file.
  const std::vector<uint8_t> bytes = testing::SampleDocument("9.8.1.0").Bytes();
  testing::WriteText(dir.File("a.btb"), std::string(bytes.begin(), bytes.end()));

  // This stays empty until the first step, so the first file opened has nothing to be compared
  // with.
  std::string previous;
  // Each step opens one file and requires its dump to equal the previous step's. It then saves the
  // document under the next name, unless that name is empty. A failed ASSERT inside the lambda
  // ends only this step.
  const auto step = [&](const std::string& from, const std::string& to) {
    OpenedDocument opened = OpenDocumentFile(dir.File(from));
    ASSERT_NE(opened.document, nullptr) << from << ": " << opened.message;
    const std::string dump = DumpDocument(*opened.document);
    if (!previous.empty()) {
      EXPECT_TRUE(dump == previous) << from;
    }
    previous = dump;
    if (!to.empty()) {
      ASSERT_TRUE(SaveDocumentFile(*opened.document, dir.File(to))) << to;
    }
  };
  step("a.btb", "b.btxml");
  step("b.btxml", "c.btb");
  step("c.btb", "d.btxml");
  step("d.btxml", "");
  // The two XML files must match byte for byte, which is a stricter test than matching dumps.
  EXPECT_EQ(testing::ReadText(dir.File("b.btxml")), testing::ReadText(dir.File("d.btxml")));
  EXPECT_TRUE(prompts.messages.empty());
}

}  // namespace
}  // namespace vornel
