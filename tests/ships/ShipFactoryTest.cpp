// The ship factories of the player's side: what the player's ship is built
// with (records, lights, thrusters and their top speed, the loadout's guns,
// the manager's subscriptions), the allied fighter's place in the wing, the
// guns' looks by their shot, the thruster's light, and what a missing
// bounds key or loadout file leaves.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "ShipTestSupport.h"
#include "core/DebugConsole.h"
#include "core/Events.h"
#include "core/PointLight.h"
#include "graphics/readers/LoadoutTypes.h"
#include "ships/ChargeGun.h"
#include "ships/Fighter.h"
#include "ships/LaserGun.h"
#include "ships/PlayerShip.h"
#include "ships/Thruster.h"
#include "graphics/text/ScreenObject.h"
#include "world/ObjectLayer.h"
#include "world/ShipRecipe.h"
#include "world/ThrusterDesc.h"

using namespace shiptest;

namespace {

// Counts by exact type id, so a LaserGun is not counted as a plain Weapon, and it sees only the
// layer asked for. A part placed in another layer therefore shows up as a wrong count.
int CountOf(const ObjectManager& om, int layer, int type) {
  const auto& list = om.GetLayer(layer);
  return static_cast<int>(std::count_if(list.begin(), list.end(), [type](const Object* o) { return o->GetType() == type; }));
}

// Looks the name up with find, so an absent light gives null and the map stays as it was. Callers
// must assert the pointer before they read through it.
const PointLight* Light(const GameObject& owner, const std::string& name) {
  auto it = owner.GetPointLights().find(name);
  return it == owner.GetPointLights().end() ? nullptr : it->second;
}

using ShipFactory = ShipWorld;

// Builds one player ship and reads back what the factory attached. Counts are taken per layer,
// because guns, thruster, missile defense and markers each live in a different one, and the ship's
// own lists are checked against them.
TEST_F(ShipFactory, ThePlayerShipIsBuiltWithItsLooksLightsThrustersAndLoadout) {
  PlayerShip* ship = BuildPlayer();
  ASSERT_NE(ship, nullptr);
  EXPECT_EQ(ship->GetTeam(), Team::Player);
  EXPECT_EQ(ship->GetAreaRadius(), 75000.0f);
  EXPECT_EQ(ship->GetCamera(), &camera);
  EXPECT_EQ(ship->GetMass(), 10.0f);
  ASSERT_NE(ship->GetRenderRecord(), nullptr);
  EXPECT_EQ(ship->GetRenderRecord()->shaderSet, assets.Get().GetShaderSet("Default"));
  ASSERT_NE(ship->GetShieldBubble(), nullptr);
  EXPECT_EQ(ship->GetShieldBubble()->shaderSet, assets.Get().GetShaderSet("ShieldImpact"));
  EXPECT_FALSE(ship->GetShieldBubble()->visible);
  EXPECT_FALSE(ship->GetColliders()->empty()) << "the boxes of PlayerShipBounds";

  // The four named lights and the thruster's, as the factory's table has them.
  const PointLight* booster1 = Light(*ship, "Booster1");
  const PointLight* booster2 = Light(*ship, "Booster2");
  const PointLight* left = Light(*ship, "left_wing_light");
  const PointLight* right = Light(*ship, "right_wing_light");
  // An assertion that ends the test, since the lines below read through all four pointers.
  ASSERT_TRUE(booster1 && booster2 && left && right);
  EXPECT_EQ(booster1->GetRange(), 500.0f);
  EXPECT_EQ(booster2->GetRange(), -1.0f);
  EXPECT_TRUE(left->pulsing && right->pulsing);
  EXPECT_EQ(left->pulseRate, 3.0f);
  EXPECT_EQ(right->pulseRate, 3.0f);
  EXPECT_EQ(ship->GetPointLights().size(), 5u) << "the thruster's light besides the four";

  // One thruster: the top speed is the thrusters' contributions.
  ASSERT_EQ(CountOf(*om, ObjectLayer::FriendlyParts, ObjectTypeId::Thruster), 1);
  // With a single thruster the ship's top speed equals that thruster's contribution, 800. A second
  // thruster would raise this figure, so the count above and the speed here have to change
  // together.
  EXPECT_EQ(ship->GetMaxSpeed(), 800.0f);
  // The loadout's two lasers, its missile launcher and its flares; its stats.
  EXPECT_EQ(CountOf(*om, ObjectLayer::Weapons, ObjectTypeId::LaserGun), 2);
  EXPECT_EQ(CountOf(*om, ObjectLayer::Weapons, ObjectTypeId::MissileLauncher), 1);
  // Two lasers and one launcher give three barrels. The barrels sit in the same layer as the guns
  // but have the Component type, so they don't disturb the gun counts above.
  EXPECT_EQ(CountOf(*om, ObjectLayer::Weapons, ObjectTypeId::Component), 3) << "a barrel for each";
  // The missile defense is no weapon of the ship's list: two lasers and the launcher make 3, and
  // the defense is counted in its own layer below.
  EXPECT_EQ(ship->GetWeapons().size(), 3u);
  EXPECT_EQ(CountOf(*om, ObjectLayer::PlayerParts, ObjectTypeId::MissileDefense), 1);
  EXPECT_EQ(ship->GetMaxHealth(), 200.0f);
  EXPECT_EQ(ship->GetRollSpeed(), 2.5f);
  EXPECT_EQ(ship->GetTurnRate(), 1.6f);
  // The hit marker waits hidden among the world markers with the two target
  // bars; the warning texts need the font the game gives.
  ASSERT_NE(ship->GetHitMarker(), nullptr);
  EXPECT_FALSE(ship->GetHitMarker()->GetRenderRecord()->visible);
  EXPECT_EQ(om->GetLayer(ObjectLayer::WorldMarkers).size(), 3u);
  EXPECT_EQ(missions.player, ship);

  // The smoke, sparks and booster emitters wait; the space dust runs.
  EXPECT_EQ(Emitters(effects.Active(), "SpaceDust"), 1);
  // Inactive emitters already exist and wait to be started, so these checks prove that the factory
  // created them, not just that nothing is smoking.
  EXPECT_EQ(Emitters(effects.Inactive(), "PlayerSmokeTrail"), 1);
  EXPECT_EQ(Emitters(effects.Inactive(), "PlayerDamageSparks2"), 1);
}

// The glow's emitter exists from the build on and moves from the inactive list to the active one
// when the throttle rises. The same name is looked for in both lists, before and after the key.
TEST_F(ShipFactory, TheEngineGlowShowsOnceTheShipThrottlesUp) {
  PlayerShip* ship = BuildPlayer();
  ASSERT_NE(ship, nullptr);
  // One frame at rest comes first, so that the idle check covers a ship that has been updated and
  // not only one freshly built.
  Run(1);
  EXPECT_EQ(Emitters(effects.Inactive(), "Player Thruster 0_Alive"), 1) << "idle";
  // No KeyUp follows, so the key counts as held and the throttle keeps climbing over the ten
  // frames.
  Key(ev::KeyDown, PlayerShip::KeyW);
  Run(10);
  EXPECT_GT(ship->GetThrottle(), 0.05f);
  EXPECT_EQ(Emitters(effects.Active(), "Player Thruster 0_Alive"), 1);
}

}  // namespace

