// File > New headless: the template list, the untitled document it makes and the steps after
// it; the new-document wizard when the templates folder holds no template.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "FakeDocumentWindows.h"
#include "document/CVornelTabDoc.h"
#include "document/DocumentEnvironment.h"
#include "document/CTitlePage.h"
#include "document/dialogs/DocumentInformation.h"
#include "layout/dialogs/SectionDialogs.h"
#include "layout/wizard/CDocumentWizard.h"
#include "model/score/CSystemArray.h"
#include "platform/commands/CommandCatalogue.h"
#include "platform/LocalePaper.h"
#include "platform/draw/CairoDevice.h"
#include "platform/draw/RecordingDevice.h"
#include "platform/draw/TextFaces.h"
#include "shell/app/CVornelTabApp.h"
#include "shell/app/Profile.h"
#include "shell/commands/ApplicationCommands.h"
#include "shell/commands/DocumentFileCommands.h"
#include "support/GoldenFile.h"
#include "view/render/pages/DocumentPages.h"
#include "shell/files/TemplateList.h"
#include "support/Bytes.h"
#include "support/ScriptedPrompts.h"

namespace vornel {
namespace {

// Chooses the entry named `choice`; an empty choice cancels.
class ScriptedTemplateList : public TemplateListDialogs {
 public:
  std::string choice;
  std::vector<std::string> offered;
  std::string caption;
  int runs = 0;
  bool Run(CTemplateList& list) override {
    ++runs;
    offered = list.entries;
    caption = list.caption;
    if (choice.empty()) return false;
    const auto found = std::find(list.entries.begin(), list.entries.end(), choice);
    list.Take(found == list.entries.end() ? -1 : static_cast<int>(found - list.entries.begin()));
    return true;
  }
};

class ScriptedWizard : public DocumentWizardRunner {
 public:
  bool finish = false;
  std::function<void(CDocumentWizard&)> change;
  int runs = 0;
  bool Run(CDocumentWizard& wizard) override {
    ++runs;
    if (change) change(wizard);
    return finish;
  }
};

// The section properties step, cancelled.
struct CancelledSectionDialog : SectionDialogs {
  bool EditSection(CSectionDlg&) override { return false; }
};

struct NewDocumentFixture : ::testing::Test {
  testing::ScriptedPrompts prompts;
  testing::TempDir dir;
  MemoryProfile profile;
  CVornelTabApp app{profile};
  testing::FakeWindows windows{app};
  view::CommandTable table;
  ScriptedTemplateList lists;
  ScopedTemplateListDialogs scopedLists{lists};
  ScriptedWizard wizard;
  ScopedWizardRunner scopedWizard{wizard};
  CancelledSectionDialog sectionDialog;
  ScopedSectionDialogs scopedSectionDialog{sectionDialog};

