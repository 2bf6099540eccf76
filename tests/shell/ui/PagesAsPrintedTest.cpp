// The window shows the pages the print makes, driven with real keys and clicks under the
// virtual display: at every zoom from 40 % to 200 % a long piece falls into the pages the print
// cuts it into; what is printed after each view mode is the print of the document, every voice
// and sign, the same bytes as the tool's print; Find bar puts the caret on the bar's first chord
// and draws it at every jump; keys typed on past a system's end in a long piece keep the pages
// of print; and a system of the next page shown under the page break takes a click.

#include <gtest/gtest.h>
#include <wx/listbox.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "document/CVornelTabDoc.h"
#include "document/DocumentFiles.h"
#include "model/instrument/CClef.h"
#include "model/instrument/CInstrument.h"
#include "model/score/CStaveArray.h"
#include "model/score/CSystemArray.h"
#include "model/score/StaveRenderer.h"
#include "model/voice/nChord.h"
#include "model/voice/nNotes.h"
#include "platform/commands/CommandCatalogue.h"
#include "shell/ShellFixtures.h"
#include "shell/ui/EditorRun.h"
#include "shell/ui/PatternEditor.h"
#include "shell/ui/PrintedPdf.h"
#include "shell/ui/RealInput.h"
#include "shell/ui/RibbonInput.h"
#include "shell/ui/TabInput.h"
#include "shell/ui/panes/FramePaneContents.h"
#include "shell/ui/panes/ListPanes.h"
#include "support/ScriptedPrompts.h"
#include "support/SectionBars.h"
#include "view/LongTabSection.h"
#include "view/core/CBriotabView.h"
#include "view/core/HeadlessViewWindow.h"
#include "view/render/DrawingStaveRenderer.h"
#include "view/render/pages/DocumentPages.h"
#include "view/render/pages/PageFitting.h"
#include "view/render/pages/PrintDate.h"
#include "view/ui/ScoreCanvas.h"
#include "view/ui/ScorePrinting.h"

namespace vornel {
namespace {

namespace fs = std::filesystem;
using testing::Pump;

struct PagesAsPrinted : testing::EditorHome {

