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

#include "LongTabSection.h"
#include "ViewFixtures.h"
#include "model/voice/EntryForms.h"
#include "model/voice/nChord.h"
#include "model/voice/nNotes.h"
#include "platform/commands/CommandCatalogue.h"
#include "support/Bytes.h"
#include "view/entry/ChordClipboard.h"

namespace vornel {
namespace {

using testing::ViewRig;
using view::ChordClipboards;

// The lessons' fourth piece: its first system's columns stand half a column apart more after
// each of its bar lines.
constexpr int32_t kLesson = 3;

// The text of an event: what it is, its rhythm and its notes (not the end of a beat group,
// which cutting the bars marks again).
std::string EventText(const nChord* e) {
  if (e == nullptr) return "null";
  std::string text = "status " + std::to_string(e->status & ~8) + " rhythm " + std::to_string(e->rhythm & 0xFF);
  for (const auto& n : e->notes) text += " " + std::to_string(n->pitch) + "/" + std::to_string(n->string);
  return text;
}

// The events of the first voice of the section's first line, system after system, bar lines
// left out (bars are cut again after an edit that changes lengths), as they are now.
struct Event {
  const nChord* chord;  // only compared, never followed: it may be gone
  std::string text;
};
std::vector<Event> SectionEvents(const CSystemArray& section) {
  std::vector<Event> events;
  for (size_t s = 0; s < section.systems.size(); ++s) {
    const nChordArray& voice = section.systems.at(s)->Line(0)->firstVoice;
    for (size_t i = 0; i < voice.size(); ++i) {
      if (voice.at(i) == nullptr || !voice.at(i)->IsBarLine()) events.push_back({voice.at(i), EventText(voice.at(i))});
    }
  }
  return events;
}

// What an edit did to the events: the texts of those it took out or changed (as they were)
// and of those it put in.
struct Change {
  std::vector<std::string> touched;
  std::vector<std::string> added;
};
Change Changed(const std::vector<Event>& before, const std::vector<Event>& after) {
  Change change;
  for (const Event& e : before) {
    const auto kept = std::find_if(after.begin(), after.end(), [&](const Event& a) { return a.chord == e.chord; });
    if (kept == after.end() || kept->text != e.text) change.touched.push_back(e.text);
  }
  for (const Event& a : after) {
    if (std::none_of(before.begin(), before.end(), [&](const Event& e) { return e.chord == a.chord; })) {
      change.added.push_back(a.text);
    }
  }
  return change;
}

// Answers the transposition and transformation forms: two half steps up.
struct TwoHalfStepsUp : EntryForms {
  bool Has(EntryForm) const override { return true; }
  std::optional<TransposeChoice> Transpose() override { return TransposeChoice{2, false}; }
  std::optional<std::vector<ChordOperation>> Transformations(int) override {
    return std::vector<ChordOperation>{{ChordOperation::kTransposeSemitones, 2}};
  }
};

struct LessonRig : ViewRig {
  LessonRig()
      : ViewRig(testing::ImportedFileDocument(
            "lessons.tab", testing::ReadText(std::string(VORNEL_SOURCE_DIR) + "/tests/tool/lute-collection.tab"))) {
    doc->sections.activeSection = kLesson;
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
