/*
 * Hands timing code either the clock set through SetClock or a shared SDL one.
 */
#include "platform/Clock.h"

#include <SDL.h>

namespace platform {
namespace {

class SdlClock final : public PerformanceClock {
public:
  int64_t Counter() override { return static_cast<int64_t>(SDL_GetPerformanceCounter()); }
  int64_t Frequency() override { return static_cast<int64_t>(SDL_GetPerformanceFrequency()); }
};

PerformanceClock* g_clock = nullptr;

}  // namespace

PerformanceClock& SystemClock() {
  static SdlClock clock;
  return clock;
}

PerformanceClock& CurrentClock() { return g_clock ? *g_clock : SystemClock(); }

// The pointer is kept, not owned, so the clock must outlive its time as the current one.
void SetClock(PerformanceClock* clock) { g_clock = clock; }

}  // namespace platform
