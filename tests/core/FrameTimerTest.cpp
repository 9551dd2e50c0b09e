/*
 * Feeds FrameTimer from a hand-driven clock and checks the smoothed delta that Signal returns. The
 * expected values are weighted means: the newest delta counts fully, each older one 0.75 times as
 * much as its successor, over at most ten deltas. The clock is installed through
 * platform::SetClock before the timer is built; it is local to the test body, so TearDown clears
 * the global pointer for the next test.
 */
#include "core/FrameTimer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/Clock.h"

namespace {

class FrameTimerTest : public ::testing::Test {
protected:
  void TearDown() override { platform::SetClock(nullptr); }
};

struct TimingCase {
  const char* name;
  int64_t frequency;
  std::vector<int64_t> deltas;  // counts between signals
  double expected;              // smoothed delta after the last signal
};

class FrameTimerCases : public ::testing::TestWithParam<TimingCase> {
protected:
  void TearDown() override { platform::SetClock(nullptr); }
};

TEST_P(FrameTimerCases, Smoothing) {
  const TimingCase& c = GetParam();
  platform::ManualClock clock(c.frequency);
  platform::SetClock(&clock);
  FrameTimer timer(0.75);
  double last = 0;
  for (int64_t d : c.deltas) {
    clock.Advance(d);
    last = timer.Signal();
  }
  EXPECT_NEAR(last, c.expected, 1e-5);
}

std::vector<int64_t> Repeat(int64_t v, int n) { return std::vector<int64_t>(static_cast<size_t>(n), v); }

INSTANTIATE_TEST_SUITE_P(
    Table, FrameTimerCases,
    ::testing::Values(
        // 60 fps in microseconds: 16667 counts each.
        TimingCase{"steady60", 1000000, Repeat(16667, 30), 0.016667},
        TimingCase{"firstSignalAfterLongGap", 1000000, {1000000}, 1.0},
        // Weighted deltas are truncated to whole counts: 17 + trunc(12.75).
        TimingCase{"truncatesWeightedCounts", 1000, {17, 17}, 29.0 / 1.75 / 1000.0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FrameTimerTest, SpikeIsSpreadOverTheFollowingFrames) {
  platform::ManualClock clock(1000000000);
  platform::SetClock(&clock);
  FrameTimer timer(0.75);
  const int64_t frame = 1000000000 / 60;
  for (int i = 0; i < 20; ++i) {
    clock.Advance(frame);
    timer.Signal();
  }
  std::vector<double> smoothed;
  for (int64_t d : {int64_t(500000000), frame, frame, frame}) {
    clock.Advance(d);
    smoothed.push_back(timer.Signal());
  }
  // Ten weights sum to about 3.775. The spike enters with weight 1: (0.5 + 2.775 x 0.01667) /
  // 3.775 = 0.1447. Three frames later its weight is 0.75^3 = 0.42, which gives 0.0707.
  EXPECT_NEAR(smoothed[0], 0.1447, 0.0005);
  for (size_t i = 1; i < smoothed.size(); ++i) EXPECT_LT(smoothed[i], smoothed[i - 1]) << i;
  EXPECT_GT(smoothed[2], 0.08);
  EXPECT_NEAR(smoothed[3], 0.0707, 0.0005);
  // The raw delta is that of the last frame alone, untouched by the spike.
  EXPECT_NEAR(timer.RawDelta(), 1.0 / 60, 1e-6);
}

TEST_F(FrameTimerTest, SampleCountSaturatesAndOnlyTheLastTenDeltasCount) {
  platform::ManualClock clock(1000);
  platform::SetClock(&clock);
  FrameTimer timer(0.75);
  for (int i = 0; i < 300; ++i) {
    clock.Advance(10);
    timer.Signal();
  }
  // 300 signals stop at 255; an 8-bit count that wrapped would show 44.
  EXPECT_EQ(timer.SampleCount(), 255);
  // Ten deltas of 10 counts, each weighted and truncated: 10 7 5 4 3 2 1 1 1 0.
  double weights = 0, w = 1;
  for (int i = 0; i < 10; ++i, w *= 0.75) weights += w;
  // About 9.007 ms for steady 10 ms frames; the shortfall is what truncation removes.
  const double steady = 34.0 / weights / 1000.0;
  EXPECT_NEAR(timer.SmoothedDelta(), steady, 1e-12);
  // A long frame still counts nine frames later (1000 x 0.75^9 = 75 counts)
  // and is gone after the tenth.
  clock.Advance(1000);
  timer.Signal();
  for (int i = 0; i < 9; ++i) {
    clock.Advance(10);
    timer.Signal();
  }
  // Its 75 counts in place of the oldest short frame's 0.
  EXPECT_NEAR(timer.SmoothedDelta(), (34.0 + 75.0) / weights / 1000.0, 1e-12);
  clock.Advance(10);
  timer.Signal();
  EXPECT_NEAR(timer.SmoothedDelta(), steady, 1e-12);
  // 300 + 9 + 1 short frames of 10 counts plus the long one make 4100 counts, or 4.1 s. The total
  // adds up real elapsed time, not smoothed deltas.
  EXPECT_NEAR(timer.TotalSeconds(), (310 * 10 + 1000) / 1000.0, 1e-9);
}

}  // namespace
