// A right click on a stave of the running editor that no other menu takes: the stave, its line
// and its system become active and the stave's menu (the palette tool bar's buttons) opens.

#include <gtest/gtest.h>
#include <wx/menu.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "model/instrument/CClef.h"
#include "model/instrument/CInstrument.h"
#include "model/score/CStaveArray.h"
#include "model/score/CSystemArray.h"
#include "platform/commands/CommandCatalogue.h"
#include "shell/ShellFixtures.h"
#include "shell/bars/ToolbarTable.h"
#include "shell/ui/CChildFrame.h"
#include "shell/ui/EditorRun.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/RealInput.h"
#include "shell/ui/bars/FrameBars.h"
#include "shell/ui/bars/ToolBarEx.h"
#include "support/ScriptedPrompts.h"
#include "view/core/CBriotabView.h"
#include "view/ui/ScoreCanvas.h"

namespace vornel {
namespace {

using testing::ClickAt;
using testing::PressKey;
using testing::Pump;

struct StaffMenuWindow : testing::EditorHome {};

TEST_F(StaffMenuWindow, ARightClickOnAStaveOpensItsMenuWithThatStaveActive) {
  EditorRun run(home, {WriteDocumentWithANote(home.Path() + "Suite.btxml")});
  CMainFrame& frame = run.Frame();
  view::ScoreCanvas& canvas = testing::ActiveScore(frame);
  CSystemArray& section = *frame.ActiveChild()->Document().GetActiveSection();
  // Every line gets a second stave, so that which stave the click takes shows.
  ASSERT_TRUE(frame.DispatchCommand(cmd::kAddNotationStaff));
  ASSERT_TRUE(testing::Repainted(canvas));
  ASSERT_EQ(section.activeSystem, 0);
  ASSERT_GE(section.systems.size(), 2u);
  const CInstrument& line = *section.systems.at(1)->lines.at(0);
  ASSERT_EQ(line.staves.size(), 2u);
  const CClef& second = *line.staves.at(1);
  const StaveFrame& placed = canvas.View().Layout().FrameOf(second);
  const Point logical{placed.area.left + placed.area.Width() / 3, placed.area.top + placed.lineSpacing};
  // The stave brought into the window, as a user scrolls to it.
  canvas.View().ScrollTo({0, std::max(logical.y - 200, 0)});
  ASSERT_TRUE(testing::Repainted(canvas));
  const Point client = canvas.View().LogicalToClient(logical);
  ASSERT_TRUE(canvas.GetClientRect().Contains(wxPoint(client.x, client.y)))
      << client.x << "," << client.y << " of " << canvas.GetClientSize().x << "x" << canvas.GetClientSize().y
      << "; stave " << placed.area.left << "," << placed.area.top << "-" << placed.area.right << ","
      << placed.area.bottom << "; system " << canvas.View().Layout().SystemArea(*section.systems.at(1)).top;

  // The palette's buttons, as its menu lists them.
  std::vector<std::string> expected;
  for (const int id : frame.Bars().Bar(bars::kPaletteBar)->State().buttons) {
    if (id != bars::kSeparator) expected.push_back(bars::ToolbarButtonLabel(id));
  }
  ASSERT_FALSE(expected.empty());
  std::vector<std::string> entries;
  int activeWhenOpen = -1;
  testing::OnNextMenu menu([&](wxMenu& shown) {
    activeWhenOpen = section.activeSystem;
    for (const wxMenuItem* item : shown.GetMenuItems()) {
      if (!item->IsSeparator()) entries.push_back(item->GetItemLabelText().utf8_string());
    }
    PressKey(WXK_ESCAPE);
  });
  ClickAt(canvas, wxPoint(client.x, client.y), wxMOUSE_BTN_RIGHT);
  Pump();
  ASSERT_TRUE(menu.Opened());
  EXPECT_EQ(activeWhenOpen, 1);
  ASSERT_EQ(entries.size(), expected.size());
  EXPECT_EQ(entries.front().substr(0, expected.front().size()), expected.front());
  EXPECT_EQ(section.activeSystem, 1);
  EXPECT_EQ(section.systems.at(1)->activeInstrument, 0);
  EXPECT_EQ(line.activeStave, 1);
}

}  // namespace
}  // namespace vornel
