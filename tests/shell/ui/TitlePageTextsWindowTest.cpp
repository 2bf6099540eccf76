// A book's texts entered in its settings print on its title page once the title page is turned
// on in the window: its source, transcriber and copyright with the title and author, those two
// once; and "Exclude document metadata" stays as the user left it.

#include <gtest/gtest.h>
#include <wx/checkbox.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "document/CDocumentSettings.h"
#include "document/CTitlePage.h"
#include "document/CVornelTabDoc.h"
#include "document/DocumentFiles.h"
#include "platform/commands/CommandCatalogue.h"
#include "platform/draw/RecordingDevice.h"
#include "shell/ShellFixtures.h"
#include "shell/ui/CChildFrame.h"
#include "shell/ui/EditorRun.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/RealInput.h"
#include "shell/ui/RibbonInput.h"
#include "support/ScriptedPrompts.h"
#include "support/ui/ModalDialogs.h"
#include "view/core/CBriotabView.h"
#include "view/core/ViewPrinting.h"
#include "view/ui/ScoreCanvas.h"

namespace vornel {
namespace {

namespace fs = std::filesystem;
using testing::ClickCentre;
using testing::Pump;

struct TitlePageTextsWindow : testing::EditorHome {};

// The texts of the settings dialog, in its order: title, author, source, transcriber, copyright.
const std::vector<std::string> kTexts = {"Pavana prima", "A. Newcomer", "Cambridge, MS Dd.2.11",
                                         "Entabulated by B. Scribe", "(c) 2024 The Lute Society"};

// The texts the first printed page shows, each as one line (a text broken into lines joined
// again with blanks).
std::vector<std::string> PrintedTexts(view::CBriotabView& view) {
  view::ViewPrintJob job(view, false);
  RecordingDevice printer(view::kPdfPrintDpi, true);
  job.PrintPage(printer, 0);
  job.End();
  std::vector<std::string> texts;
  std::istringstream lines(printer.Log());
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with("DrawText \"") || !line.ends_with(" 0x900")) continue;
    std::string text = line.substr(10, line.find('"', 10) - 10);
    for (size_t at = text.find("\\u{A}"); at != std::string::npos; at = text.find("\\u{A}")) text.replace(at, 5, " ");
    texts.push_back(text);
  }
  return texts;
}

size_t Count(const std::vector<std::string>& texts, const std::string& text) {
  return static_cast<size_t>(std::count(texts.begin(), texts.end(), text));
}

TEST_F(TitlePageTextsWindow, EveryTextPrintsAndExcludeStaysTheUsers) {
  EditorRun run(home, {WriteTitledBook(home.Path() + "Book.btxml", kTexts)});
  CMainFrame& frame = run.Frame();
  CDocumentSettings& settings = frame.ActiveChild()->Document().settings;
  // "Print title page" ticked in the title page's settings; "Exclude document metadata" left
  // as it shows, unticked.
  std::vector<bool> excludeShown;
  const auto settingsDialog = [&](bool tickPrint) {
    testing::DialogDriver driver([&](wxDialog& dialog) {
      Pump();
      auto* exclude = dynamic_cast<wxCheckBox*>(wxWindow::FindWindowByLabel("Exclude document metadata", &dialog));
      ASSERT_NE(exclude, nullptr);
      excludeShown.push_back(exclude->GetValue());
      if (tickPrint) {
        wxWindow* print = wxWindow::FindWindowByLabel("Print title page", &dialog);
        ASSERT_NE(print, nullptr);
        ClickCentre(*print);
      }
      ClickCentre(*dialog.FindWindow(wxID_OK));
    });
    ClickRibbonButton(frame, cmd::kTitlePageSettings);
    EXPECT_EQ(driver.opened, std::vector<std::string>{"Title page & print settings"});
  };
  settingsDialog(true);
  ASSERT_EQ(settings.titlePage.printTitlepage, 1);
  // Opened again, the dialog shows the option as it was left.
  settingsDialog(false);
  EXPECT_EQ(excludeShown, (std::vector<bool>{false, false}));
  // Off and on again from the ribbon's "Print title page": still nothing excluded.
  ClickRibbonCheckBox(frame, "Print title page");
  EXPECT_EQ(settings.titlePage.printTitlepage, 0);
  ClickRibbonCheckBox(frame, "Print title page");
  EXPECT_EQ(settings.titlePage.printTitlepage, 1);

  // The title page prints before the music of all sections.
  ClickRibbonCheckBox(frame, "Print all sections");
  view::CBriotabView& score = testing::ActiveScore(frame).View();
  const std::vector<std::string> printed = PrintedTexts(score);
  for (const std::string& text : kTexts) EXPECT_EQ(Count(printed, text), 1u) << text << ::testing::PrintToString(printed);

  // Excluded by the user, the document's texts are left off; the title page's own stay.
  settings.titlePage.printTitlepage |= CTitlePage::kExcludeMetadataBit;
  const std::vector<std::string> excluded = PrintedTexts(score);
  EXPECT_EQ(Count(excluded, kTexts[0]), 1u);
  EXPECT_EQ(Count(excluded, kTexts[2]), 0u);
}

}  // namespace
}  // namespace vornel
