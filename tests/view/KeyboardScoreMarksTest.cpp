// The signs of the keyboard score under a lute's tablature ("Tablature + grand staff"), drawn
// with the real faces: the dot of a dotted value on a flagged stem stands past the flag, a rest
// of the upper voice stands clear of the note the lower voice holds in its column and of those
// held from before it, and a mark beside a head stays by its head rather than moving on past a
// rest. Nothing of these meets other ink as the collision listing sees it.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TabFixtures.h"
#include "model/ornament/COrnamentProps.h"
#include "platform/draw/InkCollisions.h"
#include "platform/draw/RecordingDevice.h"
#include "platform/draw/TextFaces.h"
#include "view/render/DrawingStaveRenderer.h"
#include "view/render/StaveContext.h"
#include "view/render/marks/StaffMarkPlacement.h"
#include "view/render/pages/LineDrawing.h"

namespace vornel {
// The helpers' own namespace: the test files are compiled together.
namespace keyboard_score_marks {
namespace {

using testing::CourseFret;
using testing::TabLine;

nChord* Bar(TabLine& tab) { return tab.Add(std::make_unique<nChord>(nChord::kBarLine)); }

// The line's staves made the keyboard score's: "Tablature + grand staff" of the French lute.
void UseKeyboardScore(TabLine& tab) {
  tab.definition.ApplyNotationPreset(6);
  for (const auto& stave : tab.definition.staves) stave->oldStyle = 0;
  testing::SetFrenchLute(tab.Tab());
  tab.Rebuild();
}

// The line's tablature over its grand staff, columns 40 pixels apart from x 100, as the
// collision listing sees it.
InkCollisions DrawKeyboardScore(TabLine& tab) {
  RecordingDevice dc(96, true, PangoTextEngine::Shared());
  dc.SetRecording(false);
  InkCollisions ink;
  dc.SetInkObserver(&ink);
  Rect rect{100, 100, 900, 700};
  DrawInstrumentLine(*tab.line, dc, rect, 0, 60, 40, 0);
  dc.SetInkObserver(nullptr);
  return ink;
}

TEST(KeyboardScoreMarks, DotsRestsAndMarksStandClear) {
  DrawingStaveRenderer drawing;
  const ScopedStaveRenderer installed(drawing);
  TabLine tab;
  UseKeyboardScore(tab);
  // C4 alone on its stem in the treble, a dotted eighth: B3 on its course ends it, in the bass.
  tab.Add(4, {{2, 3}}, 8);
  tab.Add(5, {{2, 2}});
  tab.Add(3, {{0, 0}});
  tab.Add(2, {{0, 2}});
  Bar(tab);
  // A3 held through the bar on the bass staff's top line while B flat and B move over it: the
  // first voice rests in A3's column, and the mark left of B flat keeps by it.
  tab.Add(3, {{2, 0}});
  tab.Add(3, {{3, 5}})->notes.at(0)->ornament = COrnamentProps::KindCode(5);
  tab.Add(3, {{3, 6}});
  tab.Add(3, {{0, 0}});
  Bar(tab);
  const InkCollisions ink = DrawKeyboardScore(tab);
  for (const auto& c : ink.Find(0.3 * 96 / 25.4)) {
    const bool ours = c.first.source == InkSource::kDot || c.second.source == InkSource::kDot ||
                      c.first.source == InkSource::kRest || c.second.source == InkSource::kRest ||
                      c.first.source == InkSource::kOrnament || c.second.source == InkSource::kOrnament;
    EXPECT_FALSE(ours) << InkCollisions::Describe(c);
  }
  // The mark stands within a column of its note's column (the seventh, x 340), on the
  // tablature and on the staff.
  size_t marks = 0;
  for (const InkCollisions::Box& item : ink.Boxes()) {
    if (item.source != InkSource::kOrnament) continue;
    ++marks;
    EXPECT_GT(item.right, 340 - 40);
    EXPECT_LT(item.left, 340 + 40);
  }
  EXPECT_EQ(marks, 2u);
}

// A mark beside its head that meets a rest there does not move on past it, where it would stand
// by the rest: it goes up, over its own place; past other ink (a stem) it moves on as before.
TEST(KeyboardScoreMarks, AMarkBesideItsHeadStopsAtARest) {
  const Rect head{100, 100, 110, 108};
  const Rect rule{80, 96, 90, 104};  // its place left of the head
  const StaffMarkPlace place{head, 2, false, false, -1, {105, 104}};
  for (const bool rest : {true, false}) {
    SCOPED_TRACE(rest);
    StaffInk in{{76, 90, 86, 110}, false, false, rest};
    const Point moved = PlaceStaffMark(rule, place, {in});
    if (rest) {
      EXPECT_EQ(moved.x, 0);
      EXPECT_LT(moved.y, 0);
    } else {
      EXPECT_LT(moved.x, 0);
      EXPECT_EQ(moved.y, 0);
    }
  }
}

// Each dot stands right of every head in its column and row band (as a lone head's dot does, its
// ink within a pixel of the head's); gives how many dots were drawn.
size_t ExpectDotsPastTheirHeads(const InkCollisions& ink) {
  size_t dots = 0;
  for (const InkCollisions::Box& dot : ink.Boxes()) {
    if (dot.source != InkSource::kDot) continue;
    ++dots;
    for (const InkCollisions::Box& head : ink.Boxes()) {
      if (head.source != InkSource::kNoteHead || head.right < dot.left - 40 || head.left > dot.right) continue;
      if (head.bottom >= dot.top - 10 && head.top <= dot.bottom + 10) {
        EXPECT_LE(head.right, dot.left + 1) << "dot at " << dot.left << "," << dot.top << ", head at " << head.left
                                            << "," << head.top;
      }
    }
  }
  return dots;
}

// Two heads a second apart in one dotted chord, stems up and down: the lower or upper head moves
// beside the other, and every dot of the chord stands right of both heads, none between them.
TEST(KeyboardScoreMarks, TheDotsOfASecondStandPastBothHeads) {
  DrawingStaveRenderer drawing;
  const ScopedStaveRenderer installed(drawing);
  TabLine tab;
  UseKeyboardScore(tab);
  // G4 and A4 (low on the treble staff: stems up), D5 and E5 (high: stems down), dotted.
  tab.Add(3, {{1, 5}, {0, 2}}, 8);
  tab.Add(4, {{0, 0}});
  tab.Add(3, {{1, 12}, {0, 9}}, 8);
  tab.Add(4, {{0, 0}});
  Bar(tab);
  EXPECT_GE(ExpectDotsPastTheirHeads(DrawKeyboardScore(tab)), 4u);
}

// A held note a second under a note struck over it stands left of it; its dot stands past both
// heads, not on the other head.
TEST(KeyboardScoreMarks, TheDotOfAHeldNoteASecondUnderAnotherStandsPastBothHeads) {
  DrawingStaveRenderer drawing;
  const ScopedStaveRenderer installed(drawing);
  TabLine tab;
  UseKeyboardScore(tab);
  // C4 rings three quarters (a dotted half held) under D4, E4 and F4 struck on the course above;
  // G4 the same under A4 in the treble's middle, and A3 under B3 on the bass staff.
  struct Second {
    CourseFret low;
    CourseFret high;
  };
  for (const Second& second : {Second{{2, 3}, {1, 0}}, Second{{1, 5}, {0, 2}}, Second{{3, 4}, {2, 2}}}) {
    tab.Add(3, {second.low, second.high});
    tab.Add(3, {{second.high.course, second.high.fret + 2}});
    tab.Add(3, {{second.high.course, second.high.fret + 3}});
    tab.Add(3, {second.low});
    Bar(tab);
  }
  const InkCollisions ink = DrawKeyboardScore(tab);
  EXPECT_GE(ExpectDotsPastTheirHeads(ink), 3u);
  for (const auto& c : ink.Find(0.3 * 96 / 25.4)) {
    EXPECT_FALSE(c.first.source == InkSource::kDot || c.second.source == InkSource::kDot) << InkCollisions::Describe(c);
  }
}

// The collisions of the drawn keyboard score in which one side is of `kind`.
std::vector<std::string> CollisionsOf(const InkCollisions& ink, InkSource kind) {
  std::vector<std::string> found;
  for (const auto& c : ink.Find(0.3 * 96 / 25.4)) {
    if (c.first.source == kind || c.second.source == kind) found.push_back(InkCollisions::Describe(c));
  }
  return found;
}

// F3 held on the bass staff from the bar's first column until D3 strikes under it, tied over the
// column of the last thirty-second: the rests of the first voice while the upper hand plays
// over it (A3 and B3 cut short by C4 on their course) stand over F3's head and its tie, not
// two spaces up whatever its height, where a tall rest hangs down across the tie.
TEST(KeyboardScoreMarks, RestsStandOverTheNotesHeldWhileTheyRest) {
  DrawingStaveRenderer drawing;
  const ScopedStaveRenderer installed(drawing);
  TabLine tab;
  UseKeyboardScore(tab);
  tab.Add(6, {{3, 0}, {2, 0}});
  for (const CourseFret n : std::vector<CourseFret>{{2, 3}, {1, 0}, {1, 2}, {2, 2}, {2, 3}, {1, 0}, {4, 2}}) {
    tab.Add(6, {n});
  }
  Bar(tab);
  const InkCollisions ink = DrawKeyboardScore(tab);
  // The tie on the bass staff and the head it starts from (the lowest at its left end).
  constexpr uint8_t kBassStaff = 3;
  InkCollisions::Box tie{};
  tie.left = 1e9;
  tie.top = 1e9;
  tie.right = -1e9;
  for (const InkCollisions::Box& b : ink.Boxes()) {
    if (b.source != InkSource::kSlur || b.stave != kBassStaff) continue;
    tie.left = std::min(tie.left, b.left);
    tie.top = std::min(tie.top, b.top);
    tie.right = std::max(tie.right, b.right);
  }
  ASSERT_LT(tie.left, tie.right);
  double heldTop = 1e9;
  double heldBottom = -1e9;
  for (const InkCollisions::Box& b : ink.Boxes()) {
    if (b.source == InkSource::kNoteHead && b.stave == kBassStaff && b.left <= tie.left && tie.left <= b.right + 4 &&
        b.bottom > heldBottom) {
      heldBottom = b.bottom;
      heldTop = b.top;
    }
  }
  size_t rests = 0;
  for (const InkCollisions::Box& rest : ink.Boxes()) {
    if (rest.source != InkSource::kRest || rest.stave != kBassStaff || rest.left < tie.left || rest.right > tie.right) {
      continue;
    }
    ++rests;
    EXPECT_LE(rest.bottom, std::min(heldTop, tie.top)) << rest.left;
  }
  EXPECT_GE(rests, 2u);
  EXPECT_TRUE(CollisionsOf(ink, InkSource::kRest).empty()) << ::testing::PrintToString(CollisionsOf(ink, InkSource::kRest));
}

}  // namespace
}  // namespace keyboard_score_marks
}  // namespace vornel