namespace {

// Plays the whole chain through the world: a held button, the guns, pooled shots, collisions, the
// asteroid's death and its removal from the layer.
TEST_F(ShipFactory, HeldFireSendsTheLasersShotsIntoAnAsteroidAheadUntilItGoes) {
  // The shots come from these pools, so they must be there before the button goes down.
  om->CreateProjectilePools();
  glm::mat4 start(1.0f);
  start[3] = glm::vec4(-12000.0f, 0.0f, 3000.0f, 1.0f);
  PlayerShip* ship = BuildPlayer(start);
  ASSERT_NE(ship, nullptr);
  glm::mat4 at(1.0f);
  // The rock lies 2200 ahead along +Z (5200 - 3000) and 60 above the ship's own height, with the
  // same x, so shots fired straight ahead from an unturned ship can reach it.
  at[3] = glm::vec4(-12000.0f, 60.0f, 5200.0f, 1.0f);
  om->HandleEvent("CreateAsteroid", &loader, &at, nullptr);
  ASSERT_EQ(om->GetLayer(ObjectLayer::WorldItems).size(), 1u);
  Object* rock = om->GetLayer(ObjectLayer::WorldItems).front();
  // The layer lets the rock go once it is destroyed. This extra reference keeps the object
  // readable for the IsAlive checks in the loop and after it, and is given back at the end.
  rock->AddRef("test");
  Key(ev::KeyDown, PlayerShip::LeftButton);
  int frames = 0;
  // The frame limit keeps a miss from looping for ever. The check after the loop then tells the
  // two ways out apart: the rock died, or 120 frames passed.
  while (static_cast<GameObject*>(rock)->IsAlive() && frames < 120) {
    Run(1);
    ++frames;
  }
  EXPECT_FALSE(static_cast<GameObject*>(rock)->IsAlive()) << "after " << frames << " frames";
  // Death and removal are separate steps: the dead rock leaves its layer during the frames that
  // follow, so the layer is read only after these two.
  Run(2);
  EXPECT_TRUE(om->GetLayer(ObjectLayer::WorldItems).empty());
  rock->Release("test");
}

}  // namespace

