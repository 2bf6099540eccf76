// An edition made in the window as a newcomer makes it, driven with real input under the virtual
// display: the palette's dot on a selection keeps its bar full and the status bar names the
// dotted value; the layout keys lay bars into systems and typing on past a full system takes
// its last bar down; a section the wizard adds shows its metre and marks the document modified;
// and the whole road from a template to printed pages, saved, closed and opened again.

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/aui/auibook.h>
#include <wx/listbox.h>
#include <wx/spinctrl.h>
#include <wx/statusbr.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "document/CVornelTabDoc.h"
#include "layout/ui/wizard/DocumentWizardWindow.h"
#include "model/events/CMetaEvent.h"
#include "model/instrument/CClef.h"
#include "model/instrument/CInstrument.h"
#include "model/score/CSystemArray.h"
#include "model/voice/nChord.h"
#include "platform/commands/CommandCatalogue.h"
#include "platform/draw/PdfDevice.h"
#include "platform/draw/RecordingDevice.h"
#include "shell/ShellFixtures.h"
#include "shell/ui/CChildFrame.h"
#include "shell/ui/EditorRun.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/PaletteInput.h"
#include "shell/ui/RealInput.h"
#include "shell/ui/RibbonInput.h"
#include "shell/ui/TemplateListWindow.h"
#include "shell/ui/panes/FramePaneContents.h"
#include "shell/ui/panes/PaletteWindows.h"
#include "support/ScriptedPrompts.h"
#include "support/ui/ModalDialogs.h"
#include "view/FramePanes.h"
#include "view/core/CBriotabView.h"
#include "view/core/ViewPrinting.h"
#include "view/render/pages/DocumentPages.h"
#include "view/ui/ScoreCanvas.h"
#include "view/ui/dialogs/RhythmPatternDialog.h"

