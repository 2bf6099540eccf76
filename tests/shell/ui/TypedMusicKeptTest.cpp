// What the window shows of the music a player types is what the file keeps, driven with real
// keys and clicks under the virtual display on documents the program makes itself: letters
// typed in five places of a forty-bar pattern (short bars among them) saved and opened again,
// a minim typed over a bar line in 3/4, the caret through scrolling, zooming and paging, a click
// on a bass letter, and the view following the caret into a new system below the window.

#include <gtest/gtest.h>
#include <wx/statusbr.h>
#include <wx/uiaction.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "document/CVornelTabDoc.h"
#include "document/DocumentFiles.h"
#include "model/instrument/CClef.h"
#include "model/instrument/CInstrument.h"
#include "model/instrument/CTabInstrument.h"
#include "model/score/CStaveArray.h"
#include "model/score/CSystemArray.h"
#include "model/voice/nChord.h"
#include "model/voice/nNotes.h"
#include "platform/commands/CommandCatalogue.h"
#include "platform/draw/Ink.h"
#include "platform/draw/RecordingDevice.h"
#include "platform/draw/TextFaces.h"
#include "shell/ShellFixtures.h"
#include "shell/ui/EditorRun.h"
#include "shell/ui/PatternEditor.h"
#include "shell/ui/RealInput.h"
#include "shell/ui/RibbonInput.h"
#include "support/ScriptedPrompts.h"
#include "support/SectionBars.h"
#include "view/core/CBriotabView.h"
#include "view/ui/ScoreCanvas.h"

