#pragma once
// Stand-ins for the AI tests: the content the AI ships use (bounds,
// manoeuvres and the world's keys), a world with an object manager, and
// ships and weapons whose calls can be counted.

#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "core/Events.h"
#include "ships/Fighter.h"
#include "ships/Heavy.h"
#include "ships/Weapon.h"
#include "tests/world/WorldTestSupport.h"
#include "world/ObjectLayer.h"
#include "world/ObjectManager.h"

namespace aitest {

// The world's assets with the ships' bounds and the six manoeuvres.
class AiAssets : public worldtest::WorldAssets {
public:
  AiAssets();
};

// A gun or launcher that counts the shots it is asked for.
class CountingWeapon : public Weapon {
public:
  CountingWeapon(Ship* owner, int projectileType, int objectType = ObjectTypeId::Weapon, float interval = 0.25f)
      : Weapon(interval, 1.0f, projectileType, owner, glm::vec3(0.0f)), type_(objectType) {}
  bool IsType(int t) const override { return t == type_ || Weapon::IsType(t); }
  int GetType() const override { return type_; }
  void Fire() override { ++fired; }
  int fired = 0;

private:
  int type_;
};

// Mounts a counting weapon on ship (the ship holds it; so does the caller
// until it releases its construction reference, done here).
CountingWeapon* Mount(Ship* ship, int projectileType, int objectType = ObjectTypeId::Weapon, float interval = 0.25f);

// What the world does to a ship's parts when the ship leaves it: each part
// lets go of its ship, then the ship of its parts.
void Dismantle(Ship* ship);

// A placement at position turned by yaw radians about +Y.
LevelPlacement PlacedAt(const glm::vec3& position, float yaw = 0.0f);

// An object manager on the AI's content, with a fake mission side.
class AiWorld : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;
  // n updates of dt.
  void Run(int n, float dt = 1.0f / 60.0f);
  // A fighter, scout or heavy through its spawn event, held by the list as
  // well (released by TearDown).
  Fighter* SpawnEnemyFighter(const glm::vec3& at, float yaw = 0.0f);
  Fighter* SpawnEnemyScout(const glm::vec3& at, float yaw = 0.0f);
  Heavy* SpawnEnemyHeavy(const glm::vec3& at, float yaw = 0.0f);
  // A recruited wingman ("SpawnAllyFighter").
  Fighter* SpawnAlly(const glm::vec3& at, float yaw = 0.0f);
  // A bare fighter of team in the layer, wired to the manager (the layer
  // holds it).
  Fighter* AddFighter(int layer, int team, const glm::vec3& at);
  // A bare ship of the type in the layer (the layer holds it).
  worldtest::TestShip* AddShip(int layer, int type, int team, const glm::vec3& at);

  worldtest::RecordingAudio audio;
  AiAssets assets;
  Renderer renderer;
  worldtest::FakeMissions missions;
  std::unique_ptr<ObjectManager> om;
  SpawnedObjects spawned;  // what the spawn events delivered
};

// rand() draws in order from seed: the first n values.
std::vector<int> Draws(unsigned seed, int n);
// The first seed from 1 whose first draw satisfies pred.
unsigned SeedWhere(const std::function<bool(int first)>& pred);

}  // namespace aitest
