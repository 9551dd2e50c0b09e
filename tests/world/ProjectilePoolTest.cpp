// The projectile pools and the fire events: sides, layers, textures and
// lights of the shots, every fire path back to exactly one free list, the
// missile and flare launches and the rail gun's hits.

#include <gtest/gtest.h>

#include <cmath>

#include "WorldTestSupport.h"
#include "core/Events.h"
#include "core/PointLight.h"
#include "ships/Beam.h"
#include "ships/Bullet.h"
#include "ships/Flare.h"
#include "ships/Missile.h"
#include "world/ObjectLayer.h"
#include "world/ProjectilePools.h"

using namespace worldtest;

namespace {

// Fires shots by publishing events on armed ships instead of calling the pools directly. The
// manager, subscribed to the weapon, answers an event by taking a shot from a free list and
// appending it to a layer, and the tests then read that layer's last entry, the free counts, and
// the shot's light and render record. Ending a pool shot takes two steps, the inactive
// announcement and then a manager update, because the return is deferred. SetUp has to create the
// pools before an event can launch anything.
class PoolTest : public WorldTest {
protected:
  void SetUp() override {
    WorldTest::SetUp();
    om->CreateProjectilePools();
  }
  // A ship of a kind with a weapon of a kind; the manager hears the weapon.
  struct Armed {
    // Neither pointer owns a reference: Arm has released both. They stay valid only while the
    // layer holds the ship and the ship holds the gun, so not past a Clear of the manager.
    TestShip* ship;
    TestWeapon* gun;
  };
  Armed Arm(int shipType, int team, int weaponType = ObjectTypeId::LaserGun, int layer = ObjectLayer::MissionShips) {
    auto* ship = new TestShip(shipType, team);
    om->AddObject(ship, layer);
    ship->Release("test");
    auto* gun = new TestWeapon(ship, weaponType, 7.0f);
    ship->AddWeapon(gun);
    gun->Release("test");
    // These subscriptions outlive a delivery, since the first test publishes FireBullet thousands
    // of times on one of them. TestMissile and HitByRail are not in the list, so a test that uses
    // them subscribes the manager itself.
    for (const char* e : {ev::FireBullet.name, ev::FireBeam.name, ev::FireMissile.name, ev::DeployMissile.name,
                          ev::DeployFlares.name})
      gun->SubscribeOnce(om.get(), e);
    return {ship, gun};
  }
  // The shot that went into the layer last.
  template <class T>
  T* Last(int layer) {
    // Relies on launches appending to the layer. The cast is unchecked, so T must match the last
    // object there; an empty layer gives null.
    const auto& list = om->GetLayer(layer);
    return list.empty() ? nullptr : static_cast<T*>(list.back());
  }
  Texture* TextureOf(const char* key) { return assets.Get().GetTexture(key); }
  PointLight* LightOf(GameObject* o) {
    return o->GetPointLights().empty() ? nullptr : o->GetPointLights().begin()->second;
  }
  ProjectilePools& Pools() { return om->Pools(); }
};

TEST_F(PoolTest, The3001stBulletIsDroppedAndAReturnedShotRestsAtTheBack) {
  Armed a = Arm(ObjectTypeId::Heavy, Team::Enemy);  // no lights: quicker
  // Each publish takes one bullet and no update runs in between, so the pool is drained exactly.
  for (size_t i = 0; i < ProjectilePools::kBullets; ++i) a.gun->Publish(ev::FireBullet, a.gun);
  EXPECT_EQ(Pools().FreeBullets(), 0u);
  EXPECT_EQ(om->GetLayer(ObjectLayer::EnemyShots).size(), ProjectilePools::kBullets);
  // With the free list empty the event adds nothing, and no flying bullet is taken back to serve
  // it: the layer keeps its size.
  a.gun->Publish(ev::FireBullet, a.gun);
  EXPECT_EQ(om->GetLayer(ObjectLayer::EnemyShots).size(), ProjectilePools::kBullets);

  auto* first = static_cast<Bullet*>(om->GetLayer(ObjectLayer::EnemyShots).front());
  Probe wall;
  // Both colliders are null here, so a bullet's collision handler must work without them.
  first->OnCollision(&wall, nullptr, nullptr);
  EXPECT_EQ(Pools().FreeBullets(), 0u) << "back only at the next update";
  EXPECT_EQ(CountIn(*om, first, ObjectLayer::EnemyShots), 1);
  // The return needs an update to run, not time to pass, so a tiny step is enough and hardly moves
  // the other bullets.
  om->Update(0.0001f);
  EXPECT_EQ(Pools().FreeBullets(), 1u);
  // The list was empty before, so the one returned bullet is its front as well as its back.
  EXPECT_EQ(Pools().FrontBullet(), first);
  EXPECT_EQ(first->Position().x, FLT_MAX);
}

// One row of the side table: the shooter first, then what its bullet must look like. The team is
// the shooter's and shotTeam is the one expected on the bullet; who only labels failures.
struct SideCase {
  const char* who;
  int shipType, team, weaponType;
  int layer, shotTeam;
  const char* texture;
  enum Light { None, Steady, Pulsing } light;
};

// The side sets the texture, and the player's shots have a layer apart from the allies'. The heavy
// carries the same LaserGun as the fighters yet fires unlit bullets, so the kind of ship matters
// for the light, not just the weapon.
const SideCase kSides[] = {
    {"player", ObjectTypeId::PlayerShip, Team::Player, ObjectTypeId::LaserGun, ObjectLayer::PlayerShots, 0, "green",
     SideCase::Steady},
    {"enemy fighter", ObjectTypeId::Fighter, Team::Enemy, ObjectTypeId::LaserGun, ObjectLayer::EnemyShots, 1, "red",
     SideCase::Pulsing},
    {"allied fighter", ObjectTypeId::Fighter, Team::Player, ObjectTypeId::LaserGun, ObjectLayer::FriendlyShots, 0,
     "green", SideCase::Pulsing},
    {"heavy", ObjectTypeId::Heavy, Team::Enemy, ObjectTypeId::LaserGun, ObjectLayer::EnemyShots, 1, "red",
     SideCase::None},
    {"enemy cruiser turret", ObjectTypeId::Cruiser, Team::Enemy, ObjectTypeId::Turret, ObjectLayer::EnemyShots, 1,
     "red", SideCase::None},
    {"allied cruiser turret", ObjectTypeId::Cruiser, Team::Player, ObjectTypeId::Turret, ObjectLayer::FriendlyShots, 0,
     "green", SideCase::None},
};

TEST_F(PoolTest, BulletSides) {
  for (const SideCase& c : kSides) {
    Armed a = Arm(c.shipType, c.team, c.weaponType,
                  c.shipType == ObjectTypeId::PlayerShip ? ObjectLayer::Player : ObjectLayer::MissionShips);
    a.gun->Publish(ev::FireBullet, a.gun);
    auto* b = Last<Bullet>(c.layer);
    ASSERT_NE(b, nullptr) << c.who;
    EXPECT_EQ(b->GetTeam(), c.shotTeam) << c.who;
    EXPECT_EQ(b->IsFriendly(), c.shotTeam == 0) << c.who;
    EXPECT_EQ(b->GetShooterType(), c.shipType) << c.who;
    EXPECT_EQ(b->GetRenderRecord()->texture, TextureOf(c.texture)) << c.who;
    EXPECT_TRUE(b->GetRenderRecord()->visible) << c.who;
    PointLight* light = LightOf(b);
    if (c.light == SideCase::None) {
      EXPECT_EQ(light, nullptr) << c.who;
    } else {
      ASSERT_NE(light, nullptr) << c.who;
      EXPECT_EQ(light->pulsing, c.light == SideCase::Pulsing) << c.who;
      // The light's colour follows the side as the texture does: pure green for team 0, pure red
      // for team 1.
      EXPECT_EQ(light->colour, c.shotTeam == 0 ? glm::vec4(0, 1, 0, 1) : glm::vec4(1, 0, 0, 1)) << c.who;
      EXPECT_EQ(light->GetRange(), 2000.0f);
      // The light is an object of its own in the Lights layer and must be entered there exactly
      // once.
      EXPECT_EQ(CountIn(*om, light, ObjectLayer::Lights), 1) << c.who;
    }
    // Only the player's bullets name their shooter; the other rows expect null. The cast gives
    // both branches of the conditional one pointer type.
    EXPECT_EQ(b->GetShooter(), c.shipType == ObjectTypeId::PlayerShip ? static_cast<Object*>(a.ship) : nullptr);
    // Three rows share EnemyShots, so the world is emptied before the next row, or Last could pick
    // up an earlier row's bullet.
    om->Clear();
    om->Update(0.0001f);
  }
}

// Every fire path, the shot spent and the world updated: the shot is in no
// layer and on its free list exactly once, also when it was announced twice.
TEST_F(PoolTest, EveryFirePathReturnsItsShotToExactlyOneFreeList) {
  Armed player = Arm(ObjectTypeId::PlayerShip, Team::Player, ObjectTypeId::MissileLauncher, ObjectLayer::Player);
  // This one launcher fires bullets, beams, missiles and flares below: the kind of weapon does not
  // stop an event from yielding a shot.
  Armed enemy = Arm(ObjectTypeId::Fighter, Team::Enemy, ObjectTypeId::SwarmLauncher);
  // Publishes the event with the payload it expects: a launch description, a direction, an
  // orientation, or the weapon itself. Returns the first flying pool shot it finds, which is the
  // new one because the loop below returns each shot before firing the next.
  auto fire = [&](const char* event) -> Projectile* {
    const size_t before = om->ObjectCount();
    // The names are plain char pointers, so one side is wrapped in a string to compare the text
    // and not the addresses.
    if (std::string(event) == ev::DeployMissile.name) {
      MissileLaunchDesc d{{0, 1, 0}, player.ship};
      enemy.gun->Publish(ev::DeployMissile, &d);
    } else if (std::string(event) == ev::DeployFlares.name) {
      // The payload lives on the stack, which works because the event is handled before Publish
      // returns.
      glm::vec3 up(0, 1, 0);
      enemy.gun->Publish(ev::DeployFlares, &up);
    } else if (std::string(event) == ev::TestMissile.name) {
      glm::quat q(1, 0, 0, 0);
      // This event comes from the ship and not from its weapon, and Arm has not subscribed the
      // manager to it.
      player.ship->SubscribeOnce(om.get(), ev::TestMissile);
      player.ship->Publish(ev::TestMissile, &q);
    } else {
      enemy.gun->Publish(event, enemy.gun);
    }
    EXPECT_GT(om->ObjectCount(), before) << event;
    // The shot's side differs from event to event, so three layers are searched. The cast assumes
    // that whatever lies in them is a projectile.
    for (int l : {4, 5, 6})
      for (Object* o : om->GetLayer(l))
        if (Pools().IsFlying(static_cast<Projectile*>(o))) return static_cast<Projectile*>(o);
    return nullptr;
  };
  for (const char* event : {ev::FireBullet.name, ev::FireBeam.name, ev::FireMissile.name, ev::DeployMissile.name,
                            ev::DeployFlares.name, ev::TestMissile.name}) {
    Projectile* shot = fire(event);
    ASSERT_NE(shot, nullptr) << event;
    // Read before the update, since afterwards the shot is in no layer; it only serves the failure
    // message.
    const int layer = Pools().LayerOf(shot);
    shot->SetActive(false);
    shot->Publish(ev::InActiveProjectile, shot);
    shot->Publish(ev::InActiveProjectile, shot);  // announced twice
    om->Update(0.0001f);
    EXPECT_EQ(CountAnywhere(*om, shot), 0) << event << " was in layer " << layer;
    // Two announcements before one update must still give one entry. A second entry would let the
    // same shot be launched twice at once.
    EXPECT_EQ(Pools().TimesFree(shot), 1u) << event;
    // A resting shot has the same two references whichever path it took; a leaked or doubled
    // release would show up as 3 or 1.
    EXPECT_EQ(shot->RefCount(), 2) << event;
    EXPECT_TRUE(shot->GetPointLights().empty()) << event;
  }
  // After all six paths every pool is full again, so no shot was lost or put on another kind's
  // list.
  EXPECT_EQ(Pools().FreeBullets(), ProjectilePools::kBullets);
  EXPECT_EQ(Pools().FreeMissiles(), ProjectilePools::kMissiles);
  EXPECT_EQ(Pools().FreeFlares(), ProjectilePools::kFlares);
  EXPECT_EQ(Pools().FreeBeams(), ProjectilePools::kBeams);
}

TEST_F(PoolTest, TheTestMissileIsAnEnemyHomingOnTheSender) {
  Armed player = Arm(ObjectTypeId::PlayerShip, Team::Player, ObjectTypeId::LaserGun, ObjectLayer::Player);
  player.ship->SubscribeOnce(om.get(), ev::TestMissile);
  // Its last flight was on the player's side.
  Missile* m = Pools().FrontMissile();
  m->SetTeam(Team::Player);
  m->SetFriendly(true);
  glm::quat q = math::AxisAngle({0, 1, 0}, math::kPi);
  player.ship->Publish(ev::TestMissile, &q);
  ASSERT_EQ(Last<Missile>(ObjectLayer::EnemyShots), m);
  EXPECT_EQ(m->GetTeam(), Team::Enemy);
  EXPECT_FALSE(m->IsFriendly());
  EXPECT_EQ(m->GetTarget(), player.ship);
  EXPECT_TRUE(m->HomingEnabled());
  // A half turn about y flips z, so this is where (0, 0, -5000) ends up when turned by q. The
  // tolerance absorbs the rounding of pi.
  EXPECT_NEAR(m->Position().z, 5000.0f, 1e-3f);
  m->SetActive(false);
  m->Publish(ev::InActiveProjectile, m);
  om->Update(0.0001f);
  EXPECT_EQ(CountAnywhere(*om, m), 0);
  EXPECT_EQ(Pools().TimesFree(m), 1u);
}

TEST_F(PoolTest, TurretBulletsStartAheadAndMissileSpeedsBySide) {
  Armed turret = Arm(ObjectTypeId::Cruiser, Team::Enemy, ObjectTypeId::Turret);
  // A quarter turn makes the aim matter: a bullet placed 100 ahead along the unturned axis would
  // miss the expected point by about 141.
  const glm::quat aim = math::AxisAngle({0, 1, 0}, math::kPi / 2.0f);
  turret.gun->SetOrientation(&aim);
  turret.gun->Publish(ev::FireBullet, turret.gun);
  glm::vec3 forward;
  turret.gun->GetForward(&forward);
  EXPECT_NEAR(glm::distance(Last<Bullet>(ObjectLayer::EnemyShots)->Position(), forward * 100.0f), 0.0f, 1e-3f);
  Armed laser = Arm(ObjectTypeId::Fighter, Team::Enemy);
  const glm::vec3 at(50, 60, 70);
  laser.gun->SetPosition(&at);
  laser.gun->Publish(ev::FireBullet, laser.gun);
  // Compared exactly, because a laser's bullet starts at the gun itself with no offset ahead.
  EXPECT_EQ(Last<Bullet>(ObjectLayer::EnemyShots)->Position(), at);

  Armed player = Arm(ObjectTypeId::PlayerShip, Team::Player, ObjectTypeId::MissileLauncher, ObjectLayer::Player);
  player.gun->SetLocked(true);
  player.gun->Publish(ev::FireMissile, player.gun);
  auto* pm = Last<Missile>(ObjectLayer::PlayerShots);
  // The player's missile gets 25 and the enemy turret's gets 15 further down, both through the
  // same FireMissile event.
  EXPECT_EQ(pm->GetSpeedFactor(), 25.0f);
  EXPECT_TRUE(pm->HomingEnabled());
  EXPECT_EQ(pm->GetLifetime(), 5.0f);
  turret.gun->SetLocked(true);  // a turret's lock means nothing
  turret.gun->Publish(ev::FireMissile, turret.gun);
  auto* tm = Last<Missile>(ObjectLayer::EnemyShots);
  EXPECT_EQ(tm->GetSpeedFactor(), 15.0f);
  EXPECT_FALSE(tm->HomingEnabled());
  ASSERT_NE(LightOf(tm), nullptr);
  // Yellow sets a missile's light apart from the green and red of the bullets.
  EXPECT_EQ(LightOf(tm)->colour, glm::vec4(1, 1, 0, 1));
}

TEST_F(PoolTest, ASwarmMissileAtADeadTargetFliesWithoutOneStillHoming) {
  Armed swarm = Arm(ObjectTypeId::PlayerShip, Team::Player, ObjectTypeId::SwarmLauncher, ObjectLayer::Player);
  // This ship is in no layer, so the test's own reference keeps it alive until the release at the
  // end.
  auto* dead = new TestShip(ObjectTypeId::Fighter);
  dead->SetHealth(0.0f);
  MissileLaunchDesc d{{1, 0, 0}, dead};
  swarm.gun->Publish(ev::DeployMissile, &d);
  auto* m = Last<Missile>(ObjectLayer::PlayerShots);
  // The launch drops a target with no health but leaves homing on, so code that steers a homing
  // missile must expect a null target.
  EXPECT_EQ(m->GetTarget(), nullptr);
  EXPECT_TRUE(m->HomingEnabled());
  EXPECT_EQ(m->GetSpeedFactor(), 35.0f);
  glm::vec3 forward;
  m->GetForward(&forward);
  // The missile faces along the direction in the launch description, here +x.
  EXPECT_NEAR(forward.x, 1.0f, 1e-4f);
  EXPECT_EQ(m->Scale(), glm::vec3(0.25f));
  dead->Release("test");
}

TEST_F(PoolTest, ChaffingDecoysActiveMissilesOfAnotherTeamWithin2500) {
  Armed enemy = Arm(ObjectTypeId::Fighter, Team::Enemy, ObjectTypeId::MissileLauncher);
  Armed ally = Arm(ObjectTypeId::Fighter, Team::Player, ObjectTypeId::MissileLauncher);
  Armed player = Arm(ObjectTypeId::PlayerShip, Team::Player, ObjectTypeId::MissileDefense, ObjectLayer::Player);
  struct Shot {
    Missile* missile;
    bool decoyed;
  };
  std::vector<Shot> shots;
  // Moves the gun first so that the missile starts at the given point, then sets its active state
  // by hand. The layer to look in follows the ship's team, since these fighters are not the
  // player.
  auto launch = [&](Armed& a, glm::vec3 at, bool active, bool expect) {
    a.gun->SetPosition(&at);
    a.gun->Publish(ev::FireMissile, a.gun);
    auto* m = Last<Missile>(a.ship->GetTeam() == Team::Player ? ObjectLayer::FriendlyShots : ObjectLayer::EnemyShots);
    m->SetActive(active);
    shots.push_back({m, expect});
  };
  // The two distances lie on either side of 2500. The other two missiles are only 100 away, so
  // nothing but being spent or being on the flare's side can keep them from being decoyed.
  launch(enemy, {2400, 0, 0}, true, true);
  launch(enemy, {2600, 0, 0}, true, false);
  launch(enemy, {0, 100, 0}, false, false);  // spent
  launch(ally, {0, 100, 0}, true, false);    // the flare's own side
  glm::vec3 up(0, 1, 0);
  // No update runs between the launches and the flare, so the missiles are still where they were
  // placed. The decoying is done by the time this call returns.
  player.gun->Publish(ev::DeployFlares, &up);
  auto* flare = Last<Flare>(ObjectLayer::PlayerShots);
  ASSERT_NE(flare, nullptr);
  EXPECT_EQ(flare->GetTeam(), Team::Player);
  EXPECT_EQ(flare->GetLaunchDirection(), up);
  for (const Shot& s : shots) {
    EXPECT_EQ(s.missile->IsDecoyed(), s.decoyed);
    // A decoyed missile must point at this very flare, and one left alone must hold no decoy at
    // all.
    EXPECT_EQ(s.missile->GetDecoy(), s.decoyed ? flare : nullptr);
  }
}

TEST_F(PoolTest, ARailHitKillsAnAiShipAtOnceButLeavesThePlayerToItsOwnDeath) {
  Armed gunner = Arm(ObjectTypeId::Heavy, Team::Enemy, ObjectTypeId::RailGun);
  gunner.gun->SetDamage(500.0f);
  // Rail hits are outside Arm's list. The gun publishes the event and the payload is the ship that
  // was hit.
  gunner.gun->SubscribeOnce(om.get(), ev::HitByRail);
  auto* victim = new TestShip(ObjectTypeId::Fighter);
  victim->SetMaxHealth(100.0f);
  victim->SetHealth(100.0f);
  Recorder heard;
  victim->Subscribe(&heard, ev::DestroyGameObject);
  gunner.gun->Publish(ev::HitByRail, victim);
  // Damage of 500 against 100 health stops at 0 and does not go down to -400.
  EXPECT_EQ(victim->GetHealth(), 0.0f);
  EXPECT_EQ(heard.Count("DestroyGameObject"), 1);
  gunner.gun->Publish(ev::HitByRail, victim);  // dead: nothing more
  EXPECT_EQ(heard.Count("DestroyGameObject"), 1);

  auto* player = new TestShip(ObjectTypeId::PlayerShip);
  player->SetMaxHealth(100.0f);
  player->SetHealth(100.0f);
  Recorder playerHeard;
  player->Subscribe(&playerHeard, ev::DestroyGameObject);
  gunner.gun->Publish(ev::HitByRail, player);
  EXPECT_EQ(player->GetHealth(), 0.0f);
  // The player's health also falls to 0, but the rail path sends no destroy event for it, unlike
  // for the fighter above.
  EXPECT_EQ(playerHeard.Count("DestroyGameObject"), 0);
  // The subscriptions point at recorders on the stack, so they are taken off before the ships are
  // released.
  victim->Unsubscribe(&heard, ev::DestroyGameObject);
  player->Unsubscribe(&playerHeard, ev::DestroyGameObject);
  victim->Release("test");
  player->Release("test");
}

// A shot not from a pool (the rail beam) is held by its layer alone and is
// deleted in the update after it is spent.
class Unpooled : public Projectile {
public:
  explicit Unpooled(int* deleted) : deleted_(deleted) {}
  // Counting here lets the test see the deletion without touching the freed shot.
  ~Unpooled() override { ++*deleted_; }
  bool IsType(int t) const override { return t == ObjectTypeId::Rail_Laser || Projectile::IsType(t); }
  int GetType() const override { return ObjectTypeId::Rail_Laser; }

private:
  // Borrowed, so the counter must outlive the shot; the test declares it before the shot in each
  // round.
  int* deleted_;
};

TEST_F(PoolTest, AnUnpooledShotIsDeletedInTheUpdateAfterItIsSpent) {
  for (bool destroyedInstead : {false, true}) {
    int deleted = 0;
    auto* beam = new Unpooled(&deleted);
    // A shot made by hand has to be connected to the manager for both of its possible endings, or
    // its announcement would go unheard.
    beam->Subscribe(om.get(), ev::InActiveProjectile);
    beam->SubscribeOnce(om.get(), ev::DestroyGameObject);
    beam->SetActive(true);
    // The test never releases the beam: the launch hands it over, and the layer's reference is the
    // last one.
    Pools().LaunchUnpooled(beam, ObjectLayer::FriendlyShots);
    om->Update(0.01f);
    if (destroyedInstead) {
      beam->Publish(ev::DestroyGameObject, beam);
    } else {
      beam->Publish(ev::InActiveProjectile, beam);
    }
    EXPECT_EQ(CountIn(*om, beam, ObjectLayer::FriendlyShots), 1) << "left only at the next update";
    EXPECT_EQ(deleted, 0);
    om->Update(0.01f);
    // The beam pointer is dangling by now, so only the counter may be read.
    EXPECT_EQ(deleted, 1) << (destroyedInstead ? "destroyed" : "spent");
  }
}

}  // namespace
