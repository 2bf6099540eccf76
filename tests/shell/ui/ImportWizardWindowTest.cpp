// A TAB piece without a meter line imported from the ribbon's "Import..." menu into a document
// that holds music: the add-section wizard opens on what the file's reading found (the piece's
// name, the meter its first bar measures, the instrument named), and what the user leaves or
// changes there is the section's.

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/menu.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "document/CVornelTabDoc.h"
#include "document/DocumentFiles.h"
#include "import/tab/TabImporter.h"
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

namespace fs = std::filesystem;
using testing::ClickCentre;
using testing::Pump;

// A galliard in 3/4 by its first bar, without a meter line.
constexpr const char* kGalliard = "{Galliard / f. 4}\nb\n1c\nxa\nxd\nb\n1a\nxc\nxd\nb\n1d\nxc\nxa\nb\n";

struct ImportWizardWindow : testing::EditorHome {
  std::string piece = home.Path() + "galliard.tab";
  ImportWizardWindow() { std::ofstream(piece) << kGalliard; }

  // A document whose music came from a TAB file: its lute's definition has no name of its own.
  std::string WriteImportedPiece() {
    const std::string earlier = home.Path() + "pavan.tab";
    std::ofstream(earlier) << "{Pavan}\nb\n1a\nxc\nxd\nxa\nb\n";
    CVornelTabDoc doc;
    doc.OnNewDocument();
    EXPECT_EQ(ImportTabFile(earlier, doc), 1u);
    const std::string path = home.Path() + "Book.btxml";
    EXPECT_TRUE(SaveDocumentFile(doc, path));
    return path;
  }

  // "Import a W. Cripps Tab file..." chosen in the ribbon's "Import..." menu, the piece given to
  // its file prompt; `wizard` works the wizard.
  void ImportFromTheMenu(CMainFrame& frame, const std::function<void(DocumentWizardWindow&)>& wizard) {
    testing::DialogDriver driver([&](wxDialog& dialog) {
      Pump();
      auto* window = dynamic_cast<DocumentWizardWindow*>(&dialog);
      ASSERT_NE(window, nullptr) << dialog.GetTitle();
      window->ShowPage(window->sectionPage);
      Pump();
      wizard(*window);
      ClickCentre(*window->FindWindow(wxID_FORWARD));
      Pump();
    });
    prompts.QueueFile(piece);
    ASSERT_TRUE(ChooseRibbonMenuEntry(frame, "File", 2, "Import a W. Cripps Tab file..."));
    ASSERT_EQ(driver.opened, std::vector<std::string>{"Add new section wizard"});
  }
};

TEST_F(ImportWizardWindow, TheWizardOpensOnWhatTheReadingFoundAndTheUsersChoiceStands) {
  EditorRun run(home, {WriteImportedPiece()});
  CMainFrame& frame = run.Frame();
  const CVornelTabDoc& doc = frame.ActiveChild()->Document();
  ImportFromTheMenu(frame, [](DocumentWizardWindow& wizard) {
    SectionWizardPageWindow& page = *wizard.sectionPage;
    EXPECT_EQ(page.name->GetValue(), "Galliard");
    EXPECT_EQ(page.numerator->GetValue(), 3);
    EXPECT_EQ(page.denominator->GetValue(), 4);
    EXPECT_EQ(page.instruments[0]->GetStringSelection(), "7-course Lute in G");
  });
  ASSERT_EQ(doc.sections.size(), 2u);
  EXPECT_EQ(doc.sections.at(1)->Title().text, "Galliard");
  EXPECT_EQ(doc.sections.at(1)->numerator, 3);
  EXPECT_EQ(doc.sections.at(1)->denominator, 4);

  // A meter and a name typed over the proposal stand.
  ImportFromTheMenu(frame, [](DocumentWizardWindow& wizard) {
    SectionWizardPageWindow& page = *wizard.sectionPage;
    ClickCentre(*page.name);
    ASSERT_TRUE(testing::PressKeyHandled('A', wxMOD_CONTROL));
    ASSERT_TRUE(testing::TypeTextHandled("Galliarda"));
    page.numerator->SetValue(6);
    page.denominator->SetValue(8);
  });
  ASSERT_EQ(doc.sections.size(), 3u);
  EXPECT_EQ(doc.sections.at(2)->Title().text, "Galliarda");
  EXPECT_EQ(doc.sections.at(2)->numerator, 6);
  EXPECT_EQ(doc.sections.at(2)->denominator, 8);
}

}  // namespace
}  // namespace vornel
