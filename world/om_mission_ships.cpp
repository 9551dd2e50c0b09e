// The object manager's factories of the ships that missions and ship
// spawners ask for: enemy fighters, scouts and heavies, the mission ally and
// the mission capital ship with its own fighter bay; the warp-in effect of
// a spawner and the collection mission's frigate. Each ship follows the
// ship recipe; what these factories add is the home at the spawn point,
// the report to the running mission, the caller's result list and the
// entry at twice top speed.

#include <cfloat>
#include <cstdlib>

#include "core/EffectDesc.h"
#include "core/Events.h"
#include "graphics/assets/AssetManager.h"
#include "graphics/effects/SpawnEffect.h"
#include "graphics/readers/FileLoader.h"
#include "missions/ShipSpawner.h"
#include "ships/CapitalShip.h"
#include "ships/Fighter.h"
#include "ships/Heavy.h"
#include "ships/PlayerShip.h"
#include "world/EventRows.h"
#include "world/MissionSink.h"
#include "world/ObjectFactory.h"
#include "world/ObjectLayer.h"
#include "world/ObjectManager.h"
#include "world/ShipRecipe.h"

namespace {

using namespace recipe;

// Spawn events arrive with a placement, and each factory builds one object from it, dresses it,
// wires its AI or subscriptions, and hands it to the manager's layer. The small helpers carry the
// shared steps, and the factories differ in their order and numbers. The order matters where a
// step reads what an earlier one set: the home is read from the fresh position, and the entry
// speed from the top speed. The capital ship also gets a spawner whose events come back to the
// fighter, scout, heavy and ally factories here. A missing placement ends a ship factory before
// anything is created.
constexpr const char* kFighterLoadout = "Assets/LoadOuts/FighterArsenal1.xml";
constexpr const char* kScoutLoadout = "Assets/LoadOuts/ScoutArsenal1.xml";
constexpr const char* kHeavyLoadout = "Assets/LoadOuts/HeavyArsenal1.xml";
// A mission ally gets no thruster part; it flies as fast as a recruited
// wingman, whose one thruster gives it this.
constexpr float kMissionAllySpeed = 800.0f;

// Only the enemy fighter's thruster takes this light; the scout and the heavy pass null instead.
// It is handed over by address, so it has to be a constant with a long life.
const LightDesc kEnemyThrusterLight{nullptr, {0.0f, 0.5f, 1.0f, 1.0f}, {0.0f, 0.0f, -20.0f}, 500.0f};

// The exact type is compared, so anything else in the player's place counts as no player and gives
// null.
PlayerShip* ThePlayer(ObjectManager& om) {
  Object* first = om.Player();
  return first && first->GetType() == ObjectTypeId::PlayerShip ? static_cast<PlayerShip*>(first) : nullptr;
}

// Recipe step 4: the player, the manoeuvres, the waypoint group, the manager.
void WireAI(ObjectManager& om, AIShip* ship, const char* waypoints, bool withPlayer = true) {
  if (withPlayer) ship->SetPlayer(ThePlayer(om));
  // Without an asset manager the ship gets neither manoeuvres nor waypoints, but it is still tied
  // to the object manager below.
  if (AssetManager* assets = om.Assets()) {
    for (const char* key : kManeuvers) ship->AddManeuver(assets->GetManeuver(key));
    ship->SetWaypoints(assets->GetWaypoints(waypoints));
  }
  ship->SetObjectManager(&om);
}

void Report(ObjectManager& om, Object* ship) {
  if (MissionSink* missions = om.Missions()) missions->ReportSpawned(ship);
}

// The result list gets a counted reference of its own under the tag "default", so whoever empties
// the list has to release it under that tag. A null list means the caller does not want the ship,
// and no reference is taken.
void Deliver(Object* ship, SpawnedObjects* result) {
  if (!result) return;
  ship->AddRef("default");
  result->push_back(ship);
}

// Enters at twice its top speed along its nose.
void Launch(Ship* ship) {
  // Call this after the top speed is final, because the velocity is worked out once from its
  // present value. With a top speed of 800 and a forward vector of length one, the ship enters at
  // 1600.
  glm::vec3 forward;
  ship->GetForward(&forward);
  const glm::vec3 v = forward * 2.0f * ship->GetMaxSpeed();
  ship->SetVelocity(&v);
}

// The destroy subscription is made before the ship joins its layer, so the manager can hear the
// ship's end from its first moment there. The release then gives up the creator's reference, so a
// factory that goes on using the ship afterwards relies on the layer's hold.
void Register(ObjectManager& om, Ship* ship) {
  ship->SubscribeOnce(&om, ev::DestroyGameObject);
  om.AddObject(ship, ObjectLayer::MissionShips);
  ship->Release(ObjectManager::kTag);
}

// The own loader when the manager has one (its subscriptions stay as they
// are), else a temporary one.
void LoadWith(ObjectManager& om, Ship* ship, const char* file, std::initializer_list<const char*> events,
              bool ownLoader) {
  // Both conditions are needed: the caller must ask for the manager's loader and the manager must
  // have one. Only the heavy asks for it here; the other ships load through a local loader that
  // ends with this call.
  if (ownLoader && om.Loader()) {
    LoadLoadout(om, ship, *om.Loader(), file, events, false);
    return;
  }
  FileLoader loader;
  LoadLoadout(om, ship, loader, file, events, false);
}

// The ship events are subscribed first, then the target request is sent through the ship's own
// bus, which builds the enemy marker with its lead icon. The capital ship uses this too, so its
// marker looks like a fighter's.
void MarkAsEnemy(ObjectManager& om, Ship* ship, std::initializer_list<const char*> shipEvents, int32_t reward) {
  for (const char* event : shipEvents) ship->SubscribeOnce(&om, event);
  om.SelfRouted(ship, ev::CreateTarget, ship);
  ship->SetAreaRadius(kAreaRadius);
  ship->SetReward(reward);
  ship->SetTargetable(true);
}

void SpawnEnemyFighter(ObjectManager& om, const LevelPlacement* placement, SpawnedObjects* result) {
  if (!placement) return;
  Fighter* fighter = om.Factory().CreateFighter(*placement);
  GiveLooks(om, fighter, "PlayerShipDiffuseRed", "PlayerShipMesh", "EnergyShield", "PlayerShield");
  WireAI(om, fighter, "GROUP1");
  // The home is taken from the placement, so it has to be read before the ship starts to move.
  fighter->SetHomePosition(&fighter->Position());
  MarkAsEnemy(om, fighter, {ev::CreateWeapon, ev::CreateTarget, ev::CreateMissileDefense}, 50);
  AddThrusters(om, fighter, {{"PIVOT_PLAYSHIP_THRUSTER"}, 1000.0f, ObjectLayer::EnemyParts, &kEnemyThrusterLight});
  LoadWith(om, fighter, kFighterLoadout, {ev::CreateRailGun, ev::CreateWeapon, ev::CreateMissileDefense}, false);
  ColliderRecords(om, fighter);
  CreateSmoke(om, fighter, Fighter::kSmokeKey, Fighter::kSmokeName, {0.0f, 0.0f, -50.0f});
  Report(om, fighter);
  Deliver(fighter, result);
  // The thrusters were fitted above, so the top speed read here includes what they give. The
  // result list already has its own reference when Register gives up the creator's one.
  Launch(fighter);
  Register(om, fighter);
}

void SpawnEnemyScout(ObjectManager& om, const LevelPlacement* placement, SpawnedObjects* result) {
  if (!placement) return;
  Fighter* scout = om.Factory().CreateScout(*placement);
  GiveLooks(om, scout, "ScoutShipDiffuse", "ScoutShipMesh", "UVTest", "UnitQuad");
  // The scout's thrusters come before its AI, the other way round from the fighter. Either way
  // they are in place before Launch reads the top speed.
  AddThrusters(om, scout, {{"PIVOT_SCOUTSHIP_THRUSTER"}, 1300.0f, ObjectLayer::EnemyParts, nullptr});
  WireAI(om, scout, "GROUP1");
  scout->SetHomePosition(&scout->Position());
  MarkAsEnemy(om, scout, {ev::CreateWeapon, ev::CreateTarget}, 10);
  LoadWith(om, scout, kScoutLoadout, {ev::CreateRailGun, ev::CreateWeapon, ev::CreateMissileDefense}, false);
  ColliderRecords(om, scout);
  Report(om, scout);
  Deliver(scout, result);
  Launch(scout);
  Register(om, scout);
}

void SpawnEnemyHeavy(ObjectManager& om, const LevelPlacement* placement, SpawnedObjects* result) {
  if (!placement) return;
  Heavy* heavy = om.Factory().CreateHeavy(*placement);
  GiveLooks(om, heavy, "HeavyShipTex", "HeavyShip", "EnergyShield", "heavyShipShield");
  // Only the diagonal of the bubble's matrix is written, so its position stays as it was. Each
  // axis becomes one and a half times the ship's scale: a scale of 2 gives 3.
  if (RenderRecord* bubble = heavy->GetShieldBubble()) {
    for (int axis = 0; axis < 3; ++axis) bubble->world[axis][axis] = heavy->Scale()[axis] * 1.5f;
  }
  WireAI(om, heavy, "GROUP1");
  heavy->SetHomePosition(&heavy->Position());
  MarkAsEnemy(om, heavy, {ev::CreateWeapon, ev::CreateTarget}, 10);
  AddThrusters(om, heavy,
               {{"PIVOT_HEAVY_THRUSTER1", "PIVOT_HEAVY_THRUSTER2", "PIVOT_HEAVY_THRUSTER3", "PIVOT_HEAVY_THRUSTER4"},
                500.0f,
                ObjectLayer::EnemyParts,
                nullptr});
  LoadWith(om, heavy, kHeavyLoadout, {ev::CreateRailGun, ev::CreateWeapon, ev::CreateMissileDefense, ev::CreateTurret},
           true);
  ColliderRecords(om, heavy);
  Report(om, heavy);
  Deliver(heavy, result);
  Launch(heavy);
  Register(om, heavy);  // the list holds it from here on
  EffectDesc smoke;  // the heavy's trail is four times a fighter's
  smoke.key = Heavy::kSmokeKey;
  smoke.name = Heavy::kSmokeName;
  smoke.owner = heavy;
  smoke.attachMode = 1;
  smoke.localOffset = glm::vec3(0.0f, 50.0f, -50.0f);
  smoke.scale = 4.0f;
  // The description lives on this function's stack, so its address is good only while the event is
  // being handled.
  om.Publish(ev::Event_CreateEmitter, &smoke);
}

void SpawnMissionAlly(ObjectManager& om, const LevelPlacement* placement, SpawnedObjects* result) {
  if (!placement) return;
  Fighter* ally = om.Factory().CreateFighter(*placement);
  GiveLooks(om, ally, "PlayerShipDiffuseBlack", "PlayerShipMesh", "EnergyShield", "PlayerShield");
  // No thruster is fitted to the ally, so its rear emitter point is read straight from the pivot;
  // without an asset manager it sits at the ship's origin.
  const glm::vec3 rear = om.Assets() ? om.Assets()->GetPivot("PIVOT_PLAYSHIP_THRUSTER") : glm::vec3(0.0f);
  ally->AttachedEmitters().push_back({"REAR1", rear});
  ally->SetMaxSpeed(kMissionAllySpeed);
  WireAI(om, ally, "GROUP1");
  // With the largest float as leash radius, no finite distance from home is too far. This factory
  // sets no home of its own, unlike the enemy ones.
  ally->SetLeashRadius(FLT_MAX);
  ally->SubscribeOnce(&om, ev::CreateWeapon);
  ally->SubscribeOnce(&om, ev::CreateMissileDefense);
  ally->SetAreaRadius(kAreaRadius);
  ally->SetReward(0);
  ally->SetTeam(Team::Player);
  // An odd number gives a male pilot: 7 leaves 1 and sets true, 8 leaves 0 and sets false.
  const int voice = std::rand();
  ally->SetMalePilot(voice % 2 != 0);
  ColliderRecords(om, ally);
  Report(om, ally);
  LoadWith(om, ally, kFighterLoadout, {ev::CreateRailGun, ev::CreateWeapon, ev::CreateMissileDefense}, false);
  Register(om, ally);  // the list holds it from here on
  CreateSmoke(om, ally, Fighter::kSmokeKey, Fighter::kSmokeName, {0.0f, 0.0f, -50.0f});
  // The ally is registered before it is delivered, so the layer keeps it alive between the two. It
  // is not launched either: its speed is left as the factory made it.
  Deliver(ally, result);
}

void SpawnCapitalShip(ObjectManager& om, const LevelPlacement* placement, Object** result) {
  if (!placement) return;
  CapitalShip* ship = om.Factory().CreateCapitalShip(*placement);
  GiveLooks(om, ship, "CapitalShipTex", "CapitalShipMesh", "UVTest", "UnitQuad");
  ship->SetMaxShield(0.0f);
  const glm::vec3 rear = om.Assets() ? om.Assets()->GetPivot("PIVOT_SCOUTSHIP_THRUSTER") : glm::vec3(0.0f);
  ship->AttachedEmitters().push_back({"REAR1", rear});
  if (AssetManager* assets = om.Assets()) ship->SetWaypoints(assets->GetWaypoints("GROUPCP"));
  ship->SetObjectManager(&om);
  ship->SetYawPitchSpeed(0.2f);
  ship->SetMaxSpeed(5000.0f);
  MarkAsEnemy(om, ship, {ev::CreateWeapon, ev::CreateTarget}, 1000);
  ColliderRecords(om, ship);
  ship->SubscribeOnce(&om, ev::DestroyGameObject);

  // The bay publishes its spawn requests on its own bus, so the manager has to listen there for
  // each of the four events, or the capital ship would launch nothing. The bay is new, so a plain
  // Subscribe cannot double an older subscription. It is handed to the ship before the creator's
  // reference is released.
  auto* bay = new ShipSpawner;
  for (const char* event :
       {ev::MissionSpawnEnemyFighter.name, ev::MissionSpawnEnemyScout.name, ev::MissionSpawnEnemyHeavy.name,
        ev::MissionSpawnAllyFighter.name})
    bay->Subscribe(&om, event);
  ship->SetSpawner(bay);
  bay->Release(ObjectManager::kTag);

  om.AddObject(ship, ObjectLayer::MissionShips);
  ship->Release(ObjectManager::kTag);
  // This is a plain pointer with no reference added, unlike the lists filled by Deliver. A caller
  // that wants to keep the ship must take its own reference.
  if (result) *result = ship;
  CreateSmoke(om, ship, Fighter::kSmokeKey, Fighter::kSmokeName, {0.0f, 0.0f, -50.0f});
}

void SpawnWarpEffect(ObjectManager& om, Object* source, Object** result) {
  // A spawner reports the plain GameObject type, so the exact comparison is what permits the cast
  // below. A fighter would pass the first type test but fail this one.
  if (!source || !source->IsType(ObjectTypeId::GameObject) || source->GetType() != ObjectTypeId::GameObject) return;
  // The payload is the spawner about to launch (or a finished one, used as
  // the anchor of the warp alone).
  auto* spawner = static_cast<ShipSpawner*>(source);
  auto* effect = new SpawnEffect;
  EffectDesc warp;
  warp.key = SpawnEffect::kEmitterKey;
  warp.name = SpawnEffect::kEmitterName;
  warp.owner = effect;
  warp.attachMode = 1;
  om.Publish(ev::Event_CreateEmitter, &warp);
  effect->SetRenderRecord(om.Factory().MakeRecord("AlwaysLit", "WarpEffectTexture", "KV_DetailedSphere"));
  const glm::vec3 scale(100.0f, 100.0f, 1.0f);
  effect->SetScale(&scale);
  effect->SetDuration(spawner->GetWarpDuration());
  effect->SetPosition(&spawner->Position());
  // The function captures the bare spawner pointer, so it must not be called once the spawner is
  // gone.
  effect->SetSpawner(spawner, [spawner] { return spawner->IsFinished(); });
  effect->SetPlayer(om.Player());
  // The result slot is read as input here. If it holds the player ship, the effect grows by 2 and
  // gets no marker; with a null slot, an empty one or any other object, it becomes targetable and
  // gets the warp marker.
  if (result && *result && (*result)->IsType(ObjectTypeId::PlayerShip)) {
    effect->SetGrowth(2.0f);
  } else {
    effect->SetTargetable(true);
    om.SelfRouted(effect, ev::CreateTargetWarp, effect);
  }
  effect->SubscribeOnce(&om, ev::DestroyGameObject);
  om.AddObject(effect, ObjectLayer::WorldItems);
  effect->Release(ObjectManager::kTag);
}

void SpawnFrigate(ObjectManager& om, Publisher* sender, const glm::vec3* at) {
  if (!at) return;
  LevelPlacement placement(1.0f);
  // The matrix starts as identity and its fourth column is the position, so the frigate is
  // unturned: a point (10, 20, 30) gives the column (10, 20, 30, 1).
  placement[3] = glm::vec4(*at, 1.0f);
  ObjectFactory& factory = om.Factory();
  GameObject* frigate = factory.CreateFrigate(placement);
  frigate->SetRenderRecord(factory.MakeRecord("Default", "FrigateTex", "FrigateMesh"));
  factory.SetColliderRecords(frigate, "Wireframe", "UnitCube", "UnitSphere");
  frigate->SubscribeOnce(&om, ev::DestroyGameObject);
  om.SelfRouted(frigate, ev::CreateTargetObjective, frigate);
  frigate->GetProxy()->radius = 2000.0f;
  frigate->SetTargetable(true);
  om.AddObject(frigate, ObjectLayer::WorldItems);
  frigate->Release(ObjectManager::kTag);
  if (MissionSink* missions = om.Missions()) missions->GiveFrigate(frigate);
  // One frigate per subscription.
  if (sender) sender->Unsubscribe(&om, ev::CollectionMissionSpawnFrigate);
}

}  // namespace