namespace {

// A loadout file of its own in the content's folder.
struct LoadoutFile {
  // Writes the text through a temporary stream that closes at the end of the statement, so the
  // file is complete before anyone reads it. The folder must exist already, since a stream creates
  // the file but no directories. The path is for the disk, the key is the name the loader is
  // given.
  LoadoutFile(const std::string& name, const std::string& text) : path(ContentFolder() + "/Assets/LoadOuts/" + name) {
    std::ofstream(path) << text;
    key = "Assets/LoadOuts/" + name;
  }
  // Runs also when an assertion leaves the test early, so the file doesn't stay behind in the
  // content folder.
  ~LoadoutFile() { std::remove(path.c_str()); }
  // Without the environment variable the content is taken to be in the working directory, which
  // gives paths such as ./Assets/LoadOuts/TestTwoGuns.xml.
  static std::string ContentFolder() {
    const char* env = std::getenv("KESTROVA_CONTENT");
    return env ? env : ".";
  }
  std::string path, key;
};

// Two guns of different types and one component. The figures differ from those of the player's
// loadout, for example a health of 300 against 200, so stats or guns that land on the wrong ship
// show up in the checks.
constexpr const char* kTwoGunsAndAFlare = R"(<LoadOut>
  <Weapon><Type value="0"/><AmmoType value="0"/><Damage value="2"/><FireRate value="0.3"/>
    <Offset>PIVOT_PLAYSHIP_GUN_LEFT</Offset><rotation x="0" y="0" z="0"/><ProjLife value="1"/><Range value="0"/></Weapon>
  <Weapon><Type value="4"/><AmmoType value="3"/><Damage value="40"/><FireRate value="1"/>
    <Offset>PIVOT_PLAYSHIP_GUN_RIGHT</Offset><rotation x="0" y="0" z="0"/><ProjLife value="1"/><Range value="0"/></Weapon>
  <Component><ComType value="0"/><DefType value="0"/></Component>
  <Stats><Health value="300"/><ShieldStrength value="50"/><ShieldRegen value="2"/><RollSpeed value="1"/>
    <YawPitchSpeed value="1"/><Caffeine value="0.4"/><Aggression value="0.9"/><Stormtrooper value="0.1"/>
    <Grouping value="0.2"/></Stats>
</LoadOut>)";

// The player's build leaves the object manager subscribed to the loader's creation events. A
// second load on the same loader must neither double those subscriptions, which would build a gun
// twice per entry, nor take them away when it ends.
TEST_F(ShipFactory, ALoadoutThroughTheManagersOwnLoaderBuildsOneWeaponPerEntryAndSubscribesItOnce) {
  PlayerShip* player = BuildPlayer();
  ASSERT_NE(player, nullptr);
  const char* events[] = {"CreateRailGun", "CreateWeapon", "CreateMissileDefense", "CreateSwarmLauncher"};
  for (const char* e : events) EXPECT_EQ(loader.SubscriptionCount(om.get(), e), 1u) << e << " kept for the player";

  // Another ship's loadout on the same loader, as the heavy's factory reads it.
  LoadoutFile file("TestTwoGuns.xml", kTwoGunsAndAFlare);
  // The new fighter starts with one reference. Once the layer holds it, that first reference is
  // given up, so the pointer stays usable for as long as the object remains in its layer.
  auto* other = new Fighter;
  om->AddObject(other, ObjectLayer::MissionShips);
  other->Release(ObjectManager::kTag);
  // Three of the four events are subscribed already by the player's build and CreateTurret is not.
  // Both cases are thus covered: the first three must stay at one subscription, while CreateTurret
  // must go back to none.
  recipe::LoadLoadout(*om, other, loader, file.key.c_str(),
                      {"CreateRailGun", "CreateWeapon", "CreateMissileDefense", "CreateTurret"}, false);
  // Ends the test on a wrong count, because the next lines index the list. The weapons are
  // expected in the order of the file's entries.
  ASSERT_EQ(other->GetWeapons().size(), 2u) << "one weapon per entry";
  EXPECT_EQ(other->GetWeapons()[0]->GetType(), ObjectTypeId::LaserGun);
  EXPECT_EQ(other->GetWeapons()[1]->GetType(), ObjectTypeId::ChargeGun);
  EXPECT_EQ(other->GetWeapons()[1]->GetDamage(), 40.0f);
  EXPECT_EQ(other->GetWeapons()[0]->GetProjectileLifetime(), 1.0f);
  EXPECT_EQ(other->GetMaxHealth(), 300.0f);
  EXPECT_EQ(other->GetMaxShield(), 50.0f);
  EXPECT_EQ(other->GetShieldRegenDelay(), 2.0f);
  EXPECT_FLOAT_EQ(other->GetAggression(), 0.9f) << "an AI ship's personality";
  for (const char* e : events) EXPECT_EQ(loader.SubscriptionCount(om.get(), e), 1u) << e << " still once";
  EXPECT_EQ(loader.SubscriptionCount(om.get(), "CreateTurret"), 0u) << "what this load subscribed is withdrawn";
  EXPECT_EQ(player->GetWeapons().size(), 3u) << "the player's guns are the player's";
}