namespace vornel {
namespace {

namespace fs = std::filesystem;
using testing::ClickCentre;
using testing::PressKey;
using testing::Pump;
using testing::TypeText;

struct EditionRoad : testing::EditorHome {};

// Answers the section wizard with a section in 3/4, a rhythm pattern dialog with `bars` bars
// of its own metre and any other dialog with OK.
void AnswerPattern(wxDialog& dialog, int bars) {
  Pump();
  if (auto* wizard = dynamic_cast<DocumentWizardWindow*>(&dialog)) {
    wizard->ShowPage(wizard->sectionPage);
    Pump();
    wizard->sectionPage->numerator->SetValue(3);
    wizard->sectionPage->denominator->SetValue(4);
    ClickCentre(*wizard->FindWindow(wxID_FORWARD));
    Pump();
    return;
  }
  if (auto* count = dynamic_cast<wxSpinCtrl*>(dialog.FindWindow(RhythmPatternDialog::kBars))) {
    count->SetFocus();
    Pump();
    count->SetValue(bars);
  }
  ClickCentre(*dialog.FindWindow(wxID_OK));
}

// The ticks of every bar of the first voice of the first line, system after system; the
// events after the last bar line count as a bar when they hold a chord.
std::vector<uint32_t> BarLengths(const CSystemArray& section) {
  std::vector<uint32_t> bars;
  uint32_t running = 0;
  bool open = false;
  for (size_t s = 0; s < section.systems.size(); ++s) {
    const nChordArray& voice = section.systems.at(s)->Line(0)->Voice(0);
    for (size_t i = 0; i < voice.size(); ++i) {
      const nChord* e = voice.at(i);
      if (e == nullptr) continue;
      if (e->IsBarLine() && !e->IsStaveBreak()) {
        if (open) bars.push_back(running);
        running = 0;
        open = false;
      } else if (e->IsChord()) {
        running += e->GetDurationTicks();
        open = true;
      }
    }
  }
  if (open) bars.push_back(running);
  return bars;
}

uint32_t BarTicks(const CSystemArray& section) {
  return static_cast<uint32_t>(section.numerator) * nChord::kWholeTicks / static_cast<uint32_t>(section.denominator);
}

// Every bar of the section lasts its time signature's length.
void ExpectBarsFull(const CSystemArray& section, size_t bars) {
  const std::vector<uint32_t> lengths = BarLengths(section);
  EXPECT_EQ(lengths.size(), bars);
  for (size_t b = 0; b < lengths.size(); ++b) EXPECT_EQ(lengths[b], BarTicks(section)) << "bar " << b + 1;
}

// Drags over the chords of columns `first` to `last` of the active system's first voice.
void SelectColumns(view::ScoreCanvas& canvas, int64_t first, int64_t last) {
  view::CBriotabView& view = canvas.View();
  const CClef& stave = *view.ActiveStave();
  const nChordArray& voice = view.ActiveSection()->ActiveLine()->Voice(0);
  const auto x = [&](int64_t column) { return static_cast<int32_t>(view.Layout().ColumnX(stave, 0, voice, column)); };
  const StaveFrame& frame = view.Layout().FrameOf(stave);
  const int32_t w = frame.columnWidth;
  const Point from = view.LogicalToClient(Point{x(first) - w / 3, frame.area.top + 2});
  const Point to = view.LogicalToClient(Point{x(last) + w / 2, frame.area.bottom - 2});
  testing::DragFromTo(canvas, wxPoint(from.x, from.y), wxPoint(to.x, to.y));
}

size_t SystemsHoldingChords(const CSystemArray& section) {
  size_t filled = 0;
  for (size_t s = 0; s < section.systems.size(); ++s) {
    const nChordArray& v = section.systems.at(s)->Line(0)->Voice(0);
    for (size_t i = 0; i < v.size(); ++i) {
      if (v.at(i) != nullptr && v.at(i)->IsChord()) {
        ++filled;
        break;
      }
    }
  }
  return filled;
}

// Two chords of a bar of four crotchets selected and dotted from the palette: a dotted crotchet
// and a quaver, the bar still four beats; the caret on the dotted chord, the status bar names it.
TEST_F(EditionRoad, TheDotOnASelectionKeepsEveryBarFull) {
  EditorRun run(home, {WriteDocument(home.Path() + "Suite.btxml")});
  CMainFrame& frame = run.Frame();
  CVornelTabDoc& doc = frame.ActiveChild()->Document();
  view::ScoreCanvas& canvas = testing::ActiveScore(frame);
  {
    testing::DialogDriver driver([](wxDialog& dialog) { AnswerPattern(dialog, 16); });
    ClickRibbonButton(frame, cmd::kAddRhythmPattern);
    Pump();
  }
  CSystemArray& section = *doc.GetActiveSection();
  ExpectBarsFull(section, 16);
  // The pattern's bars fill systems across the paper.
  EXPECT_GT(SystemsHoldingChords(section), 1u);

  section.activeSystem = 0;
  canvas.SetFocus();
  Pump();
  SelectColumns(canvas, 1, 2);
  testing::ClickPaletteCell(frame, cmd::kFlagsPalette, cmd::kDot);
  ExpectBarsFull(section, 16);
  const nChordArray& voice = section.systems.at(0)->Line(0)->Voice(0);
  ASSERT_GE(voice.size(), 3u);
  const uint32_t quarter = nChord::kWholeTicks / 4;
  EXPECT_EQ(voice.at(1)->GetDurationTicks(), quarter * 3 / 2);
  EXPECT_EQ(voice.at(2)->GetDurationTicks(), quarter / 2);

  canvas.SetFocus();
  PressKey(WXK_HOME);
  PressKey(WXK_RIGHT);
  const CClef& stave = *canvas.View().ActiveStave();
  ASSERT_EQ(stave.cursorColumn, 1);
  EXPECT_EQ(frame.GetStatusBar()->GetStatusText(view::kNoteValueSlot), "Dotted crotchet");
}

// Typed chords are cut into bars by F12, Ctrl+F12 lays the section out in systems (the
// template's empty systems going), and with the automatic advance of the Editing page typing on
// past a full system takes its last bar down to the next one: no system is left emptied, and
// those of the first page do not squeeze their chords.
TEST_F(EditionRoad, TheLayoutKeysLayBarsIntoSystems) {
  EditorRun run(home, {WriteDocument(home.Path() + "Suite.btxml")});
  CMainFrame& frame = run.Frame();
  CVornelTabDoc& doc = frame.ActiveChild()->Document();
  view::ScoreCanvas& canvas = testing::ActiveScore(frame);
  CSystemArray& section = *doc.GetActiveSection();
  ASSERT_GT(section.systems.size(), 1u);
  TypeText("acdfacdfac");
  const auto bars = [&] {
    size_t count = 0;
    const nChordArray& v = section.systems.at(0)->Line(0)->Voice(0);
    for (size_t i = 0; i < v.size(); ++i) count += v.at(i) != nullptr && v.at(i)->IsBarLine() ? 1 : 0;
    return count;
  };
  // Typed past the last chord, the crotchets make bars of the meter as they come; F12 keeps them.
  EXPECT_EQ(bars(), 2u);
  PressKey(WXK_F12);
  EXPECT_EQ(bars(), 2u);
  EXPECT_TRUE(doc.IsModified());
  PressKey(WXK_F12, wxMOD_CONTROL);
  EXPECT_EQ(section.systems.size(), 1u);

  ClickRibbonButton(frame, cmd::kAutoAdvanceToNextSystem);
  canvas.SetFocus();
  Pump();
  for (int round = 0; round < 9; ++round) TypeText("acdfacdfacdf");
  EXPECT_GT(section.systems.size(), 3u);
  EXPECT_EQ(SystemsHoldingChords(section), section.systems.size());
  EXPECT_EQ(static_cast<size_t>(section.activeSystem), section.systems.size() - 1);
  // The systems of the first page, drawn as the typing went, do not squeeze their chords.
  ASSERT_TRUE(testing::Repainted(canvas));
  for (size_t s = 0; s < 4; ++s) {
    EXPECT_GE(testing::ColumnWidth(canvas.View(), section, s), testing::LeastColumnPixels(canvas.View())) << "system " << s + 1;
  }
}

// A section in 3/4 made with the wizard: its time signature and bar lines stand at once, every
// bar of its pattern holds three beats, and the document is marked modified.
TEST_F(EditionRoad, AWizardSectionShowsItsMetreAndMarksTheDocumentModified) {
  EditorRun run(home, {WriteDocument(home.Path() + "Suite.btxml")});
  CMainFrame& frame = run.Frame();
  CVornelTabDoc& doc = frame.ActiveChild()->Document();
  ASSERT_FALSE(doc.IsModified());
  testing::DialogDriver driver([](wxDialog& dialog) { AnswerPattern(dialog, 6); });
  ClickRibbonButton(frame, cmd::kAddSection);
  Pump();
  EXPECT_EQ(driver.opened, (std::vector<std::string>{"Add new section wizard", "Rhythm Pattern"}));
  ASSERT_EQ(doc.sections.size(), 2u);
  EXPECT_TRUE(doc.IsModified());
  const CSystemArray& section = *doc.GetActiveSection();
  EXPECT_EQ(section.numerator, 3);
  EXPECT_EQ(section.denominator, 4);
  const nChordArray& voice = section.systems.at(0)->Line(0)->Voice(0);
  ASSERT_FALSE(voice.empty());
  EXPECT_NE(voice.at(0)->metaEvents.Find(CMetaEvent::kTimeSignature), nullptr);
  ExpectBarsFull(section, 6);
}

// The pages a print run draws, each recorded, and written to `pdf` one after another.
std::vector<std::string> PrintPages(view::CBriotabView& view, const std::string& pdf) {
  std::vector<std::string> logs;
  view::ViewPrintJob job(view, false);
  RecordingDevice like(96, true);
  const Rect paper = PaperRect(view.Document().settings.pageSettings, like);
  PdfDevice device(paper.Width(), paper.Height(), 96, true);
  for (int32_t p = 0; p < job.PageCount(); ++p) {
    if (p != 0) device.NextPage();
    job.PrintPage(device, p);
    RecordingDevice recorded(96, true);
    recorded.SetLogRuns(true);
    job.PrintPage(recorded, p);
    logs.push_back(recorded.Log());
  }
  job.End();
  EXPECT_TRUE(device.Finish(pdf));
  return logs;
}

size_t PdfPageCount(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  const std::string text = bytes.str();
  size_t pages = 0;
  for (size_t at = text.find("/Type /Page"); at != std::string::npos; at = text.find("/Type /Page", at + 1)) {
    pages += text.compare(at, 12, "/Type /Pages") != 0 ? 1 : 0;
  }
  return pages;
}

// The newcomer's road: a new document from a template with a pattern of 16 bars, frets typed
// over it, two chords dotted, the systems laid out, a second section in 3/4, the title page
// shown and the document saved from it with Ctrl+S, the document closed and opened again, and
// printed to a PDF whose every page holds music and whose every bar is full.
TEST_F(EditionRoad, FromATemplateToPrintedPages) {
  const std::string path = home.Path() + "Documents/VornelFiles/Edition.btxml";
  {
    EditorRun run(home);
    CMainFrame& frame = run.Frame();
    run.App().options.templatesFolder = std::string(VORNEL_SOURCE_DIR) + "/data/Templates/";
    testing::DialogDriver driver([](wxDialog& dialog) {
      Pump();
      if (auto* list = dynamic_cast<TemplateListWindow*>(&dialog)) {
        const int lute = list->entries->FindString("Renaissance lute in G (vieil ton).bttx");
        ASSERT_NE(lute, wxNOT_FOUND);
        list->entries->SetSelection(lute);
      }
      AnswerPattern(dialog, 16);
    });
    frame.Raise();
    frame.SetFocus();
    Pump();
    PressKey('N', wxMOD_CONTROL);
    Pump();
    ASSERT_NE(frame.ActiveChild(), nullptr);
    CVornelTabDoc& doc = frame.ActiveChild()->Document();
    CSystemArray& first = *doc.GetActiveSection();
    ExpectBarsFull(first, 16);
    const size_t bars = BarLengths(first).size();

    view::ScoreCanvas& canvas = testing::ActiveScore(frame);
    first.activeSystem = 0;
    PressKey(WXK_HOME);
    PressKey(WXK_RIGHT);
    TypeText("cd");
    SelectColumns(canvas, 3, 4);
    testing::ClickPaletteCell(frame, cmd::kFlagsPalette, cmd::kDot);
    canvas.SetFocus();
    PressKey(WXK_F12, wxMOD_CONTROL);
    ExpectBarsFull(first, bars);
    EXPECT_GT(SystemsHoldingChords(first), 1u);

    ClickRibbonButton(frame, cmd::kAddSection);
    ASSERT_EQ(doc.sections.size(), 2u);
    ExpectBarsFull(*doc.GetActiveSection(), 16);

    const size_t messages = prompts.messages.size();
    ClickRibbonButton(frame, cmd::kEditTitlePage);
    ASSERT_TRUE(frame.ActiveChild()->TitlePageView());
    // The pointer over the title page, which takes the keys.
    wxWindow& titlePage = *frame.ActiveChild()->Canvas();
    testing::MoveTo(titlePage, wxPoint(20, 20));
    titlePage.SetFocus();
    Pump();
    prompts.QueueFile(path);
    PressKey('S', wxMOD_CONTROL);
    Pump();
    EXPECT_TRUE(fs::exists(path));
    EXPECT_FALSE(doc.IsModified());
    ClickRibbonButton(frame, cmd::kEditTitlePage);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(prompts.messages.size(), messages);
  }

  EditorRun run(home, {path});
  CMainFrame& frame = run.Frame();
  ASSERT_NE(frame.ActiveChild(), nullptr);
  CVornelTabDoc& doc = frame.ActiveChild()->Document();
  ASSERT_EQ(doc.sections.size(), 2u);
  for (size_t k = 0; k < doc.sections.size(); ++k) {
    const std::vector<uint32_t> lengths = BarLengths(*doc.sections.at(k));
    EXPECT_EQ(lengths.size(), 16u) << "section " << k + 1;
    for (size_t b = 0; b < lengths.size(); ++b) {
      EXPECT_EQ(lengths[b], BarTicks(*doc.sections.at(k))) << "section " << k + 1 << " bar " << b + 1;
    }
  }
  doc.settings.pageSettings.printAllSections = 1;
  view::ScoreCanvas& canvas = testing::ActiveScore(frame);
  const std::string pdf = home.Path() + "Edition.pdf";
  const std::vector<std::string> pages = PrintPages(canvas.View(), pdf);
  ASSERT_FALSE(pages.empty());
  EXPECT_EQ(PdfPageCount(pdf), pages.size());
  for (size_t p = 0; p < pages.size(); ++p) {
    // Every page carries tablature letters or notation glyphs: no page of empty staves.
    EXPECT_NE(pages[p].find("[U+"), std::string::npos) << "page " << p + 1 << " holds no music";
  }
}

}  // namespace
}  // namespace vornel
