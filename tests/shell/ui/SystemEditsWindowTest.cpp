// Edits at a system's end and of the section's systems, with real keys and clicks in the
// running editor: where the caret is drawn after them and how the systems are numbered.

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "document/CVornelTabDoc.h"
#include "document/DocumentFiles.h"
#include "model/score/CStaveArray.h"
#include "model/score/CSystemArray.h"
#include "model/voice/nChord.h"
#include "platform/commands/CommandCatalogue.h"
#include "shell/ShellFixtures.h"
#include "shell/ui/CChildFrame.h"
#include "shell/ui/EditorRun.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/RealInput.h"
#include "shell/ui/RibbonInput.h"
#include "support/ScriptedPrompts.h"
#include "view/core/CBriotabView.h"
#include "view/ui/ScoreCanvas.h"

namespace vornel {
namespace {

namespace fs = std::filesystem;
using testing::Pump;

struct SystemEditsWindow : testing::EditorHome {

  static view::ScoreCanvas& Score(CMainFrame& frame) { return testing::ActiveScore(frame); }

  // `bars` bars of four chords typed, each closed by the palette's bar line.
  static void TypeBars(CMainFrame& frame, int bars) {
    for (int bar = 0; bar < bars; ++bar) {
      ASSERT_TRUE(testing::TypeTextHandled("acdf"));
      ASSERT_TRUE(frame.DispatchCommand(cmd::kForcedBarline));
      Pump();
    }
  }
};

// A system whose closing bar line stands at its right end: End, then a static space there
// (Ctrl+K), keep the caret on the system rather than a column past its end.
TEST_F(SystemEditsWindow, EndAndCtrlKKeepTheCaretOnTheSystem) {
  EditorRun run(home, {WriteDocument(home.Path() + "Suite.btxml")});
  CMainFrame& frame = run.Frame();
  view::ScoreCanvas& canvas = Score(frame);
  CSystemArray& section = *frame.ActiveChild()->Document().GetActiveSection();
  TypeBars(frame, 4);
  // End goes by the stave as drawn: the bars typed are on the screen first, as a user sees them.
  ASSERT_TRUE(testing::Repainted(canvas));
  const auto caretOnSystem = [&](const char* after) {
    EXPECT_TRUE(testing::Repainted(canvas)) << after;
    const Rect system = canvas.View().Layout().SystemArea(*section.systems.at(static_cast<size_t>(section.activeSystem)));
    const Rect& caret = canvas.View().CaretRect();
    EXPECT_GE(caret.left, system.left) << after;
    EXPECT_LE(caret.right, system.right) << after;
  };
  ASSERT_TRUE(testing::PressKeyHandled(WXK_END));
  caretOnSystem("End");
  ASSERT_TRUE(testing::PressKeyHandled('k', wxMOD_CONTROL));
  const auto& events = section.System(0)->Line(0)->firstVoice;
  ASSERT_EQ(std::count_if(events.begin(), events.end(), [](const auto& event) { return event->IsSpecialEvent(); }), 1);
  caretOnSystem("Ctrl+K");
}

// "Delete blank staves" takes away systems that each counted a bar: the systems after them
// are numbered as the page of the same section read back numbers them.
TEST_F(SystemEditsWindow, DeleteBlankStavesNumbersTheSystemsAsThePageDoes) {
  EditorRun run(home, {WriteDocument(home.Path() + "Suite.btxml")});
  CMainFrame& frame = run.Frame();
  Score(frame);
  CVornelTabDoc& doc = frame.ActiveChild()->Document();
  CSystemArray& section = *doc.GetActiveSection();
  TypeBars(frame, 4);
  ASSERT_TRUE(testing::PressKeyHandled(WXK_RETURN));
  ASSERT_TRUE(testing::PressKeyHandled(WXK_RETURN));
  TypeBars(frame, 4);
  ASSERT_TRUE(section.System(1)->Line(0)->firstVoice.empty());
  ClickRibbonButton(frame, cmd::kDeleteBlankStaves);
  Pump();
  ASSERT_EQ(section.systems.size(), 2u);
  const std::string saved = home.Path() + "Saved.btxml";
  ASSERT_TRUE(SaveDocumentFile(doc, saved));
  const OpenedDocument page = OpenDocumentFile(saved);
  ASSERT_NE(page.document, nullptr);
  const CSystemArray& read = *page.document->GetActiveSection();
  ASSERT_EQ(read.systems.size(), 2u);
  for (size_t s = 0; s < 2; ++s) {
    EXPECT_EQ(section.System(s)->firstBar, read.System(s)->firstBar) << "system " << s;
    EXPECT_EQ(section.System(s)->nextBar, read.System(s)->nextBar) << "system " << s;
  }
  EXPECT_EQ(section.System(1)->firstBar, 5u);
}

}  // namespace
}  // namespace vornel
