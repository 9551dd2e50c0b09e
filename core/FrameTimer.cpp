/*
 * Turns counter readings into frame times: the constructor takes the first reading, then each
 * Signal shifts the history, adds a reading and recomputes the total, raw and smoothed times.
 */
#include "core/FrameTimer.h"

#include <algorithm>

#include "platform/Clock.h"

FrameTimer::FrameTimer(double decay) : clock_(&platform::CurrentClock()), decay_(decay) {
  frequency_ = clock_->Frequency();
  start_ = clock_->Counter();
  samples_[0] = start_;
  sampleCount_ = 1;
}

double FrameTimer::Signal() {
  for (int i = kWindow; i > 0; --i) samples_[i] = samples_[i - 1];
  samples_[0] = clock_->Counter();
  if (sampleCount_ < 255) ++sampleCount_;

  const double freq = static_cast<double>(frequency_);
  totalSeconds_ = static_cast<double>(samples_[0] - start_) / freq;
  rawDelta_ = static_cast<double>(samples_[0] - samples_[1]) / freq;

  // A delta needs two readings, hence the minus one. With decay_ 0.5 and deltas of 10 and 20
  // ticks, the average is (10 + 10) / 1.5, about 13.3 ticks.
  const int n = std::min<int>(kWindow, sampleCount_ - 1);
  int64_t sum = 0;
  double weight = 1.0, totalWeight = 0.0;
  for (int i = 0; i < n; ++i) {
    sum += static_cast<int64_t>(static_cast<double>(samples_[i] - samples_[i + 1]) * weight);
    totalWeight += weight;
    weight *= decay_;
  }
  smoothedDelta_ = totalWeight > 0 ? static_cast<double>(sum) / totalWeight / freq : 0.0;
  return smoothedDelta_;
}