// Six allies for four wing slots: numbers 0 to 3 fill the wing, 4 and 5 stay outside it. Only
// number 4 is spawned with a result list, so number 5 serves as its counterpart without one.
TEST_F(ShipFactory, AnAllyJoinsThePlayersWingUntilItIsFullThenFliesFree) {
  PlayerShip* player = BuildPlayer();
  ASSERT_NE(player, nullptr);
  std::vector<Fighter*> allies;
  for (int i = 0; i < 6; ++i) {
    SpawnedObjects spawned;
    glm::mat4 at(1.0f);
    at[3] = glm::vec4(500.0f * float(i + 1), 0, 0, 1);
    om->HandleEvent("SpawnAllyFighter", player, &at, i == 4 ? &spawned : nullptr);
    // Guards the back() below and proves that each event adds exactly one ship. The newest ally is
    // the last in the layer.
    ASSERT_EQ(om->GetLayer(ObjectLayer::Wingmen).size(), size_t(i + 1));
    auto* ally = static_cast<Fighter*>(om->GetLayer(ObjectLayer::Wingmen).back());
    ASSERT_EQ(ally->GetType(), ObjectTypeId::Fighter);
    allies.push_back(ally);
    if (i == 4) {
      ASSERT_EQ(spawned.size(), 1u);
      EXPECT_EQ(spawned[0], ally);
    }
  }
  // Both ships are outside the wing, so no slot holds either of them and their counts would be
  // equal but for the list. Comparing the two avoids fixing the full count of references here.
  EXPECT_EQ(allies[4]->RefCount(), allies[5]->RefCount() + 1) << "the result list holds one more";
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(player->GetWingman(i), allies[size_t(i)]);
    EXPECT_EQ(allies[size_t(i)]->GetLeader(), player);
    EXPECT_EQ(allies[size_t(i)]->GetState(), Fighter::JoinFormation);
  }
  Fighter* free = allies[4];
  EXPECT_EQ(player->WingSlotOf(free), -1);
  EXPECT_EQ(free->GetLeader(), nullptr);
  EXPECT_NE(free->GetState(), Fighter::JoinFormation) << "keeps its own state";
  EXPECT_EQ(free->GetTeam(), Team::Player);
  EXPECT_EQ(free->GetPlayer(), player);
  EXPECT_TRUE(free->IsTargetable());
  EXPECT_EQ(free->GetAreaRadius(), 75000.0f);
  EXPECT_EQ(free->GetLeashRadius(), 20000.0f);
  EXPECT_EQ(free->GetMaxSpeed(), 800.0f) << "one thruster";
  EXPECT_EQ(free->GetWeapons().size(), 2u) << "the ally loadout's two lasers";
  EXPECT_EQ(free->GetSensorColliders().size(), 2u);
  EXPECT_TRUE(free->GetPointLights().empty()) << "an ally's thruster is unlit";
  // One waiting smoke trail for each of the six allies, whether in the wing or not.
  EXPECT_EQ(Emitters(effects.Inactive(), "FighterSmokeTrail"), 6);
  free->Release("default");  // the result list's reference
}

