#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "model/events/BarLengthTally.h"

namespace vornel {
namespace {

// The length most bars hold decides; a tie goes to the length counted first, and a bar that
// holds nothing is no bar.
TEST(BarLengthTally, TheLengthMostBarsHold) {
  struct Case {
    std::vector<int64_t> bars;
    int64_t most;
  };
  for (const Case& c : {Case{{}, 0}, Case{{0, 0}, 0}, Case{{96}, 96}, Case{{32, 96, 96, 64}, 96},
                        Case{{64, 96, 96, 64}, 64}, Case{{96, 64, 64, 96}, 96}, Case{{0, 0, 0, 48}, 48},
                        Case{{-5, 12}, 12}}) {
    SCOPED_TRACE(::testing::PrintToString(c.bars));
    BarLengthTally<int64_t> tally;
    for (const int64_t bar : c.bars) tally.Add(bar);
    EXPECT_EQ(tally.Most(), c.most);
  }
  BarLengthTally<uint64_t> ticks;
  for (const uint64_t bar : {0ull, 1ull << 40, 7ull, 1ull << 40}) ticks.Add(bar);
  EXPECT_EQ(ticks.Most(), 1ull << 40);
}

}  // namespace
}  // namespace vornel
