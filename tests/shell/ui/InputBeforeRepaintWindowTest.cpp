// What the window shows and takes right after a jump or an undo, before it has repainted: Find
// bar to a bar on a later page draws the caret there and scrolls it into sight at once, with the
// status bar saying where it stands; a key pressed right after Ctrl+Z is handled in its turn.

#include <gtest/gtest.h>
#include <wx/statusbr.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <string>

#include "document/DocumentFiles.h"
#include "platform/commands/CommandCatalogue.h"
#include "shell/ShellFixtures.h"
#include "shell/ui/EditorRun.h"
#include "shell/ui/RealInput.h"
#include "shell/ui/RibbonInput.h"
#include "support/ScriptedPrompts.h"
#include "view/LongTabSection.h"
#include "view/LuteLessons.h"

namespace vornel {
namespace {

namespace fs = std::filesystem;

struct InputBeforeRepaint : ::testing::Test {
  testing::TemporaryHome home;
  testing::ScriptedPrompts prompts;
  InputBeforeRepaint() { fs::create_directories(home.Path() + "Documents/VornelFiles"); }

  std::string Save(const std::unique_ptr<CVornelTabDoc>& doc, const std::string& name) {
    EXPECT_NE(doc, nullptr);
    const std::string path = home.Path() + name;
    EXPECT_TRUE(SaveDocumentFile(*doc, path));
    return path;
  }
};

std::string CaretPaneText(CMainFrame& frame) { return frame.GetStatusBar()->GetStatusText(2).utf8_string(); }

TEST_F(InputBeforeRepaint, FindBarDrawsTheCaretOnALaterPageAtOnce) {
  // A long piece of one section: bars of four chords over several pages.
  EditorRun run(home, {Save(testing::LongSectionDocument(1200), "Long.btxml")});
  CMainFrame& frame = run.Frame();
  view::ScoreCanvas& canvas = testing::ActiveScore(frame);
  view::CBriotabView& view = canvas.View();
  std::vector<int32_t> starts;
  const int32_t bars = view.ActiveSection()->GetSystemStartBars(starts);
  ASSERT_GT(bars, 100);

  prompts.QueueNumber(bars - 20);
  ClickRibbonButton(frame, cmd::kFindBar);
  ASSERT_GT(view.State().pageIndex, 0);
  // The caret stands on the active stave as the window drew it, in the window.
  const StaveFrame& placed = view.Layout().FrameOf(*view.ActiveStave());
  const Rect caret = view.CaretRect();
  ASSERT_NE(view.Caret(), view::CaretKind::kNone);
  EXPECT_GE(caret.top, placed.area.top - placed.lineSpacing);
  EXPECT_LE(caret.bottom, placed.area.bottom + placed.lineSpacing);
  const Rect shown = view.LogicalToClient(caret);
  const wxSize client = canvas.GetClientSize();
  EXPECT_TRUE(shown.top >= 0 && shown.bottom <= client.y && shown.left >= 0 && shown.right <= client.x)
      << shown.left << "," << shown.top << " in " << client.x << "x" << client.y;
  // The status bar says where it stands, and a repaint changes neither.
  const std::string status = CaretPaneText(frame);
  EXPECT_NE(status.find("[" + std::to_string(view.ActiveStave()->cursorColumn) + "]"), std::string::npos) << status;
  ASSERT_TRUE(testing::Repainted(canvas));
  EXPECT_EQ(view.CaretRect(), caret);
  EXPECT_EQ(CaretPaneText(frame), status);
}

TEST_F(InputBeforeRepaint, AKeyRightAfterCtrlZIsHandled) {
  EditorRun run(home, {Save(testing::LuteLessonsDocument(), "Lessons.btxml")});
  CMainFrame& frame = run.Frame();
  view::ScoreCanvas& canvas = testing::ActiveScore(frame);
  view::CBriotabView& view = canvas.View();
  const auto column = [&] { return view.ActiveStave()->cursorColumn; };
  ASSERT_TRUE(testing::PressKeyHandled(WXK_END));
  const int32_t end = column();
  ASSERT_GT(end, 0);
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    // A chord copied and pasted at the start: a step to undo.
    ASSERT_TRUE(testing::PressKeyHandled(WXK_HOME));
    ASSERT_TRUE(testing::PressKeyHandled(WXK_RIGHT));
    ASSERT_TRUE(testing::PressKeyHandled('C', wxMOD_CONTROL));
    ASSERT_TRUE(testing::PressKeyHandled('V', wxMOD_CONTROL));
    ASSERT_TRUE(testing::PressKeyHandled(WXK_HOME));
    ASSERT_TRUE(testing::Repainted(canvas));
    ASSERT_EQ(column(), 0);
    // Ctrl+Z and End sent together: End comes before the repaint.
    ASSERT_TRUE(testing::KeysHandled(2, [](wxUIActionSimulator& input) {
      input.Char('Z', wxMOD_CONTROL);
      input.Char(WXK_END);
    }));
    EXPECT_EQ(column(), end);
    ASSERT_TRUE(testing::Repainted(canvas));
  }
}

}  // namespace
}  // namespace vornel
