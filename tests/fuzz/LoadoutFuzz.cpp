// Any bytes as a loadout file, read for a plain ship and an AI ship: every
// request and every stat must be a usable number.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "graphics/readers/FileLoader.h"

namespace {

void Finite(float v) {
  if (!std::isfinite(v)) std::abort();
}

class Check : public Subscriber {
public:
  void HandleEvent(const char* eventName, Publisher*, void* data, void*) override {
    // This event carries a MissileDefenseRequest, not a WeaponDesc, so the branch must return
    // before the cast below, which would read the wrong type.
    if (std::strcmp(eventName, "CreateMissileDefense") == 0) {
      const auto* r = static_cast<const MissileDefenseRequest*>(data);
      if (r->defenseType != ObjectTypeId::Flare && r->defenseType != kPulseDefenseType) std::abort();
      return;
    }
    const auto* d = static_cast<const WeaponDesc*>(data);
    for (float v : {d->fireInterval, d->damage, d->range, d->projectileLife, d->hitPoints, d->mountOffset.x,
                    d->rotation.x, d->rotation.y, d->rotation.z})
      Finite(v);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FileLoader loader;
  Check check;
  for (const char* name : {"CreateWeapon", "CreateRailGun", "CreateSwarmLauncher", "CreateTurret", "CreateMissileDefense"})
    loader.Subscribe(&check, name);
  // Stands in for the model's pivot lookup: a finite point that varies with the key, so a
  // six-letter key gives (6, 0, 1).
  const auto pivots = [](const std::string& key) { return glm::vec3(float(key.size()), 0.0f, 1.0f); };
  // The same bytes are read twice through one loader, each time into fresh ship values, so nothing
  // from the plain ship's stats carries over to the AI ship's check.
  for (bool ai : {false, true}) {
    LoadoutShipValues v;
    v.isAIShip = ai;
    loader.LoadLoadoutText(reinterpret_cast<const char*>(data), size, nullptr, &v, pivots);
    for (float f : {v.health, v.maxHealth, v.maxShield, v.shield, v.shieldRegenDelay, v.rollSpeed, v.turnRate,
                    v.caffeine, v.aggression, v.stormtrooper, v.grouping})
      Finite(f);
    // A shield above its maximum is a failure only when a maximum is set; a maxShield of 0 is
    // exempt.
    if (v.shield > v.maxShield && v.maxShield != 0.0f) std::abort();
  }
  return 0;
}
