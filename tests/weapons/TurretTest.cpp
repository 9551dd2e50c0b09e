// Turrets: the lead they aim with, how fast they turn and when they fire,
// the line of fire through their own ship's colliders (tested where the
// colliders are stored, about the world's origin), the targets they choose,
// the damage they take and pass to their ship, and a turret whose ship has
// gone.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "core/Events.h"
#include "ships/Bullet.h"
#include "ships/Beam.h"
#include "ships/Turret.h"
#include "tests/world/WorldTestSupport.h"
#include "world/ObjectLayer.h"

using namespace worldtest;

namespace {

float AngleTo(const Object& o, const glm::vec3& direction) {
  glm::vec3 f;
  o.GetForward(&f);
  return std::atan2(glm::length(glm::cross(f, direction)), glm::dot(f, direction));
}

class Turrets : public WorldTest {
protected:
  void SetUp() override {
    WorldTest::SetUp();
    ship = new TestShip(ObjectTypeId::Cruiser, Team::Enemy);
    om->AddObject(ship, ObjectLayer::MissionShips);
    ship->Release(ObjectManager::kTag);
    turret = std::make_unique<Turret>(1.0f, 3.0f, ObjectTypeId::Bullet, ship, glm::vec3(0.0f));
    turret->SetObjectManager(om.get());
    turret->SetTeam(Team::Enemy);
    turret->SetHealth(100.0f);
    turret->SetMaxHealth(100.0f);
    turret->SetRange(20000.0f);
    turret->SetActive(true);
    turret->Subscribe(&shots, ev::FireBullet);
  }
  void TearDown() override {
    turret->Unsubscribe(&shots, ev::FireBullet);
    turret.reset();
    WorldTest::TearDown();
  }
  Probe* Target(const glm::vec3& at, int layer = ObjectLayer::Wingmen) {
    Probe* p = Add(layer, ObjectTypeId::Fighter);
    p->SetPositionTo(at);
    p->SetHealth(50.0f);
    p->SetTeam(layer == ObjectLayer::MissionShips ? Team::Enemy : Team::Player);
    return p;
  }

