// The ribbon's panels that are too narrow for their page open as pop-ups at a click: each one
// opens at its own size, the second time where and as large as the first, and the ribbon keeps
// its layout while the pointer passes over it; a pop-up closes when a dialog opens from it. With VORNEL_RIBBON_SHOTS naming a folder, the ribbon is saved there as a picture of
// each page after all its pop-ups were used (for looking at the layout at the screen's width).

#include <gtest/gtest.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/display.h>
#include <wx/aui/auibar.h>
#include <wx/ribbon/bar.h>
#include <wx/ribbon/toolbar.h>
#include <wx/ribbon/page.h>
#include <wx/ribbon/panel.h>
#include <wx/utils.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "shell/ShellFixtures.h"
#include "shell/bars/ToolbarTable.h"
#include "shell/ui/EditorRun.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/RealInput.h"
#include "shell/ui/RibbonInput.h"
#include "shell/ui/bars/ToolBarEx.h"
#include "platform/commands/CommandCatalogue.h"
#include "support/ScriptedPrompts.h"
#include "support/ui/ModalDialogs.h"

namespace vornel {
namespace {

namespace fs = std::filesystem;
using testing::ClickAt;
using testing::Pump;

void SaveRibbon(wxWindow& ribbon, const std::string& path) {
  if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr) wxImage::AddHandler(new wxPNGHandler);
  const wxSize size = ribbon.GetClientSize();
  wxBitmap bitmap(size);
  wxMemoryDC memory(bitmap);
  wxClientDC client(&ribbon);
  memory.Blit(0, 0, size.x, size.y, &client, 0, 0);
  memory.SelectObject(wxNullBitmap);
  bitmap.SaveFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG);
}

// The editor started in a temporary home on a document of its own.
struct RibbonPopups : testing::EditorHome {};

TEST_F(RibbonPopups, EveryCollapsedPanelOpensAtItsSize) {
  EditorRun run(home, {WriteDocument(home.Path() + "Suite.btxml")});
  CMainFrame& frame = run.Frame();
  frame.SetSize(wxDisplay(0u).GetClientArea());
  Pump();
  CRibbonBar& ribbon = *frame.Bars().Ribbon();
  const char* shots = std::getenv("VORNEL_RIBBON_SHOTS");
  for (size_t p = 0; p < ribbon.GetPageCount(); ++p) {
    ribbon.SetActivePage(p);
    Pump();
    wxRibbonPage* page = ribbon.GetPage(p);
    const int height = ribbon.GetSize().y;
    std::vector<wxRibbonPanel*> panels;
    FindAll(page, panels);
    for (wxRibbonPanel* panel : panels) {
      if (panel->GetParent() != page || !panel->IsMinimised()) continue;
      // Opened twice: the second time it opens with the controls its first pop-up gave back,
      // where the first stood.
      wxRect first;
      for (int round = 0; round < 2; ++round) {
        // Apart in time, so that the second click is no double click.
        if (round > 0) wxMilliSleep(600);
        testing::ClickCentre(*panel);
        wxRibbonPanel* open = panel->GetExpandedPanel();
        ASSERT_NE(open, nullptr) << panel->GetLabel() << " " << round;
        const wxSize size = open->GetSize();
        const wxSize best = open->GetBestSize();
        EXPECT_GE(size.x, std::min(best.x, 60)) << panel->GetLabel() << " round " << round;
        EXPECT_GE(size.y, std::min(best.y, 60)) << panel->GetLabel() << " round " << round;
        const wxRect at = wxGetTopLevelParent(open)->GetScreenRect();
        if (round == 0) first = at;
        EXPECT_EQ(at, first) << panel->GetLabel() << ": opened at " << first.x << "," << first.y << " " << first.width
                             << "x" << first.height << ", then at " << at.x << "," << at.y << " " << at.width << "x"
                             << at.height;
        panel->HideExpanded();
        Pump();
      }
      // The pointer passing over the ribbon leaves its height as it is.
      testing::MoveTo(*panel, wxPoint(5, 5));
      testing::MoveTo(ribbon, wxPoint(ribbon.GetClientSize().x - 5, 5));
      EXPECT_EQ(ribbon.GetSize().y, height) << panel->GetLabel();
    }
    if (shots != nullptr) {
      testing::Expose(ribbon);
      SaveRibbon(ribbon, std::string(shots) + "/ribbon-" + std::to_string(wxDisplay(0u).GetGeometry().width) + "-" +
                             std::to_string(p) + ".png");
    }
  }
}

// "Instrument settings" clicked in the pop-up of the Instruments page's collapsed "Edit" panel:
// the pop-up is gone by the time its dialog shows, and nothing but the main window stands
// under the dialog.
TEST_F(RibbonPopups, APopUpClosesWhenADialogOpensFromIt) {
  EditorRun run(home, {WriteDocument(home.Path() + "Suite.btxml")});
  CMainFrame& frame = run.Frame();
  Pump();
  CRibbonBar& ribbon = *frame.Bars().Ribbon();
  bool collapsed = false;
  std::vector<std::string> others;
  testing::DialogDriver driver([&](wxDialog& dialog) {
    Pump();
    for (wxWindow* window : wxTopLevelWindows) {
      if (window != &dialog && window != &frame && window->IsShown()) others.emplace_back(window->GetLabel().utf8_string());
    }
    dialog.EndModal(wxID_CANCEL);
  });
  // The button stands in a collapsed panel at the window's first size: ClickRibbonButton opens
  // the pop-up with a click first.
  for (size_t p = 0; p < ribbon.GetPageCount() && !collapsed; ++p) {
    ribbon.SetActivePage(p);
    Pump();
    wxRect rect;
    if (wxWindow* bar = RibbonButton(ribbon.GetPage(p), cmd::kInstrumentProperties, rect)) collapsed = !bar->IsShownOnScreen();
  }
  ASSERT_TRUE(collapsed) << "the Edit panel has room at this size";
  ClickRibbonButton(frame, cmd::kInstrumentProperties);
  ASSERT_EQ(driver.opened, std::vector<std::string>{"Instrument properties"});
  EXPECT_TRUE(others.empty()) << others.front() << " stood under the dialog";
}

