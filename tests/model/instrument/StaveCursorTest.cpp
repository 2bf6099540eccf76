// The stave's cursor and the geometry of the frame it is laid out in: the moves of the cursor,
// the columns it may reach, the range of steps it reaches, the stave's size and the steps under
// it.

#include <gtest/gtest.h>

#include "model/instrument/CClef.h"
#include "model/voice/nChordArray.h"
#include "model/voice/nChord.h"
#include "support/LaidOutStaff.h"

namespace vornel {
namespace {

using testing::LaidOutStaff;

TEST(StaveCursor, MoveCursorTable) {
  struct Case {
    int code;
    int32_t column;
    int32_t row;
    int moved;
    int32_t columnAfter;
    int32_t rowAfter;
  };
  // 400 pixels of 40-pixel columns: 11 columns; 17 rows on a staff; lowest line 2.
  const Case cases[] = {
      {0, 3, 5, 1, 4, 5},   {7, 3, 5, 1, 4, 5},   {0, 11, 5, 0, 11, 5},  {1, 3, 5, 0, 3, 5},
      {2, 3, 5, 0, 3, 5},   {3, 3, 5, 1, 11, 5},  {4, 3, 5, 1, 0, 5},    {5, 3, 5, 1, 2, 5},
      {5, 0, 5, 0, 0, 5},   {6, 3, 5, 1, 3, 4},   {6, 3, 2, 0, 3, 2},    {8, 3, 5, 1, 3, 6},
      {8, 3, 16, 0, 3, 16}, {9, 3, 5, 0, 3, 5},
  };
  for (const Case& c : cases) {
    LaidOutStaff laidOut;
    CClef& stave = laidOut.stave;
    stave.cursorColumn = c.column;
    stave.cursorRow = c.row;
    EXPECT_EQ(stave.MoveCursor(c.code, 2, stave.CursorColumns(laidOut.frame)), c.moved) << c.code;
    EXPECT_EQ(stave.cursorColumn, c.columnAfter) << c.code;
    EXPECT_EQ(stave.cursorRow, c.rowAfter) << c.code;
  }
}

TEST(StaveCursor, StepsUnderTheCursorAndTheirRange) {
  LaidOutStaff laidOut;
  CClef& stave = laidOut.stave;
  stave.cursorRow = 0;
  EXPECT_EQ(stave.GetCursorStep(), 28 + 17);  // row 0 is the top line's step
  stave.cursorRow = 8;
  EXPECT_EQ(stave.GetCursorStep(), 28 + 9);   // row 8 the bottom line's
  EXPECT_EQ(stave.GetCursorStepAt(CClef::kGClef, 2), 35);  // a clef change's line moves it
  EXPECT_EQ(stave.GetCursorStepAt(CClef::kFClef, 0), 16 + 9);
  EXPECT_EQ(stave.GetCursorStepAt(9, 0), 9);  // clefs past 4 have reference 0
  const CClef::StepRange range = stave.GetStepRange();
  EXPECT_EQ(range.low, 28);
  EXPECT_EQ(range.high, 28 + 17 + 12);
}

TEST(StaveCursor, StaffSizeAndFrame) {
  LaidOutStaff laidOut;
  CClef& stave = laidOut.stave;
  StaveFrame& frame = laidOut.frame;
  // 254 dots per inch: 4 mm is 40 pixels; five lines of 10 and two units below.
  EXPECT_EQ(stave.GetStaffSize(frame, 254), (Size{400, 50 + 80}));
  EXPECT_EQ(frame.area, (Rect{100, 201, 500, 201 + 130 - 10}));
  EXPECT_EQ(frame.columnCount, 11);
  EXPECT_EQ(frame.rowCount, 17);
  stave.cursorColumn = 2;
  stave.cursorRow = 3;
  EXPECT_EQ(stave.GetCursorPoint(frame), (Point{180, 216}));
  // A zero column width counts as one pixel.
  stave.SetFrameGeometry(frame, {100, 200, 500, 800}, 10, 1, 0, 254, 100);
  EXPECT_EQ(frame.columnCount, 401);
}

// Entry past the columns drawn lets the cursor reach further until the stave is laid out in
// other columns; a stave never drawn reaches only what entry gave it.
TEST(StaveCursor, EntryRaisesTheColumnsTheCursorReachesUntilTheNextLayout) {
  LaidOutStaff laidOut;
  CClef& stave = laidOut.stave;
  const StaveFrame& drawn = laidOut.frame;  // 11 columns
  const StaveFrame neverDrawn;
  EXPECT_EQ(stave.CursorColumns(neverDrawn), 0);
  stave.RaiseCursorColumns(drawn, 9);  // fewer than drawn: the drawing's count holds
  EXPECT_EQ(stave.CursorColumns(drawn), 11);
  stave.RaiseCursorColumns(drawn, 12);
  EXPECT_EQ(stave.CursorColumns(drawn), 12);
  stave.cursorColumn = 11;
  EXPECT_EQ(stave.MoveCursor(0, 0, stave.CursorColumns(drawn)), 1);
  EXPECT_EQ(stave.cursorColumn, 12);
  // Laid out again in 14 columns: the drawing's count, the raise spent.
  StaveFrame relaid = drawn;
  relaid.columnCount = 14;
  EXPECT_EQ(stave.CursorColumns(relaid), 14);
  relaid.columnCount = 5;
  EXPECT_EQ(stave.CursorColumns(relaid), 5);

  CClef fresh;
  fresh.RaiseCursorColumns(neverDrawn, 3);
  EXPECT_EQ(fresh.CursorColumns(neverDrawn), 3);
}

}  // namespace
}  // namespace vornel
