#pragma once
// The high-resolution counter (QueryPerformanceCounter/Frequency), injectable
// so timing code can be driven by tests.

#include <cstdint>

namespace platform {

class PerformanceClock {
public:
  virtual ~PerformanceClock() = default;
  virtual int64_t Counter() = 0;
  virtual int64_t Frequency() = 0;
};

// SDL's performance counter.
PerformanceClock& SystemClock();
// The clock every timer takes: the system clock unless a test set another.
PerformanceClock& CurrentClock();
void SetClock(PerformanceClock* clock);  // null restores the system clock

// A clock whose counter moves only when told to.
class ManualClock final : public PerformanceClock {
public:
  explicit ManualClock(int64_t frequency = 1000000, int64_t start = 0) : frequency_(frequency), now_(start) {}
  int64_t Counter() override { return now_; }
  int64_t Frequency() override { return frequency_; }
  void Advance(int64_t counts) { now_ += counts; }
  void AdvanceSeconds(double s) { now_ += static_cast<int64_t>(s * static_cast<double>(frequency_)); }

private:
  int64_t frequency_;
  int64_t now_;
};

}  // namespace platform
