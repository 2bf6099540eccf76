// The window's page fitting after an edit measures the systems of the pages the edit changed
// and takes the systems after them as it measured them, and its pages stay those that
// measuring every system gives: after a system grows, one is put in, a clef changes the
// systems after it or bar numbers move; and in the view, after keys typed on past a system's
// end in a long section, an edit inside the music and an undo.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "LongTabSection.h"
#include "PageFixtures.h"
#include "ViewFixtures.h"
#include "document/CPageDlg.h"
#include "model/events/CMetaEvent.h"
#include "model/score/CStaveArray.h"
#include "model/score/CSystemArray.h"
#include "platform/draw/RecordingDevice.h"
#include "view/core/ViewIds.h"
#include "view/draw/DrawContext.h"
#include "view/draw/PageDrawSettings.h"
#include "view/entry/KeyInput.h"
#include "view/entry/NoteEntry.h"
#include "view/render/DrawingStaveRenderer.h"
#include "view/render/layout/DrawnLayout.h"
#include "view/render/pages/DocumentPages.h"
#include "view/render/pages/PageFitMemory.h"
#include "view/render/pages/PageFitting.h"

namespace vornel {
namespace {

using testing::NotatedSection;
using testing::PageChord;
using testing::UnevenSection;

struct Fitting {
  PageDrawSettings settings;
  DrawingStaveRenderer renderer;
  ScopedStaveRenderer installed{renderer};
  RecordingDevice dc{96, false};
  DrawContext context{dc, settings};
  CPageDlg page;
  Rect printable{40, 40, 760, 700};
  Fitting() { PlacesOf(page).pageRect = {0, 0, 794, 1123}; }
  // The section fitted on from where its pages are known, with `memory`: the systems measured.
  size_t Fit(CSystemArray& section, PageFitMemory* memory) {
    const size_t before = SystemsFitted();
    FitSystemsThroughPage(section, dc, page, printable, SIZE_MAX, SIZE_MAX, memory);
    return SystemsFitted() - before;
  }
  // The pages measuring every system gives.
  std::vector<size_t> Measured(CSystemArray& section) {
    section.pageStarts.clear();
    Fit(section, nullptr);
    return section.pageStarts;
  }
};

TEST(PageFitMemory, AnEditMeasuresItsPagesAndTakesTheSystemsAfterThemAsMeasured) {
  struct Case {
    const char* name;
    size_t edited;
    // The edit, and the systems it tells the memory of.
    void (*edit)(CSystemArray&);
    size_t toldFirst;
    size_t toldEnd;
    // Whether the systems after those told of stand as they were measured.
    bool restAsMeasured;
  };
  const Case cases[] = {
      {"a system grows", 12,
       [](CSystemArray& section) {
         for (int i = 0; i < 6; ++i) section.System(12)->Line(0)->firstVoice.push_back(PageChord(4, {104 + i}));
       },
       12, 13, true},
      {"a system put in", 7, [](CSystemArray& section) { section.systems.insert(8, section.MakeSystem()); }, 7, 9,
       true},
      {"a clef change for the systems after it", 6,
       [](CSystemArray& section) {
         auto event = std::make_unique<nChord>(static_cast<uint16_t>(nChord::kSpecialEvent | 0x90));
         event->metaEvents.push_back(std::make_unique<CMetaEvent>(CMetaEvent::kClef, "", 2, 0, 0));
         section.System(6)->Line(0)->firstVoice.insert(2, std::move(event));
       },
       6, 7, false},
      // The bars after it are numbered on from the edit: only the system edited is told of.
      {"bar numbers moved after it", 4,
       [](CSystemArray& section) {
         section.System(4)->Line(0)->firstVoice.push_back(PageChord(3, {72}));
         for (size_t s = 5; s < section.systems.size(); ++s) section.System(s)->ShiftBarNumbers(5);
       },
       4, 5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fitting fitting;
    auto section = UnevenSection();
    PageFitMemory memory;
    fitting.Fit(*section, &memory);
    c.edit(*section);
    memory.SystemsChanged(*section, c.toldFirst, c.toldEnd);
    ForgetPagesFrom(*section, c.edited);
    const size_t first = section->FirstSystemOfPage(section->PageOfSystem(c.edited));
    const size_t measured = fitting.Fit(*section, &memory);
    const std::vector<size_t> fitted = section->pageStarts;
    EXPECT_EQ(fitted, fitting.Measured(*section));
    // From the edited page's start to the systems told of; on to the end when the systems
    // after them changed too.
    EXPECT_EQ(measured, (c.restAsMeasured ? c.toldEnd : section->systems.size()) - first);
  }
}

// Forgetting, the memory gives nothing: every system after the edited page is measured.
TEST(PageFitMemory, ForgottenItMeasuresOn) {
  Fitting fitting;
  auto section = UnevenSection();
  PageFitMemory memory;
  fitting.Fit(*section, &memory);
  memory.Forget();
  ForgetPagesFrom(*section, 12);
  const size_t first = section->FirstSystemOfPage(section->PageOfSystem(12));
  EXPECT_EQ(fitting.Fit(*section, &memory), section->systems.size() - first);
}

// The view on a long section: the caret on the first system's end, keys typed on past it with
// the automatic advance, each followed by the paint and the layout timer as the window runs
// them. Each key measures the systems of its pages, not those after them; the window's pages
// stay the print's through the typing, edits inside the music and an undo.
TEST(PageFitMemory, KeysPastASystemEndMeasureTheirPagesAlone) {
  std::unique_ptr<CVornelTabDoc> doc = testing::LongSectionDocument(2000);
  ASSERT_NE(doc, nullptr);
  testing::ViewRig rig(std::move(doc));
  CSystemArray& section = rig.Section();
  rig.view.OnSetFocus();
  rig.view.State().autoAdvance = true;
  rig.view.State().autoAdvanceToNextSystem = true;
  const auto settle = [&] {
    rig.Draw();
    while (rig.window.timers.count(view::kLayoutTimer) != 0) rig.view.OnTimer(view::kLayoutTimer);
  };
  const auto press = [&](int code, char32_t typed, bool ctrl = false) {
    view::KeyEvent key = typed != 0 ? view::KeyTyping(typed) : view::KeyEvent{code};
    key.ctrl = ctrl;
    rig.view.Entry().PressKey(key, typed);
    rig.view.Entry().OnKeyUp(key);
    settle();
  };
  // The window's pages and those the print cuts.
  const auto expectPagesOfPrint = [&](const char* after) {
    ASSERT_TRUE(PagesLaidOut(section)) << after;
    const std::vector<size_t> shown = section.pageStarts;
    BuildPrintPages(*rig.doc, 1);
    EXPECT_EQ(shown, section.pageStarts) << after;
    BuildPrintPages(*rig.doc, 0);
    settle();
  };
  rig.doc->settings.pageSettings.printAllSections = 0;
  settle();
  ASSERT_GT(section.systems.size(), 80u);
  press(view::keys::kEnd, 0);
  const size_t systems = section.systems.size();
  size_t most = 0;
  for (const char32_t letter : std::u32string(U"acdbacdbacdbacdbacdbacdb")) {
    const size_t before = SystemsFitted();
    press(0, letter);
    most = std::max(most, SystemsFitted() - before);
  }
  EXPECT_GT(section.systems.size(), systems);
  // The systems of the page typed on, and of the two after it when the key opened a bar (the
  // paint numbers them anew): a few pages, not the section after the caret.
  EXPECT_LT(most, section.systems.size() / 3);
  expectPagesOfPrint("the keys");

  // A letter over a chord in the middle of the section, a chord put in there and two deleted,
  // and the undo of the last steps.
  rig.view.GoToSystem(static_cast<int>(section.systems.size() / 2));
  settle();
  rig.Stave().cursorColumn = 2;
  press(0, U'e');
  expectPagesOfPrint("a letter inside the music");
  press(view::keys::kInsert, 0);
  expectPagesOfPrint("Insert");
  press(view::keys::kDelete, 0, true);
  press(view::keys::kDelete, 0, true);
  expectPagesOfPrint("Ctrl+Delete");
  for (int i = 0; i < 3; ++i) {
    rig.doc->OnEditUndo();
    settle();
  }
  expectPagesOfPrint("the undo");
}

}  // namespace
}  // namespace vornel
