// The score view's moves between systems, pages and sections, finding a bar, the linear mode
// and the commands that add and delete systems, pages and sections.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ViewFixtures.h"
#include "model/events/CMetaEvent.h"
#include "model/instrument/CTabInstrument.h"
#include "model/voice/nNotes.h"
#include "platform/commands/CommandCatalogue.h"
#include "view/entry/KeyScript.h"

namespace vornel {
namespace {

using testing::ViewDocument;
using testing::ViewRig;

TEST(ScoreViewNavigation, GoToSystem) {
  ViewRig rig(ViewDocument(1, 8, 4));
  // The active system: nothing scrolls and nothing is repainted.
  EXPECT_EQ(rig.view.GoToSystem(0), 0);
  EXPECT_TRUE(rig.window.invalidated.empty());
  EXPECT_TRUE(rig.window.scrolledTo.empty());

  // A system of the next page: the page turns, the window scrolled to its top (the pages
  // stand one under another in the scrolled area).
  rig.window.scroll = {0, 300};
  EXPECT_EQ(rig.view.GoToSystem(5), 1);
  EXPECT_EQ(rig.Section().activeSystem, 5);
  EXPECT_EQ(rig.view.State().pageIndex, 1);
  ASSERT_FALSE(rig.window.scrolledTo.empty());
  EXPECT_GT(rig.view.PageOrigin(), rig.view.State().pageRect.Height());
  // (as near to it as the scrolled area lets the window come: the last page's foot ends it)
  EXPECT_EQ(rig.window.scroll, (Point{0, std::min(rig.view.PageOrigin(), rig.window.total.cy - rig.window.client.cy)}));
  EXPECT_TRUE(rig.window.WholeInvalidated());

  // A system on the same page: no turn, no scroll to the top.
  rig.window.Forget();
  EXPECT_EQ(rig.view.GoToSystem(6), 1);
  EXPECT_TRUE(rig.window.scrolledTo.empty());
}

TEST(ScoreViewNavigation, PagesTurnWithinTheSectionOnly) {
  ViewRig rig(ViewDocument(1, 8, 4));
  const view::CommandTable& commands = rig.view.Commands();
  EXPECT_FALSE(commands.State(cmd::kPageUp).enabled);
  EXPECT_TRUE(commands.State(cmd::kPageDown).enabled);

  // A page turns under the caret, which stays where it was.
  ASSERT_TRUE(commands.Execute({cmd::kPageDown, {}, {}}));
  EXPECT_EQ(rig.view.State().pageIndex, 1);
  EXPECT_EQ(rig.Section().activeSystem, 0);
  EXPECT_EQ(rig.view.LastPageIndex(), 1);
  // The last page: page down is off, and does nothing when called all the same.
  EXPECT_FALSE(commands.State(cmd::kPageDown).enabled);
  rig.window.Forget();
  rig.view.PageDown();
  EXPECT_EQ(rig.view.State().pageIndex, 1);
  EXPECT_TRUE(rig.window.invalidated.empty());

  // While a play runs neither way is open.
  rig.view.State().playing = true;
  EXPECT_FALSE(commands.State(cmd::kPageUp).enabled);
  EXPECT_FALSE(commands.State(cmd::kNextSystem).enabled);
  rig.view.State().playing = false;

  ASSERT_TRUE(commands.Execute({cmd::kPageUp, {}, {}}));
  EXPECT_EQ(rig.view.State().pageIndex, 0);
  EXPECT_EQ(rig.Section().activeSystem, 0);
  EXPECT_EQ(rig.window.scroll, (Point{0, 0}));

  // Next and previous system follow the active one.
  ASSERT_TRUE(commands.Execute({cmd::kNextSystem, {}, {}}));
  EXPECT_EQ(rig.Section().activeSystem, 1);
  ASSERT_TRUE(commands.Execute({cmd::kPreviousSystem, {}, {}}));
  EXPECT_EQ(rig.Section().activeSystem, 0);
  EXPECT_FALSE(commands.State(cmd::kPreviousSystem).enabled);
}

TEST(ScoreViewNavigation, SectionsChangeAndTheOnlyOneStays) {
  ViewRig rig(ViewDocument(3, 8, 4));
  view::CommandTable& commands = rig.view.Commands();
  EXPECT_FALSE(commands.State(cmd::kPreviousSection).enabled);
  rig.view.PageDown();
  ASSERT_TRUE(commands.Execute({cmd::kNextSection, {}, {}}));
  EXPECT_EQ(rig.doc->sections.activeSection, 1);
  EXPECT_EQ(rig.view.State().pageIndex, 0);
  // The sections list's choice.
  ASSERT_TRUE(commands.Execute({cmd::kSectionsListDoubleClick, 2, {}}));
  EXPECT_EQ(rig.doc->sections.activeSection, 2);
  EXPECT_FALSE(commands.State(cmd::kNextSection).enabled);

  // Deleting asks first; No keeps it.
  rig.prompts.QueueAnswer(Answer::kNo);
  ASSERT_TRUE(commands.Execute({cmd::kDeleteSection, {}, {}}));
  EXPECT_EQ(rig.doc->sections.size(), 3u);
  EXPECT_EQ(rig.prompts.questions, (std::vector<std::string>{"OK to delete this entire section?"}));
  EXPECT_EQ(rig.prompts.captions.back(), "This data will be lost!");
  rig.prompts.QueueAnswer(Answer::kYes);
  rig.prompts.QueueAnswer(Answer::kYes);
  commands.Execute({cmd::kDeleteSection, {}, {}});
  commands.Execute({cmd::kDeleteSection, {}, {}});
  ASSERT_EQ(rig.doc->sections.size(), 1u);
  EXPECT_EQ(rig.view.State().pageIndex, 0);

  // The only section: refused without a word.
  rig.prompts.questions.clear();
  commands.Execute({cmd::kDeleteSection, {}, {}});
  EXPECT_EQ(rig.doc->sections.size(), 1u);
  EXPECT_TRUE(rig.prompts.questions.empty());
}

TEST(ScoreViewNavigation, FindBar) {
  struct Case {
    std::optional<long> bar;
    int32_t system;
  };
  // Three bars to a system, eight systems: 24 bars. The last bar, and any past it, land on
  // the last system.
  const Case cases[] = {{1, 0}, {4, 1}, {12, 3}, {24, 7}, {99, 7}, {std::nullopt, 0}};
  for (const Case& c : cases) {
    ViewRig rig(ViewDocument(1, 8, 4));
    rig.prompts.QueueNumber(c.bar);
    const int page = rig.view.FindBar();
    EXPECT_EQ(rig.prompts.numberPrompts, (std::vector<std::string>{"Find bar number:|Find bar number:|1|24|1"}));
    EXPECT_EQ(rig.Section().activeSystem, c.system) << c.bar.value_or(-1);
    EXPECT_EQ(page, c.system / 4);
  }
}

// A lute section numbered from 5 whose systems are written as events: 'c' a crotchet on the
// first course, '|' a bar line, '!' a bar line that does not count, 'p' a bar line past a rest
// of three bars (the numbering skips two). Capitals name a bar's first chord ('c' otherwise).
std::unique_ptr<CBriotabDoc> WrittenBarsDocument(const std::vector<std::string>& systems,
                                                 std::map<char, const nChord*>& named) {
  auto doc = std::make_unique<CBriotabDoc>();
  auto section = std::make_unique<CSystemArray>();
  section->barOffset = 5;
  section->DeleteAllSystems();
  const uint8_t open = static_cast<uint8_t>(section->Definition(0)->tabInstrument.tuning.courses[0].pitch + kCoursePitchOffset);
  for (const std::string& events : systems) {
    section->NewSystem(CSystemArray::kAppend);
    nChordArray& voice = section->systems.at(section->systems.size() - 1)->Line(0)->firstVoice;
    for (const char e : events) {
      if (e == '|' || e == '!' || e == 'p') {
        nChord* bar = voice.push_back(std::make_unique<nChord>(nChord::kBarLine));
        if (e == '!') bar->rhythm = nChord::kSkipNumber;
        if (e == 'p') bar->metaEvents.push_back(std::make_unique<CMetaEvent>(CMetaEvent::kBarPause, "", 0, 2, 0));
        continue;
      }
      auto chord = std::make_unique<nChord>(nChord::kChord, uint16_t{3});
      auto note = std::make_unique<nNotes>();
      note->string = 0;
      note->pitch = open;
      chord->notes.push_back(std::move(note));
      const nChord* made = voice.push_back(std::move(chord));
      if (e != 'c') named[e] = made;
    }
  }
  section->NumberBars(0);
  doc->AppendSection(std::move(section));
  doc->settings.pageSettings.paperFormat = 9;
  doc->sections.activeSection = 0;
  doc->GetActiveSection()->activeSystem = 0;
  return doc;
}

// Find bar puts the caret on the first chord of the bar numbered as the section shows it, in
// any system: after a line that opens a system, past a line that does not count, where the
// numbering skips (a number no bar carries finds the bar that holds it) and where it starts
// from 5; a letter typed then goes into that chord. The prompt offers the numbers shown.
TEST(ScoreViewNavigation, FindBarPutsTheCaretOnTheBarsFirstChord) {
  const std::vector<std::string> systems = {"Accc|Bccc|Cc", "cc|Dc!Ec|Fccc|", "|GcccpHccc|Iccc", "|Jccc|Kccc"};
  const std::map<long, char> bars = {{5, 'A'},  {6, 'B'},  {7, 'C'},  {8, 'D'},  {9, 'F'},  {10, 'G'}, {11, 'G'},
                                     {12, 'G'}, {13, 'H'}, {14, 'I'}, {15, 'J'}, {16, 'K'}, {99, 'K'}};
  for (const auto& [bar, first] : bars) {
    SCOPED_TRACE("bar " + std::to_string(bar));
    std::map<char, const nChord*> named;
    ViewRig rig(WrittenBarsDocument(systems, named));
    rig.view.OnSetFocus();
    rig.prompts.QueueNumber(bar);
    rig.view.FindBar();
    EXPECT_EQ(rig.prompts.numberPrompts, (std::vector<std::string>{"Find bar number:|Find bar number:|5|16|5"}));
    EXPECT_EQ(rig.doc->GetActiveChord(), named.at(first));
    // A letter typed goes into that chord, on the course the caret stands on.
    const nChord& chord = *named.at(first);
    rig.Stave().cursorRow = 1;
    std::string error;
    ASSERT_TRUE(view::ReplayKeyScript(rig.view, "char d", &error)) << error;
    ASSERT_EQ(chord.notes.size(), 2u);
  }
}

TEST(ScoreViewNavigation, SystemsPagesAndLinearMode) {
  ViewRig rig(ViewDocument(1, 8, 4));
  view::CommandTable& commands = rig.view.Commands();
  ASSERT_TRUE(commands.Execute({cmd::kInsertSystemAfter, {}, {}}));
  EXPECT_EQ(rig.Section().systems.size(), 9u);
  ASSERT_TRUE(commands.Execute({cmd::kDeleteSystem, {}, {}}));
  EXPECT_EQ(rig.Section().systems.size(), 8u);
  ASSERT_TRUE(commands.Execute({cmd::kAddNewPage, {}, {}}));
  EXPECT_EQ(rig.Section().systems.size(), 12u);
  EXPECT_EQ(rig.view.LastPageIndex(), 2);

  // "Reset bars per staff": one value between 1 and 24; cancelled, nothing changes.
  rig.prompts.QueueNumber(std::nullopt);
  commands.Execute({cmd::kResetBarsPerStave, {}, {}});
  EXPECT_EQ(rig.prompts.numberPrompts.back(), "Reset bars per staff|Reset bars per staff|1|24|4");
  EXPECT_EQ(rig.Section().systems.size(), 12u);
  rig.prompts.QueueNumber(6);
  const size_t snapshots = rig.doc->undoStack.size();
  commands.Execute({cmd::kResetBarsPerStave, {}, {}});
  // The music re-barred into fewer, longer systems (the empty ones go), after a snapshot.
  EXPECT_LT(rig.Section().systems.size(), 8u);
  EXPECT_EQ(rig.doc->undoStack.size(), snapshots + 1);

  // Linear mode: page 0, the page as wide as the music.
  rig.view.PageDown();
  ASSERT_TRUE(commands.Execute({cmd::kLinearMode, {}, {}}));
  EXPECT_EQ(rig.view.State().pageIndex, 0);
  EXPECT_TRUE(commands.State(cmd::kLinearMode).checked.value_or(false));
  EXPECT_EQ(rig.view.State().pageRect.Height(), rig.window.client.cy);

  // The sections tree opens through the main window.
  EXPECT_TRUE(commands.State(cmd::kViewSectionsTree).enabled);

  // "Add section" runs the section wizard (the default builds a section like the active one)
  // and makes the new section active after it.
  const size_t before = rig.view.Document().sections.size();
  ASSERT_TRUE(commands.Execute({cmd::kAddSection, {}, {}}));
  EXPECT_EQ(rig.view.Document().sections.size(), before + 1);
  EXPECT_EQ(rig.view.Document().sections.activeSection, 1);
}

TEST(ScoreViewNavigation, AFailingCommandPutsTheSectionBack) {
  ViewRig rig(ViewDocument(2, 4, 4));
  view::CommandTable& commands = rig.view.Commands();
  commands.Add(40000, [&](const view::CommandEvent&) {
    rig.doc->sections.activeSection = 1;
    (void)rig.doc->sections.at(7);
  });
  ASSERT_TRUE(commands.Execute({40000, {}, {}}));
  EXPECT_EQ(rig.doc->sections.activeSection, 0);
  EXPECT_EQ(rig.prompts.messages, (std::vector<std::string>{"Encountered an improper argument."}));
}

}  // namespace
}  // namespace vornel
