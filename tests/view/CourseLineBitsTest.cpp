// Letters on a course line stand on a white box that clears the line behind them. Between two
// close letters on one line, what is left of the line is drawn as a line or left out: never a
// bit shorter than half a spacing, which reads as a dot.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "TabFixtures.h"
#include "platform/draw/RecordingDevice.h"
#include "platform/draw/TextFaces.h"

namespace vornel {
// The helpers' own namespace: the test files are compiled together.
namespace course_line_bits {
namespace {

using testing::TabLine;

// The white boxes a drawing clears, in the order drawn.
struct Cleared : InkObserver {
  void OnInk(const InkItem&) override {}
  void OnErase(const InkItem& item) override { boxes.push_back(item); }
  std::vector<InkItem> boxes;
};

TEST(CourseLineBits, NoStubIsLeftBetweenTheBoxesOfCloseLetters) {
  // At zoom 100 and 96 dpi the lines are 11 pixels apart, the top line at 101.
  constexpr int32_t kSpacing = 11;
  for (const int32_t column : {12, 14, 16, 20, 30}) {
    SCOPED_TRACE(column);
    TabLine tab;
    tab.Tab().drawOpaque = 1;
    tab.Rebuild();
    // A run on the first course, and on the second over it, a letter wide and narrow.
    for (int k = 0; k < 6; ++k) tab.Add(k == 0 ? 5 : 0, {{0, k % 2 == 0 ? 0 : 8}, {1, 2}});
    RecordingDevice dc(96, true, PangoTextEngine::Shared());
    dc.SetRecording(false);
    Cleared cleared;
    dc.SetInkObserver(&cleared);
    tab.DrawOn(dc, column, {100, 100, 700, 300}, 60);
    dc.SetInkObserver(nullptr);
    for (const int32_t line : {101, 112}) {
      // What of the line the boxes across it leave, from the first to the last.
      std::vector<std::pair<double, double>> across;
      for (const InkItem& box : cleared.boxes) {
        if (box.top <= line && line <= box.bottom) across.emplace_back(box.left, box.right);
      }
      ASSERT_GE(across.size(), 6u);
      std::sort(across.begin(), across.end());
      double reach = across.front().second;
      for (size_t i = 1; i < across.size(); ++i) {
        const double bit = across[i].first - reach;
        EXPECT_TRUE(bit <= 0 || bit >= kSpacing / 2) << "line " << line << ": a bit of " << bit << " at " << reach;
        reach = std::max(reach, across[i].second);
      }
    }
  }
}

}  // namespace
}  // namespace course_line_bits
}  // namespace vornel
