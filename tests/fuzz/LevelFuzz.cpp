// Any bytes as a level file: every published placement must be finite.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "graphics/readers/FileLoader.h"

namespace {

class Check : public Subscriber {
public:
  void HandleEvent(const char* eventName, Publisher*, void* data, void*) override {
    // CreateWaypoint carries a WaypointPlacement, so its matrix is read from the placement field.
    // The other subscribed events are cast straight to LevelPlacement. An event name added to the
    // subscription list must carry one of these two payloads, because a void pointer hides a wrong
    // cast.
    const LevelPlacement* m = std::strcmp(eventName, "CreateWaypoint") == 0
                                  ? &static_cast<const WaypointPlacement*>(data)->placement
                                  : static_cast<const LevelPlacement*>(data);
    // All sixteen entries are tested, and abort ends the process so that the fuzzer keeps the
    // input as a crash.
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j)
        if (!std::isfinite((*m)[i][j])) std::abort();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FileLoader loader;
  Check check;
  for (const char* name : {"CreatePlayerShip", "CreateEnemyFighter", "CreateCapitalShip", "CreateSpaceStation",
                           "CreateSun", "CreateAsteroid", "CreateMediumAsteroid", "CreateLargeAsteroid",
                           "CreateWaypoint", "CreateStation", "CreatePickUp"})
    loader.Subscribe(&check, name);
  loader.LoadLevelText(reinterpret_cast<const char*>(data), size);
  return 0;
}