namespace vornel {
namespace {

namespace fs = std::filesystem;
using testing::BarRecord;
using testing::BarTicks;
using testing::ChordIndex;
using testing::ClickColumn;
using testing::PatternEditor;
using testing::PressKeyHandled;
using testing::Pump;
using testing::SystemBars;
using testing::TypeTextHandled;

struct TypedMusicKept : testing::EditorHome {};

// The bars of each system as a line of chord lengths ("| 192 192 | 384 192h"), for the test's
// report.
std::string BarsListing(const std::vector<std::vector<BarRecord>>& systems) {
  std::ostringstream out;
  for (size_t s = 0; s < systems.size(); ++s) {
    out << "system " << s + 1 << ":";
    for (const BarRecord& bar : systems[s]) {
      out << " |";
      for (const testing::ChordRecord& chord : bar) out << " " << chord.ticks << (chord.held ? "h" : "");
    }
    out << "\n";
  }
  return out.str();
}

// The caret taken to system `system` with Enter and Shift+Enter, as a player moves between
// systems: the window scrolls the system into sight.
void GoToSystemByKeys(view::ScoreCanvas& canvas, const CSystemArray& section, size_t system) {
  for (int steps = 0; steps < 64 && static_cast<size_t>(section.activeSystem) != system; ++steps) {
    ASSERT_TRUE(PressKeyHandled(WXK_RETURN, static_cast<size_t>(section.activeSystem) < system ? wxMOD_NONE : wxMOD_SHIFT));
  }
  ASSERT_EQ(static_cast<size_t>(section.activeSystem), system);
  ASSERT_TRUE(testing::Repainted(canvas));
}

// Forty bars of a pattern, and letters typed in five places: over chords in the middle of the
// second and fifth systems, past the ends of the third and of the last, and past the end of the
// first system of the second page. Saved with Ctrl+S: the file read back, and the file
// opened again in the editor, hold the bars and systems the window showed, and the systems after
// a short bar typed keep the bars they had.
TEST_F(TypedMusicKept, LettersTypedInFivePlacesReopenAsTheWindowShowedThem) {
  std::vector<std::vector<BarRecord>> shown;
  std::string path;
  {
    PatternEditor editor(home);
    view::ScoreCanvas& canvas = editor.canvas;
    CSystemArray& section = *editor.section;
    ASSERT_EQ(section.systems.size(), 8u);
    ASSERT_TRUE(testing::PumpUntil([&] { return section.PageCount() >= 2; }));
    const size_t secondPage = section.FirstSystemOfPage(1);
    ASSERT_GT(secondPage, 4u);
    ASSERT_LT(secondPage, 7u);
    ASSERT_TRUE(testing::Repainted(canvas));
    // The middles of systems 2 and 5: letters over chords there.
    for (const size_t system : {size_t{1}, size_t{4}}) {
      GoToSystemByKeys(canvas, section, system);
      ClickColumn(canvas, system, testing::ChordIndex(section, system, 9), 1);
      ASSERT_EQ(static_cast<size_t>(section.activeSystem), system);
      ASSERT_TRUE(TypeTextHandled("d"));
    }
    // The end of system 3: a bar and a half.
    GoToSystemByKeys(canvas, section, 2);
    testing::ClickSystemCourse(canvas, 2, 3);
    ASSERT_EQ(section.activeSystem, 2);
    ASSERT_TRUE(PressKeyHandled(WXK_END));
    ASSERT_TRUE(TypeTextHandled("acacac"));
    // The end of the first system of the second page: the window turns to it.
    GoToSystemByKeys(canvas, section, secondPage);
    ASSERT_EQ(editor.view.State().pageIndex, 1);
    testing::ClickSystemCourse(canvas, secondPage, 3);
    ASSERT_EQ(static_cast<size_t>(section.activeSystem), secondPage);
    ASSERT_TRUE(PressKeyHandled(WXK_END));
    ASSERT_TRUE(TypeTextHandled("aca"));
    // The systems after the short bars typed hold the bars they held.
    ASSERT_EQ(SystemBars(section)[3], editor.before[3]);
    ASSERT_EQ(SystemBars(section)[secondPage + 1], editor.before[secondPage + 1]);
    // The end of the last system.
    GoToSystemByKeys(canvas, section, section.systems.size() - 1);
    testing::ClickSystemCourse(canvas, section.systems.size() - 1, 3);
    ASSERT_EQ(static_cast<size_t>(section.activeSystem), section.systems.size() - 1);
    ASSERT_TRUE(PressKeyHandled(WXK_END));
    ASSERT_TRUE(TypeTextHandled("acac"));
    ASSERT_TRUE(testing::Repainted(canvas));

    shown = SystemBars(section);
    ASSERT_EQ(shown.size(), editor.before.size());
    path = editor.path;
    ASSERT_TRUE(PressKeyHandled('S', wxMOD_CONTROL));
    const OpenedDocument saved = OpenDocumentFile(path);
    ASSERT_NE(saved.document, nullptr) << saved.message;
    const std::vector<std::vector<BarRecord>> read = SystemBars(*saved.document->GetActiveSection());
    RecordProperty("bars_shown", BarsListing(shown));
    RecordProperty("bars_read", BarsListing(read));
    EXPECT_EQ(read, shown) << "window:\n" << BarsListing(shown) << "file:\n" << BarsListing(read);
  }
  EditorRun again(home, {path});
  ASSERT_NE(again.Frame().ActiveChild(), nullptr);
  const std::vector<std::vector<BarRecord>> reopened = SystemBars(*again.Frame().ActiveChild()->Document().GetActiveSection());
  RecordProperty("bars_reopened", BarsListing(reopened));
  EXPECT_EQ(reopened, shown) << "reopened:\n" << BarsListing(reopened);
}

// A 3/4 pattern whose last chord is made a minim with "<", and minims typed after it: no bar
// holds more than three crotchets, a minim that meets a bar line fills its bar and is held on
// over it, the value typed stays the minim, and the file keeps the same bars.
TEST_F(TypedMusicKept, AMinimTypedOverABarLineIsHeldIntoTheNextBar) {
  PatternEditor editor(home, 12, testing::kLuteTemplate, 3, 4);
  view::ScoreCanvas& canvas = editor.canvas;
  CSystemArray& section = *editor.section;
  const size_t last = section.systems.size() - 1;
  ASSERT_TRUE(testing::Repainted(canvas));
  const nChordArray& voice = section.systems.at(last)->Line(0)->Voice(0);
  int64_t column = -1;
  for (size_t i = voice.size(); i-- > 0;) {
    if (voice.at(i) != nullptr && voice.at(i)->IsChord()) {
      column = static_cast<int64_t>(i);
      break;
    }
  }
  ASSERT_GE(column, 0);
  GoToSystemByKeys(canvas, section, last);
  ClickColumn(canvas, last, column, 3);
  ASSERT_EQ(static_cast<size_t>(section.activeSystem), last);
  // The last bar's third crotchet deleted, and its second made a minim: the piece ends on a
  // minim, its bar full.
  ASSERT_TRUE(PressKeyHandled(WXK_DELETE, wxMOD_CONTROL));
  ASSERT_TRUE(PressKeyHandled(WXK_LEFT));
  ASSERT_TRUE(TypeTextHandled("<"));
  ASSERT_TRUE(testing::Repainted(canvas));
  EXPECT_EQ(editor.frame.GetStatusBar()->GetStatusText(view::kNoteValueSlot), "Minim");
  ASSERT_TRUE(PressKeyHandled(WXK_END));
  ASSERT_TRUE(TypeTextHandled("acac"));
  ASSERT_TRUE(testing::Repainted(canvas));
  EXPECT_NE(editor.frame.GetStatusBar()->GetStatusText(view::kNoteValueSlot).utf8_string().find("Minim"), std::string::npos);
  std::vector<BarRecord> bars;
  for (const std::vector<BarRecord>& system : SystemBars(section)) bars.insert(bars.end(), system.begin(), system.end());
  size_t held = 0;
  std::string listing;
  for (const BarRecord& bar : bars) listing += " " + std::to_string(BarTicks(bar)) + "/" + std::to_string(bar.size());
  SCOPED_TRACE("bars:" + listing);
  for (size_t b = 0; b < bars.size(); ++b) {
    if (b + 1 < bars.size()) {
      EXPECT_EQ(BarTicks(bars[b]), 576u) << "bar " << b + 1;
    }
    EXPECT_LE(BarTicks(bars[b]), 576u) << "bar " << b + 1;
    for (const testing::ChordRecord& chord : bars[b]) held += chord.held ? 1 : 0;
  }
  EXPECT_GT(held, 0u);
  editor.ExpectSavedAsShown();
}

// The caret put on the third course of the second system with a click; then the scroll bar to
// the second page, the zoom keys and the page buttons: the caret stays where the player left it,
// on its course. The letter typed then goes to the caret's chord, and the window shows it.
TEST_F(TypedMusicKept, ScrollingZoomingAndPagingLeaveTheCaretWhereItWas) {
  PatternEditor editor(home);
  view::ScoreCanvas& canvas = editor.canvas;
  view::CBriotabView& view = editor.view;
  CSystemArray& section = *editor.section;
  ASSERT_TRUE(testing::Repainted(canvas));
  const int64_t column = testing::ChordIndex(section, 1, 6);
  ClickColumn(canvas, 1, column, 3);
  ASSERT_EQ(section.activeSystem, 1);
  ASSERT_EQ(view.ActiveStave()->cursorColumn, column);
  ASSERT_EQ(view.ActiveStave()->cursorRow, 2);
  const auto expectCaretKept = [&](const char* after) {
    EXPECT_EQ(section.activeSystem, 1) << after;
    EXPECT_EQ(section.systems.at(1)->Line(0)->GetCurrentStave()->cursorColumn, column) << after;
    EXPECT_EQ(section.systems.at(1)->Line(0)->GetCurrentStave()->cursorRow, 2) << after;
  };
  testing::PressVerticalScrollBar(canvas, canvas.GetClientSize().y - 3);
  ASSERT_TRUE(testing::PumpUntil([&] { return view.State().pageIndex == 1; }));
  expectCaretKept("scrolling to the second page");
  const int32_t zoom = editor.frame.ActiveChild()->Document().settings.pageSettings.zoom;
  ASSERT_TRUE(PressKeyHandled(WXK_NUMPAD_ADD));
  EXPECT_NE(editor.frame.ActiveChild()->Document().settings.pageSettings.zoom, zoom);
  expectCaretKept("zooming");
  ClickRibbonButton(editor.frame, cmd::kNavigatePageUp);
  ClickRibbonButton(editor.frame, cmd::kNavigatePageDown);
  expectCaretKept("turning the pages");
  canvas.SetFocus();
  Pump();
  const std::vector<std::vector<BarRecord>> before = SystemBars(section);
  ASSERT_TRUE(TypeTextHandled("d"));
  ASSERT_TRUE(testing::Repainted(canvas));
  const std::vector<std::vector<BarRecord>> after = SystemBars(section);
  for (size_t s = 0; s < after.size(); ++s) {
    if (s != 1) {
      EXPECT_EQ(after[s], before[s]) << "a letter went into system " << s + 1;
    }
  }
  const nChord& chord = *section.systems.at(1)->Line(0)->Voice(0).at(static_cast<size_t>(column));
  bool onThird = false;
  for (size_t n = 0; n < chord.notes.size(); ++n) onThird = onThird || chord.notes.at(n)->string == 2;
  EXPECT_TRUE(onThird);
  EXPECT_EQ(view.State().pageIndex, 0) << "the window did not come back to the caret";
  EXPECT_TRUE(testing::CaretInSight(canvas));
}

// A lute's chord with its seventh course open under the staff, clicked on the upper half of that
// bass letter: the caret stands on the seventh course, and a letter typed there changes it; no
// note goes onto the sixth course.
TEST_F(TypedMusicKept, AClickOnABassLetterTakesItsCourse) {
  const std::string path = home.Path() + "Bass.btxml";
  {
    OpenedDocument opened = OpenDocumentFile(std::string(VORNEL_SOURCE_DIR) + "/data/Templates/" + testing::kLuteTemplate);
    ASSERT_NE(opened.document, nullptr);
    CInstrument& line = *opened.document->GetActiveSection()->ActiveLine();
    const nTuning& tuning = line.definition->tabInstrument.tuning;
    ASSERT_GT(tuning.CoursesInUse(), 6u);
    for (int c = 0; c < 3; ++c) {
      auto chord = std::make_unique<nChord>(0, 3);
      auto note = std::make_unique<nNotes>();
      note->string = static_cast<uint8_t>(c == 1 ? 6 : 0);
      note->pitch = static_cast<uint8_t>(tuning.courses[note->string].pitch + 23);
      chord->notes.push_back(std::move(note));
      line.Voice(0).push_back(std::move(chord));
    }
    ASSERT_TRUE(SaveDocumentFile(*opened.document, path));
  }
  EditorRun run(home, {path});
  view::ScoreCanvas& canvas = testing::ActiveScore(run.Frame());
  view::CBriotabView& view = canvas.View();
  // Where the bass letter is drawn, from the page drawn again on a device that records the ink.
  struct Letters : InkObserver {
    std::vector<Rect> boxes;
    void OnInk(const InkItem& item) override {
      if (item.source != InkSource::kTabLetter && item.source != InkSource::kBourdon) return;
      boxes.push_back({static_cast<int32_t>(std::ceil(item.left)), static_cast<int32_t>(std::ceil(item.top)),
                       static_cast<int32_t>(std::floor(item.right)), static_cast<int32_t>(std::floor(item.bottom))});
    }
  } ink;
  RecordingDevice dc(canvas.GetDPI().y, false, PangoTextEngine::Shared());
  dc.SetExtent({canvas.GetClientSize().x, canvas.GetClientSize().y});
  dc.SetInkObserver(&ink);
  view.OnPrepareDC(dc);
  view.OnDraw(dc);
  const StaveFrame& frame = view.Layout().FrameOf(*view.ActiveStave());
  Rect bass;
  for (Rect box : ink.boxes) {
    box.Offset(-dc.GetViewportOrg().x, -dc.GetViewportOrg().y);
    if (box.top > frame.area.top + 5 * frame.lineSpacing) bass = bass.IsEmpty() ? box : UnionRect(bass, box);
  }
  ASSERT_FALSE(bass.IsEmpty()) << "no letter under the staff";
  const Point upper = view.LogicalToClient(Point{bass.CenterPoint().x, bass.top + std::max(bass.Height() / 4, 1)});
  testing::ClickAt(canvas, wxPoint(upper.x, upper.y));
  EXPECT_EQ(view.ActiveStave()->cursorColumn, 1);
  EXPECT_EQ(view.ActiveStave()->cursorRow, 6);
  EXPECT_NE(run.Frame().GetStatusBar()->GetStatusText(view::kCaretSlot).utf8_string().find("course 7"), std::string::npos);
  ASSERT_TRUE(TypeTextHandled("c"));
  const nChord& chord = *view.ActiveSection()->ActiveLine()->Voice(0).at(1);
  ASSERT_EQ(chord.notes.size(), 1u);
  EXPECT_EQ(chord.notes.at(0)->string, 6);
}

// With the automatic advance to the next system: letters typed past the end of the lowest
// system in sight go down into a system of their own below the window's foot, and the window
// follows the caret there.
TEST_F(TypedMusicKept, TheViewFollowsTheCaretIntoANewSystemBelowTheWindow) {
  PatternEditor editor(home);
  view::ScoreCanvas& canvas = editor.canvas;
  view::CBriotabView& view = editor.view;
  CSystemArray& section = *editor.section;
  ClickRibbonButton(editor.frame, cmd::kAutoAdvanceToNextSystem);
  ASSERT_TRUE(view.State().autoAdvanceToNextSystem);
  ASSERT_TRUE(testing::Repainted(canvas));
  // The lowest system whose third course stands in the window, the next one below its foot.
  const int height = canvas.GetClientSize().y;
  size_t lowest = section.systems.size();
  std::ostringstream seen;
  for (size_t s = 0; s < section.systems.size(); ++s) {
    const StaveFrame& frame = view.Layout().FrameOf(*section.systems.at(s)->Line(0)->GetCurrentStave());
    const Point bottom = view.LogicalToClient(Point{0, frame.area.bottom});
    const Point top = view.LogicalToClient(Point{0, frame.area.top});
    seen << " " << s + 1 << ":" << top.y << "-" << bottom.y << "p" << section.PageOfSystem(s);
    if (section.PageOfSystem(s) != 0 || frame.area.bottom <= frame.area.top) continue;
    const Point third = view.LogicalToClient(Point{0, frame.area.top + 2 * frame.lineSpacing});
    if (third.y >= 0 && third.y < height - 4) lowest = s;
  }
  ASSERT_LT(lowest, section.systems.size()) << "a window " << height << " high, systems" << seen.str();
  testing::ClickSystemCourse(canvas, lowest, 3);
  ASSERT_EQ(static_cast<size_t>(section.activeSystem), lowest);
  ASSERT_TRUE(PressKeyHandled(WXK_END));
  for (const char letter : std::string("acacacac")) {
    ASSERT_TRUE(TypeTextHandled(std::string(1, letter)));
    ASSERT_TRUE(testing::Repainted(canvas));
    EXPECT_TRUE(testing::CaretInSight(canvas)) << "after " << letter << ", in system " << section.activeSystem + 1;
  }
  EXPECT_EQ(static_cast<size_t>(section.activeSystem), lowest + 1);
}

}  // namespace
}  // namespace vornel
