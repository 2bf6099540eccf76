// The view's layout of the staves it draws: where the caret and clicks find the columns, what a
// stave's copy and a stave that is gone leave in it, and which layout drawing writes.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "model/events/CMetaEvent.h"
#include "model/instrument/CClef.h"
#include "model/voice/nChord.h"
#include "model/voice/nChordArray.h"
#include "support/LaidOutStaff.h"
#include "view/render/layout/DrawnLayout.h"

namespace vornel {
namespace {

using testing::LaidOutStaff;

// The caret and clicks follow the columns where the drawing put them: here the third element
// (after a bar line's half column) and those after it stand 20 pixels right of the grid.
TEST(DrawnLayout, DrawnColumnsMoveTheCaretAndClicks) {
  LaidOutStaff laidOut;  // columns of 40 from x = 100
  const CClef& stave = laidOut.stave;
  DrawnLayout layout;
  layout.Places(stave).frame = laidOut.frame;
  nChordArray voice;
  for (int i = 0; i < 4; ++i) voice.push_back(std::make_unique<nChord>(i == 1 ? nChord::kBarLine : nChord::kChord));
  layout.Places(stave).voicePositions[1] = {100, 140, 200, 240, 500};

  struct Case {
    int64_t column;
    int64_t shift;
  };
  for (const Case& c : {Case{0, 0}, Case{1, 0}, Case{2, 20}, Case{3, 20}, Case{7, 20}}) {
    EXPECT_EQ(layout.ColumnShift(stave, 1, voice, c.column), c.shift) << c.column;
  }
  struct Click {
    int64_t x;
    int64_t column;
  };
  // A click goes to the column whose place is the nearest; left of the first column by more
  // than half the gap to the next the grid decides (-1); past the last element the columns go
  // on in column widths from it.
  for (const Click& c : {Click{79, -1}, Click{80, 0}, Click{119, 0}, Click{120, 1}, Click{169, 1}, Click{170, 2},
                         Click{219, 2}, Click{220, 3}, Click{259, 3}, Click{260, 4}, Click{300, 5}}) {
    EXPECT_EQ(layout.ColumnAt(stave, 1, voice, c.x), c.column) << c.x;
  }
  // A band holds the columns whose places it encloses: over 130..190 the second voice's column
  // 1 alone, where the drawing put it; columns 1 and 2 on the grid of the first, never placed.
  struct Band {
    int32_t voice;
    int64_t left;
    int64_t right;
    size_t first;
    size_t count;
  };
  for (const Band& b : {Band{1, 130, 190, 1, 1}, Band{1, 90, 250, 0, 4}, Band{1, 150, 190, 0, 0}, Band{0, 130, 190, 1, 2},
                        Band{1, 260, 600, 0, 0}}) {
    const DrawnColumns::Run run = layout.ColumnsWithin(stave, b.voice, voice, b.left, b.right);
    EXPECT_EQ(run.count, b.count) << b.left;
    if (b.count > 0) {
      EXPECT_EQ(run.first, b.first) << b.left;
    }
  }

  // The first voice was not drawn, and a voice drawn at another length keeps the grid.
  EXPECT_EQ(layout.ColumnShift(stave, 0, voice, 2), 0);
  voice.push_back(std::make_unique<nChord>(nChord::kChord));
  EXPECT_EQ(layout.ColumnShift(stave, 1, voice, 2), 0);
  EXPECT_EQ(layout.ColumnAt(stave, 1, voice, 205), -1);
}

// A stave's places are its own: a copy (an undo step, a definition's stave copied into a line)
// starts without any, and the layout forgets the staves that are gone as it grows, keeping those
// alive.
TEST(DrawnLayout, PlacesBelongToOneStaveAndGoWithIt) {
  DrawnLayout layout;
  const LaidOutStaff laidOut;
  const CClef& stave = laidOut.stave;
  layout.Places(stave).linesEnd = 120;
  const CClef copy(stave);
  EXPECT_EQ(layout.LastPlaces(copy).linesEnd, -1);
  EXPECT_EQ(layout.LastPlaces(stave).linesEnd, 120);
  EXPECT_EQ(layout.Size(), 1u);

  for (int round = 0; round < 8; ++round) {
    std::vector<std::unique_ptr<CClef>> passing;
    for (int i = 0; i < 200; ++i) {
      passing.push_back(std::make_unique<CClef>());
      layout.Places(*passing.back()).gridEnd = i;
    }
  }
  EXPECT_LE(layout.Size(), 2u * 200u + 2u);
  EXPECT_EQ(layout.LastPlaces(stave).linesEnd, 120);
}

// Drawing writes the layout bound on its thread, else the thread's own; a binding ends with
// its scope, the one before it active again.
TEST(DrawnLayout, DrawingWritesTheBoundLayout) {
  const LaidOutStaff laidOut;
  const CClef& stave = laidOut.stave;
  DrawnLayout outer;
  DrawnLayout inner;
  PlacesOf(stave).gridEnd = 1;
  {
    const LayoutBinding bindOuter(outer);
    PlacesOf(stave).gridEnd = 2;
    {
      const LayoutBinding bindInner(inner);
      PlacesOf(stave).gridEnd = 3;
    }
    EXPECT_EQ(LastPlacesOf(stave).gridEnd, 2);
  }
  EXPECT_EQ(LastPlacesOf(stave).gridEnd, 1);
  EXPECT_EQ(inner.LastPlaces(stave).gridEnd, 3);
  ActiveLayout().Clear();
}

// Where an event was drawn, corners in any order, a thin extent widened so that it can still be
// hit; an event the view never drew stands at its stored rectangle, and so does a copy of one
// it drew.
TEST(DrawnLayout, EventPlaces) {
  DrawnLayout layout;
  CMetaEvent event(CMetaEvent::kCaption, "c", 1, 2, 3);
  event.location.storedTablature = {1, 1, 4, 4};
  EXPECT_EQ(layout.DrawnRect(event, EventLocation::kTablature), (EventRect{1, 1, 4, 4}));
  layout.PlaceEvent(event, EventLocation::kNotation, {7, 7, 7, 7});
  EXPECT_EQ(layout.DrawnRect(event, EventLocation::kNotation), (EventRect{2, 2, 12, 12}));
  EXPECT_EQ(layout.DrawnRect(event, EventLocation::kTablature), (EventRect{1, 1, 4, 4}));
  layout.PlaceEvent(event, EventLocation::kTablature, {30, 1, 0, 9});
  EXPECT_EQ(layout.DrawnRect(event, EventLocation::kTablature), (EventRect{0, 1, 30, 9}));
  const CMetaEvent copy(event);
  EXPECT_EQ(layout.DrawnRect(copy, EventLocation::kNotation), EventRect{});
}

TEST(DrawnLayout, VoiceGroupSegment) {
  CVoiceGroup group;
  EXPECT_THROW(group.GetFirstToLastSegment(), std::out_of_range);
  for (const Point p : {Point{10, 20}, Point{25, 0}, Point{40, 5}}) {
    auto note = std::make_unique<CNoteGroup>();
    note->x = p.x;
    note->y = p.y;
    group.push_back(std::move(note));
  }
  const auto segment = group.GetFirstToLastSegment();
  EXPECT_EQ(segment.dx, 30);
  EXPECT_EQ(segment.dy, -15);
}

}  // namespace
}  // namespace vornel
