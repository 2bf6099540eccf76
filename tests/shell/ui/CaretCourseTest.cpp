// The course the caret stands on, on a lute with bass courses: the status bar names it, and a
// click on a bass letter written under the staff puts the caret on that bass course.

#include <gtest/gtest.h>
#include <wx/statusbr.h>
#include <wx/utils.h>

#include <filesystem>
#include <string>

#include "document/CVornelTabDoc.h"
#include "document/DocumentFiles.h"
#include "model/instrument/CClef.h"
#include "model/instrument/CInstrument.h"
#include "model/score/CStaveArray.h"
#include "model/score/CSystemArray.h"
#include "model/voice/nChord.h"
#include "model/voice/nNotes.h"
#include "shell/ShellFixtures.h"
#include "shell/ui/CChildFrame.h"
#include "shell/ui/EditorRun.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/RealInput.h"
#include "support/ScriptedPrompts.h"
#include "view/core/CBriotabView.h"
#include "view/ui/ScoreCanvas.h"

namespace vornel {
namespace {

namespace fs = std::filesystem;
using testing::Pump;

struct CaretCourse : testing::EditorHome {};

// A ten-course lute whose first chord holds the open eighth course, written under the staff.
std::string WriteLuteWithABassNote(const std::string& path) {
  OpenedDocument opened =
      OpenDocumentFile(std::string(VORNEL_SOURCE_DIR) + "/data/Templates/Ten-course lute in G.bttx");
  EXPECT_NE(opened.document, nullptr) << opened.message;
  CInstrument& line = *opened.document->GetActiveSection()->ActiveLine();
  nChord* chord = line.EnterFretAtCursor('a', 1, 3, false);  // the second bass course, open
  EXPECT_NE(chord, nullptr);
  EXPECT_TRUE(SaveDocumentFile(*opened.document, path));
  return path;
}

std::string CaretText(CMainFrame& frame) { return frame.GetStatusBar()->GetStatusText(2).utf8_string(); }

TEST_F(CaretCourse, AClickOnABassLetterPutsTheCaretOnItsCourseAndTheStatusBarSaysWhich) {
  EditorRun run(home, {WriteLuteWithABassNote(home.Path() + "Lute.btxml")});
  CMainFrame& frame = run.Frame();
  auto& canvas = dynamic_cast<view::ScoreCanvas&>(*frame.ActiveChild()->Canvas());
  view::CBriotabView& view = canvas.View();
  const CClef& stave = *view.ActiveStave();
  const auto placed = [&] { return view.Layout().FrameOf(stave); };
  // Painted once, the page laid out: the stave knows its place.
  for (int i = 0; i < 100 && placed().lineSpacing == 0; ++i) {
    canvas.Refresh();
    testing::Expose(canvas);
    wxMilliSleep(20);
  }
  ASSERT_GT(placed().lineSpacing, 0);
  ASSERT_TRUE(stave.IsTablature());
  ASSERT_EQ(stave.DrawnLineCount(), 6);
  ASSERT_EQ(stave.cursorColumn, 0);
  ASSERT_EQ(stave.cursorRow, 0);
  EXPECT_NE(CaretText(frame).find("course 1"), std::string::npos) << CaretText(frame);

  // The bass letter stands in the row under the sixth line, in the chord's column.
  const Point caret = *view.CursorPoint();
  const Point letter{caret.x + placed().columnWidth / 4, placed().area.top + 6 * placed().lineSpacing};
  const Point at = view.LogicalToClient(letter);
  wxMilliSleep(600);
  testing::ClickAt(canvas, wxPoint(at.x, at.y));
  EXPECT_EQ(stave.cursorColumn, 0);
  const CSystemArray& section = *frame.ActiveChild()->Document().GetActiveSection();
  const CStaveArray& system = *section.systems.at(static_cast<size_t>(section.activeSystem));
  EXPECT_EQ(stave.cursorRow, 7) << "the click under the staff left the caret's course; letter y " << letter.y
                                << " stave top " << placed().area.top << " spacing " << placed().lineSpacing << " system "
                                << canvas.View().Layout().SystemArea(system).top << "-"
                                << canvas.View().Layout().SystemArea(system).bottom << " line "
                                << canvas.View().Layout().LineRect(*system.lines.at(0)).top << "-"
                                << canvas.View().Layout().LineRect(*system.lines.at(0)).bottom;
  Pump();
  EXPECT_NE(CaretText(frame).find("course 8"), std::string::npos) << CaretText(frame);

  // A click on the staff's third line takes the caret back there.
  const Point third = view.LogicalToClient(Point{letter.x, placed().area.top + 2 * placed().lineSpacing});
  wxMilliSleep(600);
  testing::ClickAt(canvas, wxPoint(third.x, third.y));
  EXPECT_EQ(stave.cursorRow, 2);
  Pump();
  EXPECT_NE(CaretText(frame).find("course 3"), std::string::npos) << CaretText(frame);
}

}  // namespace
}  // namespace vornel
