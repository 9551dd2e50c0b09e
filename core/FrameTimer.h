#pragma once
// The frame clock: performance-counter readings and a smoothed frame time,
// each older delta weighted by `decay` relative to the next newer one.

#include <array>
#include <cstdint>

namespace platform {
class PerformanceClock;
}

class FrameTimer {
public:
  // The smoothed delta averages at most this many of the latest frames.
  static constexpr int kWindow = 10;

  // Reads the clock current at construction (the system clock unless a test set one).
  explicit FrameTimer(double decay);

  // Takes a reading and returns the new smoothed delta in seconds.
  double Signal();

  double SmoothedDelta() const { return smoothedDelta_; }
  double RawDelta() const { return rawDelta_; }
  double TotalSeconds() const { return totalSeconds_; }
  uint8_t SampleCount() const { return sampleCount_; }
  uint8_t Window() const { return kWindow; }

private:
  platform::PerformanceClock* clock_;
  std::array<int64_t, kWindow + 1> samples_{};  // newest first
  int64_t frequency_ = 0;
  int64_t start_ = 0;
  double totalSeconds_ = 0;
  double rawDelta_ = 0;
  double smoothedDelta_ = 0;
  double decay_ = 0;
  uint8_t sampleCount_ = 0;
};
