/*
 * Builds the small world in which AI ships are tried out and tears it down again. SetUp creates an
 * object manager, with null for the services it does without, and fills the projectile pools.
 * Ships then arrive through a spawn event, which also puts them into the spawned list, or straight
 * into a layer. TearDown releases that list before the manager goes. The free functions mount and
 * detach weapons and make rand() predictable by replaying or searching seeds.
 */
#include "AiTestSupport.h"

#include <cstdlib>

namespace aitest {

AiAssets::AiAssets() {
  for (const char* key : {"PlayerShipBounds", "ScoutShipBounds", "HeavyShipBounds", "BargeBounds", "FrigateBounds"})
    assets.LoadBounds(std::string("Assets/Bounds/") + key + ".xml", key);
  for (const char* key : {"UpDown", "SideSide", "Spiral", "LoopBack", "LoopDown", "RollRight"})
    assets.LoadManeuver(std::string("Assets/Maneuvers/") + key + ".bin", key);
}

CountingWeapon* Mount(Ship* ship, int projectileType, int objectType, float interval) {
  auto* w = new CountingWeapon(ship, projectileType, objectType, interval);
  ship->AddWeapon(w);
  w->Release("default");
  return w;
}

void Dismantle(Ship* ship) {
  // Loops over a copy, so the loop stays valid should letting go of the ship change its own weapon
  // list.
  for (Weapon* w : std::vector<Weapon*>(ship->GetWeapons())) w->SetParent(nullptr);
  ship->ReleaseAttachments();
}

LevelPlacement PlacedAt(const glm::vec3& position, float yaw) {
  return math::RotationYThenTranslation(yaw, position);
}

void AiWorld::SetUp() {
  om = std::make_unique<ObjectManager>(&renderer, &assets.Get(), nullptr, nullptr, &missions, nullptr, nullptr);
  om->CreateProjectilePools();
  // The cooldown does not belong to the manager, so without this reset one case could delay the
  // shots of the next.
  SharedAiFireCooldown = 0.0f;
}

void AiWorld::TearDown() {
  for (Object* o : spawned) o->Release("default");
  spawned.clear();
  om.reset();
}

void AiWorld::Run(int n, float dt) {
  for (int i = 0; i < n; ++i) om->Update(dt);
}

namespace {
template <class T, class Payload>
T* Spawn(ObjectManager& om, EventName<Payload, SpawnedObjects> event, SpawnedObjects& list, const glm::vec3& at,
         float yaw) {
  LevelPlacement p = PlacedAt(at, yaw);
  const size_t before = list.size();
  om.HandleEvent(event, nullptr, &p, &list);
  // An event that delivers nothing gives null. The cast is unchecked, so T has to match what the
  // event creates.
  return list.size() > before ? static_cast<T*>(list.back()) : nullptr;
}
}  // namespace

Fighter* AiWorld::SpawnEnemyFighter(const glm::vec3& at, float yaw) {
  return Spawn<Fighter>(*om, ev::MissionSpawnEnemyFighter, spawned, at, yaw);
}
Fighter* AiWorld::SpawnEnemyScout(const glm::vec3& at, float yaw) {
  return Spawn<Fighter>(*om, ev::MissionSpawnEnemyScout, spawned, at, yaw);
}
Heavy* AiWorld::SpawnEnemyHeavy(const glm::vec3& at, float yaw) {
  return Spawn<Heavy>(*om, ev::MissionSpawnEnemyHeavy, spawned, at, yaw);
}
Fighter* AiWorld::SpawnAlly(const glm::vec3& at, float yaw) {
  return Spawn<Fighter>(*om, ev::SpawnAllyFighter, spawned, at, yaw);
}

Fighter* AiWorld::AddFighter(int layer, int team, const glm::vec3& at) {
  auto* f = new Fighter;
  f->SetPosition(&at);
  f->SetTeam(team);
  f->SetObjectManager(om.get());
  f->SetMaxSpeed(1000.0f);
  f->SubscribeOnce(om.get(), ev::DestroyGameObject);
  om->AddObject(f, layer);
  f->Release(ObjectManager::kTag);
  return f;
}

worldtest::TestShip* AiWorld::AddShip(int layer, int type, int team, const glm::vec3& at) {
  auto* s = new worldtest::TestShip(type, team);
  s->SetPositionTo(at);
  s->SubscribeOnce(om.get(), ev::DestroyGameObject);
  om->AddObject(s, layer);
  s->Release(ObjectManager::kTag);
  return s;
}

// Leaves the generator n values on; a caller that wants the same values from rand() must seed
// again.
std::vector<int> Draws(unsigned seed, int n) {
  std::srand(seed);
  std::vector<int> out;
  for (int i = 0; i < n; ++i) out.push_back(std::rand());
  return out;
}

// Stops after seed 99999 and returns 0 when none fits, so 0 means no match.
unsigned SeedWhere(const std::function<bool(int first)>& pred) {
  for (unsigned seed = 1; seed < 100000; ++seed)
    if (pred(Draws(seed, 1)[0])) return seed;
  return 0;
}

}  // namespace aitest
