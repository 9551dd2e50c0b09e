// The object manager's factories of the heavy weapons and countermeasures:
// the missile launcher of "CreateWeapon", the rail gun by its owner, the
// swarm launcher's input, turrets (looks, barrels, collider, layer, team),
// missile defences (checks, looks, layer and team, cooldown, salvo), the
// rail beam of "FireRailLaser"; and the player's item loadouts building
// working weapons.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/Events.h"
#include "graphics/readers/LoadoutTypes.h"
#include "ships/MissileDefense.h"
#include "ships/MissileLauncher.h"
#include "ships/PlayerShip.h"
#include "ships/RailGun.h"
#include "ships/Rail_Laser.h"
#include "ships/SwarmLauncher.h"
#include "ships/Turret.h"
#include "tests/ships/ShipTestSupport.h"
#include "tests/support/LogProbe.h"
#include "world/ObjectLayer.h"

using namespace shiptest;

namespace {

// Sends the object manager requests for weapons, turrets and missile defences, as hand-filled
// descriptions or through the loadout loader, and checks what was built. A result is found again
// by its layer and type or in its owner's lists, then checked for side, looks, numbers and who
// listens to its events. The fixture loads the textures and meshes before the ship world is set
// up. Tests that loop over cases release the owner's attachments and run a frame at the end of
// each round, so that the next round starts without the last one's parts.
template <class T>
T* Only(const ObjectManager& om, int layer, int type) {
  T* found = nullptr;
  int n = 0;
  for (Object* o : om.GetLayer(layer)) {
    if (o->GetType() != type) continue;
    // The cast is unchecked: the caller must pass the type id that belongs to T.
    found = static_cast<T*>(o);
    ++n;
  }
  // Null for none and also for two or more, so a test that gets a pointer knows that nothing was
  // built twice.
  return n == 1 ? found : nullptr;
}

// For the places where none or several is the right answer, which Only cannot tell apart.
int CountOf(const ObjectManager& om, int layer, int type) {
  const auto& list = om.GetLayer(layer);
  return static_cast<int>(std::count_if(list.begin(), list.end(), [type](const Object* o) { return o->GetType() == type; }));
}

class Factories : public ShipWorld {
protected:
  void SetUp() override {
    for (const char* key : {"LauncherDiffuse", "CapitalShipTex", "missileTex"}) {
      // The file is MissileTex.png but its key is missileTex; the other two textures use one name
      // for both. Lookups go by the key.
      const std::string file = key == std::string("missileTex") ? "MissileTex" : key;
      assets.Get().LoadPng("Assets/Textures/" + file + ".png", key);
    }
    for (const char* mesh : {"MissileLauncher", "MissileLauncher_Doors", "Minigun", "RailBeam", "Cylinder",
                             "Cylinder_Barrels", "TurretScaled"})
      assets.Get().LoadFbxMesh(std::string("Assets/Models/") + mesh + ".fbx", mesh);
    // Comes after the last mesh, so the buffers are built with all of them loaded.
    assets.Get().BuildGeometryBuffers();
    // The base set-up runs last here, unlike in most fixtures, so that the world starts with its
    // textures and meshes at hand.
    ShipWorld::SetUp();
  }
  // A ship of a kind in layer 2 (held by it).
  worldtest::TestShip* Owner(int type, int team) {
    auto* s = new worldtest::TestShip(type, team);
    om->AddObject(s, ObjectLayer::MissionShips);
    // Drops the reference from creation; from here on the layer keeps the ship alive.
    s->Release(ObjectManager::kTag);
    return s;
  }
  // Fills in one set of values for every kind of weapon. A test then changes what it is about, and
  // a value such as the 7 s of life can be recognised in the weapon that was built.
  WeaponDesc Desc(int objectType, int projectileType, Ship* owner) {
    WeaponDesc d;
    d.objectType = objectType;
    d.projectileType = projectileType;
    d.owner = owner;
    d.fireInterval = 2.0f;
    d.damage = 30.0f;
    d.projectileLife = 7.0f;
    d.range = 5000.0f;
    return d;
  }
  // Loads an item file of the player's as the station's shop does.
  void Equip(PlayerShip* player, const char* file) {
    LoadoutShipValues values;
    // The ship's current values go in first, as the loader is handed them together with the ship.
    player->FillLoadoutValues(&values);
    // A failed ASSERT leaves this helper but not the test that called it, so the tests still check
    // for the weapon they expect.
    ASSERT_TRUE(loader.LoadLoadout(file, player, &values, &assets.Get()));
  }
};

TEST_F(Factories, TheLoadoutsMissileLauncherIsBuiltWithItsLooksShotAndReadyIcon) {
  auto* ship = Owner(ObjectTypeId::Fighter, Team::Enemy);
  WeaponDesc d = Desc(ObjectTypeId::MissileLauncher, ObjectTypeId::Missile, ship);
  d.rotation = glm::vec3(0.0f, 1.5f, 0.0f);
  // Handed straight to the manager's handler with the loader as sender, so no loadout file is
  // needed.
  om->HandleEvent(ev::CreateWeapon, &loader, &d, nullptr);
  auto* launcher = Only<MissileLauncher>(*om, ObjectLayer::Weapons, ObjectTypeId::MissileLauncher);
  ASSERT_NE(launcher, nullptr);
  EXPECT_EQ(ship->GetWeapons().size(), 1u);
  EXPECT_EQ(launcher->GetRenderRecord()->meshRange, assets.Get().GetMesh("MissileLauncher"));
  EXPECT_EQ(launcher->GetRenderRecord()->texture, assets.Get().GetTexture("LauncherDiffuse"));
  ASSERT_NE(launcher->GetBarrel(), nullptr);
  EXPECT_EQ(launcher->GetBarrel()->GetRenderRecord()->meshRange, assets.Get().GetMesh("MissileLauncher_Doors"));
  // The manager has to listen to the launcher, or a shot would be announced and no missile built.
  EXPECT_TRUE(launcher->IsSubscribed(om.get(), ev::FireMissile));
  EXPECT_EQ(launcher->GetProjectileLifetime(), 7.0f) << "the loadout's ProjLife is the missile's life";
  // The loadout's rotation is not the weapon's: it rides turned as its
  // ship (the convergence aims it).
  const glm::vec3 turned(0.0f, 0.7f, 0.0f);
  // The ship turns by 0.7 where the description says 1.5, so the comparison after the update shows
  // which of the two the launcher follows.
  const glm::quat q = math::RollPitchYaw(turned);
  ship->SetOrientation(&q);
  launcher->Update(0.01f);
  EXPECT_EQ(launcher->Orientation(), ship->Orientation());
}

TEST_F(Factories, ARailGunsBeamAndChargeGoByItsOwner) {
  struct Case {
    const char* what;
    int type;
    float radius, charge;
  };
  // Both rounds use the same description apart from the owner. A heavy gives radius 10 and a 5 s
  // charge, a capital ship 500 and 30 s, so neither number can come from the description.
  for (const Case c : {Case{"heavy", ObjectTypeId::Heavy, 10.0f, 5.0f},
                       Case{"capital ship", ObjectTypeId::CapitalShip, 500.0f, 30.0f}}) {
    auto* ship = Owner(c.type, Team::Enemy);
    WeaponDesc d = Desc(ObjectTypeId::RailGun, ObjectTypeId::Rail_Laser, ship);
    om->HandleEvent(ev::CreateRailGun, &loader, &d, nullptr);
    // Stops the test if the list is empty, because its first entry is read next.
    ASSERT_EQ(ship->GetWeapons().size(), 1u) << c.what;
    auto* gun = static_cast<RailGun*>(ship->GetWeapons()[0]);
    EXPECT_EQ(gun->GetBeamRadius(), c.radius) << c.what;
    EXPECT_EQ(gun->GetChargeTime(), c.charge) << c.what;
    EXPECT_EQ(gun->GetProjectileLifetime(), 7.0f) << c.what;
    EXPECT_TRUE(gun->IsSubscribed(om.get(), ev::FireRailLaser));
    EXPECT_TRUE(gun->IsSubscribed(om.get(), ev::HitByRail));
    EXPECT_EQ(gun->Scale(), glm::vec3(0.5f, 0.5f, 1.0f));
    ASSERT_NE(gun->GetBarrel(), nullptr);
    EXPECT_EQ(gun->GetBarrel()->GetRenderRecord()->meshRange, assets.Get().GetMesh("Laser_Barrel"));
    // Holds in the second round only because the first round's gun has left the layer by then.
    EXPECT_EQ(CountOf(*om, ObjectLayer::Weapons, ObjectTypeId::RailGun), 1);
    // The ship lets go of its gun, and the frame that follows takes it out of the layer.
    ship->ReleaseAttachments();
    Run(1);
  }
}

TEST_F(Factories, ThePlayersItemLoadoutsBuildWorkingWeapons) {
  PlayerShip* player = BuildPlayer();
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(CountOf(*om, ObjectLayer::Weapons, ObjectTypeId::MissileLauncher), 1) << "its arsenal's launcher";
  EXPECT_EQ(CountOf(*om, ObjectLayer::PlayerParts, ObjectTypeId::MissileDefense), 1) << "and its flares";

  Equip(player, "Assets/LoadOuts/Player_Secondar_Weapon_Rail.xml");
  auto* gun = Only<RailGun>(*om, ObjectLayer::Weapons, ObjectTypeId::RailGun);
  ASSERT_NE(gun, nullptr);
  // The player's gun has its own numbers, 35 and 3 s, unlike the heavy's 10 and 5 s or the capital
  // ship's 500 and 30 s.
  EXPECT_EQ(gun->GetBeamRadius(), 35.0f);
  EXPECT_EQ(gun->GetChargeTime(), 3.0f);
  // 0.6 has no exact float, so the comparison allows for the last few bits.
  EXPECT_FLOAT_EQ(gun->GetProjectileLifetime(), 0.6f);

  Equip(player, "Assets/LoadOuts/Player_Secondary_Weapon_Swarm.xml");
  auto* swarm = Only<SwarmLauncher>(*om, ObjectLayer::Weapons, ObjectTypeId::SwarmLauncher);
  ASSERT_NE(swarm, nullptr);
  EXPECT_EQ(swarm->GetLockRange(), 7000.0f);
  EXPECT_EQ(swarm->GetMaxLocks(), 20);
  EXPECT_TRUE(swarm->IsSubscribed(om.get(), ev::DeployMissile));

  Equip(player, "Assets/LoadOuts/Player_SecondaryWeapon_Missile.xml");
  // The launcher from the arsenal is still there: equipping an item adds a weapon and replaces
  // none.
  EXPECT_EQ(CountOf(*om, ObjectLayer::Weapons, ObjectTypeId::MissileLauncher), 2);
  EXPECT_EQ(player->GetWeapons().size(), 6u) << "two lasers, two launchers, the rail gun and the swarm";

  // Fired as the player fires: the secondaries of the right mouse button.
  worldtest::Recorder fire;
  // Every weapon gets the recorder for both events; those that never publish one simply add
  // nothing to the counts.
  for (Weapon* w : player->GetWeapons()) {
    w->Subscribe(&fire, ev::FireMissile);
    w->Subscribe(&fire, ev::FireRailLaser);
  }
  Run(2);
  player->FireSecondaries();
  // One for each of the two missile launchers. The swarm launcher would not show up here, since
  // its missiles go out as DeployMissile, which the recorder does not hear.
  EXPECT_EQ(fire.Count("FireMissile"), 2);
  EXPECT_EQ(fire.Count("FireRailLaser"), 1);
  // The recorder is a local and the weapons outlive it, so it must be taken off each of them
  // before the test ends.
  for (Weapon* w : player->GetWeapons()) {
    w->Unsubscribe(&fire, ev::FireMissile);
    w->Unsubscribe(&fire, ev::FireRailLaser);
  }
}

TEST_F(Factories, TheSwarmLauncherHearsTheButtonThroughHeldSubscriptionsUntilItGoes) {
  PlayerShip* player = BuildPlayer();
  ASSERT_NE(player, nullptr);
  Equip(player, "Assets/LoadOuts/Player_Secondary_Weapon_Swarm.xml");
  auto* swarm = Only<SwarmLauncher>(*om, ObjectLayer::Weapons, ObjectTypeId::SwarmLauncher);
  ASSERT_NE(swarm, nullptr);
  // Here the launcher is the listener and the input manager the publisher, the reverse of the
  // checks on the object manager. Each of the two subscriptions also holds a reference to the
  // launcher.
  EXPECT_TRUE(input.IsSubscribed(swarm, ev::KeyDown));
  EXPECT_TRUE(input.IsSubscribed(swarm, ev::KeyUp));
  EXPECT_EQ(swarm->GetRenderRecord()->meshRange, assets.Get().GetMesh("Minigun"));
  EXPECT_FALSE(swarm->GetBarrel()->GetRenderRecord()->visible);
  // Sent through the fixture's input this time, so the press reaches the launcher by its
  // subscription and not by a direct call.
  Key(ev::KeyDown, SwarmLauncher::kRightMouseButton);
  EXPECT_TRUE(swarm->IsLocking());
  Key(ev::KeyUp, SwarmLauncher::kRightMouseButton);
  EXPECT_FALSE(swarm->IsLocking());

  // The test's own hold, which keeps the launcher readable after the world has dropped it. It is
  // given back under the same tag at the end.
  swarm->AddRef("default");
  const int held = swarm->RefCount();
  // The input holds must go at this event. Left in place, they would keep a destroyed launcher
  // alive and still hearing the button.
  swarm->Publish(ev::DestroyGameObject, swarm);
  EXPECT_FALSE(input.IsSubscribed(swarm, ev::KeyDown));
  EXPECT_FALSE(input.IsSubscribed(swarm, ev::KeyUp));
  EXPECT_EQ(swarm->RefCount(), held - 2 + 1) << "both input holds let go, the destroy queue's taken";
  Run(1);
  EXPECT_EQ(CountOf(*om, ObjectLayer::Weapons, ObjectTypeId::SwarmLauncher), 0);
  // Counted through: 5 before the event (test, weapon list, layer, two input holds), 4 after it,
  // and 2 once the frame has dropped the layer's hold and the queue's.
  EXPECT_EQ(swarm->RefCount(), 2) << "the test's and the player's weapon list";
  swarm->Release("default");
}

TEST_F(Factories, TurretsTakeTheirShapeBarrelsColliderTeamAndTheirOwnersPartLayer) {
  struct Case {
    const char* what;
    int ownerType;
    int ownerTeam;
    const char* shape;
    bool barrels;
    int layer;
  };
  // The part layer follows the owner's team. Team 2 is neither the player's nor the enemy's, and
  // its turret falls back to the common weapon layer.
  for (const Case c : {Case{"enemy cruiser, scaled turret", ObjectTypeId::Cruiser, Team::Enemy, "TurretScaled", false,
                            ObjectLayer::EnemyParts},
                       Case{"allied heavy, loadout turret", ObjectTypeId::Heavy, Team::Player, "Cylinder", true,
                            ObjectLayer::FriendlyParts},
                       Case{"a ship on no side", ObjectTypeId::Heavy, 2, "Cylinder", true, ObjectLayer::Weapons}}) {
    auto* ship = Owner(c.ownerType, c.ownerTeam);
    // Any scale other than 1 would do: it shows that the turret takes its size from its owner.
    const glm::vec3 twice(2.0f);
    ship->SetScale(&twice);
    WeaponDesc d = Desc(ObjectTypeId::Turret, ObjectTypeId::Bullet, ship);
    d.shape = c.shape;
    d.team = c.ownerTeam;
    d.hitPoints = 100.0f;
    // Zero stands for no range, and the factory then puts in 4000. The 5000 that Desc sets would
    // hide this.
    d.range = 0.0f;
    om->HandleEvent(ev::CreateTurret, ship, &d, nullptr);
    auto* turret = Only<Turret>(*om, c.layer, ObjectTypeId::Turret);
    ASSERT_NE(turret, nullptr) << c.what;
    // A turret counts as a weapon, so that it can fire, and as a component of the ship, so it must
    // be found in both lists.
    EXPECT_EQ(ship->GetWeapons().size(), 1u) << "in both lists of its owner";
    EXPECT_EQ(ship->GetComponents().size(), 1u);
    EXPECT_EQ(turret->GetTeam(), c.ownerTeam);
    EXPECT_EQ(turret->GetHealth(), 100.0f);
    EXPECT_EQ(turret->GetRange(), 4000.0f) << "no range given";
    EXPECT_EQ(turret->GetTurnRate(), 2.0f);
    EXPECT_EQ(turret->GetProjectileLifetime(), 7.0f);
    EXPECT_TRUE(turret->IsSubscribed(om.get(), ev::FireBullet));
    EXPECT_EQ(turret->GetRenderRecord()->meshRange, assets.Get().GetMesh(c.shape));
    EXPECT_EQ(turret->GetRenderRecord()->texture, assets.Get().GetTexture("CapitalShipTex"));
    EXPECT_EQ(turret->Scale(), twice);
    // The fixture loads Cylinder_Barrels but no barrels for TurretScaled, so the first case has no
    // barrel record.
    EXPECT_EQ(turret->GetBarrelRecord() != nullptr, c.barrels) << c.what << ": only a shape with _Barrels";
    ASSERT_EQ(turret->GetColliders()->size(), 1u) << "a sphere around its mesh, so shots reach it";
    // The exact radius depends on the mesh, so the test asks only for a sphere of a useful size.
    EXPECT_GT(turret->GetColliders()->front().sphere.radius, 10.0f);
    EXPECT_FALSE(turret->IsActive()) << "its cruiser switches it on";
    ship->ReleaseAttachments();
    Run(1);
  }
}

TEST_F(Factories, ALoadoutTurretOutlivesItsHeavyForTheRestOfTheFrame) {
  auto* heavy = Owner(ObjectTypeId::Heavy, Team::Enemy);
  heavy->SetHealth(100.0f);
  // With no shield and 100 hit points, the 1000 damage below is sure to kill the heavy at once.
  heavy->SetShield(0.0f);
  WeaponDesc d = Desc(ObjectTypeId::Turret, ObjectTypeId::Bullet, heavy);
  d.shape = "Cylinder";
  d.team = Team::Enemy;
  d.hitPoints = 50.0f;
  om->HandleEvent(ev::CreateTurret, heavy, &d, nullptr);
  auto* turret = Only<Turret>(*om, ObjectLayer::EnemyParts, ObjectTypeId::Turret);
  ASSERT_NE(turret, nullptr);
  turret->SetActive(true);
  Run(1);
  // The heavy dies: it lets go of its parts, and "DestroyGameObject" takes
  // the turret's parent at once, while the turret is still in its layer and
  // updated in this frame.
  heavy->TakeDamage(1000.0f);
  EXPECT_EQ(turret->GetParent(), nullptr);
  // Called by hand to play the rest of the frame in which the ship died: the turret has no parent
  // now and must still get through its update.
  turret->Update(1.0f / 60.0f);
  EXPECT_EQ(turret->GetHealth(), 0.0f) << "it takes its own hit points";
  // A further hit must do no harm when there is no ship left to pass damage to.
  turret->TakeDamage(10.0f);
  // The test holds no reference of its own, so the turret pointer must not be used after these
  // frames.
  Run(2);
  EXPECT_EQ(CountOf(*om, ObjectLayer::EnemyParts, ObjectTypeId::Turret), 0);
}

TEST_F(Factories, ALoadoutTurretIsOnItsOwnersSide) {
  for (const int team : {Team::Player, Team::Enemy}) {
    auto* ship = Owner(ObjectTypeId::Heavy, team);
    // The text names no team, so the turret's side can come only from the ship that loads it. It
    // is an array and not a pointer so that sizeof gives its length.
    const char text[] =
        "<LoadOut><Component><ComType value=\"1\"/><AmmoType value=\"0\"/><Damage value=\"3\"/>"
        "<FireRate value=\"1\"/><ProjLife value=\"2\"/><Range value=\"0\"/></Component></LoadOut>";
    // Connects the loader to the manager for this one event, so the turret is built while the text
    // is being read. It is undone after the load, and each round starts afresh.
    loader.SubscribeOnce(om.get(), ev::CreateTurret);
    LoadoutShipValues values;
    ship->FillLoadoutValues(&values);
    // The 1 taken off is the closing null character, which is not part of the document.
    ASSERT_TRUE(loader.LoadLoadoutText(text, sizeof text - 1, ship, &values, PivotLookup()));
    loader.Unsubscribe(om.get(), ev::CreateTurret);
    ASSERT_EQ(ship->GetComponents().size(), 1u);
    EXPECT_EQ(ship->GetComponents()[0]->GetTeam(), team);
    ship->ReleaseAttachments();
    Run(1);
  }
}

TEST_F(Factories, MissileDefencesAreCheckedAndSidedByTheirOwner) {
  // Refused: another type, or no ship.
  testsupport::LogWatch stuff("stuff");
  auto* heavy = Owner(ObjectTypeId::Heavy, Team::Enemy);
  // 18 is not a type the factory accepts. The owner is a proper ship, so the type is the only
  // ground for refusing.
  MissileDefenseRequest wrong{heavy, 18};
  om->HandleEvent(ev::CreateMissileDefense, &loader, &wrong, nullptr);
  EXPECT_TRUE(heavy->GetComponents().empty());
  MissileDefenseRequest nobody{nullptr, MissileDefense::kFlares};
  om->HandleEvent(ev::CreateMissileDefense, &loader, &nobody, nullptr);
  // Compares the whole log, so each refusal must write exactly one line, in this order, and
  // nothing else may be logged.
  EXPECT_EQ(stuff.Lines(), (std::vector<std::string>{"MissileDefense Creation: Defense Type is invalid",
                                                     "MissileDefense Creation: Owner is not a Ship Object"}));

  struct Case {
    const char* what;
    int type;
    int team;
    int layer;
    int defenceTeam;
    bool cube;
    float reload;
  };
  // The AI ships reload in 14 s and the plain ship in 2 s. The cube is hidden on the fighter
  // alone, while the layer goes by team as it does for turrets.
  for (const Case c : {Case{"enemy heavy", ObjectTypeId::Heavy, Team::Enemy, ObjectLayer::EnemyParts, Team::Enemy,
                            true, 14.0f},
                       Case{"allied fighter", ObjectTypeId::Fighter, Team::Player, ObjectLayer::FriendlyParts,
                            Team::Player, false, 14.0f},
                       Case{"no side", ObjectTypeId::Heavy, 2, ObjectLayer::Weapons, 2, true, 14.0f},
                       Case{"not an AI ship", ObjectTypeId::Ship, Team::Enemy, ObjectLayer::EnemyParts, Team::Enemy,
                            true, 2.0f}}) {
    auto* ship = Owner(c.type, c.team);
    MissileDefenseRequest r{ship, MissileDefense::kFlares};
    om->HandleEvent(ev::CreateMissileDefense, &loader, &r, nullptr);
    // The first and the last case both use the enemy parts layer, so this finds a single defence
    // only if the earlier one was cleared away.
    auto* defence = Only<MissileDefense>(*om, c.layer, ObjectTypeId::MissileDefense);
    ASSERT_NE(defence, nullptr) << c.what;
    EXPECT_EQ(defence->GetTeam(), c.defenceTeam) << c.what;
    EXPECT_EQ(defence->GetReloadTime(), c.reload) << c.what;
    EXPECT_EQ(defence->GetPairs(), 8) << c.what;
    EXPECT_EQ(defence->GetParent(), ship);
    EXPECT_TRUE(defence->IsSubscribed(om.get(), ev::DeployFlares));
    EXPECT_EQ(defence->GetRenderRecord()->visible, c.cube) << c.what;
    if (c.cube) {
      EXPECT_EQ(defence->GetRenderRecord()->meshRange, assets.Get().GetMesh("UnitCube"));
    }
    ship->ReleaseAttachments();
    Run(1);
  }

  PlayerShip* player = BuildPlayer();
  ASSERT_NE(player, nullptr);
  // No request is sent for this one: the player's own loadout has built it, with the 2 s reload of
  // a ship that is not an AI ship.
  auto* own = Only<MissileDefense>(*om, ObjectLayer::PlayerParts, ObjectTypeId::MissileDefense);
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->GetTeam(), Team::Player);
  EXPECT_EQ(own->GetReloadTime(), 2.0f);
  EXPECT_FALSE(own->GetRenderRecord()->visible);