  std::string Save(const std::unique_ptr<CVornelTabDoc>& doc, const std::string& name) {
    EXPECT_NE(doc, nullptr);
    const std::string path = home.Path() + name;
    if (doc != nullptr) {
      EXPECT_TRUE(SaveDocumentFile(*doc, path));
    }
    return path;
  }
};

// The systems each printed page of the document at `path` holds: as the tool's "render
// --systems" counts them (the whole document printed), or its active section printed alone.
std::vector<size_t> PrintedSystemsPerPage(const std::string& path, bool wholeDocument = true) {
  std::unique_ptr<CVornelTabDoc> doc = std::move(OpenDocumentFile(path).document);
  EXPECT_NE(doc, nullptr);
  if (doc == nullptr) return {};
  doc->settings.pageSettings.printAllSections = wholeDocument ? 1 : 0;
  DrawingStaveRenderer renderer;
  const ScopedStaveRenderer installed(renderer);
  std::vector<size_t> pages;
  const int32_t count = BuildPrintPages(*doc, 1);
  const CSystemArray& section = *doc->GetActiveSection();
  for (int32_t p = 0; p < count; ++p) {
    size_t systems = 0;
    if (wholeDocument) {
      for (const PageSlot& slot : PrintedPageSlots(*doc, p)) systems += slot.section != nullptr ? 1 : 0;
    } else {
      systems = section.SystemsOnPage(static_cast<size_t>(p));
    }
    pages.push_back(systems);
  }
  BuildPrintPages(*doc, 0);
  return pages;
}

// The systems each page of the active section holds as the window cuts it, once it has laid
// every page out.
std::vector<size_t> WindowSystemsPerPage(view::ScoreCanvas& canvas) {
  const CSystemArray& section = *canvas.View().ActiveSection();
  EXPECT_TRUE(testing::PumpUntil([&] { return PagesLaidOut(section); }));
  std::vector<size_t> pages;
  for (size_t p = 0; p < section.PageCount(); ++p) pages.push_back(section.SystemsOnPage(p));
  return pages;
}

// The document at `path` given the widest bottom margin that leaves its first printed page as
// many systems as it holds now: a page the music fills to within a tenth of a millimetre.
void FillFirstPageTightly(const std::string& path) {
  std::unique_ptr<CVornelTabDoc> doc = std::move(OpenDocumentFile(path).document);
  ASSERT_NE(doc, nullptr);
  uint32_t& margin = doc->settings.pageSettings.bottomMargin;
  const auto firstPage = [&](uint32_t tried) {
    margin = tried;
    EXPECT_TRUE(SaveDocumentFile(*doc, path));
    return PrintedSystemsPerPage(path).front();
  };
  const size_t full = firstPage(margin);
  uint32_t holds = margin;
  uint32_t drops = 2000;
  ASSERT_LT(firstPage(drops), full);
  while (drops - holds > 1) {
    const uint32_t middle = (holds + drops) / 2;
    (firstPage(middle) == full ? holds : drops) = middle;
  }
  ASSERT_EQ(firstPage(holds), full);
}

// Forty bars of a pattern on a page they fill to within a tenth of a millimetre: at 40, 50, 75,
// 100 and 200 % the window's pages hold the systems the printed pages hold.
TEST_F(PagesAsPrinted, TheWindowPagesTheMusicAsPrintAtEveryZoom) {
  std::string path;
  {
    testing::PatternEditor editor(home, 40);
    ASSERT_TRUE(testing::PressKeyHandled('S', wxMOD_CONTROL));
    path = editor.path;
  }
  FillFirstPageTightly(path);
  const std::vector<size_t> printed = PrintedSystemsPerPage(path);
  ASSERT_GT(printed.size(), 1u);
  EditorRun run(home, {path});
  CMainFrame& frame = run.Frame();
  view::ScoreCanvas& canvas = testing::ActiveScore(frame);
  const int32_t& zoom = canvas.View().Document().settings.pageSettings.zoom;
  // 75 %, 200 % and 100 % from the ribbon's zoom menu, 50 % and 40 % with the keypad's minus.
  for (const auto& [entry, percent] : {std::pair{"75%", 75}, std::pair{"200%", 200}, std::pair{"100%", 100}}) {
    ASSERT_TRUE(ChooseRibbonMenuEntry(frame, "Editing", 2, entry));
    ASSERT_EQ(zoom, percent);
    ASSERT_TRUE(testing::Repainted(canvas));
    EXPECT_EQ(WindowSystemsPerPage(canvas), printed) << "at " << percent << " %";
  }
  canvas.SetFocus();
  for (const int32_t step : {50, 40}) {
    while (zoom > step) ASSERT_TRUE(testing::PressKeyHandled(WXK_NUMPAD_SUBTRACT));
    ASSERT_EQ(zoom, step);
    ASSERT_TRUE(testing::Repainted(canvas));
    EXPECT_EQ(WindowSystemsPerPage(canvas), printed) << "at " << step << " %";
  }
}

// A ten-course lute piece of a pattern with a second voice typed in the lower voice's view, then
// printed after each view mode: each print is the tool's print of the document saved, and the
// print of the document with both voices shown in full.
TEST_F(PagesAsPrinted, APrintAfterEachViewModeIsTheDocumentsOwnPrint) {
  const ScopedPrintClock clock([] { return std::time_t{1767268800}; });
  testing::PatternEditor editor(home, 4, "Ten-course lute in G.bttx");
  if (view::ProposedPrinter() != "Print to File") GTEST_SKIP() << "a printer is listed here";
  CMainFrame& frame = editor.frame;
  view::CBriotabView& view = editor.view;
  const CSystemArray& section = *editor.section;
  const CInstrument& line = *section.systems.at(0)->Line(0);

  // Two letters of the second voice over the pattern's second chord.
  ClickRibbonButton(frame, cmd::kLowerVoice);
  ASSERT_TRUE(testing::Repainted(editor.canvas));
  const CClef& stave = *line.GetCurrentStave();
  const StaveFrame& placed = view.Layout().FrameOf(stave);
  const int64_t x = view.Layout().ColumnX(stave, 0, line.firstVoice, testing::ChordIndex(section, 0, 1));
  const Point at = view.LogicalToClient(Point{static_cast<int32_t>(x), placed.area.top + 4 * placed.lineSpacing});
  testing::ClickAt(editor.canvas, wxPoint(at.x, at.y));
  ASSERT_TRUE(testing::TypeTextHandled("ca"));
  ASSERT_EQ(line.selectedVoice, 1);
  size_t typed = 0;
  for (size_t i = 0; i < line.secondVoice.size(); ++i) {
    typed += line.secondVoice.at(i) != nullptr ? line.secondVoice.at(i)->notes.size() : 0;
  }
  ASSERT_EQ(typed, 2u);

  const std::string pdf = home.Path() + "Pattern.pdf";
  std::vector<std::pair<const char*, std::string>> prints;
  for (const auto& [mode, name] : {std::pair{cmd::kBothVoices, "both voices"}, std::pair{cmd::kTopVoice, "top voice"},
                                   std::pair{cmd::kLowerVoice, "lower voice"}}) {
    ClickRibbonButton(frame, mode);
    ASSERT_TRUE(testing::Repainted(editor.canvas));
    prints.emplace_back(name, testing::QuickPrintPdf(frame, pdf));
    ASSERT_FALSE(prints.back().second.empty()) << name;
  }
  ASSERT_TRUE(testing::PressKeyHandled('S', wxMOD_CONTROL));
  const std::string tools = testing::ToolsPdf(editor.path, home.Path() + "tool.pdf");
  for (const auto& [name, printed] : prints) EXPECT_TRUE(printed == tools) << "printed after " << name;
  editor.run.Close();

  // The same document with both voices shown in full and the first typed into prints the same.
  std::unique_ptr<CVornelTabDoc> doc = std::move(OpenDocumentFile(editor.path).document);
  ASSERT_NE(doc, nullptr);
  for (const auto& system : doc->GetActiveSection()->systems.items()) {
    CInstrument& shown = *system->Line(0);
    shown.selectedVoice = 0;
    for (const auto& staff : shown.staves.items()) staff->enabledVoices = CClef::kBothVoicesMerged;
  }
  for (const auto& definition : doc->GetActiveSection()->definitions.items()) {
    for (const auto& staff : definition->staves.items()) staff->enabledVoices = CClef::kBothVoicesMerged;
  }
  ASSERT_TRUE(SaveDocumentFile(*doc, editor.path));
  EXPECT_TRUE(testing::ToolsPdf(editor.path, home.Path() + "shown.pdf") == tools);
}

// Find bar to seven bars of a piece (its first and last, a bar opening a system and one closing
// it, bars on the second page), each asked for while the sections list has the keys: each time
// the score takes the keys back and the caret is drawn on the bar's system, in the window.
TEST_F(PagesAsPrinted, FindBarDrawsTheCaretAtEveryJump) {
  testing::PatternEditor editor(home, 40);
  CMainFrame& frame = editor.frame;
  view::ScoreCanvas& canvas = editor.canvas;
  view::CBriotabView& view = editor.view;
  CSystemArray& section = *editor.section;
  std::vector<int32_t> counts;
  const int32_t last = section.GetSystemStartBars(counts);
  ASSERT_GE(last, 40);
  const int32_t fifth = static_cast<int32_t>(section.systems.at(4)->firstBar);
  wxAuiNotebook& left = *frame.LeftGroup();
  testing::ClickTab(left, frame.PaneHost(CMainFrame::kSections));
  wxListBox& list = *frame.PaneContents()->Sections()->Top()->List();
  for (const int32_t bar : {last - 3, 1, fifth, fifth - 1, last / 2 + 3, last, 2}) {
    SCOPED_TRACE("bar " + std::to_string(bar));
    testing::ClickCentre(list);
    ASSERT_NE(wxWindow::FindFocus(), &canvas);
    prompts.QueueNumber(bar);
    ClickRibbonButton(frame, cmd::kFindBar);
    ASSERT_TRUE(testing::Repainted(canvas));
    EXPECT_EQ(wxWindow::FindFocus(), &canvas);
    EXPECT_TRUE(view.State().caretShown);
    const CStaveArray& system = *section.ActiveSystem();
    EXPECT_LE(system.firstBar, static_cast<uint32_t>(bar));
    EXPECT_GT(system.nextBar, static_cast<uint32_t>(bar));
    ASSERT_NE(view.Caret(), view::CaretKind::kNone);
    const StaveFrame& placed = view.Layout().FrameOf(*view.ActiveStave());
    const Rect caret = view.CaretRect();
    EXPECT_GE(caret.top, placed.area.top - placed.lineSpacing);
    EXPECT_LE(caret.bottom, placed.area.bottom + placed.lineSpacing);
    EXPECT_GE(caret.left, placed.area.left - placed.columnWidth);
    EXPECT_LE(caret.right, placed.area.right + placed.columnWidth);
    EXPECT_TRUE(testing::CaretInSight(canvas));
  }
}

// The first chord of each bar of the piece, in order, as its first line's first voice holds
// them (a bar going on across systems is one bar).
std::vector<const nChord*> FirstChordsOfBars(const CSystemArray& section) {
  std::vector<const nChord*> firsts;
  bool open = false;
  for (size_t s = 0; s < section.systems.size(); ++s) {
    const nChordArray& voice = section.systems.at(s)->Line(0)->firstVoice;
    for (size_t i = 0; i < voice.size(); ++i) {
      const nChord* e = voice.at(i);
      if (e == nullptr) continue;
      if (e->IsBarLine() && !e->IsStaveBreak()) open = false;
      if (e->IsChord() && !open) {
        firsts.push_back(e);
        open = true;
      }
    }
  }
  return firsts;
}

// Find bar to bars of the forty, in any system (the first bars of the second, third and fifth
// systems among them), typed into at once: the caret stands on the bar's first chord, and the
// letter typed changes that chord alone. The file saved holds what the window shows.
TEST_F(PagesAsPrinted, FindBarPutsTheCaretOnTheBarsFirstChord) {
  testing::PatternEditor editor(home, 40);
  CMainFrame& frame = editor.frame;
  view::ScoreCanvas& canvas = editor.canvas;
  view::CBriotabView& view = editor.view;
  CSystemArray& section = *editor.section;
  std::vector<int32_t> bars = {12, 17, 27, 1, 40};
  for (const size_t system : {1u, 2u, 4u}) bars.push_back(static_cast<int32_t>(section.systems.at(system)->firstBar));
  for (const int32_t bar : bars) {
    SCOPED_TRACE("bar " + std::to_string(bar));
    const std::vector<const nChord*> firsts = FirstChordsOfBars(section);
    ASSERT_GE(firsts.size(), 40u);
    const nChord& first = *firsts.at(static_cast<size_t>(bar - 1));
    prompts.QueueNumber(bar);
    ClickRibbonButton(frame, cmd::kFindBar);
    ASSERT_TRUE(testing::Repainted(canvas));
    if (bar == 12 || bar == 17 || bar == 27) testing::ShotOfScore(canvas, "find-bar-" + std::to_string(bar));
    EXPECT_EQ(view.Document().GetActiveChord(), &first);
    if (view.Document().GetActiveChord() != &first) continue;
    // The caret is drawn over that chord's column.
    const CInstrument& line = *section.ActiveSystem()->Line(0);
    const CClef& stave = *line.GetCurrentStave();
    const int64_t x = view.Layout().ColumnX(stave, 0, line.firstVoice, line.GetCurrentStave()->cursorColumn);
    const Rect caret = view.CaretRect();
    EXPECT_LE(caret.left, x + view.Layout().FrameOf(stave).columnWidth);
    EXPECT_GE(caret.right, x - view.Layout().FrameOf(stave).columnWidth);
    EXPECT_TRUE(testing::CaretInSight(canvas));
    // A letter typed changes that chord, in its bar, and no other.
    std::vector<std::vector<std::pair<int, int>>> notes;
    for (const nChord* chord : firsts) {
      notes.emplace_back();
      for (size_t n = 0; n < chord->notes.size(); ++n) notes.back().emplace_back(chord->notes.at(n)->string, chord->notes.at(n)->pitch);
    }
    const std::vector<uint32_t> lengths = testing::PieceBars(section);
    ASSERT_TRUE(testing::TypeTextHandled("e"));
    ASSERT_EQ(FirstChordsOfBars(section), firsts);
    EXPECT_EQ(testing::PieceBars(section), lengths);
    for (size_t b = 0; b < firsts.size(); ++b) {
      std::vector<std::pair<int, int>> now;
      for (size_t n = 0; n < firsts[b]->notes.size(); ++n) now.emplace_back(firsts[b]->notes.at(n)->string, firsts[b]->notes.at(n)->pitch);
      EXPECT_EQ(now != notes[b], b == static_cast<size_t>(bar - 1)) << "bar " << b + 1;
    }
  }
  editor.ExpectSavedAsShown();
}

// A long piece (a TAB import of 2,000 chords, a hundred systems) typed on past the end of its
// first system, the automatic advance taking the bars that fill it down into systems of their
// own: each key, with the paint and the layout timer's work after it, measures the systems of
// the pages it changed, not the systems after them, and the window's pages are those the saved
// file prints (the section printed alone), at 100 % and at 75 %.
TEST_F(PagesAsPrinted, KeysPastASystemEndInALongPieceKeepThePagesOfPrint) {
  const std::string path = Save(testing::LongSectionDocument(2000), "Long.btxml");
  EditorRun run(home, {path});
  CMainFrame& frame = run.Frame();
  view::ScoreCanvas& canvas = testing::ActiveScore(frame);
  view::CBriotabView& view = canvas.View();
  const CSystemArray& section = *view.ActiveSection();
  ASSERT_TRUE(testing::PumpUntil([&] { return PagesLaidOut(section); }));
  ASSERT_GT(section.systems.size(), 80u);
  ClickRibbonButton(frame, cmd::kAutoAdvanceToNextSystem);
  ASSERT_TRUE(view.State().autoAdvanceToNextSystem);
  ASSERT_TRUE(testing::Repainted(canvas));
  testing::ClickSystemCourse(canvas, 0, 1);
  ASSERT_EQ(section.activeSystem, 0);
  ASSERT_TRUE(testing::PressKeyHandled(WXK_END));
  const size_t systems = section.systems.size();
  size_t most = 0;
  for (const char letter : std::string("acdbacdbacdbacdbacdb")) {
    const size_t before = SystemsFitted();
    ASSERT_TRUE(testing::TypeTextHandled(std::string(1, letter)));
    ASSERT_TRUE(testing::PumpUntil([&] { return PagesLaidOut(section); }));
    most = std::max(most, SystemsFitted() - before);
  }
  EXPECT_GT(section.systems.size(), systems);
  EXPECT_LT(most, section.systems.size() / 3);
  ASSERT_TRUE(testing::PressKeyHandled('S', wxMOD_CONTROL));
  const std::vector<size_t> printed = PrintedSystemsPerPage(path, false);
  EXPECT_EQ(WindowSystemsPerPage(canvas), printed);
  ASSERT_TRUE(ChooseRibbonMenuEntry(frame, "Editing", 2, "75%"));
  ASSERT_TRUE(testing::Repainted(canvas));
  EXPECT_EQ(WindowSystemsPerPage(canvas), printed) << "at 75 %";
}

// The pointer pressed on the score's vertical scroll bar until the window's top stands about
// `y` pixels down the scrolled area.
void ScrollNear(view::ScoreCanvas& canvas, int y) {
  int ppu = 1;
  int unused = 1;
  canvas.GetScrollPixelsPerUnit(&unused, &ppu);
  const int range = canvas.GetVirtualSize().y - canvas.GetClientSize().y;
  const int track = canvas.GetSize().y;
  int at = track * y / std::max(range, 1);
  for (int tries = 0; tries < 6; ++tries) {
    testing::PressVerticalScrollBar(canvas, std::clamp(at, 1, track - 2));
    const int now = canvas.GetViewStart().y * std::max(ppu, 1);
    if (std::abs(now - y) < canvas.GetClientSize().y / 20) return;
    at += (y - now) * track / std::max(range, 1);
  }
}

// Forty bars on two pages, the window scrolled so that the first system of the second page
// shows under the page break while the first page fills the window's middle: a click on that
// system puts the caret there at once, the window standing still, and a letter typed goes into
// it.
TEST_F(PagesAsPrinted, ASystemOfTheNextPageUnderThePageBreakTakesAClick) {
  testing::PatternEditor editor(home, 40);
  view::ScoreCanvas& canvas = editor.canvas;
  view::CBriotabView& view = editor.view;
  const CSystemArray& section = *editor.section;
  // At 75 % the next page's first system stands high enough under the break to be seen.
  ASSERT_TRUE(ChooseRibbonMenuEntry(editor.frame, "Editing", 2, "75%"));
  ASSERT_TRUE(testing::Repainted(canvas));
  ASSERT_TRUE(testing::PumpUntil([&] { return PagesLaidOut(section); }));
  ASSERT_GE(section.PageCount(), 2u);
  const size_t first = section.FirstSystemOfPage(1);
  const int stride = canvas.GetVirtualSize().y / static_cast<int>(section.PageCount());
  ScrollNear(canvas, stride - canvas.GetClientSize().y * 11 / 20);
  ASSERT_TRUE(testing::Repainted(canvas));
  ASSERT_EQ(view.State().pageIndex, 0);
  const CClef& stave = *section.systems.at(first)->Line(0)->GetCurrentStave();
  const StaveFrame& placed = view.Layout().FrameOf(stave);
  ASSERT_GT(placed.columnWidth, 0) << "the next page was not drawn";
  const Point at = view.LogicalToClient(
      Point{placed.area.left + 5 * placed.columnWidth / 2, stride + placed.area.top + 2 * placed.lineSpacing});
  ASSERT_GT(at.y, canvas.GetClientSize().y / 2);
  ASSERT_LT(at.y, canvas.GetClientSize().y - placed.lineSpacing);
  const int viewStart = canvas.GetViewStart().y;

  testing::ClickAt(canvas, wxPoint(at.x, at.y));
  EXPECT_EQ(static_cast<size_t>(section.activeSystem), first);
  EXPECT_EQ(view.State().pageIndex, 1);
  EXPECT_EQ(canvas.GetViewStart().y, viewStart);
  ASSERT_TRUE(testing::Repainted(canvas));
  EXPECT_TRUE(testing::CaretInSight(canvas));
  const Point caret = view.LogicalToClient(*view.CursorPoint());
  EXPECT_LT(std::abs(caret.y - at.y), 2 * placed.lineSpacing);
  const std::vector<std::vector<testing::BarRecord>> before = testing::SystemBars(section);
  ASSERT_TRUE(testing::TypeTextHandled("e"));
  EXPECT_NE(testing::SystemBars(section)[first], before[first]);
}

}  // namespace
}  // namespace vornel
