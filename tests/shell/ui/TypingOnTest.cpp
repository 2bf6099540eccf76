// Typing on past the end of a system or a page with real keys under the virtual display: the
// window turns to the page the caret went to, the automatic advance to the next system puts
// the letters typed into new chords at the caret, never into the chords already there, and
// F12 lays the chords typed on one system into bars on systems that hold them at their width.

#include <gtest/gtest.h>
#include <wx/statusbr.h>

#include <filesystem>
#include <string>
#include <vector>

#include "document/CVornelTabDoc.h"
#include "model/instrument/CClef.h"
#include "model/instrument/CInstrument.h"
#include "model/score/CStaveArray.h"
#include "model/score/CSystemArray.h"
#include "model/voice/nChord.h"
#include "platform/commands/CommandCatalogue.h"
#include "shell/ShellFixtures.h"
#include "shell/ui/EditorRun.h"
#include "shell/ui/RealInput.h"
#include "shell/ui/RibbonInput.h"
#include "support/ScriptedPrompts.h"
#include "view/FramePanes.h"
#include "view/core/CBriotabView.h"
#include "view/ui/ScoreCanvas.h"

namespace vornel {
namespace {

namespace fs = std::filesystem;
using testing::PressKey;
using testing::Pump;
using testing::TypeText;

struct TypingOn : ::testing::Test {
  testing::TemporaryHome home;
  testing::ScriptedPrompts prompts;
  TypingOn() { fs::create_directories(home.Path() + "Documents/VornelFiles"); }
};

// Whether the caret's point stands inside the score window.
bool CaretInSight(view::ScoreCanvas& canvas) {
  const std::optional<Point> cursor = canvas.View().CursorPoint();
  if (!cursor) return false;
  const Point at = canvas.View().LogicalToClient(*cursor);
  const wxSize size = canvas.GetClientSize();
  return at.x >= 0 && at.y >= 0 && at.x < size.x && at.y < size.y;
}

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
  ASSERT_TRUE(testing::Repainted(canvas));
  const Rect first = section.systems.at(0)->Line(0)->GetCurrentStave()->area;
  const Point inside = view.LogicalToClient(Point{(first.left + first.right) / 2, (first.top + first.bottom) / 2});
  testing::ClickAt(canvas, wxPoint(inside.x, inside.y));
  ASSERT_EQ(section.activeSystem, 0);
  PressKey(WXK_END);
  TypeText("bb");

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
// bars go on systems none of which has to squeeze its columns, in the order typed, and the
// caret stands after the last chord, on the last of those systems.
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
      EXPECT_FALSE(section.systems.at(s)->columnsNarrowed) << "system " << s + 1;
    }
  }
  EXPECT_GT(holding, 1u);
  EXPECT_EQ(static_cast<size_t>(section.activeSystem), holding - 1);
  EXPECT_EQ(view.ActiveStave()->cursorColumn, static_cast<int32_t>(section.ActiveLine()->Voice(0).size()));
}

}  // namespace
}  // namespace vornel
