#pragma once
// Requests a loadout file turns into, and the ship values its "Stats" write.

#include <cstdint>
#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "core/ObjectTypeId.h"

class Ship;  // carried in the requests only, never used by the readers

// The pulse defence of a loadout's "DefType" (no class of its own).
constexpr int32_t kPulseDefenseType = 17;

// One weapon or turret to build: payload of "CreateWeapon", "CreateRailGun",
// "CreateSwarmLauncher" and "CreateTurret". Fields without a listed default
// start at zero.
struct WeaponDesc {
  int32_t objectType = ObjectTypeId::Weapon;  // of the weapon class
  float fireInterval = 0.0f;    // seconds between shots
  float damage = 0.0f;
  int32_t projectileType = ObjectTypeId::GameObject;  // of the shot
  Ship* owner = nullptr;
  glm::vec3 mountOffset{0.0f};  // in the owner's frame
  glm::vec3 rotation{0.0f};     // radians: x pitch, y yaw, z roll
  float range = -1.0f;          // turret range (<= 0: builder's default) or lock range
  float projectileLife = 0.0f;  // 0: the fire handler's default
  int32_t team = 0;
  float hitPoints = 1.0f;       // a turret's health
  std::string shape = "Cylinder";  // a turret's mesh key
};

// Payload of "CreateMissileDefense".
struct MissileDefenseRequest {
  Ship* owner = nullptr;
  int32_t defenseType = ObjectTypeId::Flare;  // or kPulseDefenseType
};

// The ship values a loadout reads and writes: the ship side fills them from
// the ship before the load and copies them back after it.
struct LoadoutShipValues {
  float health = 0.0f;
  float maxHealth = 0.0f;
  float maxShield = 0.0f;
  float shield = 0.0f;
  float shieldRegenDelay = 0.0f;
  float rollSpeed = 0.0f;
  float turnRate = 0.0f;
  // Personality; only written when isAIShip.
  float caffeine = 0.0f;
  float aggression = 0.0f;
  float stormtrooper = 0.0f;
  float grouping = 0.0f;
  bool isAIShip = false;  // IsType(AIShip)
  int32_t team = 1;       // given to the loadout's turrets
};

// Pivot position by name (the asset manager's GetPivot).
using PivotLookup = std::function<glm::vec3(const std::string&)>;