  NewDocumentFixture() {
    app.dataFolder = dir.path() + "/";
    AddApplicationCommands(table, app, windows);
  }
};

TEST_F(NewDocumentFixture, BaroqueGuitarTemplateGivesAnUntitledDocumentWithOneReentrantLine) {
  app.options.templatesFolder = std::string(VORNEL_SOURCE_DIR) + "/data/Templates/";
  lists.choice = "Baroque guitar.bttx";
  EXPECT_TRUE(table.Execute({cmd::kNew, {}, {}}));
  EXPECT_EQ(lists.caption, CTemplateList::kCaption);
  EXPECT_NE(std::find(lists.offered.begin(), lists.offered.end(), "Theorbo in A.bttx"), lists.offered.end());
  ASSERT_EQ(windows.documents.size(), 1u);
  CVornelTabDoc& doc = *windows.documents[0];
  EXPECT_EQ(doc.GetTitle(), "VornelTab1");
  EXPECT_TRUE(doc.GetPathName().empty());
  EXPECT_FALSE(doc.IsModified());  // both later steps were cancelled
  ASSERT_EQ(doc.sections.size(), 1u);
  const CSystemArray& section = *doc.GetActiveSection();
  ASSERT_EQ(section.definitions.size(), 1u);
  const CInstrumentDlg& guitar = *section.definitions.at(0);
  EXPECT_EQ(guitar.nameText.text, "Baroque guitar");
  const nTuning& tuning = guitar.tabInstrument.tuning;
  ASSERT_EQ(tuning.stringCount, 5);
  EXPECT_EQ(tuning.lines, 5);
  std::vector<int> pitches;
  for (int course = 0; course < 5; ++course) pitches.push_back(tuning.courses[static_cast<size_t>(course)].pitch + kCoursePitchOffset);
  // e' b g d' a: the fourth and fifth courses above the third.
  EXPECT_EQ(pitches, (std::vector<int>{64, 59, 55, 62, 57}));
  EXPECT_EQ(section.systems.at(0)->lines.size(), 1u);
  EXPECT_EQ(wizard.runs, 0);
}

TEST_F(NewDocumentFixture, CancelInTheListMakesNothing) {
  app.options.templatesFolder = std::string(VORNEL_SOURCE_DIR) + "/data/Templates/";
  lists.choice.clear();
  table.Execute({cmd::kNew, {}, {}});
  EXPECT_EQ(lists.runs, 1);
  EXPECT_TRUE(windows.documents.empty());
}

TEST_F(NewDocumentFixture, WithoutTemplatesTheWizardMakesTheDocument) {
  app.options.templatesFolder = dir.path() + "/";
  testing::WriteText(dir.File("notes.txt"), "not a template");
  table.Execute({cmd::kNew, {}, {}});
  EXPECT_EQ(lists.runs, 0);
  EXPECT_EQ(wizard.runs, 1);
  EXPECT_TRUE(windows.documents.empty());  // cancelled

  wizard.finish = true;
  wizard.change = [](CDocumentWizard& w) {
    w.documentPage.title = "Lessons";
    w.sectionPage.fields.numerator = 3;
  };
  table.Execute({cmd::kNew, {}, {}});
  ASSERT_EQ(windows.documents.size(), 1u);
  CVornelTabDoc& doc = *windows.documents[0];
  EXPECT_EQ(doc.settings.Text(CDocumentSettings::kTitle).text, "Lessons");
  EXPECT_EQ(doc.GetActiveSection()->numerator, 3);
  EXPECT_TRUE(doc.GetPathName().empty());
}

// The book's title and author typed into the wizard stand on the printed title page once, as
// the title page's own: the title large and bold, the author smaller under it, both centred
// across the page; the document's texts are not printed there again. The recording
// (tests/shell/golden/new_title_page.log) was checked by hand once; with VORNEL_RENDER_PNG_DIR
// set the page is also written as a PNG at 300 dpi.
TEST_F(NewDocumentFixture, TheWizardsTitleAndAuthorStandOnceOnATitlePage) {
  app.options.templatesFolder = dir.path() + "/";
  wizard.finish = true;
  wizard.change = [](CDocumentWizard& w) {
    w.documentPage.title = "Lessons for the Lute";
    w.documentPage.author = "John Dowland";
    w.documentPage.printTitlePage = 1;
  };
  table.Execute({cmd::kNew, {}, {}});
  ASSERT_EQ(windows.documents.size(), 1u);
  CVornelTabDoc& doc = *windows.documents[0];
  CPageDlg& page = doc.settings.pageSettings;
  page.paperFormat = kA4PaperCode;
  page.printAllSections = 1;
  const CTitlePage& titlePage = doc.settings.titlePage;
  EXPECT_EQ(titlePage.Text(CTitlePage::kTitle).text, "Lessons for the Lute");
  EXPECT_EQ(titlePage.Text(CTitlePage::kAuthor).text, "John Dowland");
  EXPECT_GT(titlePage.Text(CTitlePage::kTitle).font.pointSize.cx, titlePage.Text(CTitlePage::kAuthor).font.pointSize.cx);
  EXPECT_GT(titlePage.Text(CTitlePage::kAuthor).font.pointSize.cx,
            titlePage.Text(CTitlePage::kPublisher).font.pointSize.cx);

  ASSERT_GE(BuildPrintPages(doc, 1), 2);
  RecordingDevice dc(96, true, PangoTextEngine::Shared());
  DrawPage(doc, dc, 0);
  const std::string log = dc.Log();
  // Lines that draw the text (a measurement reports its rectangle after "->").
  const auto count = [&log](const std::string& text) {
    size_t n = 0;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) n += line.find(text) != std::string::npos && line.find("->") == std::string::npos;
    return n;
  };
  EXPECT_EQ(count("\"Lessons for the Lute\""), 1u);
  EXPECT_EQ(count("\"John Dowland\""), 1u);
  testing::ExpectGoldenAt("tests/shell/golden/new_title_page.log", log);
  if (const char* folder = std::getenv("VORNEL_RENDER_PNG_DIR")) {
    ImageDevice image(2480, 3508, 300, 0xFFFFFF, true);
    DrawPage(doc, image, 0);
    image.WritePng(std::string(folder) + "/new_title_page.png");
  }
  BuildPrintPages(doc, 0);
}

// The book's title and author entered after File > New, in either order with "Print title
// page", reach the title page as its own, large and centred, and stand on it once; a later edit
// of the book's title is followed.
TEST_F(NewDocumentFixture, TitleAndAuthorEnteredLaterStandOnceOnTheTitlePage) {
  app.options.templatesFolder = std::string(VORNEL_SOURCE_DIR) + "/data/Templates/";
  lists.choice = "Baroque lute.bttx";
  for (const bool printFirst : {false, true}) {
    SCOPED_TRACE(printFirst);
    windows.documents.clear();
    ASSERT_TRUE(table.Execute({cmd::kNew, {}, {}}));
    ASSERT_EQ(windows.documents.size(), 1u);
    CVornelTabDoc& doc = *windows.documents[0];
    doc.settings.pageSettings.paperFormat = kA4PaperCode;
    doc.settings.pageSettings.printAllSections = 1;
    view::CommandTable documentTable;
    AddDocumentFileCommands(documentTable, app, doc);
    const auto enterBookTexts = [&doc](const std::string& title, const std::string& author) {
      DocumentInformationFields fields;
      fields.Load(doc.settings);
      fields.texts[0] = title;
      fields.texts[1] = author;
      fields.Store(doc.settings);
    };
    const auto tickPrintTitlePage = [&documentTable] { return documentTable.Execute({cmd::kPrintTitlePage, {}, {}}); };
    if (printFirst) {
      ASSERT_TRUE(tickPrintTitlePage());
    }
    enterBookTexts("My Lute Book", "John Dowland");
    if (!printFirst) {
      ASSERT_TRUE(tickPrintTitlePage());
    }

    const CTitlePage& titlePage = doc.settings.titlePage;
    EXPECT_EQ(titlePage.Text(CTitlePage::kTitle).text, "My Lute Book");
    EXPECT_EQ(titlePage.Text(CTitlePage::kAuthor).text, "John Dowland");
    const auto drawnTitlePage = [&doc] {
      EXPECT_GE(BuildPrintPages(doc, 1), 2);
      RecordingDevice dc(96, true, PangoTextEngine::Shared());
      DrawPage(doc, dc, 0);
      BuildPrintPages(doc, 0);
      return dc.Log();
    };
    // Lines that draw a text (a measurement reports its rectangle after "->"), and the font
    // height each was drawn in.
    const auto drawn = [](const std::string& log, const std::string& text) {
      std::vector<std::string> heights;
      std::string font;
      std::istringstream lines(log);
      for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("SelectFont")) font = line.substr(line.find("height="), line.find(" weight") - line.find("height="));
        if (line.find("\"" + text + "\"") != std::string::npos && line.find("->") == std::string::npos) heights.push_back(font);
      }
      return heights;
    };
    std::string log = drawnTitlePage();
    EXPECT_EQ(drawn(log, "My Lute Book"), std::vector<std::string>{"height=-37"});
    EXPECT_EQ(drawn(log, "John Dowland"), std::vector<std::string>{"height=-21"});
    if (const char* folder = std::getenv("VORNEL_RENDER_PNG_DIR"); folder != nullptr && printFirst) {
      ImageDevice image(2480, 3508, 300, 0xFFFFFF, true);
      BuildPrintPages(doc, 1);
      DrawPage(doc, image, 0);
      BuildPrintPages(doc, 0);
      image.WritePng(std::string(folder) + "/title_page_entered_later.png");
    }

    enterBookTexts("Lessons for the Lute", "John Dowland");
    log = drawnTitlePage();
    EXPECT_TRUE(drawn(log, "My Lute Book").empty());
    EXPECT_EQ(drawn(log, "Lessons for the Lute").size(), 1u);
  }
}

}  // namespace
}  // namespace vornel