  // Goes to the heavy from the start of the test, whose list is still empty after the two
  // refusals, so the one component found is the pulse.
  MissileDefenseRequest pulse{heavy, MissileDefense::kPulse};
  om->HandleEvent(ev::CreateMissileDefense, &loader, &pulse, nullptr);
  ASSERT_EQ(heavy->GetComponents().size(), 1u);
  // A pulse is announced by an event of its own, so the manager must listen for that one and not
  // for DeployFlares.
  EXPECT_TRUE(heavy->GetComponents()[0]->IsSubscribed(om.get(), ev::DeployPulse));
}

TEST_F(Factories, AChargeBuildsTheVisibleBeamOnTheGunsSideUntilItFades) {
  PlayerShip* player = BuildPlayer();
  ASSERT_NE(player, nullptr);
  Equip(player, "Assets/LoadOuts/Player_Secondar_Weapon_Rail.xml");
  auto* gun = Only<RailGun>(*om, ObjectLayer::Weapons, ObjectTypeId::RailGun);
  ASSERT_NE(gun, nullptr);
  Run(1);
  gun->Fire();
  // No frame runs between the shot and this lookup: the beam is built at once, at the start of the
  // charge and not at its end.
  auto* beam = Only<Rail_Laser>(*om, ObjectLayer::PlayerShots, ObjectTypeId::Rail_Laser);
  ASSERT_NE(beam, nullptr);
  EXPECT_EQ(beam->GetRenderRecord()->meshRange, assets.Get().GetMesh("RailBeam"));
  EXPECT_EQ(beam->GetRenderRecord()->texture, assets.Get().GetTexture("green"));
  EXPECT_EQ(beam->GetRenderRecord()->shaderSet, assets.Get().GetShaderSet("AlwaysLit"));
  EXPECT_TRUE(beam->IsFriendly());
  EXPECT_EQ(beam->GetGun(), gun);
  // The gun's 3 s of charge and the beam's 0.6 s of life make 216 frames at 60 a second; three
  // more leave room for rounding and for the removal itself.
  const int frames = int((3.0f + 0.6f) * 60.0f) + 3;
  // Without this hold the beam could be gone by the time its state is read below.
  beam->AddRef("default");
  Run(frames);
  EXPECT_FALSE(beam->IsActive());
  EXPECT_EQ(CountOf(*om, ObjectLayer::PlayerShots, ObjectTypeId::Rail_Laser), 0) << "destroyed, not pooled";
  // A pool would keep a reference of its own, so a count of 1 also shows that the beam was not put
  // aside for reuse.
  EXPECT_EQ(beam->RefCount(), 1) << "only the test holds it now";
  beam->Release("default");
}

}  // namespace
