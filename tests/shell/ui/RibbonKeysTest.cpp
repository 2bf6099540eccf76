// The ribbon and the palettes between keys typed into the score, driven with real input: a
// collapsed panel's pop-up closes on Escape and the score has the keys again, a key typed into
// it goes on to the score; a drop-down's button and panel go dark once its menu is gone and
// the title of the panel under the pointer stays readable; which panels stand collapsed
// depends only on the window's width; a palette chosen in its box and clicked leaves the keys
// with the score.

#include <gtest/gtest.h>
#include <wx/aui/auibook.h>
#include <wx/choice.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/display.h>
#include <wx/ribbon/art.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/ribbon/page.h>
#include <wx/ribbon/panel.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "model/instrument/CInstrument.h"
#include "model/score/CSystemArray.h"
#include "shell/ShellFixtures.h"
#include "shell/ui/CChildFrame.h"
#include "shell/ui/EditorRun.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/RealInput.h"
#include "shell/ui/RibbonInput.h"
#include "shell/ui/panes/FramePaneContents.h"
#include "shell/ui/panes/PaletteWindows.h"
#include "support/ScriptedPrompts.h"

namespace vornel {
namespace {

namespace fs = std::filesystem;
using testing::ClickAt;
using testing::Pump;
using testing::PumpUntil;

struct RibbonKeys : testing::EditorHome {

