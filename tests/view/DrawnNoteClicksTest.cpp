// A click on a lute's tablature finds the note by what is drawn there: the bass letter written
// under the staff, a fingering mark beside a letter, an ornament after it. The caret goes to
// that note's column and course, over all of its ink, and a letter typed then changes that note.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ViewFixtures.h"
#include "document/CVornelTabDoc.h"
#include "document/DocumentFiles.h"
#include "model/instrument/CTabInstrument.h"
#include "model/voice/nNotes.h"
#include "platform/draw/Ink.h"
#include "platform/draw/RecordingDevice.h"
#include "platform/draw/TextFaces.h"
#include "view/entry/KeyScript.h"

namespace vornel::testing {
namespace {

// The boxes the drawing inked for each kind of mark, in the page's logical pixels.
struct MarkInk : InkObserver {
  std::vector<std::pair<InkSource, Rect>> items;
  void OnInk(const InkItem& item) override {
    if (item.source != InkSource::kTabLetter && item.source != InkSource::kBourdon &&
        item.source != InkSource::kFingering && item.source != InkSource::kOrnament) {
      return;
    }
    items.emplace_back(item.source, Rect{static_cast<int32_t>(std::ceil(item.left)), static_cast<int32_t>(std::ceil(item.top)),
                                         static_cast<int32_t>(std::floor(item.right)),
                                         static_cast<int32_t>(std::floor(item.bottom))});
  }
  Rect Of(InkSource source) const {
    for (const auto& [kind, box] : items) {
      if (kind == source) return box;
    }
    return {};
  }
};

// A lute's section whose second chord has its seventh course open under the staff, a fingering
// mark on its third course and an ornament on its second, between chords on the first course.
std::unique_ptr<CBriotabDoc> LuteWithMarks() {
  OpenedDocument opened =
      OpenDocumentFile(std::string(VORNEL_SOURCE_DIR) + "/data/Templates/Renaissance lute in G (vieil ton).bttx");
  EXPECT_NE(opened.document, nullptr) << opened.message;
  CInstrument& line = *opened.document->GetActiveSection()->ActiveLine();
  const CTabInstrument& tab = line.definition->tabInstrument;
  EXPECT_GT(tab.tuning.CoursesInUse(), 6u);
  const auto note = [&](int course, int fret) {
    auto n = std::make_unique<nNotes>();
    n->string = static_cast<uint8_t>(course);
    n->pitch = static_cast<uint8_t>(tab.tuning.courses[static_cast<size_t>(course)].pitch + 23 + fret);
    return n;
  };
  for (int c = 0; c < 3; ++c) {
    auto chord = std::make_unique<nChord>(0, 3);
    if (c == 1) {
      chord->notes.push_back(note(1, 2));
      chord->notes.at(0)->ornament = 1;
      chord->notes.push_back(note(2, 1));
      chord->notes.at(1)->fingering = 1;
      chord->notes.push_back(note(6, 0));
    } else {
      chord->notes.push_back(note(0, 0));
    }
    line.Voice(0).push_back(std::move(chord));
  }
  return std::move(opened.document);
}

TEST(DrawnNoteClicks, TheCaretTakesTheCourseOfWhatIsDrawnUnderThePointer) {
  ViewRig rig(LuteWithMarks());
  rig.view.OnSetFocus();
  rig.Draw();
  RecordingDevice dc(96, false, PangoTextEngine::Shared());
  dc.SetExtent(rig.window.client);
  MarkInk ink;
  dc.SetInkObserver(&ink);
  rig.view.OnPrepareDC(dc);
  rig.view.OnDraw(dc);
  const Point origin = dc.GetViewportOrg();
  const auto logical = [&](Rect box) {
    box.Offset(-origin.x, -origin.y);
    return box;
  };
  const Rect bourdon = logical(ink.Of(InkSource::kBourdon).IsEmpty() ? Rect{} : ink.Of(InkSource::kBourdon));
  const Rect fingering = logical(ink.Of(InkSource::kFingering));
  const Rect ornament = logical(ink.Of(InkSource::kOrnament));
  ASSERT_FALSE(fingering.IsEmpty());
  ASSERT_FALSE(ornament.IsEmpty());
  struct Case {
    const char* name;
    Rect box;
    int row;  // the course's row, from 0
  };
  // Under the staff the bass course's letter; its upper half reaches into the sixth course's row.
  Rect bourdonLetter = bourdon;
  for (const auto& [kind, box] : ink.items) {
    if (kind == InkSource::kTabLetter && logical(box).top > logical(fingering).bottom + rig.Frame().lineSpacing * 3) {
      bourdonLetter = bourdonLetter.IsEmpty() ? logical(box) : UnionRect(bourdonLetter, logical(box));
    }
  }
  ASSERT_FALSE(bourdonLetter.IsEmpty()) << "no bass letter drawn under the staff";
  const Case cases[] = {
      {"the bass letter's upper half", {bourdonLetter.left, bourdonLetter.top, bourdonLetter.right, bourdonLetter.top + bourdonLetter.Height() / 3}, 6},
      {"the bass letter's lower half", {bourdonLetter.left, bourdonLetter.bottom - bourdonLetter.Height() / 3, bourdonLetter.right, bourdonLetter.bottom}, 6},
      {"the fingering mark", fingering, 2},
      {"the ornament", ornament, 1},
  };
  for (const Case& c : cases) {
    rig.Stave().cursorColumn = 0;
    rig.Stave().cursorRow = 0;
    const Point at = c.box.CenterPoint();
    rig.view.OnLButtonDown({at, view::kLeftButton, 0});
    rig.view.OnLButtonUp({at, view::kLeftButton, 0});
    EXPECT_EQ(rig.Stave().cursorColumn, 1) << c.name;
    EXPECT_EQ(rig.Stave().cursorRow, c.row) << c.name;
  }
  // A letter typed after the click on the bass letter changes the bass course's note: no note
  // goes onto the sixth course.
  const Point upper{bourdonLetter.CenterPoint().x, bourdonLetter.top + 1};
  rig.view.OnLButtonDown({upper, view::kLeftButton, 0});
  rig.view.OnLButtonUp({upper, view::kLeftButton, 0});
  ASSERT_TRUE(view::ReplayKeyScript(rig.view, "char c\n"));
  const nChord& chord = *rig.Section().ActiveLine()->Voice(0).at(1);
  ASSERT_EQ(chord.notes.size(), 3u);
  for (size_t n = 0; n < chord.notes.size(); ++n) EXPECT_NE(chord.notes.at(n)->string, 5) << "a note on the sixth course";
}

}  // namespace
}  // namespace vornel::testing
