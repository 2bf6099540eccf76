// The window acts on what it shows, as a user drives it: a band dragged with the mouse over the
// columns of an imported lute lesson that are not evenly spaced is what Cut and the ribbon's
// "Divide flag values" change; Find bar to a bar on a later page draws the caret there and
// scrolls it into sight at once, the status bar saying where it stands; a key pressed right
// after Ctrl+Z, before the repaint, is handled in its turn.

#include <gtest/gtest.h>
#include <wx/statusbr.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "document/DocumentFiles.h"
#include "platform/commands/CommandCatalogue.h"
#include "shell/ShellFixtures.h"
#include "shell/ui/EditorRun.h"
#include "shell/ui/RealInput.h"
#include "shell/ui/RibbonInput.h"
#include "support/ScriptedPrompts.h"
#include "view/LongTabSection.h"
#include "view/LuteLessons.h"
#include "view/SectionEvents.h"
#include "view/entry/ChordClipboard.h"

namespace vornel {
namespace {

namespace fs = std::filesystem;

struct ActsOnWhatIsShown : testing::EditorHome {

  std::string Save(const std::unique_ptr<CVornelTabDoc>& doc, const std::string& name) {
    EXPECT_NE(doc, nullptr);
    const std::string path = home.Path() + name;
    EXPECT_TRUE(SaveDocumentFile(*doc, path));
    return path;
  }
};

// Drags from half way between the column before `first` and `first` to half way between `last`
// and the column after it, over the active line.
void DragOver(view::ScoreCanvas& canvas, int64_t first, int64_t last) {
  view::CBriotabView& view = canvas.View();
  const CClef& stave = *view.ActiveStave();
  const nChordArray& voice = view.ActiveLine()->firstVoice;
  const auto x = [&](int64_t column) { return view.Layout().ColumnX(stave, 0, voice, column); };
  const Rect line = view.LineRect();
  const Point from = view.LogicalToClient(Point{static_cast<int32_t>((x(first - 1) + x(first)) / 2 + 1), line.top + 2});
  const Point to = view.LogicalToClient(Point{static_cast<int32_t>((x(last) + x(last + 1)) / 2 - 1), line.bottom - 2});
  testing::DragFromTo(canvas, wxPoint(from.x, from.y), wxPoint(to.x, to.y));
}

// The texts of the events of columns `first` to `last` of the active line, bar lines left out.
std::vector<std::string> ColumnTexts(view::CBriotabView& view, int64_t first, int64_t last) {
  std::vector<std::string> texts;
  for (int64_t c = first; c <= last; ++c) {
    const nChord* e = view.ActiveLine()->firstVoice.at(static_cast<size_t>(c));
    if (e == nullptr || !e->IsBarLine()) texts.push_back(testing::EventText(e));
  }
  return texts;
}

TEST_F(ActsOnWhatIsShown, CutAndTheRibbonActOnTheChordsABandEncloses) {
  EditorRun run(home, {Save(testing::LuteLessonsDocument(), "Lessons.btxml")});
  CMainFrame& frame = run.Frame();
  view::ScoreCanvas& canvas = testing::ActiveScore(frame);
  view::CBriotabView& view = canvas.View();
  const CSystemArray& section = *view.ActiveSection();
  ASSERT_EQ(view.Document().sections.activeSection, testing::kUnevenLesson);
  // Past the lesson's second bar line the columns stand a whole column width right of the grid.
  const int64_t w = view.Layout().FrameOf(*view.ActiveStave()).columnWidth;
  ASSERT_GT(w, 0);
  ASSERT_GE(view.Layout().ColumnX(*view.ActiveStave(), 0, view.ActiveLine()->firstVoice, 20) -
                view.Layout().ColumnX(*view.ActiveStave(), 0, view.ActiveLine()->firstVoice, 0),
            21 * w);

  // Ctrl+X over four chords after the second bar line.
  DragOver(canvas, 20, 23);
  ASSERT_FALSE(view.State().selection.IsEmpty());
  std::vector<std::string> band = ColumnTexts(view, 20, 23);
  ASSERT_EQ(band.size(), 4u);
  std::vector<testing::Event> before = testing::SectionEvents(section);
  ASSERT_TRUE(testing::PressKeyHandled('X', wxMOD_CONTROL));
  testing::Change change = testing::Changed(before, testing::SectionEvents(section));
  EXPECT_EQ(change.touched, band);
  EXPECT_TRUE(change.added.empty());
  const nChordArray& clipboard = view::ChordClipboards().Get();
  std::vector<std::string> held;
  for (size_t i = 0; i < clipboard.size(); ++i) held.push_back(testing::EventText(clipboard.at(i)));
  EXPECT_EQ(held, band);

  // The ribbon's "Divide flag values" over the columns the cut left there.
  ASSERT_TRUE(testing::Repainted(canvas));
  DragOver(canvas, 20, 23);
  ASSERT_FALSE(view.State().selection.IsEmpty());
  band = ColumnTexts(view, 20, 23);
  ASSERT_FALSE(band.empty());
  before = testing::SectionEvents(section);
  ClickRibbonButton(frame, cmd::kHalveFlags);
  change = testing::Changed(before, testing::SectionEvents(section));
  EXPECT_EQ(change.touched, band);
  EXPECT_TRUE(change.added.empty());
}

std::string CaretPaneText(CMainFrame& frame) { return frame.GetStatusBar()->GetStatusText(2).utf8_string(); }

TEST_F(ActsOnWhatIsShown, FindBarDrawsTheCaretOnALaterPageAtOnce) {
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

TEST_F(ActsOnWhatIsShown, AKeyRightAfterCtrlZIsHandled) {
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
