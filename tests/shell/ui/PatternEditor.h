#pragma once
// The editor started on a document made from a shipped template and given bars of a rhythm
// pattern through the ribbon, as a player starts typing: the helpers the window tests of typing
// share (a click on a course of a system, the file saved and read back).

#include <gtest/gtest.h>
#include <wx/spinctrl.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "document/CVornelTabDoc.h"
#include "document/DocumentFiles.h"
#include "model/instrument/CClef.h"
#include "model/score/CSystemArray.h"
#include "platform/commands/CommandCatalogue.h"
#include "shell/ShellFixtures.h"
#include "shell/ui/EditorRun.h"
#include "shell/ui/RealInput.h"
#include "shell/ui/RibbonInput.h"
#include "support/SectionBars.h"
#include "support/ui/DialogCapture.h"
#include "support/ui/ModalDialogs.h"
#include "view/core/CBriotabView.h"
#include "view/ui/ScoreCanvas.h"
#include "view/ui/dialogs/RhythmPatternDialog.h"

namespace vornel::testing {

inline constexpr const char* kLuteTemplate = "Renaissance lute in G (vieil ton).bttx";

// A document of the shipped template `name`, its section in `numerator`/`denominator`, saved
// where the editor opens it.
inline std::string WriteTemplateDocument(const std::string& path, const std::string& name = kLuteTemplate,
                                         int32_t numerator = 4, int32_t denominator = 4) {
  OpenedDocument opened = OpenDocumentFile(std::string(VORNEL_SOURCE_DIR) + "/data/Templates/" + name);
  EXPECT_NE(opened.document, nullptr) << opened.message;
  if (opened.document == nullptr) return path;
  opened.document->GetActiveSection()->numerator = numerator;
  opened.document->GetActiveSection()->denominator = denominator;
  EXPECT_TRUE(SaveDocumentFile(*opened.document, path));
  return path;
}

// The ribbon's "Rhythm pattern" with `bars` bars of the section's metre, its dialog answered.
inline void AddRhythmPattern(CMainFrame& frame, int bars) {
  DialogDriver driver([bars](wxDialog& dialog) {
    Pump();
    if (auto* count = dynamic_cast<wxSpinCtrl*>(dialog.FindWindow(RhythmPatternDialog::kBars))) {
      count->SetFocus();
      Pump();
      count->SetValue(bars);
    }
    ClickCentre(*dialog.FindWindow(wxID_OK));
  });
  ClickRibbonButton(frame, cmd::kAddRhythmPattern);
  Pump();
}

// A click on system `system` of the page shown, on the row of course `course` (from 1), near
// the system's right end.
inline void ClickSystemCourse(view::ScoreCanvas& canvas, size_t system, int course) {
  view::CBriotabView& view = canvas.View();
  const CClef& stave = *view.ActiveSection()->systems.at(system)->Line(0)->GetCurrentStave();
  const StaveFrame& frame = view.Layout().FrameOf(stave);
  const Point at = view.LogicalToClient(Point{frame.area.right - frame.columnWidth / 2,
                                              frame.area.top + (course - 1) * frame.lineSpacing});
  ClickAt(canvas, wxPoint(at.x, at.y));
}

// Where the window shows column `column` of the first voice of system `system` of the page
// shown, on the row of course `course` (from 1).
inline wxPoint ColumnPoint(view::ScoreCanvas& canvas, size_t system, int64_t column, int course = 1) {
  view::CBriotabView& view = canvas.View();
  const CInstrument& line = *view.ActiveSection()->systems.at(system)->Line(0);
  const CClef& stave = *line.GetCurrentStave();
  const StaveFrame& frame = view.Layout().FrameOf(stave);
  const int64_t x = view.Layout().ColumnX(stave, 0, line.Voice(0), column);
  const Point at = view.LogicalToClient(Point{static_cast<int32_t>(x), frame.area.top + (course - 1) * frame.lineSpacing});
  return {at.x, at.y};
}

// A click on column `column` of the first voice of system `system` of the page shown, on the row
// of course `course` (from 1).
inline void ClickColumn(view::ScoreCanvas& canvas, size_t system, int64_t column, int course) {
  ClickAt(canvas, ColumnPoint(canvas, system, column, course));
}

// A press with the pointer on the score's vertical scroll bar, `y` pixels down its length: the
// bar's slider goes there and the score scrolls with it (the bar glides: it is waited for until
// it stands still).
inline void PressVerticalScrollBar(view::ScoreCanvas& canvas, int y) {
  const wxSize outer = canvas.GetSize();
  const wxSize client = canvas.GetClientSize();
  ASSERT_GT(outer.x, client.x) << "no vertical scroll bar";
  wxUIActionSimulator input;
  input.MouseMove(canvas.GetScreenPosition() + wxPoint((outer.x + client.x) / 2, y));
  Pump();
  input.MouseClick();
  int last = -1;
  int still = 0;
  PumpUntil([&] {
    const int now = canvas.GetViewStart().y;
    still = now == last ? still + 1 : 0;
    last = now;
    wxMilliSleep(20);
    return still >= 10;
  });
}

// Whether the caret's point stands inside the score window.
inline bool CaretInSight(view::ScoreCanvas& canvas) {
  const std::optional<Point> cursor = canvas.View().CursorPoint();
  if (!cursor) return false;
  const Point at = canvas.View().LogicalToClient(*cursor);
  const wxSize size = canvas.GetClientSize();
  return at.x >= 0 && at.y >= 0 && at.x < size.x && at.y < size.y;
}

// The score window as a picture `name`.png in the folder VORNEL_EDIT_SHOTS names, when it
// names one: what a test saw, kept as evidence.
inline void ShotOfScore(view::ScoreCanvas& canvas, const std::string& name) {
  const char* shots = std::getenv("VORNEL_EDIT_SHOTS");
  if (shots == nullptr) return;
  Repainted(canvas);
  CaptureWindow(canvas, std::string(shots) + "/" + name);
}

// The editor started on a document of a template given bars of a rhythm pattern (forty bars of
// a lute in 4/4 unless told otherwise), and the bars its systems held then.
struct PatternEditor {
  explicit PatternEditor(const TemporaryHome& home, int bars = 40, const std::string& name = kLuteTemplate,
                         int32_t numerator = 4, int32_t denominator = 4)
      : path(WriteTemplateDocument(home.Path() + "Pattern.btxml", name, numerator, denominator)),
        run(home, {path}),
        frame(run.Frame()),
        canvas(ActiveScore(frame)),
        view(canvas.View()) {
    AddRhythmPattern(frame, bars);
    section = view.ActiveSection();
    before = SystemBars(*section);
  }
  // Saved with Ctrl+S and read back: the file holds the bars the window holds.
  void ExpectSavedAsShown() const {
    ASSERT_TRUE(PressKeyHandled('S', wxMOD_CONTROL));
    const OpenedDocument saved = OpenDocumentFile(path);
    ASSERT_NE(saved.document, nullptr) << saved.message;
    EXPECT_EQ(SystemBars(*saved.document->GetActiveSection()), SystemBars(*section));
  }

  std::string path;
  EditorRun run;
  CMainFrame& frame;
  view::ScoreCanvas& canvas;
  view::CBriotabView& view;
  CSystemArray* section = nullptr;
  std::vector<std::vector<BarRecord>> before;
};

}  // namespace vornel::testing
