// What the zoom box and the status bar show follows the view shown, and goes with the last
// document closed.

#include <gtest/gtest.h>
#include <wx/combobox.h>
#include <wx/statusbr.h>

#include <filesystem>
#include <string>

#include "platform/commands/CommandCatalogue.h"
#include "shell/ShellFixtures.h"
#include "shell/bars/ToolbarTable.h"
#include "shell/ui/CChildFrame.h"
#include "shell/ui/EditorRun.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/RealInput.h"
#include "shell/ui/RibbonInput.h"
#include "shell/ui/bars/FrameBars.h"
#include "shell/ui/bars/ToolBarEx.h"
#include "support/ScriptedPrompts.h"
#include "view/FramePanes.h"

namespace vornel {
namespace {

namespace fs = std::filesystem;

struct StatusValues : ::testing::Test {
  testing::TemporaryHome home;
  testing::ScriptedPrompts prompts;
  StatusValues() { fs::create_directories(home.Path() + "Documents/VornelFiles"); }
};

// The zoom box and the status bar's zoom, after idle time has refreshed the box.
struct Zooms {
  std::string box;
  std::string status;
};
Zooms ShownZooms(CMainFrame& frame) {
  wxTheApp->ProcessIdle();
  testing::Pump();
  return {frame.Bars().Bar(bars::kZoomBar)->ZoomBox()->GetValue().utf8_string(),
          frame.GetStatusBar()->GetStatusText(view::kZoomSlot).utf8_string()};
}

// The score and the title page show the document's zoom in both places; once the document
// is closed, neither shows one, and the status bar keeps its labels but none of its values.
TEST_F(StatusValues, TheZoomBoxAndTheStatusBarAgreeAndForgetAClosedDocument) {
  EditorRun run(home, {WriteDocumentWithANote(home.Path() + "Suite.btxml")});
  CMainFrame& frame = run.Frame();
  testing::ActiveScore(frame);
  const Zooms score = ShownZooms(frame);
  EXPECT_EQ(score.box, score.status);
  EXPECT_FALSE(score.box.empty());

  ClickRibbonButton(frame, cmd::kEditTitlePage);
  ASSERT_TRUE(frame.ActiveChild()->TitlePageView());
  ASSERT_TRUE(testing::Repainted(*frame.ActiveChild()->Canvas()));
  const Zooms titlePage = ShownZooms(frame);
  EXPECT_EQ(titlePage.box, titlePage.status);
  EXPECT_EQ(titlePage.box, "100%");

  ClickRibbonButton(frame, cmd::kClose);
  ASSERT_EQ(frame.ActiveChild(), nullptr);
  const Zooms none = ShownZooms(frame);
  EXPECT_EQ(none.box, "");
  EXPECT_EQ(none.status, "");
  wxStatusBar& bar = *frame.GetStatusBar();
  for (const int slot : {view::kCaretSlot, view::kInstrumentSlot, view::kSectionSlot, view::kKeySlot,
                         view::kTempoSlot, view::kAutoForwardSlot, view::kNoteValueSlot}) {
    EXPECT_EQ(bar.GetStatusText(slot), "") << "slot " << slot;
  }
  EXPECT_EQ(bar.GetStatusText(view::kCaretSlot - 1), "Caret position");
}

}  // namespace
}  // namespace vornel
