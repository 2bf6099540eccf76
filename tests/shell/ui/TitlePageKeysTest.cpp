// The title-page view takes the keys back after a click on the ribbon, as the score does.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "document/CVornelTabDoc.h"
#include "platform/commands/CommandCatalogue.h"
#include "shell/ShellFixtures.h"
#include "shell/ui/CChildFrame.h"
#include "shell/ui/EditorRun.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/RealInput.h"
#include "shell/ui/RibbonInput.h"
#include "support/Bytes.h"
#include "support/ScriptedPrompts.h"

namespace vornel {
namespace {

namespace fs = std::filesystem;

struct TitlePageKeys : ::testing::Test {
  testing::TemporaryHome home;
  testing::ScriptedPrompts prompts;
  TitlePageKeys() { fs::create_directories(home.Path() + "Documents/VornelFiles"); }
};

// A letter typed in the score, the title page shown from the ribbon and one of its buttons
// clicked: Ctrl+S saves at once, without a click into the page first.
TEST_F(TitlePageKeys, CtrlSSavesAfterARibbonButton) {
  const std::string path = WriteDocument(home.Path() + "Suite.btxml");
  EditorRun run(home, {path});
  CMainFrame& frame = run.Frame();
  testing::ActiveScore(frame);
  ASSERT_TRUE(testing::PressKeyHandled('a'));
  CVornelTabDoc& doc = frame.ActiveChild()->Document();
  ASSERT_TRUE(doc.IsModified());
  const std::string before = testing::ReadText(path);

  ClickRibbonButton(frame, cmd::kEditTitlePage);
  ASSERT_TRUE(frame.ActiveChild()->TitlePageView());
  ClickRibbonButton(frame, cmd::kCenterTitleElements);
  testing::Pump();
  EXPECT_EQ(wxWindow::FindFocus(), frame.ActiveChild()->Canvas());
  EXPECT_TRUE(testing::PressKeyHandled('s', wxMOD_CONTROL));
  EXPECT_FALSE(doc.IsModified());
  EXPECT_TRUE(testing::ReadText(path) != before) << "the file was not written";
}

}  // namespace
}  // namespace vornel
