// A TAB collection imported from the ribbon's "Import..." menu of the running editor, with the
// add-section wizard worked as a user works it: one wizard for the whole import, and a Cancel
// in it that ends the import with the pieces read kept.

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/aui/auibook.h>
#include <wx/menu.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "document/CVornelTabDoc.h"
#include "layout/ui/wizard/DocumentWizardWindow.h"
#include "model/score/CSystemArray.h"
#include "shell/ShellFixtures.h"
#include "shell/ui/CChildFrame.h"
#include "shell/ui/EditorRun.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/RealInput.h"
#include "shell/ui/RibbonInput.h"
#include "support/ScriptedPrompts.h"
#include "support/ui/ModalDialogs.h"

namespace vornel {
namespace {

using testing::ClickCentre;
using testing::PressKey;
using testing::Pump;
using Titles = std::vector<std::string>;

// Three pieces, each under its heading.
constexpr const char* kCollection =
    "{Pavan / f. 3}\nb\n1a\nxc\nxd\nxa\nb\n1c\nxa\nxd\nxc\nb\n"
    "{Galliard / f. 4}\nS3\nb\n1c\nxa\nxd\nb\n1a\nxc\nxd\nb\n"
    "{Almain}\nb\n0a\nxc\nb\n0d\nxa\nb\n";

struct CollectionImportWindow : testing::EditorHome {
  std::string collection = home.Path() + "book.tab";

  CollectionImportWindow() { std::ofstream(collection) << kCollection; }

  // "Import a W. Cripps Tab file..." chosen in the ribbon's "Import..." menu, the collection
  // given to its file prompt; `wizard` works each dialog that opens. The titles of those dialogs.
  Titles ImportFromTheMenu(CMainFrame& frame, const std::function<void(wxDialog&)>& wizard) {
    testing::DialogDriver driver([&](wxDialog& dialog) { wizard(dialog); });
    prompts.QueueFile(collection);
    // "Import...", after "Export...".
    EXPECT_TRUE(ChooseRibbonMenuEntry(frame, "File", 2, "Import a W. Cripps Tab file..."));
    return driver.opened;
  }
};

// The wizard answered as a user finishes it: its section page's Finish.
void Finish(wxDialog& dialog) {
  Pump();
  auto* wizard = dynamic_cast<DocumentWizardWindow*>(&dialog);
  ASSERT_NE(wizard, nullptr) << dialog.GetTitle();
  wizard->ShowPage(wizard->sectionPage);
  Pump();
  ClickCentre(*wizard->FindWindow(wxID_FORWARD));
  Pump();
}

void Cancel(wxDialog& dialog) {
  Pump();
  ASSERT_NE(dynamic_cast<DocumentWizardWindow*>(&dialog), nullptr) << dialog.GetTitle();
  ClickCentre(*dialog.FindWindow(wxID_CANCEL));
  Pump();
}

Titles SectionTitles(const CVornelTabDoc& doc) {
  Titles titles;
  for (const auto& section : doc.sections.items()) titles.push_back(section->Title().text);
  return titles;
}

const Titles kOneWizard = {"Add new section wizard"};

// With no document open the collection makes a new one: its first piece fills the document's
// section without asking, the wizard comes at the second. Cancelled, the import ends there with
// the first piece kept and the status line saying so; finished, the wizard's answer serves both
// later pieces.
TEST_F(CollectionImportWindow, WithNoDocumentOpenACancelKeepsTheFirstPiece) {
  EditorRun run(home);
  CMainFrame& frame = run.Frame();
  ASSERT_EQ(frame.DocumentTabs()->GetPageCount(), 0u);
  EXPECT_EQ(ImportFromTheMenu(frame, Cancel), kOneWizard);
  ASSERT_EQ(frame.DocumentTabs()->GetPageCount(), 1u);
  const CVornelTabDoc& cancelled = frame.ActiveChild()->Document();
  EXPECT_EQ(SectionTitles(cancelled), (Titles{"Pavan"}));
  EXPECT_TRUE(cancelled.IsModified());
  ASSERT_FALSE(prompts.statusTexts.empty());
  EXPECT_EQ(prompts.statusTexts.back(), "Import cancelled: 1 piece imported");
  ASSERT_TRUE(run.Close());

  EditorRun again(home);
  CMainFrame& second = again.Frame();
  EXPECT_EQ(ImportFromTheMenu(second, Finish), kOneWizard);
  ASSERT_EQ(second.DocumentTabs()->GetPageCount(), 1u);
  const CVornelTabDoc& doc = second.ActiveChild()->Document();
  EXPECT_EQ(SectionTitles(doc), (Titles{"Pavan", "Galliard", "Almain"}));
  EXPECT_EQ(doc.sections.activeSection, 2);
  EXPECT_EQ(prompts.statusTexts.back(), "3 pieces imported");
}

// Into a document that holds music the wizard is asked once, before the first piece, and its
// answer serves all three.
TEST_F(CollectionImportWindow, IntoAnOpenDocumentOneWizardServesEveryPiece) {
  EditorRun run(home, {WriteDocumentWithANote(home.Path() + "Suite.btxml")});
  CMainFrame& frame = run.Frame();
  ASSERT_NE(frame.ActiveChild(), nullptr);
  EXPECT_EQ(ImportFromTheMenu(frame, Finish), kOneWizard);
  const CVornelTabDoc& doc = frame.ActiveChild()->Document();
  ASSERT_EQ(doc.sections.size(), 4u);
  EXPECT_EQ(SectionTitles(doc)[1], "Pavan");
  EXPECT_EQ(SectionTitles(doc)[3], "Almain");
  EXPECT_EQ(prompts.statusTexts.back(), "3 pieces imported");
}

}  // namespace
}  // namespace vornel
