// Typing on past the end of a system or a page with real keys under the virtual display: the
// window turns to the page the caret went to, the automatic advance to the next system puts
// the letters typed into new chords at the caret, never into the chords already there, and
// F12 lays the chords typed on one system into bars on systems that hold them at their width.
// On a lute's forty bars of a rhythm pattern: letters typed past a full system make full bars
// on the caret's course in a system of their own, F12 lays out the system it is given and no
// other, and the scroll bar reaches every page; what the window shows is what is saved.

#include <gtest/gtest.h>
#include <wx/spinctrl.h>
#include <wx/statusbr.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "document/CVornelTabDoc.h"
#include "document/DocumentFiles.h"
#include "model/instrument/CClef.h"
#include "model/instrument/CInstrument.h"
#include "model/score/CStaveArray.h"
#include "model/score/CSystemArray.h"
#include "model/voice/nChord.h"
#include "platform/commands/CommandCatalogue.h"
#include "shell/ShellFixtures.h"
#include "shell/ui/EditorRun.h"
#include "shell/ui/PatternEditor.h"
#include "shell/ui/RealInput.h"
#include "shell/ui/RibbonInput.h"
#include "support/ScriptedPrompts.h"
#include "support/ui/ModalDialogs.h"
#include "view/FramePanes.h"
#include "view/core/CBriotabView.h"
#include "view/ui/ScoreCanvas.h"
#include "view/ui/dialogs/RhythmPatternDialog.h"

