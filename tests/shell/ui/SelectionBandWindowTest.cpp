// A band dragged with the mouse over the columns of an imported lute lesson that are not
// evenly spaced: Cut takes out the chords the band encloses, the ones the clipboard then holds,
// and "Divide flag values" from the ribbon halves those chords, not the ones further right.

#include <gtest/gtest.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <string>
#include <vector>

#include "document/DocumentFiles.h"
#include "platform/commands/CommandCatalogue.h"
#include "shell/ShellFixtures.h"
#include "shell/ui/EditorRun.h"
#include "shell/ui/RealInput.h"
#include "shell/ui/RibbonInput.h"
#include "support/ScriptedPrompts.h"
#include "view/LuteLessons.h"
#include "view/SectionEvents.h"
#include "view/entry/ChordClipboard.h"

namespace vornel {
namespace {

namespace fs = std::filesystem;

struct SelectionBand : ::testing::Test {
  testing::TemporaryHome home;
  testing::ScriptedPrompts prompts;
  SelectionBand() { fs::create_directories(home.Path() + "Documents/VornelFiles"); }

  std::string Lessons() {
    const std::string path = home.Path() + "Lessons.btxml";
    const std::unique_ptr<CVornelTabDoc> doc = testing::LuteLessonsDocument();
    EXPECT_NE(doc, nullptr);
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

TEST_F(SelectionBand, CutAndTheRibbonActOnTheChordsTheBandEncloses) {
  EditorRun run(home, {Lessons()});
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

}  // namespace
}  // namespace vornel