void RegisterMissionShipRows(ObjectManager& om) {
  EventDispatch& rows = om.Rows();
  rows.On(ev::MissionSpawnEnemyFighter, [&om](LevelPlacement* p, Publisher*, SpawnedObjects* result) {
    SpawnEnemyFighter(om, p, result);
  });
  rows.On(ev::MissionSpawnEnemyScout, [&om](LevelPlacement* p, Publisher*, SpawnedObjects* result) {
    SpawnEnemyScout(om, p, result);
  });
  rows.On(ev::MissionSpawnEnemyHeavy, [&om](LevelPlacement* p, Publisher*, SpawnedObjects* result) {
    SpawnEnemyHeavy(om, p, result);
  });
  rows.On(ev::MissionSpawnAllyFighter, [&om](LevelPlacement* p, Publisher*, SpawnedObjects* result) {
    SpawnMissionAlly(om, p, result);
  });
  rows.On(ev::MissionSpawnCaptialShip,
          [&om](LevelPlacement* p, Publisher*, Object** result) { SpawnCapitalShip(om, p, result); });
  rows.On(ev::FighterSpawnEffect, [&om](Object* spawner, Publisher*, Object** result) {
    SpawnWarpEffect(om, spawner, result);
  });
  rows.On(ev::CollectionMissionSpawnFrigate,
          [&om](glm::vec3* at, Publisher* sender, void*) { SpawnFrigate(om, sender, at); });
}
