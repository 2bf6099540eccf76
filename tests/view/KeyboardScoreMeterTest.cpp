// The meter of a keyboard score ("Tablature + grand staff" over a lute's one voice) stands on its
// tablature whichever of its staves was clicked last, through undo and redo: a click on the
// lower hand's staff selects the line's second voice, which holds nothing of the music.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "LongTabSection.h"
#include "ViewFixtures.h"
#include "model/instrument/CInstrumentDlg.h"
#include "model/score/SectionTools.h"
#include "platform/commands/CommandCatalogue.h"
#include "platform/draw/Ink.h"

namespace vornel {
namespace {

using testing::ViewRig;

// The notation preset "Tablature + grand staff".
constexpr int kTablatureAndGrandStaff = 6;

// A corant's strain in 3/4 as TAB text: the meter, then bars of crotchets.
constexpr const char* kCorant =
    "S3-4\n"
    "2 a c\n"
    "x  c a\n"
    "x a  d\n"
    "b\n"
    "x c a\n"
    "x  d\n"
    "x a c\n"
    "b\n";

// Where time signatures were drawn (device pixels).
struct TimeSignatureInk : InkObserver {
  std::vector<InkItem> items;
  void OnInk(const InkItem& item) override {
    if (item.source == InkSource::kTimeSignature) items.push_back(item);
  }
};

struct KeyboardRig : ViewRig {
  KeyboardRig() : ViewRig(testing::TabTextDocument(kCorant)) {
    SetActiveNotationType(Section(), kTablatureAndGrandStaff);
    doc->UpdateAllViews(kHintRepaintAll);
    Draw();
    view.OnSetFocus();
  }
  CInstrument& Line() { return *Section().systems.at(0)->Line(0); }
  const StaveFrame& FrameOf(size_t stave) { return view.Layout().FrameOf(*Line().staves.at(stave)); }
  void Click(size_t stave) {
    const StaveFrame& frame = FrameOf(stave);
    const Point at = view.LogicalToClient(Point{(frame.area.left + frame.area.right) / 2 + 3, (frame.area.top + frame.area.bottom) / 2});
    view.OnLButtonDown(view::MouseEvent{at, view::kLeftButton, 0});
    view.OnLButtonUp(view::MouseEvent{at, view::kLeftButton, 0});
    Draw();
  }
  // Whether the page as the window paints it shows a time signature on stave `stave`.
  bool MeterOn(size_t stave) {
    Draw();
    TimeSignatureInk ink;
    RecordingDevice dc(96, false);
    dc.SetExtent(window.client);
    view.OnPrepareDC(dc);
    dc.SetInkObserver(&ink);
    view.OnDraw(dc);
    dc.SetInkObserver(nullptr);
    const Rect area = view.LogicalToClient(FrameOf(stave).area);
    for (const InkItem& item : ink.items) {
      if (item.top < area.bottom && item.bottom > area.top) return true;
    }
    return false;
  }
};

TEST(KeyboardScoreMeter, TheTablatureKeepsItsMeterWhicheverStaveWasClicked) {
  KeyboardRig rig;
  ASSERT_EQ(rig.Line().staves.size(), 3u);
  ASSERT_TRUE(rig.Line().staves.at(0)->IsTablature());
  ASSERT_TRUE(rig.MeterOn(0));
  ASSERT_TRUE(rig.MeterOn(1));
  ASSERT_TRUE(rig.MeterOn(2));
  // An edit on the tablature to undo and redo.
  rig.Click(0);
  ASSERT_TRUE(rig.view.Commands().Execute(view::CommandEvent{cmd::kDot, std::nullopt, {}}));
  ASSERT_FALSE(rig.doc->undoStack.empty());
  rig.Draw();

  struct Step {
    const char* name;
    std::function<void()> act;
  };
  const std::vector<Step> steps = {
      {"the treble staff clicked", [&] { rig.Click(1); }},
      {"the bass staff clicked", [&] { rig.Click(2); }},
      {"undone",
       [&] {
         ASSERT_TRUE(rig.doc->CanUndo());
         rig.doc->OnEditUndo();
       }},
      {"the tablature clicked", [&] { rig.Click(0); }},
      {"redone",
       [&] {
         ASSERT_TRUE(rig.doc->CanRedo());
         rig.doc->OnEditRedo();
       }},
  };
  for (const Step& step : steps) {
    step.act();
    for (size_t stave = 0; stave < 3; ++stave) EXPECT_TRUE(rig.MeterOn(stave)) << step.name << ", stave " << stave;
  }
  EXPECT_EQ(rig.Line().selectedVoice, 1);  // the bass staff's voice, as the clicks left it
}

}  // namespace
}  // namespace vornel