// Absent assets must cost the ship only the part that needs them: without bounds there are no
// colliders, without a loadout there are no weapons, and the objects themselves still come into
// being.
TEST_F(ShipFactory, AMissingBoundsKeyOrLoadoutFileBuildsTheShipWithoutThem) {
  // An object manager whose assets lack the bounds, and a loadout that is not there.
  worldtest::TextureGpu gpu;
  // This asset manager has nothing loaded, unlike the fixture's own, so every lookup the factories
  // make in it comes back empty.
  AssetManager bare(&gpu);
  FileLoader own;  // outlives the manager, which withdraws from it at its end
  ObjectManager plain(&renderer, &bare, nullptr, nullptr, &missions, nullptr, nullptr);
  plain.SetLoader(&own);
  glm::mat4 at(1.0f);
  plain.HandleEvent("CreatePlayerShip", &own, &at, nullptr);
  ASSERT_NE(plain.Player(), nullptr);
  auto* ship = static_cast<PlayerShip*>(plain.Player());
  EXPECT_TRUE(ship->GetColliders()->empty());
  // Counts the log lines that name the key, so that the count can be taken again later and
  // compared.
  const auto boundsLines = [] {
    const std::vector<std::string> main = testsupport::LogLines("MAIN");
    return std::count_if(main.begin(), main.end(),
                         [](const std::string& l) { return l.find("PlayerShipBounds") != std::string::npos; });
  };
  const auto reported = boundsLines();
  EXPECT_GE(reported, 1);
  // Building the ally adds no further line about the key, so the count must be the same as after
  // the player's ship.
  plain.HandleEvent("SpawnAllyFighter", ship, &at, nullptr);
  EXPECT_EQ(plain.GetLayer(ObjectLayer::Wingmen).size(), 1u);
  EXPECT_EQ(boundsLines(), reported) << "reported once";
  auto* rover = new Fighter;
  plain.AddObject(rover, ObjectLayer::MissionShips);
  rover->Release(ObjectManager::kTag);
  // The load has to return normally and leave the fighter as it was. The message is then looked
  // for as a whole log line, so its wording is part of the test.
  recipe::LoadLoadout(plain, rover, own, "Assets/LoadOuts/NoSuchFile.xml", {"CreateWeapon"}, false);
  EXPECT_TRUE(rover->GetWeapons().empty());
  const std::vector<std::string> lines = testsupport::LogLines("MAIN");
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Error: cant find loadOut file"), lines.end());
  Run(1);
}

TEST_F(ShipFactory, AGunsLooksAndFireEventFollowItsShot) {
  PlayerShip* player = BuildPlayer();
  ASSERT_NE(player, nullptr);
  // The third row is a laser gun whose shot number has neither a fire event nor a mesh. It shows
  // that the looks follow the shot and not the class of the gun.
  const struct {
    int type, shot;
    const char* fireEvent;  // null: none
    const char* mesh;       // null: none
  } cases[] = {
      {ObjectTypeId::LaserGun, ObjectTypeId::Bullet, "FireBullet", "Vulcan_Turret"},
      {ObjectTypeId::ChargeGun, ObjectTypeId::Beam, "FireBeam", "Laser_Turret"},
      {ObjectTypeId::LaserGun, 12, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shot);
    WeaponDesc d;
    d.objectType = c.type;
    d.projectileType = c.shot;
    d.fireInterval = 0.2f;
    d.damage = 3.0f;
    d.owner = player;
    d.mountOffset = glm::vec3(10, 0, 0);
    // The player comes with three guns and each row adds another, so the count is taken anew for
    // each row.
    const size_t before = player->GetWeapons().size();
    om->HandleEvent("CreateWeapon", &loader, &d, nullptr);
    ASSERT_EQ(player->GetWeapons().size(), before + 1);
    Weapon* gun = player->GetWeapons().back();
    EXPECT_EQ(gun->GetType(), c.type);
    for (const char* e : {"FireBullet", "FireBeam", "FireMissile"}) {
      // Each gun may answer to no more than the one event of its shot. The null test has to come
      // first, as comparing a string with a null pointer is undefined.
      EXPECT_EQ(gun->IsSubscribed(om.get(), e), c.fireEvent && std::string(e) == c.fireEvent) << e;
    }
    EXPECT_EQ(gun->GetRenderRecord()->meshRange, c.mesh ? assets.Get().GetMesh(c.mesh) : nullptr);
    ASSERT_NE(gun->GetBarrel(), nullptr);
    // The barrel hangs on the ship and not on the gun, and turns by its own rotation while the gun
    // does not.
    EXPECT_EQ(gun->GetBarrel()->GetParent(), player);
    EXPECT_TRUE(gun->GetBarrel()->UsesOwnRotation());
    EXPECT_FALSE(gun->UsesOwnRotation());
    EXPECT_EQ(gun->RefCount(), gun->GetHudWidget() ? 4 : 3) << "its layer, the ship's list and its heat bar if any";
  }
  // Another kind of gun builds nothing here (the launchers come with their own classes).
  WeaponDesc launcher;
  launcher.objectType = ObjectTypeId::Weapon;
  launcher.owner = player;
  // Three rows have each added a gun to the three of the loadout, so this starts at 6 and must
  // stay there.
  const size_t before = player->GetWeapons().size();
  om->HandleEvent("CreateWeapon", &loader, &launcher, nullptr);
  EXPECT_EQ(player->GetWeapons().size(), before);
}

