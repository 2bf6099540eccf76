// Every command that acts on a selection acts on the chords that the band dragged over them
// encloses, where the drawing put their columns: on an imported collection of lute lessons
// whose columns are not evenly spaced (half a column more after each bar line), so that a
// command that counted columns on the even grid would act on the chords further right.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "LuteLessons.h"
#include "SectionEvents.h"
#include "ViewFixtures.h"
#include "model/voice/EntryForms.h"
#include "model/voice/nChord.h"
#include "model/voice/nNotes.h"
#include "platform/commands/CommandCatalogue.h"
#include "view/entry/ChordClipboard.h"

namespace vornel {
namespace {

using testing::ViewRig;
using view::ChordClipboards;
using testing::Change;
using testing::Changed;
using testing::Event;
using testing::EventText;
using testing::SectionEvents;

// Answers the transposition and transformation forms: two half steps up.
struct TwoHalfStepsUp : EntryForms {
  bool Has(EntryForm) const override { return true; }
  std::optional<TransposeChoice> Transpose() override { return TransposeChoice{2, false}; }
  std::optional<std::vector<ChordOperation>> Transformations(int) override {
    return std::vector<ChordOperation>{{ChordOperation::kTransposeSemitones, 2}};
  }
};

struct LessonRig : ViewRig {
  LessonRig() : ViewRig(testing::LuteLessonsDocument()) {
    doc->UpdateAllViews(kHintRepaintAll);
    view.GoToSystem(0);
    Draw();
  }
  const nChordArray& Voice() { return view.ActiveLine()->firstVoice; }
  int64_t X(int64_t column) { return view.Layout().ColumnX(Stave(), 0, Voice(), column); }
  // Drags a band with the left button from half way between the column before `first` and
  // `first` to half way between `last` and the column after it, from the line's top to its foot.
  void Drag(int64_t first, int64_t last) {
    const Rect line = view.LineRect();
    const auto at = [&](int64_t x, int32_t y) {
      return view::MouseEvent{view.LogicalToClient(Point{static_cast<int32_t>(x), y}), view::kLeftButton, 0};
    };
    view.OnLButtonDown(at((X(first - 1) + X(first)) / 2 + 1, line.top + 2));
    view.OnMouseMove(at((X(last) + X(last + 1)) / 2 - 1, line.bottom - 2));
    view.OnLButtonUp(at((X(last) + X(last + 1)) / 2 - 1, line.bottom - 2));
    Draw();
  }
  // The columns whose places the band drawn encloses.
  std::vector<int64_t> Enclosed() {
    std::vector<int64_t> columns;
    const Rect& band = view.State().selection;
    for (int64_t c = 0; c < static_cast<int64_t>(Voice().size()); ++c) {
      if (X(c) >= band.left && X(c) <= band.right) columns.push_back(c);
    }
    return columns;
  }
};

TEST(SelectionCommands, TheColumnsOfTheLessonAreNotEvenlySpaced) {
  LessonRig rig;
  const int64_t w = rig.Frame().columnWidth;
  ASSERT_GT(w, 0);
  // Past the second bar line a column stands a whole column width right of the grid.
  ASSERT_GE(rig.Voice().size(), 24u);
  EXPECT_GE(rig.X(20) - rig.X(0), 21 * w);
}

TEST(SelectionCommands, EachActsOnTheChordsTheBandEncloses) {
  struct Case {
    const char* name;
    int command;
    bool rests = false;  // the band's chords, and those beside it, are made rests first
  };
  const Case cases[] = {
      {"Copy", cmd::kCopy},
      {"Cut", cmd::kCut},
      {"Clone", cmd::kCloneSelection},
      {"a note value", cmd::kSemiQuaver16thNote},
      {"triplet flags", cmd::kSetTripletFlags},
      {"Dot", cmd::kDot},
      {"Divide flag values", cmd::kHalveFlags},
      {"Delete rests in selection", cmd::kDeleteRests, true},
      {"Move notes up a string", cmd::kMoveNotesUp},
      {"Transpose - half steps", cmd::kTransposeSelectionHalfSteps},
      {"Transpose - intervals", cmd::kTransposeSelectionIntervals},
      {"Transform", cmd::kTransformSelection},
  };
  // Four chords after the lesson's second bar line: the pairs a dot takes lie inside.
  constexpr int64_t kFirst = 20;
  constexpr int64_t kLast = 23;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TwoHalfStepsUp forms;
    ScopedEntryForms installed(forms);
    LessonRig rig;
    if (c.rests) {
      for (int64_t i = kFirst - 1; i <= kLast + 1; ++i) rig.view.ActiveLine()->firstVoice.at(static_cast<size_t>(i))->notes.DeleteAll();
      rig.Draw();
    }
    for (int64_t i = kFirst - 1; i <= kLast + 1; ++i) ASSERT_FALSE(rig.Voice().at(static_cast<size_t>(i))->IsBarLine());
    rig.Drag(kFirst, kLast);
    ASSERT_EQ(rig.Enclosed(), (std::vector<int64_t>{20, 21, 22, 23}));
    std::vector<std::string> enclosed;
    for (size_t i = kFirst; i <= kLast; ++i) enclosed.push_back(EventText(rig.Voice().at(i)));
    const std::vector<Event> before = SectionEvents(rig.Section());
    ChordClipboards().Put(nChordArray());

    ASSERT_TRUE(rig.view.Commands().Execute(view::CommandEvent{c.command, std::nullopt, {}}));
    const Change change = Changed(before, SectionEvents(rig.Section()));
    const nChordArray& clipboard = ChordClipboards().Get();
    std::vector<std::string> held;
    for (size_t i = 0; i < clipboard.size(); ++i) held.push_back(EventText(clipboard.at(i)));

    if (c.command == cmd::kCopy || c.command == cmd::kCloneSelection) {
      // The clipboard holds the band's chords; a clone puts copies of them in.
      EXPECT_EQ(held, enclosed);
      EXPECT_TRUE(change.touched.empty());
      EXPECT_EQ(change.added, c.command == cmd::kCloneSelection ? enclosed : std::vector<std::string>{});
      continue;
    }
    // The chords changed, or taken out, are the band's, all of them.
    EXPECT_EQ(change.touched, enclosed);
    if (c.command == cmd::kCut) {
      EXPECT_EQ(held, enclosed);
    }
    if (c.command == cmd::kCut || c.rests) {
      EXPECT_TRUE(change.added.empty());
    }
  }
}

// A band that the snapping cut at the line's start, narrower than half a column, stands for
// the commands as it was drawn.
TEST(SelectionCommands, ABandOverTheFirstColumnStands) {
  LessonRig rig;
  const Rect line = rig.view.LineRect();
  const int32_t w = rig.Frame().columnWidth;
  rig.view.State().selection = {line.left, line.top, static_cast<int32_t>(rig.X(0)) + w / 2 + 1, line.bottom};
  rig.view.DrawSelection(true);
  ASSERT_FALSE(rig.view.State().selection.IsEmpty());
  rig.Stave().cursorColumn = 5;
  const CBriotabDoc::ChordRun run = rig.doc->GetSelectedChords(rig.view.GetSelectionRect(), rig.view.Layout());
  EXPECT_EQ(run.first, 0u);
  EXPECT_EQ(run.count, 1u);
}

}  // namespace
}  // namespace vornel
