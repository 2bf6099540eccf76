// A key that comes before the window has repainted after an undo or a redo is handled as it is
// after the repaint: the staves the undo put back have no places until a drawing gives them
// theirs, and the key finds them laid out.

#include <gtest/gtest.h>

#include <optional>

#include "LuteLessons.h"
#include "ViewFixtures.h"
#include "platform/commands/CommandCatalogue.h"
#include "view/entry/KeyInput.h"
#include "view/entry/NoteEntry.h"

namespace vornel {
namespace {

using testing::ViewRig;

struct LessonsRig : ViewRig {
  LessonsRig() : ViewRig(testing::LuteLessonsDocument()) {
    doc->UpdateAllViews(kHintRepaintAll);
    Draw();
    view.OnSetFocus();
  }
  void Press(const char* name) {
    const std::optional<view::KeyEvent> key = view::ParseKeyName(name);
    ASSERT_TRUE(key.has_value()) << name;
    view.Entry().PressKey(*key, view::TypedCharacter(*key));
    view.Entry().OnKeyUp(*key);
  }
  bool Run(int command) { return view.Commands().Execute(view::CommandEvent{command, std::nullopt, {}}); }
  int32_t Column() { return view.ActiveStave()->cursorColumn; }
};

TEST(InputBeforeRepaint, AKeyRightAfterUndoOrRedoMovesTheCaret) {
  LessonsRig rig;
  // Where End takes the caret on the lesson as drawn.
  rig.Press("End");
  const int32_t end = rig.Column();
  ASSERT_GT(end, 0);
  rig.Press("Home");
  ASSERT_EQ(rig.Column(), 0);
  // A chord copied and pasted at the start, drawn.
  rig.Press("Right");
  ASSERT_TRUE(rig.Run(cmd::kCopy));
  ASSERT_TRUE(rig.Run(cmd::kPaste));
  rig.Draw();

  for (const bool undo : {true, false, true}) {
    SCOPED_TRACE(undo ? "undo" : "redo");
    rig.Press("Home");
    rig.Draw();
    ASSERT_EQ(rig.Column(), 0);
    ASSERT_TRUE(undo ? rig.doc->CanUndo() : rig.doc->CanRedo());
    undo ? rig.doc->OnEditUndo() : rig.doc->OnEditRedo();
    // No repaint between the undo and the key.
    rig.Press("End");
    const int32_t typed = rig.Column();
    rig.Draw();
    rig.Press("Home");
    rig.Press("End");
    EXPECT_EQ(typed, rig.Column());
    EXPECT_GT(typed, 0);
  }
}

}  // namespace
}  // namespace vornel