  // The score of the active tab, clicked into as a user does before typing.
  static wxWindow& ClickIntoScore(CMainFrame& frame) {
    wxWindow& canvas = *frame.ActiveChild()->Canvas();
    wxMilliSleep(600);  // no double click with a click before
    ClickAt(canvas, wxPoint(canvas.GetClientSize().x - 30, canvas.GetClientSize().y - 30));
    return canvas;
  }
  static size_t Chords(CMainFrame& frame) {
    return frame.ActiveChild()->Document().GetActiveSection()->ActiveLine()->firstVoice.size();
  }
};

wxRibbonPage* ShowPage(CRibbonBar& ribbon, const wxString& label) {
  for (size_t p = 0; p < ribbon.GetPageCount(); ++p) {
    if (ribbon.GetPage(p)->GetLabel() != label) continue;
    ribbon.SetActivePage(p);
    Pump();
    return ribbon.GetPage(p);
  }
  return nullptr;
}

std::vector<wxRibbonPanel*> PanelsOf(wxRibbonPage& page) {
  std::vector<wxRibbonPanel*> panels;
  FindAll(&page, panels);
  std::erase_if(panels, [&](wxRibbonPanel* panel) { return panel->GetParent() != &page; });
  return panels;
}

// Which panels of each page stand collapsed, page by page ("-" whole, "c" collapsed).
// The frame set to `width` and waited for: under load the window system gives the size late,
// and the ribbon lays its pages out again only once it has it.
void ResizeAndSettle(CMainFrame& frame, CRibbonBar& ribbon, int width) {
  frame.SetSize(wxRect(0, 0, width, 700));
  Pump();
  wxSize last;
  int steady = 0;
  PumpUntil([&] {
    const wxSize now = ribbon.GetPage(ribbon.GetActivePage())->GetSize();
    steady = frame.GetSize().x == width && now == last ? steady + 1 : 0;
    last = now;
    return steady >= 3;
  });
}

std::vector<std::string> CollapsedPanels(CRibbonBar& ribbon) {
  std::vector<std::string> pages;
  for (size_t p = 0; p < ribbon.GetPageCount(); ++p) {
    ribbon.SetActivePage(p);
    Pump();
    std::string shown = ribbon.GetPage(p)->GetLabel().utf8_string() + " ";
    for (wxRibbonPanel* panel : PanelsOf(*ribbon.GetPage(p))) shown += panel->IsMinimised() ? 'c' : '-';
    pages.push_back(shown);
  }
  return pages;
}

// The greatest difference of brightness between two pixels of the band at the top of a panel
// as it stands on the screen: its title's letters against the band.
int TitleContrast(wxRibbonPanel& panel, wxRibbonArtProvider& art) {
  testing::Expose(panel);
  const wxSize size = panel.GetSize();
  wxPoint offset;
  {
    wxClientDC measure(&panel);
    art.GetPanelClientSize(measure, &panel, size, &offset);
  }
  wxBitmap band(size.x, std::max(offset.y, 1));
  {
    wxMemoryDC memory(band);
    wxClientDC screen(&panel);
    memory.Blit(0, 0, size.x, offset.y, &screen, 0, 0);
  }
  const wxImage image = band.ConvertToImage();
  int darkest = 255 * 3;
  int lightest = 0;
  // Inside the band's frame.
  for (int y = 2; y < image.GetHeight() - 2; ++y) {
    for (int x = 4; x < image.GetWidth() - 4; ++x) {
      const int brightness = image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y);
      darkest = std::min(darkest, brightness);
      lightest = std::max(lightest, brightness);
    }
  }
  return (lightest - darkest) / 3;
}

TEST_F(RibbonKeys, EscapeClosesAPopUpAndAKeyTypedIntoOneGoesToTheScore) {
  EditorRun run(home, {WriteDocument(home.Path() + "Suite.btxml")});
  CMainFrame& frame = run.Frame();
  frame.SetSize(wxRect(0, 0, 1024, 700));
  Pump();
  wxRibbonPage* page = ShowPage(*frame.Bars().Ribbon(), "Editing");
  ASSERT_NE(page, nullptr);
  std::vector<wxRibbonPanel*> collapsed = PanelsOf(*page);
  std::erase_if(collapsed, [](wxRibbonPanel* panel) { return !panel->IsMinimised(); });
  ASSERT_FALSE(collapsed.empty()) << "the Editing page has room for every panel at 1024 px";
  wxRibbonPanel& panel = *collapsed.front();

  wxWindow& score = ClickIntoScore(frame);
  testing::ClickCentre(panel);
  ASSERT_NE(panel.GetExpandedPanel(), nullptr);
  testing::PressKey(WXK_ESCAPE);
  EXPECT_EQ(panel.GetExpandedPanel(), nullptr) << "Escape left the pop-up open";
  EXPECT_EQ(wxWindow::FindFocus(), &score) << "the score did not get the keys back";

  // Opened again, a fret typed into it closes it and is entered at the score's cursor.
  wxMilliSleep(600);
  testing::ClickCentre(panel);
  ASSERT_NE(panel.GetExpandedPanel(), nullptr);
  const size_t before = Chords(frame);
  testing::TypeText("a");
  EXPECT_EQ(panel.GetExpandedPanel(), nullptr);
  EXPECT_EQ(wxWindow::FindFocus(), &score);
  EXPECT_EQ(Chords(frame), before + 1) << "the fret typed into the pop-up was lost";
}

TEST_F(RibbonKeys, ADropDownLeavesItsButtonAndPanelDarkAndTheTitleReadable) {
  EditorRun run(home, {WriteDocument(home.Path() + "Suite.btxml")});
  CMainFrame& frame = run.Frame();
  frame.SetSize(wxDisplay(0u).GetClientArea());
  Pump();
  CRibbonBar& ribbon = *frame.Bars().Ribbon();
  // "Flag style" of the panel "Tablature flags" opens its menu.
  ASSERT_NE(ShowPage(ribbon, "Instruments"), nullptr);
  wxRibbonButtonBar* bar = nullptr;
  std::vector<wxRibbonButtonBar*> bars;
  FindAll(ribbon.GetPage(ribbon.GetActivePage()), bars);
  // The first button of the page without a command of its own: "Flag style".
  for (wxRibbonButtonBar* each : bars) {
    for (size_t i = 0; i < each->GetButtonCount() && bar == nullptr; ++i) {
      if (each->GetItemId(each->GetItem(i)) < 0) bar = each;
    }
  }
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(bar->IsShownOnScreen()) << "the panel of \"Flag style\" is collapsed at this width";
  auto& panel = dynamic_cast<wxRibbonPanel&>(*bar->GetParent());
  wxWindow& score = *frame.ActiveChild()->Canvas();

  // The menu closed with Escape after the pointer went to the score, as a user leaves it.
  testing::OnNextMenu leave([&](wxMenu&) {
    wxUIActionSimulator input;
    input.MouseMove(score.ClientToScreen(wxPoint(200, 200)));
    wxMilliSleep(50);
    input.Char(WXK_ESCAPE);
  });
  ClickRibbonMenuButton(frame, "Instruments", 1);
  Pump();
  ASSERT_TRUE(leave.Opened());
  EXPECT_EQ(bar->GetHoveredItem(), nullptr) << "the button stays lit";
  EXPECT_FALSE(panel.IsHovered()) << "the panel stays lit";

  // Under the pointer the panel's title stands out from its band.
  testing::MoveTo(panel, wxPoint(panel.GetSize().x / 2, panel.GetSize().y - 5));
  ASSERT_TRUE(panel.IsHovered());
  EXPECT_GT(TitleContrast(panel, *ribbon.GetArtProvider()), 100) << "the title is lost in its band";
}

TEST_F(RibbonKeys, WhichPanelsCollapseDependsOnlyOnTheWidth) {
  EditorRun run(home, {WriteDocument(home.Path() + "Suite.btxml")});
  CMainFrame& frame = run.Frame();
  CRibbonBar& ribbon = *frame.Bars().Ribbon();
  ResizeAndSettle(frame, ribbon, 1100);
  const std::vector<std::string> first = CollapsedPanels(ribbon);
  for (const int width : {1600, 1024, 1100, 800, 1100}) ResizeAndSettle(frame, ribbon, width);
  EXPECT_EQ(CollapsedPanels(ribbon), first);
  // No page stands wider than the ribbon, which would cut its last panel off.
  for (size_t p = 0; p < ribbon.GetPageCount(); ++p) {
    ribbon.SetActivePage(p);
    Pump();
    wxRibbonPage& page = *ribbon.GetPage(p);
    for (wxRibbonPanel* panel : PanelsOf(page)) {
      EXPECT_LE(panel->GetPosition().x + panel->GetSize().x, page.GetSize().x) << page.GetLabel() << " " << panel->GetLabel();
    }
  }
}

TEST_F(RibbonKeys, APaletteChosenInItsBoxAndClickedLeavesTheKeysWithTheScore) {
  EditorRun run(home, {WriteDocument(home.Path() + "Suite.btxml")});
  CMainFrame& frame = run.Frame();
  wxAuiNotebook& left = *frame.LeftGroup();
  left.SetSelection(static_cast<size_t>(left.GetPageIndex(frame.PaneHost(CMainFrame::kPalettes))));
  Pump();
  SplitPalettePane& palettes = *frame.PaneContents()->Palettes();
  wxWindow& score = ClickIntoScore(frame);

  // "Bar lines" chosen in the upper pane's box with the keys, as its list offers it.
  wxChoice& box = *palettes.Upper()->Selector();
  ClickAt(box, wxPoint(10, box.GetSize().y / 2));
  for (int i = 0; i < 5; ++i) {
    wxMilliSleep(60);
    Pump(1);
  }
  testing::PressKey(WXK_DOWN);
  testing::PressKey(WXK_RETURN);
  for (int i = 0; i < 5; ++i) {
    wxMilliSleep(60);
    Pump(1);
  }
  ASSERT_EQ(box.GetSelection(), 1);
  PalettePanel& barLines = *palettes.Upper()->Current();
  ASSERT_EQ(barLines.GetName(), "Bar line options");

  // A bar line clicked, then a fret typed: the fret goes into the score.
  const wxSize size = barLines.GetClientSize();
  const Rect cell = barLines.Model().LayOut(Rect{0, 0, size.x, size.y}).buttons.at(0);
  ClickAt(barLines, wxPoint((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2));
  EXPECT_EQ(wxWindow::FindFocus(), &score);
  const size_t before = Chords(frame);
  testing::TypeText("a");
  EXPECT_EQ(Chords(frame), before + 1) << "the fret typed after the palette click was lost";
}

}  // namespace
}  // namespace vornel
