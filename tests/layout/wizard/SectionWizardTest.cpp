/*
 * Tests the section wizard's core without showing any window: its page lists a document's
 * instruments ahead of the built-in template set and builds a new section from the chosen slots
 * and checked fields. A `ScriptedEditor` stands in for the instrument editor and a
 * `ScriptedRunner` for the wizard window, so each test sets the user's changes and then answers
 * finish or cancel. `ScriptedWizardDialogs` answers the page buttons' dialogs and logs what each
 * one was opened on. The fixture clears the configured instrument base path and restores it, so
 * every list ends with the built-in set.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/CVornelTabDoc.h"
#include "document/DocumentEnvironment.h"
#include "document/SectionWizard.h"
#include "layout/wizard/CDocumentWizard.h"
#include "layout/wizard/CWizardSection.h"
#include "layout/wizard/WizardDialogs.h"
#include "model/score/CSystemArray.h"
#include "model/instrument/InstrumentTemplateTable.h"
#include "model/score/SectionEditor.h"
#include "support/Bytes.h"
#include "support/ScriptedPrompts.h"

namespace vornel {
namespace {

using testing::ScriptedPrompts;

// Each call builds a fresh definition from the early-music set, so callers own separate copies.
std::unique_ptr<CInstrumentDlg> Template(size_t index) {
  auto definition = std::make_unique<CInstrumentDlg>();
  definition->SetFromTemplate(InstrumentTemplateSet(kEarlyMusicSet)[index]);
  return definition;
}

// A document of one section with a lute and a baroque guitar.
std::unique_ptr<CVornelTabDoc> TwoInstrumentDocument() {
  auto doc = std::make_unique<CVornelTabDoc>();
  doc->OnNewDocument();
  CSystemArray& section = *doc->GetActiveSection();
  section.DeleteAllSystems();
  section.definitions.clear();
  section.definitions.push_back(Template(0));
  section.definitions.push_back(Template(6));
  // Eight systems, which the built section's system count below matches.
  for (int i = 0; i < 8; ++i) section.NewSystem(CSystemArray::kAppend);
  return doc;
}

std::vector<std::string> DefinitionNames(const CSystemArray& section) {
  std::vector<std::string> names;
  for (const auto& definition : section.definitions.items()) names.push_back(definition->nameText.text);
  return names;
}

class ScriptedEditor : public SectionEditor {
 public:
  std::function<bool(CInstrumentDlg&)> edit;
  // An unset `edit` counts as a cancelled edit.
  bool EditInstrument(CInstrumentDlg& definition) override { return edit && edit(definition); }
};

// The base the page lists behind the section's instruments: none configured, the built-in set.
class SectionWizardTest : public ::testing::Test {
 protected:
  // Saves the base path and clears it, so every list ends with the built-in set; `TearDown`
  // restores it.
  void SetUp() override {
    saved_ = Environment().instrumentBasePath;
    Environment().instrumentBasePath.clear();
  }
  void TearDown() override { Environment().instrumentBasePath = saved_; }
  ScriptedPrompts prompts;
  ScriptedEditor editor;
  ScopedSectionEditor scopedEditor{editor};

 private:
  std::string saved_;
};

TEST_F(SectionWizardTest, FinishingWithTheDefaultsBuildsTheDocumentsInstruments) {
  auto doc = TwoInstrumentDocument();
  CWizardSection page;
  page.Init(*doc);
  const std::vector<std::string> names = page.RefreshInstrumentNames();
  ASSERT_EQ(names.size(), 2 + kTemplateSetSize);
  EXPECT_EQ(names[1], "Baroque guitar");
  // Eight slots: the first two select the document's instruments and the rest are empty (-1).
  EXPECT_EQ(page.fields.selections, (std::array<int32_t, 8>{0, 1, -1, -1, -1, -1, -1, -1}));
  EXPECT_EQ(page.Validate(), "");

  const std::unique_ptr<CSystemArray> built = page.BuildSection();
  ASSERT_NE(built, nullptr);
  EXPECT_EQ(DefinitionNames(*built), (std::vector<std::string>{"Renaissance lute in G (vieil ton)", "Baroque guitar"}));
  EXPECT_EQ(built->numerator, 4);
  EXPECT_EQ(built->denominator, 4);
  // Only the low 12 bits of `tempo` hold the beats per minute.
  EXPECT_EQ(built->tempo & 0xFFF, 100);
  EXPECT_EQ(built->systems.size(), 8u);
  // Each of the eight systems has a line for each of the two instruments.
  EXPECT_EQ(built->systems.at(0)->lines.size(), 2u);
  for (const auto& definition : built->definitions.items()) {
    EXPECT_EQ(definition->spacingBelowPage, 3);
    for (const auto& stave : definition->staves.items()) EXPECT_EQ(stave->spaceBelow, 3u);
  }
  EXPECT_EQ(doc->settings.pageSettings.systemsPerPage, 8u);
  // The document's own definitions were copied, never taken.
  EXPECT_EQ(doc->GetActiveSection()->definitions.size(), 2u);
}

TEST_F(SectionWizardTest, SlotsChooseClearAndEditTheInstruments) {
  auto doc = TwoInstrumentDocument();
  CWizardSection page;
  page.Init(*doc);
  page.ClearSlot(1);
  page.ClearSlot(0);  // instrument 1 has no "Clear"
  // 2 + 5 is base entry 5, since the document's two instruments are listed ahead of the base.
  page.SelectInstrument(2, 2 + 5);  // the theorbo of the base
  page.SelectInstrument(3, 99);     // outside the list: empty
  EXPECT_EQ(page.Slot(3), nullptr);

  // Edit on an empty slot makes a definition for it; a cancelled edit changes nothing.
  editor.edit = [](CInstrumentDlg& d) {
    d.nameText.text = "My lute";
    return true;
  };
  // An accepted edit returns 1, and its definition is built into the section after the other
  // chosen ones.
  EXPECT_EQ(page.EditInstrument(2, 4), 1);
  editor.edit = [](CInstrumentDlg& d) {
    d.nameText.text = "Never";
    return false;
  };
  EXPECT_EQ(page.EditInstrument(0, 0), 0);
  // Index -1 is refused with one message and returns 0, like the cancelled edit before it.
  EXPECT_EQ(page.EditInstrument(-1, 5), 0);
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0], "Instrument index invalid: -1");

  const auto built = page.BuildSection();
  EXPECT_EQ(DefinitionNames(*built),
            (std::vector<std::string>{"Renaissance lute in G (vieil ton)", "Theorbo in A", "My lute"}));
}

TEST_F(SectionWizardTest, FieldsOutsideTheirRangesAreRefused) {
  CWizardSection page;
  struct Case {
    std::function<void(CWizardSection::Fields&)> set;
    const char* named;
  };
  const std::vector<Case> cases = {
      {[](auto& f) { f.stavesPerPage = 31; }, "\"per page\" must be between 1 and 30."},
      {[](auto& f) { f.tempo = 9; }, "\"Tempo\" must be between 10 and 200."},
      {[](auto& f) { f.alterations = 8; }, "\"Clef alterations\" must be between 0 and 7."},
      {[](auto& f) { f.leftOffset = -8; }, "\"L.Offset\" must be between -7 and 10."},
  };
  for (const Case& c : cases) {
    // Each case starts from default fields, so each message comes from the one field the case sets
    // out of range.
    page.fields = CWizardSection::Fields{};
    c.set(page.fields);
    EXPECT_EQ(page.Validate(), c.named);
  }
}

TEST_F(SectionWizardTest, ANamelessDefinitionIsListedAndKeptAsUnnamed) {
  auto doc = TwoInstrumentDocument();
  // With both its name and its tab instrument's name empty, the definition is listed and built
  // under a generic name.
  doc->GetActiveSection()->definitions.at(1)->nameText.text.clear();
  doc->GetActiveSection()->definitions.at(1)->tabInstrument.name.clear();
  CWizardSection page;
  page.Init(*doc);
  EXPECT_EQ(page.RefreshInstrumentNames()[1], "Unnamed instrument");
  EXPECT_EQ(DefinitionNames(*page.BuildSection())[1], "Unnamed instrument");
}

// Shows nothing: finishes or cancels, after letting the test change the pages.
class ScriptedRunner : public DocumentWizardRunner {
 public:
  bool finish = true;
  std::function<void(CDocumentWizard&)> change;
  std::string caption;
  // Records the caption and applies the scripted changes, then answers finish or cancel.
  bool Run(CDocumentWizard& wizard) override {
    caption = wizard.Caption();
    if (change) change(wizard);
    return finish;
  }
};

TEST_F(SectionWizardTest, AddSectionStoresOnFinishOnlyAndCancelAddsNothing) {
  auto doc = TwoInstrumentDocument();
  ScriptedRunner runner;
  RunnerSectionWizard wizard(runner);
  ScopedSectionWizard scoped(wizard);
  runner.change = [](CDocumentWizard& w) {
    w.documentPage.printAllSections = 1;
    w.sectionPage.fields.name = "Courante";
    w.sectionPage.ClearSlot(1);
  };

  // A cancelled wizard adds no section and keeps the document's print setting, even though the
  // page changed it.
  runner.finish = false;
  EXPECT_EQ(AddSectionWithWizard(*doc), nullptr);
  EXPECT_EQ(runner.caption, CDocumentWizard::kAddSectionCaption);
  EXPECT_EQ(doc->sections.size(), 1u);
  EXPECT_EQ(doc->settings.pageSettings.printAllSections, 0);

  runner.finish = true;
  CSystemArray* added = AddSectionWithWizard(*doc);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(doc->sections.size(), 2u);
  EXPECT_EQ(doc->GetActiveSection(), added);
  EXPECT_EQ(added->Title().text, "Courante");
  // Slot 1 was cleared, so only the lute remains.
  EXPECT_EQ(added->definitions.size(), 1u);
  EXPECT_EQ(doc->settings.pageSettings.printAllSections, 1);
}

// The headings of a section the wizard adds are what the user typed and nothing else: the
// hints its boxes show are neither printed nor stored, and no comment is made up.
TEST_F(SectionWizardTest, TheHeadingsOfAnAddedSectionAreOnlyWhatWasTyped) {
  struct Case {
    std::string name, author;
  };
  // Empty and filled names and authors check that the page's hints never turn into stored text.
  for (const Case& c : {Case{"", ""}, Case{"Courante", ""}, Case{"", "Mouton"}}) {
    auto doc = TwoInstrumentDocument();
    // The existing section's comment must not carry over into the added section.
    doc->GetActiveSection()->Comments().text = "Allemande's comment";
    ScriptedRunner runner;
    RunnerSectionWizard wizard(runner);
    ScopedSectionWizard scoped(wizard);
    runner.change = [&](CDocumentWizard& w) {
      EXPECT_EQ(w.sectionPage.fields.name, "");
      EXPECT_EQ(w.sectionPage.fields.author, "");
      w.sectionPage.fields.name = c.name;
      w.sectionPage.fields.author = c.author;
    };
    const CSystemArray* added = AddSectionWithWizard(*doc);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->Title().text, c.name);
    EXPECT_EQ(added->Author().text, c.author);
    EXPECT_EQ(added->Comments().text, "");
    EXPECT_EQ(added->EndText().text, "");
  }
}

TEST_F(SectionWizardTest, CreateModeKeepsTheFirstPageEvenWhenCancelled) {
  CVornelTabDoc doc;
  doc.OnNewDocument();
  ScriptedRunner runner;
  // In create mode the document page is stored even when cancelled: the title stays "Lessons".
  runner.finish = false;
  runner.change = [](CDocumentWizard& w) { w.documentPage.title = "Lessons"; };
  EXPECT_FALSE(RunNewDocumentWizard(doc, runner));
  EXPECT_EQ(runner.caption, CDocumentWizard::kNewDocumentCaption);
  EXPECT_EQ(doc.settings.Text(CDocumentSettings::kTitle).text, "Lessons");

  runner.finish = true;
  // The 1 skips the document's one entry ahead of the base, so 1 + 6 is base entry 6.
  runner.change = [](CDocumentWizard& w) { w.sectionPage.SelectInstrument(0, 1 + 6); };  // baroque guitar
  EXPECT_TRUE(RunNewDocumentWizard(doc, runner));
  ASSERT_EQ(doc.sections.size(), 1u);
  EXPECT_EQ(DefinitionNames(*doc.GetActiveSection()), (std::vector<std::string>{"Baroque guitar"}));
}

// The further dialogs of the wizard's buttons: each answers as the test says and records what
// it was opened on.
class ScriptedWizardDialogs : public WizardDialogs {
 public:
  bool accept = true;
  std::optional<std::string> templatePath;
  std::vector<std::string> log;
  std::function<void(CDocumentSettings&)> editInformation;

  bool EditTextFont(CTrackText& text) override {
    log.push_back("font " + text.text);
    return accept;
  }
  bool EditDocumentFonts(CPageDlg&) override {
    log.push_back("document fonts");
    return accept;
  }
  bool EditPageSettings(CPageDlg& page) override {
    log.push_back("page settings");
    if (accept) page.systemsPerPage = 12;
    return accept;
  }
  bool EditDocumentInformation(CDocumentSettings& settings) override {
    log.push_back("information " + settings.Text(CDocumentSettings::kTitle).text);
    if (accept && editInformation) editInformation(settings);
    return accept;
  }
  std::optional<std::string> ChooseDocumentTemplate() override { return templatePath; }

 private:
  // Declared last, so it installs these dialogs after the other members are set and removes them
  // with the object.
  ScopedWizardDialogs scope_{*this};
};

TEST_F(SectionWizardTest, ButtonsOpenTheDocumentsDialogsAndTakeBackTheirValues) {
  auto doc = TwoInstrumentDocument();
  doc->settings.Text(CDocumentSettings::kTitle).text = "Book";
  doc->settings.Text(CDocumentSettings::kAuthor).text = "Lutenist";
  ScriptedWizardDialogs dialogs;
  CDocumentWizard wizard(*doc, false);
  // `false` edits the title's font and `true` the author's, as the log's "font Book" and "font
  // Lutenist" show.
  EXPECT_TRUE(wizard.EditHeadingFont(false));
  EXPECT_TRUE(wizard.EditHeadingFont(true));
  EXPECT_TRUE(wizard.EditSectionFonts());

  // "More document properties": the page's fields reach the dialog, OK brings its changes back;
  // a cancelled dialog leaves the fields alone.
  wizard.documentPage.title = "Second book";
  // The title typed on the page reaches the dialog: both "information" entries in the log show
  // "Second book".
  dialogs.editInformation = [](CDocumentSettings& settings) { settings.Text(CDocumentSettings::kAuthor).text = "Anon."; };
  EXPECT_TRUE(wizard.EditMoreProperties());
  EXPECT_EQ(wizard.documentPage.author, "Anon.");
  dialogs.accept = false;
  wizard.documentPage.author = "Kept";
  EXPECT_FALSE(wizard.EditMoreProperties());
  EXPECT_EQ(wizard.documentPage.author, "Kept");

  // "Page settings": OK gives the page and the working section the settings' staves per page.
  EXPECT_EQ(wizard.sectionPage.EditPageSettings(), 0);
  EXPECT_EQ(wizard.sectionPage.fields.stavesPerPage, 8);
  dialogs.accept = true;
  EXPECT_EQ(wizard.sectionPage.EditPageSettings(), 1);
  EXPECT_EQ(wizard.sectionPage.fields.stavesPerPage, 12);
  EXPECT_EQ(wizard.sectionPage.WorkingSection()->stavesPerPage, 12);
  // The log shows every dialog was opened, once per call and in call order, including the
  // cancelled ones.
  EXPECT_EQ(dialogs.log, (std::vector<std::string>{"font Book", "font Lutenist", "document fonts",
                                                   "information Second book", "information Second book",
                                                   "page settings", "page settings"}));
}

TEST_F(SectionWizardTest, LoadDocumentTemplateStartsTheDocumentAgainFromIt) {
  testing::TempDir dir;
  const std::string path = dir.File("Theorbo.bttx");
  {
    CVornelTabDoc model;
    model.OnNewDocument();
    CSystemArray& section = *model.GetActiveSection();
    section.DeleteAllSystems();
    section.definitions.clear();
    section.definitions.push_back(Template(3));
    section.NewSystem(CSystemArray::kAppend);
    model.settings.Text(CDocumentSettings::kSource).text = "Manuscript";
    ASSERT_TRUE(model.WriteXmlTemplate(path));
  }
  auto doc = TwoInstrumentDocument();
  ScriptedWizardDialogs dialogs;
  CDocumentWizard wizard(*doc, false);
  ASSERT_TRUE(wizard.OffersTemplate());

  // Cancelled, or a file that does not open: nothing changes.
  EXPECT_FALSE(wizard.LoadDocumentTemplate());
  dialogs.templatePath = dir.File("Missing.bttx");
  EXPECT_FALSE(wizard.LoadDocumentTemplate());
  EXPECT_EQ(DefinitionNames(*doc->GetActiveSection()).size(), 2u);

  const std::string theorbo = Template(3)->nameText.text;
  dialogs.templatePath = path;
  ASSERT_TRUE(wizard.LoadDocumentTemplate());
  EXPECT_EQ(DefinitionNames(*doc->GetActiveSection()), std::vector<std::string>{theorbo});
  // The document is rebuilt from the template but gets no file path from it.
  EXPECT_TRUE(doc->GetPathName().empty());
  // The template's title and author are not the new document's; its boxes show hints.
  EXPECT_EQ(wizard.documentPage.title, "");
  EXPECT_EQ(wizard.documentPage.author, "");
  // The template's source text is not carried over either.
  EXPECT_EQ(doc->settings.Text(CDocumentSettings::kSource).text, "");
  EXPECT_EQ(wizard.sectionPage.RefreshInstrumentNames().front(), theorbo);
  // The template has one instrument, so slot 1 is now empty.
  EXPECT_EQ(wizard.sectionPage.fields.selections[1], -1);

  // Adding a section offers no template.
  CDocumentWizard adding(*doc, true);
  EXPECT_FALSE(adding.OffersTemplate());
  // In add mode, loading returns false as well.
  EXPECT_FALSE(adding.LoadDocumentTemplate());
}

}  // namespace
}  // namespace vornel
