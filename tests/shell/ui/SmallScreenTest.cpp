// The editor on a small screen (the suite runs once more on a 1024x768 display): dialogs opened
// from the ribbon fit the screen whole, without their controls squeezed, and their OK stands on
// it and takes a click.

#include <gtest/gtest.h>
#include <wx/display.h>

#include <filesystem>
#include <string>

#include "platform/commands/CommandCatalogue.h"
#include "shell/ShellFixtures.h"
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

struct SmallScreen : ::testing::Test {
  testing::TemporaryHome home;
  testing::ScriptedPrompts prompts;
  SmallScreen() { fs::create_directories(home.Path() + "Documents/VornelFiles"); }
};

// The main window opens whole on the screen, its status bar and its bottom edge on it.
TEST_F(SmallScreen, TheEditorOpensWithinTheScreen) {
  EditorRun run(home, {WriteDocument(home.Path() + "Suite.btxml")});
  CMainFrame& frame = run.Frame();
  Pump();
  const wxRect screen = wxDisplay(0u).GetClientArea();
  EXPECT_TRUE(screen.Contains(frame.GetScreenRect()))
      << frame.GetScreenRect().width << "x" << frame.GetScreenRect().height << " on " << screen.width << "x"
      << screen.height;
}

TEST_F(SmallScreen, TheDialogsFitTheScreenAndTheirOkTakesAClick) {
  EditorRun run(home, {WriteDocumentWithANote(home.Path() + "Suite.btxml")});
  CMainFrame& frame = run.Frame();
  frame.SetSize(wxDisplay(0u).GetClientArea());
  Pump();
  const wxRect screen = wxDisplay(0u).GetClientArea();
  struct Case {
    int command;
    const char* title;
  };
  for (const Case& each : {Case{cmd::kSectionSettings, "Section properties"}}) {
    bool closedByOk = false;
    testing::DialogDriver driver([&](wxDialog& dialog) {
      Pump();
      const wxRect rect = dialog.GetScreenRect();
      EXPECT_LE(rect.width, screen.width) << each.title;
      EXPECT_LE(rect.height, screen.height) << each.title;
      // Shown whole: not cut down by the screen to less than its controls need.
      EXPECT_GE(rect.height, dialog.GetBestSize().y) << each.title;
      EXPECT_GE(rect.width, dialog.GetBestSize().x) << each.title;
      wxWindow* ok = dialog.FindWindow(wxID_OK);
      ASSERT_NE(ok, nullptr) << each.title;
      EXPECT_TRUE(screen.Contains(ok->GetScreenRect())) << each.title << ": OK off the screen";
      ClickCentre(*ok);
      closedByOk = !dialog.IsModal();
    });
    ClickRibbonButton(frame, each.command);
    ASSERT_EQ(driver.opened.size(), 1u) << each.title;
    EXPECT_EQ(driver.opened[0], each.title);
    EXPECT_TRUE(closedByOk) << each.title;
  }
}

}  // namespace
}  // namespace vornel
