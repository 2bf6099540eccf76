// What the zoom box and the status bar show follows the view shown, and goes with the last
// document closed.

#include <gtest/gtest.h>
#include <wx/aui/auibook.h>
#include <wx/combobox.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/statusbr.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "model/instrument/CClef.h"
#include "model/instrument/CInstrument.h"
#include "model/score/CSystemArray.h"
#include "model/voice/nChord.h"
#include "model/voice/nNotes.h"
#include "platform/commands/CommandCatalogue.h"
#include "shell/ShellFixtures.h"
#include "shell/bars/ToolbarTable.h"
#include "shell/ui/CChildFrame.h"
#include "shell/ui/EditorRun.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/RealInput.h"
#include "shell/ui/RibbonInput.h"
#include "shell/ui/TabInput.h"
#include "shell/ui/bars/FrameBars.h"
#include "shell/ui/bars/ToolBarEx.h"
#include "support/ScriptedPrompts.h"
#include "view/FramePanes.h"
#include "view/core/CBriotabView.h"
#include "view/ui/ScoreCanvas.h"

namespace vornel {
namespace {

namespace fs = std::filesystem;

struct StatusValues : testing::EditorHome {};

// The zoom box and the status bar's zoom, after idle time has refreshed the box.
struct Zooms {
  std::string box;
  std::string status;
};
Zooms ShownZooms(CMainFrame& frame) {
  wxTheApp->ProcessIdle();
  testing::Pump();
  return {frame.Bars().Bar(bars::kZoomBar)->ZoomBox()->GetValue().utf8_string(),
          frame.GetStatusBar()->GetStatusText(view::kZoomSlot).utf8_string()};
}

// The score and the title page show the document's zoom in both places; once the document
// is closed, neither shows one, and the status bar keeps its labels but none of its values.
TEST_F(StatusValues, TheZoomBoxAndTheStatusBarAgreeAndForgetAClosedDocument) {
  EditorRun run(home, {WriteDocumentWithANote(home.Path() + "Suite.btxml")});
  CMainFrame& frame = run.Frame();
  testing::ActiveScore(frame);
  const Zooms score = ShownZooms(frame);
  EXPECT_EQ(score.box, score.status);
  EXPECT_FALSE(score.box.empty());

  ClickRibbonButton(frame, cmd::kEditTitlePage);
  ASSERT_TRUE(frame.ActiveChild()->TitlePageView());
  ASSERT_TRUE(testing::Repainted(*frame.ActiveChild()->Canvas()));
  const Zooms titlePage = ShownZooms(frame);
  EXPECT_EQ(titlePage.box, titlePage.status);
  EXPECT_EQ(titlePage.box, "100%");

  ClickRibbonButton(frame, cmd::kClose);
  ASSERT_EQ(frame.ActiveChild(), nullptr);
  const Zooms none = ShownZooms(frame);
  EXPECT_EQ(none.box, "");
  EXPECT_EQ(none.status, "");
  wxStatusBar& bar = *frame.GetStatusBar();
  for (const int slot : {view::kCaretSlot, view::kInstrumentSlot, view::kSectionSlot, view::kKeySlot,
                         view::kTempoSlot, view::kAutoForwardSlot, view::kNoteValueSlot}) {
    EXPECT_EQ(bar.GetStatusText(slot), "") << "slot " << slot;
  }
  EXPECT_EQ(bar.GetStatusText(view::kCaretSlot - 1), "Caret position");
}

// Types a zoom into the zoom box and enters it, then gives the keys back to the document's
// window.
void TypeZoom(CMainFrame& frame, const std::string& percent) {
  wxComboBox& box = *frame.Bars().Bar(bars::kZoomBar)->ZoomBox();
  testing::ClickCentre(box);
  ASSERT_TRUE(testing::PressKeyHandled('A', wxMOD_CONTROL));
  ASSERT_TRUE(testing::TypeTextHandled(percent));
  ASSERT_TRUE(testing::PressKeyHandled(WXK_RETURN));
  testing::ClickCentre(*frame.ActiveChild()->Canvas());
}

// A zoom of 75 % typed for the score, then the title page shown (drawn at 100 %), then 120 %
// typed there: each time the zoom box and the status bar show the zoom the page is drawn at.
TEST_F(StatusValues, TheTitlePageShowsOneZoomInTheBoxAndTheStatusBar) {
  EditorRun run(home, {WriteDocumentWithANote(home.Path() + "Suite.btxml")});
  CMainFrame& frame = run.Frame();
  testing::ActiveScore(frame);
  TypeZoom(frame, "75");
  ASSERT_TRUE(testing::Repainted(*frame.ActiveChild()->Canvas()));
  const Zooms score = ShownZooms(frame);
  EXPECT_EQ(score.status, "75%");
  EXPECT_EQ(score.box, score.status);

  ClickRibbonButton(frame, cmd::kEditTitlePage);
  ASSERT_TRUE(frame.ActiveChild()->TitlePageView());
  ASSERT_TRUE(testing::Repainted(*frame.ActiveChild()->Canvas()));
  const Zooms shown = ShownZooms(frame);
  EXPECT_EQ(shown.box, "100%");
  EXPECT_EQ(shown.status, shown.box);

  TypeZoom(frame, "120");
  ASSERT_TRUE(testing::Repainted(*frame.ActiveChild()->Canvas()));
  const Zooms typed = ShownZooms(frame);
  EXPECT_EQ(typed.status, "120%");
  EXPECT_EQ(typed.box, typed.status);
}

// A piece in 4/4 whose first bar, two crotchets, ends at a forced bar line (as an import keeps
// its source's bar lines), then a full bar.
std::string WriteShortForcedBar(const std::string& path) {
  CVornelTabDoc doc;
  doc.OnNewDocument();
  nChordArray& voice = doc.GetActiveSection()->ActiveLine()->Voice(0);
  const auto crotchet = [] {
    auto chord = std::make_unique<nChord>(nChord::kChord, 3);
    auto note = std::make_unique<nNotes>();
    note->pitch = 67;
    chord->notes.push_back(std::move(note));
    return chord;
  };
  for (int i = 0; i < 2; ++i) voice.push_back(crotchet());
  voice.push_back(std::make_unique<nChord>(uint16_t{0x11}));
  for (int i = 0; i < 4; ++i) voice.push_back(crotchet());
  EXPECT_TRUE(SaveDocumentFile(doc, path));
  return path;
}

// The caret put into the short bar with a click: the status bar says why it is marked; moved
// with the arrow keys into the full bar after it, the reason goes.
TEST_F(StatusValues, AMarkedBarSaysWhyWhileTheCaretIsInIt) {
  EditorRun run(home, {WriteShortForcedBar(home.Path() + "Piece.btxml")});
  CMainFrame& frame = run.Frame();
  view::ScoreCanvas& canvas = testing::ActiveScore(frame);
  view::CBriotabView& view = canvas.View();
  const CClef& stave = *view.ActiveStave();
  const nChordArray& voice = view.ActiveSection()->ActiveLine()->Voice(0);
  const StaveFrame& placed = view.Layout().FrameOf(stave);
  ASSERT_GT(placed.columnWidth, 0);
  const Point chord = view.LogicalToClient(
      Point{static_cast<int32_t>(view.Layout().ColumnX(stave, 0, voice, 0)) + placed.columnWidth / 4, placed.area.top + 1});
  testing::ClickAt(canvas, wxPoint(chord.x, chord.y));
  ASSERT_EQ(stave.cursorColumn, 0);
  const std::string reason = frame.GetStatusBar()->GetStatusText(view::kMessageSlot).utf8_string();
  EXPECT_NE(reason.find("Forced bar line"), std::string::npos) << reason;
  EXPECT_NE(reason.find("2 crotchets of 4/4's 4 crotchets"), std::string::npos) << reason;
  // Read in full: its field holds it.
  wxStatusBar& bar = *frame.GetStatusBar();
  wxRect field;
  ASSERT_TRUE(bar.GetFieldRect(view::kMessageSlot, field));
  EXPECT_LE(bar.GetTextExtent(wxString::FromUTF8(reason)).x, field.width - 4) << reason;
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(testing::PressKeyHandled(WXK_RIGHT));
  ASSERT_EQ(stave.cursorColumn, 3);
  EXPECT_EQ(frame.GetStatusBar()->GetStatusText(view::kMessageSlot), "");
}

// Two documents in their tabs: the status bar shows what the document of the tab chosen wrote
// (the reason its marked bar is marked, its caret), never what the other one wrote.
TEST_F(StatusValues, EachTabShowsItsOwnDocumentsStatusTexts) {
  EditorRun run(home, {WriteShortForcedBar(home.Path() + "Piece.btxml"), WriteDocument(home.Path() + "Suite.btxml")});
  CMainFrame& frame = run.Frame();
  wxAuiNotebook& tabs = *frame.DocumentTabs();
  ASSERT_EQ(tabs.GetPageCount(), 2u);
  wxWindow* piece = tabs.GetPage(0);
  wxWindow* suite = tabs.GetPage(1);
  wxStatusBar& bar = *frame.GetStatusBar();
  testing::ClickTab(tabs, piece);
  view::ScoreCanvas& canvas = testing::ActiveScore(frame);
  const view::CBriotabView& view = canvas.View();
  const StaveFrame& placed = view.Layout().FrameOf(*view.ActiveStave());
  const Point chord = view.LogicalToClient(Point{placed.area.left + placed.columnWidth / 4, placed.area.top + 1});
  testing::ClickAt(canvas, wxPoint(chord.x, chord.y));
  const wxString reason = bar.GetStatusText(view::kMessageSlot);
  ASSERT_NE(reason.Find("Forced bar line"), wxNOT_FOUND) << reason;
  const wxString caret = bar.GetStatusText(view::kCaretSlot);

  testing::ClickTab(tabs, suite);
  ASSERT_TRUE(testing::Repainted(*frame.ActiveChild()->Canvas()));
  EXPECT_EQ(bar.GetStatusText(view::kMessageSlot), "");
  testing::ClickTab(tabs, piece);
  EXPECT_EQ(bar.GetStatusText(view::kMessageSlot), reason);
  EXPECT_EQ(bar.GetStatusText(view::kCaretSlot), caret);
}

// The status bar's field `slot` as the screen shows it.
wxImage ShownField(wxStatusBar& bar, int slot) {
  testing::Pump();
  wxRect field;
  EXPECT_TRUE(bar.GetFieldRect(slot, field));
  wxBitmap bitmap(field.GetSize());
  {
    wxMemoryDC memory(bitmap);
    wxClientDC client(&bar);
    memory.Blit(0, 0, field.width, field.height, &client, field.x, field.y);
  }
  return bitmap.ConvertToImage();
}

// Keys repaint only the fields whose text they change: the caret's new position shows.
TEST_F(StatusValues, TypedKeysShowTheCaretsNewPosition) {
  EditorRun run(home, {WriteDocumentWithANote(home.Path() + "Air.btxml")});
  CMainFrame& frame = run.Frame();
  testing::ActiveScore(frame);
  wxStatusBar& bar = *frame.GetStatusBar();
  const wxString before = bar.GetStatusText(view::kCaretSlot);
  const wxImage shownBefore = ShownField(bar, view::kCaretSlot);
  ASSERT_TRUE(testing::TypeTextHandled("a3a"));
  ASSERT_NE(bar.GetStatusText(view::kCaretSlot), before);
  const wxImage shownAfter = ShownField(bar, view::kCaretSlot);
  ASSERT_EQ(shownBefore.GetSize(), shownAfter.GetSize());
  const size_t bytes = static_cast<size_t>(shownAfter.GetWidth()) * static_cast<size_t>(shownAfter.GetHeight()) * 3;
  EXPECT_FALSE(std::equal(shownBefore.GetData(), shownBefore.GetData() + bytes, shownAfter.GetData()))
      << "the field still shows " << before;
}

}  // namespace
}  // namespace vornel
