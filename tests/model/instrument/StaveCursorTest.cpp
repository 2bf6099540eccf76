// The stave's cursor and frame geometry: the moves of the cursor, the range of steps it
// reaches, the stave's size and the steps under it.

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
    CClef stave = LaidOutStaff();
    stave.cursorColumn = c.column;
    stave.cursorRow = c.row;
    EXPECT_EQ(stave.MoveCursor(c.code, 2), c.moved) << c.code;
    EXPECT_EQ(stave.cursorColumn, c.columnAfter) << c.code;
    EXPECT_EQ(stave.cursorRow, c.rowAfter) << c.code;
  }
}

TEST(StaveCursor, StepsUnderTheCursorAndTheirRange) {
  CClef stave = LaidOutStaff();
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
  CClef stave = LaidOutStaff();
  // 254 dots per inch: 4 mm is 40 pixels; five lines of 10 and two units below.
  EXPECT_EQ(stave.GetStaffSize(254), (Size{400, 50 + 80}));
  EXPECT_EQ(stave.area, (Rect{100, 201, 500, 201 + 130 - 10}));
  EXPECT_EQ(stave.columnCount, 11);
  EXPECT_EQ(stave.rowCount, 17);
  stave.cursorColumn = 2;
  stave.cursorRow = 3;
  EXPECT_EQ(stave.GetCursorPoint(), (Point{180, 216}));
  // A zero column width counts as one pixel.
  stave.SetFrameGeometry({100, 200, 500, 800}, 10, 1, 0, 254, 100);
  EXPECT_EQ(stave.columnCount, 401);
}

}  // namespace
}  // namespace vornel
