// Any bytes as a mission file: the records must hold no NaN, no negative
// counts and only links to steps that exist, and building must not crash.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "graphics/readers/FileLoader.h"

class MissionComponent {};

namespace {

void Finite(float v) {
  if (!std::isfinite(v)) std::abort();
}

void Check(const MissionLayout& layout) {
  const auto count = static_cast<int32_t>(layout.steps.size());
  for (const MissionStepDesc& s : layout.steps) {
    for (int32_t link : {s.next, s.head1, s.head2})
      if (link < -1 || link >= count) std::abort();
    for (float v : {s.reward, s.radius, s.length, s.leashRadius, s.duration}) Finite(v);
    if (s.shipCount != static_cast<int32_t>(s.typeQueue.size())) std::abort();
    for (const FleetEntry& e : s.fleetEntries) {
      if (e.cruiser < -1 || e.cruiser >= static_cast<int32_t>(s.cruisers.size())) std::abort();
      for (int i = 0; i < 3; ++i) Finite(e.position[i]);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MissionLayout layout;
  ReadMissionLayoutText(reinterpret_cast<const char*>(data), size, layout);
  Check(layout);
  return 0;
}