// Every button that shows only a picture says what it does when the pointer rests on it: the
// ribbon's small tool groups and the palettes' tools.
TEST_F(RibbonPopups, EveryPictureOnlyButtonHasATip) {
  EditorRun run(home, {WriteDocument(home.Path() + "Suite.btxml")});
  CMainFrame& frame = run.Frame();
  CRibbonBar& ribbon = *frame.Bars().Ribbon();
  std::vector<std::string> missing;
  size_t ribbonTools = 0;
  size_t paletteTools = 0;
  for (size_t p = 0; p < ribbon.GetPageCount(); ++p) {
    ribbon.SetActivePage(p);  // a page's panels are made when it first shows
    Pump();
    std::vector<wxRibbonToolBar*> tools;
    FindAll(ribbon.GetPage(p), tools);
    for (wxRibbonToolBar* bar : tools) {
      for (size_t i = 0; i < bar->GetToolCount(); ++i) {
        wxRibbonToolBarToolBase* tool = bar->GetToolByPos(i);
        if (tool == nullptr) continue;  // a separator
        const int id = bar->GetToolId(tool);
        ++ribbonTools;
        if (id != wxID_SEPARATOR && id != wxID_ANY && bar->GetToolHelpString(id).empty()) {
          missing.push_back(ribbon.GetPage(p)->GetLabel().utf8_string() + " " + std::to_string(id));
        }
      }
    }
  }
  std::vector<wxAuiToolBar*> palettes = {frame.Bars().QuickBar()};
  for (int number = bars::kEditingOptionsBar; number <= bars::kConsoleBar; ++number) {
    palettes.push_back(frame.Bars().Bar(number));
  }
  for (wxAuiToolBar* bar : palettes) {
    if (bar == nullptr) continue;
    for (size_t i = 0; i < bar->GetToolCount(); ++i) {
      wxAuiToolBarItem* tool = bar->FindToolByIndex(static_cast<int>(i));
      const int kind = tool->GetKind();
      const bool button = kind == wxITEM_NORMAL || kind == wxITEM_CHECK || kind == wxITEM_RADIO;
      const bool labelShown = bar->HasFlag(wxAUI_TB_TEXT) && !tool->GetLabel().empty();
      if (!button || tool->GetWindow() != nullptr || labelShown) continue;
      ++paletteTools;
      if (tool->GetShortHelp().empty()) missing.push_back(bar->GetName().utf8_string() + " " + std::to_string(tool->GetId()));
    }
  }
  EXPECT_GT(ribbonTools, 10u);
  EXPECT_GT(paletteTools, 10u);
  EXPECT_EQ(missing, std::vector<std::string>{});
}

// A panel squeezed to its picture on a narrow window keeps its title in the band at its top,
// where the panels beside it show theirs: the band holds the title's letters, not only its
// shading.
TEST_F(RibbonPopups, ACollapsedPanelShowsItsTitleInItsBand) {
  EditorRun run(home, {WriteDocument(home.Path() + "Suite.btxml")});
  CMainFrame& frame = run.Frame();
  frame.SetSize(wxRect(0, 0, 1024, 700));
  Pump();
  CRibbonBar& ribbon = *frame.Bars().Ribbon();
  wxRibbonPanel* instruments = nullptr;
  for (size_t p = 0; p < ribbon.GetPageCount() && instruments == nullptr; ++p) {
    if (ribbon.GetPage(p)->GetLabel() != "Sections") continue;
    ribbon.SetActivePage(p);
    Pump();
    std::vector<wxRibbonPanel*> panels;
    FindAll(ribbon.GetPage(p), panels);
    for (wxRibbonPanel* panel : panels) {
      if (panel->GetLabel() == "Instruments") instruments = panel;
    }
  }
  ASSERT_NE(instruments, nullptr);
  ASSERT_TRUE(instruments->IsMinimised()) << "the panel has room at 1024 px: nothing to look at";
  // Drawn as it is and once more without its title: the band at the top is where they differ.
  const wxSize size = instruments->GetSize();
  wxRibbonArtProvider& art = *ribbon.GetArtProvider();
  wxPoint offset;
  auto draw = [&](const wxString& title) {
    const wxString label = instruments->GetLabel();
    instruments->SetLabel(title);
    wxBitmap drawn(size);
    {
      wxMemoryDC dc(drawn);
      wxBitmap icon = instruments->GetMinimisedIcon();
      art.DrawMinimisedPanel(dc, instruments, wxRect(size), icon);
      if (!title.empty()) art.GetPanelClientSize(dc, instruments, size, &offset);
    }
    instruments->SetLabel(label);
    return drawn.ConvertToImage();
  };
  const wxImage titled = draw("Instruments");
  const wxImage untitled = draw("");
  ASSERT_GT(offset.y, 8) << "no band at the panel's top";
  int letterPixels = 0;
  for (int y = 0; y < offset.y; ++y) {
    for (int x = 0; x < size.x; ++x) {
      if (titled.GetRed(x, y) != untitled.GetRed(x, y) || titled.GetGreen(x, y) != untitled.GetGreen(x, y)) ++letterPixels;
    }
  }
  EXPECT_GT(letterPixels, 20) << "the band at the panel's top is empty";
}

}  // namespace
}  // namespace vornel