namespace vornel {
namespace {

namespace fs = std::filesystem;
using testing::PressKey;
using testing::PressKeyHandled;
using testing::Pump;
using testing::TypeText;
using testing::TypeTextHandled;
using testing::BarRecord;
using testing::BarTicks;
using testing::ChordRecord;
using testing::PatternEditor;
using testing::SystemBars;
using testing::ClickSystemCourse;
using testing::CaretInSight;
using testing::PressVerticalScrollBar;

struct TypingOn : testing::EditorHome {};

// With the automatic advance on, a new document typed on system after system until the caret
// passes the foot of the first page: the window shows the caret's page, the status bar names
// it, and the page buttons turn back to page 1 and on to the caret's page again.
TEST_F(TypingOn, TheWindowFollowsTheCaretOntoTheNextPage) {
  EditorRun run(home, {WriteDocument(home.Path() + "Suite.btxml")});
  CMainFrame& frame = run.Frame();
  view::ScoreCanvas& canvas = testing::ActiveScore(frame);
  view::CBriotabView& view = canvas.View();
  CSystemArray& section = *view.ActiveSection();
  ClickRibbonButton(frame, cmd::kAutoAdvanceToNextSystem);
  canvas.SetFocus();
  Pump();
  for (int round = 0; round < 40 && section.PageOfSystem(static_cast<size_t>(section.activeSystem)) == 0; ++round) {
    TypeText("acdfacdfacdf");
  }
  Pump();
  ASSERT_EQ(section.PageOfSystem(static_cast<size_t>(section.activeSystem)), 1u) << "the typing never left page 1";
  TypeText("ac");
  ASSERT_TRUE(testing::Repainted(canvas));
  EXPECT_EQ(view.State().pageIndex, 1);
  EXPECT_EQ(frame.GetStatusBar()->GetStatusText(view::kSectionSlot), "1 [p. 2]");
  EXPECT_TRUE(CaretInSight(canvas));

  ClickRibbonButton(frame, cmd::kNavigatePageUp);
  EXPECT_EQ(view.State().pageIndex, 0);
  EXPECT_EQ(frame.GetStatusBar()->GetStatusText(view::kSectionSlot), "1 [p. 1]");
  ClickRibbonButton(frame, cmd::kNavigatePageDown);
  EXPECT_EQ(view.State().pageIndex, 1);
  ASSERT_TRUE(testing::Repainted(canvas));
  EXPECT_EQ(frame.GetStatusBar()->GetStatusText(view::kSectionSlot), "1 [p. 2]");
}

// The notes of every chord of the first line's first voice, system after system.
std::vector<size_t> ChordSizes(const CSystemArray& section) {
  std::vector<size_t> sizes;
  for (size_t s = 0; s < section.systems.size(); ++s) {
    const nChordArray& voice = section.systems.at(s)->Line(0)->Voice(0);
    for (size_t i = 0; i < voice.size(); ++i) {
      if (voice.at(i) != nullptr && voice.at(i)->IsChord()) sizes.push_back(voice.at(i)->notes.size());
    }
  }
  return sizes;
}

// Full systems laid out, the caret put at the end of the first with End, and two letters
// typed with the automatic advance on: its last bar goes down, and the letters are two new
// chords after it, the caret after them; the chords of the systems below keep their notes.
TEST_F(TypingOn, TheAutomaticAdvanceTypesIntoNewChordsAtTheCaret) {
  EditorRun run(home, {WriteDocument(home.Path() + "Suite.btxml")});
  CMainFrame& frame = run.Frame();
  view::ScoreCanvas& canvas = testing::ActiveScore(frame);
  view::CBriotabView& view = canvas.View();
  CSystemArray& section = *view.ActiveSection();
  for (int i = 0; i < 6; ++i) TypeText("acdfacdfacdf");
  PressKey(WXK_F12);
  PressKey(WXK_F12, wxMOD_CONTROL);
  ASSERT_GE(section.systems.size(), 3u);
  const std::vector<size_t> before = ChordSizes(section);
  ASSERT_EQ(before, std::vector<size_t>(72, 1));

  ClickRibbonButton(frame, cmd::kAutoAdvanceToNextSystem);
  // The first system, above the window after the layout keys, scrolled into sight.
  PressVerticalScrollBar(canvas, 3);
  ASSERT_TRUE(testing::Repainted(canvas));
  const Rect first = view.Layout().FrameOf(*section.systems.at(0)->Line(0)->GetCurrentStave()).area;
  const Point inside = view.LogicalToClient(Point{(first.left + first.right) / 2, (first.top + first.bottom) / 2});
  testing::ClickAt(canvas, wxPoint(inside.x, inside.y));
  ASSERT_EQ(section.activeSystem, 0);
  ASSERT_TRUE(PressKeyHandled(WXK_END));
  ASSERT_TRUE(TypeTextHandled("bb"));

  EXPECT_EQ(ChordSizes(section), std::vector<size_t>(74, 1)) << "a letter went into a chord already there";
  ASSERT_EQ(section.activeSystem, 1);
  const nChordArray& voice = section.ActiveLine()->Voice(0);
  ASSERT_GE(voice.size(), 2u);
  ASSERT_GE(voice.size(), 3u);
  EXPECT_TRUE(voice.at(voice.size() - 2)->IsChord());
  EXPECT_TRUE(voice.at(voice.size() - 1)->IsChord());
  EXPECT_EQ(view.ActiveStave()->cursorColumn, static_cast<int32_t>(voice.size()));
}

// Twelve chords typed, then F12, six times over, as a user cuts the bars while typing on: the
// bars go on systems none of which squeezes its columns below those a full system has, in the
// order typed, and the caret stands after the last chord, on the last of those systems.
TEST_F(TypingOn, F12LaysTheBarsIntoSystemsThatFit) {
  EditorRun run(home, {WriteDocument(home.Path() + "Suite.btxml")});
  CMainFrame& frame = run.Frame();
  view::ScoreCanvas& canvas = testing::ActiveScore(frame);
  view::CBriotabView& view = canvas.View();
  CSystemArray& section = *view.ActiveSection();
  for (int i = 0; i < 6; ++i) {
    TypeText("acdfacdfacdf");
    PressKey(WXK_F12);
  }
  ASSERT_TRUE(testing::Repainted(canvas));
  EXPECT_EQ(ChordSizes(section), std::vector<size_t>(72, 1));
  size_t holding = 0;
  for (size_t s = 0; s < section.systems.size(); ++s) {
    const nChordArray& voice = section.systems.at(s)->Line(0)->Voice(0);
    if (voice.empty()) continue;
    ++holding;
    if (section.PageOfSystem(s) == 0) {
      EXPECT_GE(testing::ColumnWidth(view, section, s), testing::LeastColumnPixels(view)) << "system " << s + 1;
    }
  }
  EXPECT_GT(holding, 1u);
  EXPECT_EQ(static_cast<size_t>(section.activeSystem), holding - 1);
  EXPECT_EQ(view.ActiveStave()->cursorColumn, static_cast<int32_t>(section.ActiveLine()->Voice(0).size()));
}

// A section of forty bars of a rhythm pattern in 4/4, five bars to a system, its first system
// full: End there and twenty letters typed on the third course with the automatic advance to
// the next system. The letters make five full bars of crotchets on that course, in a system of
// their own after the first; every other system keeps its bars, no system squeezes its chords,
// and the caret, after the last letter, still stands on the third course. The file saved holds
// the same bars.
TEST_F(TypingOn, LettersPastAFullSystemMakeFullBarsOnTheCaretsCourse) {
  PatternEditor editor(home);
  CMainFrame& frame = editor.frame;
  view::ScoreCanvas& canvas = editor.canvas;
  view::CBriotabView& view = editor.view;
  CSystemArray& section = *editor.section;
  const std::vector<std::vector<BarRecord>>& before = editor.before;
  ASSERT_GT(before.size(), 2u);
  ClickRibbonButton(frame, cmd::kAutoAdvanceToNextSystem);
  ASSERT_TRUE(view.State().autoAdvanceToNextSystem);
  ASSERT_TRUE(testing::Repainted(canvas));
  ClickSystemCourse(canvas, 0, 3);
  ASSERT_EQ(section.activeSystem, 0);
  ASSERT_TRUE(PressKeyHandled(WXK_END));
  ASSERT_EQ(view.ActiveStave()->cursorRow, 2);
  ASSERT_TRUE(TypeTextHandled(std::string(20, 'c')));
  ASSERT_TRUE(testing::Repainted(canvas));

  const std::vector<std::vector<BarRecord>> after = SystemBars(section);
  ASSERT_GT(after.size(), before.size());
  EXPECT_EQ(after.front(), before.front()) << "the full system took letters";
  // The systems the letters went into, and after them the pattern's systems as they were.
  const size_t typedSystems = after.size() - before.size();
  std::vector<BarRecord> typed;
  for (size_t s = 1; s <= typedSystems; ++s) typed.insert(typed.end(), after[s].begin(), after[s].end());
  for (size_t s = 1; s < before.size(); ++s) EXPECT_EQ(after[s + typedSystems], before[s]) << "system " << s + 1;
  ASSERT_EQ(typed.size(), 5u);
  const int pitch = typed.front().front().notes.front().second;
  for (const BarRecord& bar : typed) {
    EXPECT_EQ(BarTicks(bar), nChord::kWholeTicks);
    for (const ChordRecord& chord : bar) EXPECT_EQ(chord.notes, (std::vector<std::pair<int, int>>{{2, pitch}}));
  }
  // The systems typed into space their chords no closer than the pattern's full systems.
  for (size_t s = 1; s <= typedSystems; ++s) EXPECT_GE(testing::ColumnWidth(view, section, s), testing::ColumnWidth(view, section, typedSystems + 1)) << "system " << s + 1;
  EXPECT_EQ(view.ActiveStave()->cursorRow, 2);
  EXPECT_NE(frame.GetStatusBar()->GetStatusText(view::kCaretSlot).utf8_string().find("course 3"), std::string::npos);

  editor.ExpectSavedAsShown();
}

// The same forty bars, eight letters typed past the end of the second system without the
// automatic advance (the system squeezes them), then F12 there: the two bars typed go down into
// a system of their own, every other system keeps its bars and bar lines, no bar is split over
// a system break or left short, and the window stays on the first page. The file saved holds
// the same bars.
TEST_F(TypingOn, F12LaysOutTheSystemItIsGivenAndNoOther) {
  PatternEditor editor(home);
  CMainFrame& frame = editor.frame;
  view::ScoreCanvas& canvas = editor.canvas;
  view::CBriotabView& view = editor.view;
  CSystemArray& section = *editor.section;
  const std::vector<std::vector<BarRecord>>& before = editor.before;
  ASSERT_GT(before.size(), 2u);
  ASSERT_TRUE(testing::Repainted(canvas));
  ClickSystemCourse(canvas, 1, 3);
  ASSERT_EQ(section.activeSystem, 1);
  ASSERT_TRUE(PressKeyHandled(WXK_END));
  ASSERT_TRUE(TypeTextHandled(std::string(8, 'd')));
  ASSERT_TRUE(PressKeyHandled(WXK_F12));
  ASSERT_TRUE(testing::Repainted(canvas));

  const std::vector<std::vector<BarRecord>> after = SystemBars(section);
  ASSERT_EQ(after.size(), before.size() + 1);
  EXPECT_EQ(after[0], before[0]);
  EXPECT_EQ(after[1], before[1]);
  ASSERT_EQ(after[2].size(), 2u);
  for (const BarRecord& bar : after[2]) EXPECT_EQ(BarTicks(bar), nChord::kWholeTicks);
  for (size_t s = 2; s < before.size(); ++s) EXPECT_EQ(after[s + 1], before[s]) << "system " << s + 1;
  EXPECT_GE(testing::ColumnWidth(view, section, 2), testing::ColumnWidth(view, section, 3));
  EXPECT_EQ(view.State().pageIndex, 0);
  EXPECT_EQ(frame.GetStatusBar()->GetStatusText(view::kSectionSlot), "1 [p. 1]");

  editor.ExpectSavedAsShown();
}

// Forty bars of a rhythm pattern fill more than a page, without a key typed: the window's
// scroll bar reaches the second page, which shows once the bar is dragged down to its end, and
// back up to the first; the caret stays where it was.
TEST_F(TypingOn, TheScrollBarReachesEveryPageOfTheSection) {
  PatternEditor editor(home);
  CMainFrame& frame = editor.frame;
  view::ScoreCanvas& canvas = editor.canvas;
  view::CBriotabView& view = editor.view;
  ASSERT_TRUE(testing::Repainted(canvas));
  const CSystemArray& section = *editor.section;
  ASSERT_TRUE(testing::PumpUntil([&] { return section.PageCount() >= 2 && canvas.GetVirtualSize().y > 2 * view.State().pageRect.Height(); }))
      << "the scroll range covers " << canvas.GetVirtualSize().y << " pixels, a page " << view.State().pageRect.Height();
  const int32_t caretSystem = section.activeSystem;
  const int32_t caretRow = view.ActiveStave()->cursorRow;
  // A press at the foot of the vertical scroll bar takes the view there.
  PressVerticalScrollBar(canvas, canvas.GetClientSize().y - 3);
  ASSERT_TRUE(testing::PumpUntil([&] { return view.State().pageIndex == 1; })) << "the page shown stayed the first";
  ASSERT_TRUE(testing::Repainted(canvas));
  EXPECT_EQ(frame.GetStatusBar()->GetStatusText(view::kSectionSlot), "1 [p. 2]");
  // The caret stays where it was, on its course.
  EXPECT_EQ(section.activeSystem, caretSystem);
  EXPECT_EQ(view.ActiveStave()->cursorRow, caretRow);
  PressVerticalScrollBar(canvas, 3);
  ASSERT_TRUE(testing::PumpUntil([&] { return view.State().pageIndex == 0; }));
  ASSERT_TRUE(testing::Repainted(canvas));
  EXPECT_EQ(frame.GetStatusBar()->GetStatusText(view::kSectionSlot), "1 [p. 1]");
}

}  // namespace
}  // namespace vornel