// The same description goes to two owners that differ only in their type id, so the light can
// depend on nothing but the owner's type.
TEST_F(ShipFactory, OnlyACruisersThrusterIsLitAtItsThrusterPivot) {
  for (const int type : {ObjectTypeId::Fighter, ObjectTypeId::Cruiser}) {
    SCOPED_TRACE(type);
    auto* owner = new worldtest::TestShip(type);
    om->AddObject(owner, ObjectLayer::MissionShips);
    owner->Release(ObjectManager::kTag);
    ThrusterDesc d;
    d.owner = owner;
    d.name = "Thruster";
    d.aliveEffect = "KV_Particle_Thruster";
    d.contribution = 300.0f;
    d.layer = ObjectLayer::EnemyParts;
    om->SelfRouted(owner, "CreateThruster", &d);
    // Ends the test if the thruster did not arrive, since the next line takes it from the list and
    // casts it.
    ASSERT_EQ(owner->GetComponents().size(), 1u);
    auto* thruster = static_cast<Thruster*>(owner->GetComponents()[0]);
    EXPECT_EQ(thruster->GetType(), ObjectTypeId::Thruster);
    EXPECT_EQ(owner->GetMaxSpeed(), 300.0f);
    EXPECT_EQ(thruster->GetPointLights().size(), type == ObjectTypeId::Cruiser ? 1u : 0u);
    EXPECT_EQ(thruster->Light() != nullptr, type == ObjectTypeId::Cruiser);
    EXPECT_FALSE(thruster->GetRenderRecord()->visible);
    EXPECT_TRUE(thruster->GetColliders()->empty()) << "no bounds key, no collider";
  }
}

}  // namespace

namespace {

// Takes the world down step by step and uses reference counts to prove that nothing still holds
// the ship. Any holder added to the ship later must be released by this path too, or the last
// counts rise above 1.
TEST_F(ShipFactory, ClearingTheWorldLetsThePlayerShipGoWithEverythingItHeld) {
  PlayerShip* ship = BuildPlayer();
  ASSERT_NE(ship, nullptr);
  // Shows that the subscriptions exist beforehand. Without this the checks for their absence after
  // the clearing would prove nothing.
  EXPECT_TRUE(input.IsSubscribed(ship, "KeyDown"));
  EXPECT_TRUE(input.IsSubscribed(ship, "MouseMove"));
  ship->AddRef("test");
  // Fetched before the clearing, because the ship drops its marker then and returns null. The
  // marker needs its own reference for the same reason as the ship: its count is read at the end.
  ScreenObject* marker = ship->GetHitMarker();
  marker->AddRef("test");
  om->Clear();
  // Objects may be held until the frames after the clearing, and the effects hold their owners
  // besides. The counts are exact only after both steps.
  Run(2);
  effects.Clear();  // the effects' hold on their owners
  EXPECT_FALSE(input.IsSubscribed(ship, "KeyDown"));
  EXPECT_FALSE(input.IsSubscribed(ship, "KeyUp"));
  EXPECT_FALSE(input.IsSubscribed(ship, "MouseMove"));
  EXPECT_EQ(om->Player(), nullptr);
  EXPECT_EQ(ship->GetHitMarker(), nullptr);
  EXPECT_TRUE(ship->GetWeapons().empty());
  EXPECT_EQ(ship->RefCount(), 1) << "only the test's reference is left";
  EXPECT_EQ(marker->RefCount(), 1);
  marker->Release("test");
  ship->Release("test");
}

}  // namespace
