// The object manager's ship factories of the player's side: the player's
// ship from the level's start ("CreatePlayerShip") and a recruited wingman
// ("SpawnAllyFighter"), with the steps of the ship recipe every ship
// factory shares (hull and records, thrusters with their lights, loadout,
// collider records, registration, smoke trail).

#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/EffectDesc.h"
#include "core/Events.h"
#include "core/InputManager.h"
#include "core/PointLight.h"
#include "core/Screen.h"
#include "graphics/assets/AssetManager.h"
#include "graphics/readers/FileLoader.h"
#include "graphics/text/ScreenObject.h"
#include "ships/Fighter.h"
#include "ships/PlayerShip.h"
#include "ui/HUDManager.h"
#include "world/EventRows.h"
#include "world/MissionSink.h"
#include "world/ObjectFactory.h"
#include "world/ObjectLayer.h"
#include "world/ObjectManager.h"
#include "world/ShipRecipe.h"

namespace {

using recipe::AddLight;
using recipe::AddThrusters;
using recipe::ColliderRecords;
using recipe::CreateSmoke;
using recipe::GiveLooks;
using recipe::LightDesc;
using recipe::LoadLoadout;
using recipe::kAreaRadius;
using recipe::kManeuvers;

// Two arsenals, one per factory here: the player's goes to whichever loader CreatePlayerShip
// picks, the ally's to a loader made for each spawn.
constexpr const char* kPlayerLoadout = "Assets/LoadOuts/PlayerArsenal1.xml";
constexpr const char* kAllyLoadout = "Assets/LoadOuts/AllyArsenal1.xml";

// Passed by address to AddThrusters. Static lifetime keeps that pointer valid after
// CreatePlayerShip returns; a local would not.
const LightDesc kPlayerThrusterLight{nullptr, {0.0f, 0.5f, 1.0f, 1.0f}, {0.0f, 40.0f, -20.0f}, 2000.0f};

// The hit marker: a quad at the centre of the screen that the ship moves
// where its shots land.
ScreenObject* CreateHitMarker(ObjectManager& om) {
  auto* marker = new ScreenObject;
  // Normalised device coordinates run from -1 to 1, two units across the screen, so 100 pixels
  // take 2 * 100 / size of them: 0.2 on a screen 1000 pixels wide. The leading 2.0f keeps the
  // division in floating point.
  const glm::mat4 transform =
      math::MatrixThen(glm::scale(glm::mat4(1.0f), glm::vec3(2.0f * 100.0f / ScreenWidth, 2.0f * 100.0f / ScreenHeight, 1.0f)),
                       glm::mat4(1.0f));
  marker->SetTransform(&transform);
  marker->SetPivot(0.0f, 1.0f);
  marker->SetSizePixels(100.0f, 100.0f);
  RenderRecord* record = om.Factory().MakeRecord("ScreenSpace", "HitMarker", "CenterQuad");
  if (AssetManager* assets = om.Assets()) record->sampler = assets->GetSampler();
  // The marker starts hidden, so no quad sits in the middle of the screen before a shot has
  // landed.
  record->visible = false;
  marker->SetRenderRecord(record);
  marker->SetColor(glm::vec4(1.0f));
  // The caller receives the creation reference and has to release it once the object list holds
  // the marker.
  return marker;
}

// Builds the ship, then wires it by subscribing the manager to events on the ship's own bus. Those
// subscriptions must stand before a step that publishes on that bus. The creation reference is
// kept until the ship is in the object list. A null placement makes nothing.
void CreatePlayerShip(ObjectManager& om, const LevelPlacement* placement) {
  if (!placement) return;
  ObjectFactory& factory = om.Factory();
  AssetManager* assets = om.Assets();
  PlayerShip* ship = factory.CreatePlayerShip(*placement);
  GiveLooks(om, ship, "PlayerShipDiffuseOrange", "PlayerShipMesh", "EnergyShield", "PlayerShield");
  // Without an asset manager both pivots fall back to the ship's origin. They are used twice: as
  // booster offsets here and as the base of the booster lights below.
  const glm::vec3 boost1 = assets ? assets->GetPivot("PIVOT_PLAYSHIP_BOOST1") : glm::vec3(0.0f);
  const glm::vec3 boost2 = assets ? assets->GetPivot("PIVOT_PLAYSHIP_BOOST2") : glm::vec3(0.0f);
  ship->SetBoosterOffsets(boost1, boost2);
  ship->SetAreaRadius(kAreaRadius);
  // The target bars: made here, finished by the HUD factory, kept by the
  // ship. The target lock's record joins here with the target display.
  ship->SubscribeOnce(&om, ev::CreateShielBarOutline);
  ship->SubscribeOnce(&om, ev::CreateBar);
  auto* outline = new ScreenObject;
  auto* bar = new ScreenObject;
  // Both subscriptions come first; published earlier, these requests would go out before the
  // manager was listening for them on this bus. The bare objects travel as the payload and come
  // back filled through the same pointers.
  ship->Publish(ev::CreateShielBarOutline, outline);
  ship->Publish(ev::CreateBar, bar);
  ship->SetTargetBars(outline, bar);
  // Gives up the references from construction. This has to follow SetTargetBars, since until the
  // ship has the bars these are the references that keep them alive.
  outline->Release(ObjectManager::kTag);
  bar->Release(ObjectManager::kTag);
  // The leaving-area warning is a HUD layer.
  ship->SetLayerSwitch([](const std::string& layer, bool shown) {
    // The lambda captures nothing and asks for the HUD manager on each call, so it holds no
    // pointer that could go stale.
    if (shown) {
      HUDManager::Instance()->ShowLayer(layer);
    } else {
      HUDManager::Instance()->HideLayer(layer);
    }
  });

  ship->SubscribeOnce(&om, ev::PlayerHit);
  // The comms panel's "Play" joins here with the missions.
  om.ListenToInput(ship);

  ScreenObject* marker = CreateHitMarker(om);
  // The ship gets the marker while the creation reference still holds it; the release waits until
  // the list has it too.
  ship->SetHitMarker(marker);
  marker->SubscribeOnce(&om, ev::DestroyGameObject);
  om.AddObject(marker, ObjectLayer::WorldMarkers);
  marker->Release(ObjectManager::kTag);

  ship->SubscribeOnce(&om, ev::FadeTransition);
  AddThrusters(om, ship, {{"PIVOT_PLAYSHIP_THRUSTER"}, 800.0f, ObjectLayer::FriendlyParts, &kPlayerThrusterLight});

  // These events carry different payload types, so the loop goes over their names, which share one
  // type.
  for (const char* event : {ev::SpawnAllyFighter.name, ev::CreateWeapon.name, ev::CreateRailGun.name,
                            ev::DestroyGameObject.name, ev::PlayerRespawn.name, ev::PlayerDeath.name,
                            ev::CreateMissileDefense.name, ev::CreateTurret.name, ev::TestMissile.name})
    ship->SubscribeOnce(&om, event);

  const glm::vec3 leftWing = assets ? assets->GetPivot("PIVOT_LEFT_WING_LIGHT") : glm::vec3(0.0f);
  const glm::vec3 rightWing = assets ? assets->GetPivot("PIVOT_RIGHT_WING_LIGHT") : glm::vec3(0.0f);
  AddLight(om, ship, {"Booster1", {0, 1, 0, 1}, boost1 + glm::vec3(0, 40, -20), 500.0f});
  AddLight(om, ship, {"Booster2", {0, 1, 0, 1}, boost2 + glm::vec3(0, 0, -20), -1.0f});
  // The wing lights sit 20 units outside their pivots: a left pivot at x = -300 gives -320, a
  // right one at 300 gives 320. Without assets they lie 20 units either side of the origin.
  AddLight(om, ship, {"left_wing_light", {1, 1, 1, 1}, leftWing + glm::vec3(-20, 0, 0), 1000.0f, true, 3.0f});
  AddLight(om, ship, {"right_wing_light", {1, 1, 1, 1}, rightWing + glm::vec3(20, 0, 0), 1000.0f, true, 3.0f});

  // Money ("GainMoney") joins here with the station.
  ship->CreateWarningText(om.NormalFont(), &om);
  // The manager's loader is preferred. The fallback lives only inside its branch and names just
  // the rail gun and weapon events. The last argument is true for the manager's loader and false
  // for a local one, here and in SpawnAllyFighter.
  if (FileLoader* loader = om.Loader()) {
    LoadLoadout(om, ship, *loader, kPlayerLoadout,
                {ev::CreateRailGun, ev::CreateWeapon, ev::CreateMissileDefense, ev::CreateSwarmLauncher}, true);
  } else {
    FileLoader own;
    LoadLoadout(om, ship, own, kPlayerLoadout, {ev::CreateRailGun, ev::CreateWeapon}, false);
  }
  ColliderRecords(om, ship);

  CreateSmoke(om, ship, "KV_Particle_Smoke", "PlayerSmokeTrail", {0.0f, 0.0f, -50.0f});
  CreateSmoke(om, ship, "KV_Particle_Sparks", "PlayerDamageSparks2", {0.0f, 0.0f, 5.0f});
  CreateSmoke(om, ship, "KV_Particle_SpaceDust", "SpaceDust", {0.0f, 0.0f, 100.0f}, true);
  // Records where the placement put the ship, before it has had a chance to move.
  ship->SetStartPosition(ship->Position());

  om.AddObject(ship, ObjectLayer::Player);
  ship->Release(ObjectManager::kTag);
  // The pointer is still good after the release because the object list now holds the ship. The
  // missions are told last, when the ship is fully built and registered.
  if (MissionSink* missions = om.Missions()) missions->SetPlayer(ship);
}

// Follows the same recipe as the player's ship, with formation and pilot data on top. The result
// list is optional: with null the fighter still joins the world and nobody is handed a pointer to
// it.
void SpawnAllyFighter(ObjectManager& om, const LevelPlacement* placement, SpawnedObjects* result) {
  if (!placement) return;
  ObjectFactory& factory = om.Factory();
  AssetManager* assets = om.Assets();
  Fighter* fighter = factory.CreateFighter(*placement);
  GiveLooks(om, fighter, "PlayerShipDiffuseBlack", "PlayerShipMesh", "EnergyShield", "PlayerShield");

  Object* first = om.Player();
  // The manager's player is a plain Object, so the type is checked before the cast. A missing
  // player or one of another type gives null, and the wing steps are skipped.
  PlayerShip* player = first && first->GetType() == ObjectTypeId::PlayerShip ? static_cast<PlayerShip*>(first) : nullptr;
  if (player) {
    fighter->SetPlayer(player);
    // The player's list of recruited allies joins here with the station.
    if (player->WingSize() < Ship::kWingSlots) {
      // Reached only while the wing has a free slot. With a full wing the fighter is still spawned
      // and knows the player, but it gets no leader and is not told to join the formation. The
      // three calls belong together.
      player->AddWingman(fighter);
      fighter->SetLeader(player);
      fighter->SetState(Fighter::JoinFormation);
    }
  }
  if (assets) {
    for (const char* key : kManeuvers) fighter->AddManeuver(assets->GetManeuver(key));
    fighter->SetWaypoints(assets->GetWaypoints("GROUP1"));
  }
  fighter->SetObjectManager(&om);
  fighter->SetLeashRadius(20000.0f);

  fighter->SubscribeOnce(&om, ev::CreateWeapon);
  fighter->SubscribeOnce(&om, ev::CreateMissileDefense);
  fighter->SetTeam(Team::Player);
  const int voice = std::rand();
  // The parity of one random number picks the voice: 7 gives a male pilot, 8 does not.
  fighter->SetMalePilot(voice % 2 != 0);
  fighter->SetAreaRadius(kAreaRadius);
  fighter->SetReward(0);
  // The comms panel's "Play" joins here with the missions.

  fighter->SetTargetable(true);
  // The fighter is both the sender and the payload: the request for a target marker goes out on
  // its own bus and carries the fighter to be marked.
  om.SelfRouted(fighter, ev::CreateTargetAlly, fighter);
  AddThrusters(om, fighter, {{"PIVOT_PLAYSHIP_THRUSTER"}, 800.0f, ObjectLayer::FriendlyParts, nullptr});

  ColliderRecords(om, fighter);
  // This loader is local and goes away when the function returns, so nothing may keep a pointer to
  // it.
  FileLoader loader;
  LoadLoadout(om, fighter, loader, kAllyLoadout, {ev::CreateRailGun, ev::CreateWeapon, ev::CreateMissileDefense},
              false);
  fighter->SubscribeOnce(&om, ev::DestroyGameObject);
  om.AddObject(fighter, ObjectLayer::Wingmen);
  fighter->Release(ObjectManager::kTag);
  // Runs after the release, which is fine because the Wingmen list holds the fighter by now.
  CreateSmoke(om, fighter, "KV_Particle_Smoke", "FighterSmokeTrail", {0.0f, 0.0f, -50.0f});
  if (result) {
    // The result list gets a reference of its own, under another tag than the factory's, so the
    // fighter outlives its removal from the object list for as long as the caller needs it.
    fighter->AddRef("default");
    result->push_back(fighter);
  }
}

}  // namespace

// The handlers capture the manager by reference, so it must outlive its rows. Only the ally's row
// passes on the third argument, the list that returns the spawned ship to the sender.
void RegisterShipRows(ObjectManager& om) {
  EventDispatch& rows = om.Rows();
  rows.On(ev::CreatePlayerShip, [&om](LevelPlacement* placement, Publisher*, void*) { CreatePlayerShip(om, placement); });
  rows.On(ev::SpawnAllyFighter, [&om](LevelPlacement* placement, Publisher*, SpawnedObjects* result) {
    SpawnAllyFighter(om, placement, result);
  });
}