  TestShip* ship = nullptr;
  std::unique_ptr<Turret> turret;
  Recorder shots;
};

TEST_F(Turrets, LeadsAMovingTargetByItsFlightTime) {
  Probe* t = Target({0, 0, 3000});
  const glm::vec3 v(300, 0, 0);
  t->SetVelocity(&v);
  EXPECT_NEAR(glm::distance(turret->AimPoint(*t), glm::vec3(300, 0, 3000)), 0.0f, 1e-2f);
}

TEST_F(Turrets, TurnsAtItsRateAndFiresOnlyNearlyOnTargetAndInRange) {
  Probe* t = Target({3000, 0, 0});
  const glm::vec3 toward(1, 0, 0);
  const float dt = 0.1f;
  float angle = AngleTo(*turret, toward);
  int fired = -1;
  for (int frame = 0; frame < 20 && fired < 0; ++frame) {
    turret->Update(dt);
    const float now = AngleTo(*turret, toward);
    EXPECT_NEAR(angle - now, std::min(angle, dt * Turret::kTurnRate), 1e-3f) << "frame " << frame;
    angle = now;
    if (shots.Count("FireBullet") > 0) fired = frame;
    EXPECT_EQ(fired >= 0, std::cos(now) > Turret::kFireDot) << "frame " << frame;
  }
  ASSERT_GE(fired, 0);
  EXPECT_EQ(turret->GetTarget(), t);
  EXPECT_EQ(audio.Count(Turret::kBulletSound), 1);

  // Once a second while it stays on target; nothing beyond its range.
  for (int i = 0; i < 11; ++i) turret->Update(dt);
  EXPECT_EQ(shots.Count("FireBullet"), 2);
  turret->SetRange(2999.0f);
  for (int i = 0; i < 20; ++i) turret->Update(dt);
  EXPECT_EQ(shots.Count("FireBullet"), 2);
}

TEST_F(Turrets, ItsShipsCollidersBlockTheLineWhereTheyAreStored) {
  // The ship far from the origin; its collider, about its own centre, is
  // tested as stored: around the world's origin.
  ship->SetPositionTo({5000, 0, 0});
  BoundingSphere hull;
  hull.radius = 500.0f;
  ship->AddSphereCollider(&hull, false);
  turret->Update(0.01f);  // onto the ship
  Probe* across = Target({-5000, 0, 0});  // the line passes the origin
  glm::quat before;
  turret->GetOrientation(&before);
  for (int i = 0; i < 30; ++i) turret->Update(0.1f);
  EXPECT_TRUE(turret->IsBlocked());
  EXPECT_EQ(turret->Orientation(), before) << "a blocked turret does not turn";
  EXPECT_EQ(shots.Count("FireBullet"), 0);

  // Through the real hull but away from the origin: not blocked.
  across->SetHealth(0.0f);
  Target({5000, 0, 5000});
  for (int i = 0; i < 30; ++i) turret->Update(0.1f);
  EXPECT_FALSE(turret->IsBlocked());
  EXPECT_GT(shots.Count("FireBullet"), 0);
}

TEST_F(Turrets, ChooseTheNearestOfTheOtherSideWithinRange) {
  turret->SetRange(4000.0f);
  Probe* player = Target({0, 0, 500}, ObjectLayer::Player);
  Probe* far = Target({0, 0, 3500});
  Probe* near = Target({0, 0, 2500});
  turret->SelectTarget();
  EXPECT_EQ(turret->GetTarget(), near) << "team 1 looks at the player's wing only, never the player";
  turret->SetTarget(nullptr);
  near->SetPositionTo({0, 0, 4500});
  far->SetPositionTo({0, 0, 4100});
  turret->SelectTarget();
  EXPECT_EQ(turret->GetTarget(), nullptr) << "nothing within range";
  (void)player;

  // Team 0 looks at layer 2, which also holds its own ship and its side.
  ship->SetTeam(Team::Player);
  Probe* ally = Target({0, 0, 800}, ObjectLayer::MissionShips);
  ally->SetTeam(Team::Player);
  Probe* wreck = Target({0, 0, 900}, ObjectLayer::MissionShips);
  wreck->SetHealth(0.0f);
  Probe* enemy = Target({0, 0, 1000}, ObjectLayer::MissionShips);
  turret->SelectTarget();
  EXPECT_EQ(turret->GetTarget(), enemy);
}

TEST_F(Turrets, ADeadTargetIsDroppedForTheNextNearest) {
  Probe* first = Target({0, 0, 1000});
  Probe* second = Target({0, 0, 2000});
  turret->Update(0.1f);
  EXPECT_EQ(turret->GetTarget(), first);
  first->SetHealth(0.0f);
  turret->Update(0.1f);
  EXPECT_EQ(turret->GetTarget(), second);
}

TEST_F(Turrets, PassDamageToTheirShipOnlyWhileItsShieldIsDown) {
  struct Case {
    float shield;
    float shipHealthAfter;
  };
  for (const Case c : {Case{50.0f, 200.0f}, Case{0.0f, 190.0f}}) {
    ship->SetHealth(200.0f);
    ship->SetMaxHealth(200.0f);
    ship->SetShield(c.shield);
    turret->SetHealth(100.0f);
    turret->TakeDamage(10.0f);
    EXPECT_EQ(turret->GetHealth(), 90.0f) << "shield " << c.shield;
    EXPECT_EQ(ship->GetHealth(), c.shipHealthAfter) << "shield " << c.shield;
  }
}

TEST_F(Turrets, HostileBulletsHurtUpToThreeTimesBeamsOnce) {
  ship->SetShield(100.0f);
  struct Case {
    const char* what;
    int type;
    int team;
    bool friendly;
    float healthAfter;
  };
  for (const Case c : {Case{"a hostile bullet", ObjectTypeId::Bullet, Team::Player, true, 70.0f},
                       Case{"a hostile beam", ObjectTypeId::Beam, Team::Player, true, 90.0f},
                       Case{"its own side's bullet", ObjectTypeId::Bullet, Team::Enemy, false, 100.0f}}) {
    turret->SetHealth(100.0f);
    std::unique_ptr<Projectile> shot;
    if (c.type == ObjectTypeId::Beam) {
      shot = std::make_unique<Beam>();
    } else {
      shot = std::make_unique<Bullet>();
    }
    shot->SetDamage(10.0f);
    shot->SetTeam(c.team);
    shot->SetFriendly(c.friendly);
    turret->OnCollision(shot.get(), nullptr, nullptr);
    EXPECT_EQ(turret->GetHealth(), c.healthAfter) << c.what;
  }
}

TEST_F(Turrets, AtExactlyNoHitPointsATurretFallsSilentAndUntargetable) {
  Target({0, 0, 1000});
  turret->Update(0.1f);
  EXPECT_TRUE(turret->IsTargetable());
  ship->SetShield(100.0f);
  turret->TakeDamage(100.0f);
  EXPECT_EQ(turret->GetHealth(), 0.0f);
  EXPECT_FALSE(turret->IsActive());
  turret->Update(0.1f);
  EXPECT_FALSE(turret->IsTargetable());
  turret->TakeDamage(10.0f);
  EXPECT_EQ(turret->GetHealth(), 0.0f) << "a dead turret takes nothing";
}

TEST_F(Turrets, ATurretWhoseShipIsGoneTakesItsDamageAloneAndLeaves) {
  Recorder gone;
  turret->Subscribe(&gone, ev::DestroyGameObject);
  // What the object manager's "DestroyGameObject" does to a part: the
  // parent link goes at once, while the turret is still updated this frame.
  turret->SetParent(nullptr);
  turret->Update(0.1f);
  EXPECT_EQ(turret->GetHealth(), 0.0f);
  EXPECT_GE(gone.Count("DestroyGameObject"), 1);
  turret->TakeDamage(5.0f);
  turret->Unsubscribe(&gone, ev::DestroyGameObject);
}

}  // namespace
