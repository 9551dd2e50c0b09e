// The heavy: approach and stand-off, the leash, its missile under the
// shared cooldown and the shots it lets pass.

#include "AiTestSupport.h"
#include "ships/Beam.h"
#include "ships/Bullet.h"
#include "ships/Missile.h"
#include "world/Asteroid.h"

using namespace aitest;

namespace {

constexpr float kDt = 1.0f / 60.0f;

// A heavy at the origin with a live target 1400 ahead, both outside the manager's layers, so a
// state changes when a test updates the heavy and not before. The heavy still knows the manager.
// Tests move the two ships and use Step to force one decision.
class HeavyTest : public AiWorld {
protected:
  void SetUp() override {
    AiWorld::SetUp();
    heavy = new Heavy;
    heavy->SetObjectManager(om.get());
    heavy->SetMaxSpeed(2000.0f);
    heavy->SetMaxHealth(300.0f);
    heavy->SetHealth(300.0f);
    heavy->SetMaxShield(150.0f);
    heavy->SetShield(150.0f);
    target = new Fighter;
    target->SetTeam(Team::Player);
    Place(target, {0, 0, 1400});
    heavy->SetTarget(target);
  }
  void TearDown() override {
    // Parts come off before the release because a launcher's barrel holds the ship.
    Dismantle(heavy);
    heavy->Release("default");
    target->Release("default");
    AiWorld::TearDown();
  }
  // SetPosition takes a pointer; going through a reference lets callers write the coordinates in
  // braces.
  static void Place(Object* o, const glm::vec3& at) { o->SetPosition(&at); }
  // One update in the state with its timer run out.
  void Step(int state) {
    heavy->SetState(state);
    heavy->SetStateTimer(-1.0f);
    // 100 s until the next target selection, so the target the test chose is not replaced during
    // the step.
    heavy->SetReselectTimer(100.0f);
    heavy->Update(kDt);
  }

  Heavy* heavy = nullptr;
  Fighter* target = nullptr;
};

}  // namespace

TEST_F(HeavyTest, ClosesInThenStandsOffBackingAwayAndClosesInAgain) {
  // The distances cover both borders: 3000 is far outside, 1400 is close enough to stand off, and
  // 1700 is far enough to close in again.
  Place(target, {0, 0, 3000});
  Step(Heavy::Approach);
  EXPECT_EQ(heavy->GetState(), Heavy::Approach) << "beyond 1500 it keeps closing in";
  EXPECT_FLOAT_EQ(heavy->GetThrottle(), 0.0f) << "coasting, turning toward the target";

  Place(target, {0, 0, 1400});
  Step(Heavy::Approach);
  EXPECT_EQ(heavy->GetState(), Heavy::StandOff);
  // The step before only changed the state. It takes a further update, now in StandOff, for the
  // throttle to follow.
  heavy->Update(kDt);
  EXPECT_FLOAT_EQ(heavy->GetThrottle(), -1.0f) << "backs away facing the target";

  Place(target, {0, 0, 1700});
  Step(Heavy::StandOff);
  EXPECT_EQ(heavy->GetState(), Heavy::Approach);

  // At 1400 the heavy would switch, as it did above, but 3 s are left. Step would reset that
  // timer, so Update is called directly.
  heavy->SetStateTimer(3.0f);
  Place(target, {0, 0, 1400});
  heavy->Update(kDt);
  EXPECT_EQ(heavy->GetState(), Heavy::Approach) << "not before the state timer is out";
}

TEST_F(HeavyTest, OutsideItsLeashItGoesHomeAtFullThrottle) {
  const glm::vec3 home(0.0f);
  heavy->SetHomePosition(&home);
  // The heavy is 5200 from home and the target just 800 from the heavy. At that range it would
  // fight, so ending in Patrol shows that the leash is stronger.
  Place(heavy, {0, 0, 5200});
  Place(target, {0, 0, 6000});
  Step(Heavy::Approach);
  EXPECT_EQ(heavy->GetState(), Heavy::Patrol);
  EXPECT_FLOAT_EQ(heavy->GetThrottle(), 1.0f);

  // The same must hold when it starts from the stand-off.
  Step(Heavy::StandOff);
  EXPECT_EQ(heavy->GetState(), Heavy::Patrol);
}

TEST_F(HeavyTest, WithoutATargetTheApproachEndsButTheStandOffWaits) {
  target->SetMaxHealth(10.0f);
  target->SetHealth(0.0f);
  Step(Heavy::Approach);
  EXPECT_EQ(heavy->GetState(), Heavy::Patrol);
  EXPECT_EQ(heavy->GetTarget(), nullptr);
  // The approach has dropped the dead target, so it is set again for the second half.
  heavy->SetTarget(target);
  Step(Heavy::StandOff);
  EXPECT_EQ(heavy->GetState(), Heavy::StandOff) << "it stays until the next selection gives a target";
  EXPECT_EQ(heavy->GetTarget(), nullptr);
}

TEST_F(HeavyTest, AfterAHeavysMissileNoAIMissileForSevenSeconds) {
  CountingWeapon* heavyLauncher = Mount(heavy, ObjectTypeId::Missile, ObjectTypeId::MissileLauncher, 7.0f);
  heavyLauncher->SetLocked(true);
  Place(target, {0, 0, 3000});
  // The cooldown has run out, so the shot depends on lock, direction and distance; 3000 is past
  // the 2500 a heavy needs.
  SharedAiFireCooldown = -1.0f;
  Step(Heavy::Approach);
  ASSERT_EQ(heavyLauncher->fired, 1) << "locked, ahead, beyond 2500";
  // Nothing is counted off yet: the full 7 s stand when the update returns.
  EXPECT_FLOAT_EQ(SharedAiFireCooldown, 7.0f);

  auto* fighter = new Fighter;
  Mount(fighter, ObjectTypeId::Bullet);
  CountingWeapon* launcher = Mount(fighter, ObjectTypeId::Missile, ObjectTypeId::MissileLauncher, 9.0f);
  launcher->SetLocked(true);
  auto* prey = new Fighter;
  prey->SetTeam(Team::Player);
  Place(prey, {0, 0, 3000});
  fighter->SetTarget(prey);
  // The fighter finds its launcher in this update, while the cooldown still bars a shot.
  fighter->Update(kDt);
  float firstShot = -1.0f;
  // The loop ends at the first launch, expected near frame 420, or after 10 s. Without a launch
  // firstShot stays at -1 and the check below fails.
  for (int frame = 0; frame < 10 * 60 && firstShot < 0.0f; ++frame) {
    fighter->FireAtTarget(kDt);
    if (launcher->fired) firstShot = float(frame) * kDt;
    SharedAiFireCooldown -= kDt;
  }
  EXPECT_NEAR(firstShot, 7.0f, 2.0f * kDt);
  Dismantle(fighter);
  fighter->Release("default");
  prey->Release("default");
}

TEST_F(HeavyTest, TheOwnSidesShotsPassFreelyAndAsteroidsAreIgnored) {
  struct Case {
    int kind;
    int team;
    bool friendly;
    bool hurts;
  };
  // The casts give the three branches one common type, which the conditional operator needs. A
  // kind that is neither bullet nor missile becomes a beam.
  const auto shotOf = [](const Case& k) -> Projectile* {
    Projectile* p = k.kind == ObjectTypeId::Bullet    ? static_cast<Projectile*>(new Bullet)
                    : k.kind == ObjectTypeId::Missile ? static_cast<Projectile*>(new Missile)
                                                      : static_cast<Projectile*>(new Beam);
    p->SetTeam(k.team);
    p->SetFriendly(k.friendly);
    p->SetDamage(10.0f);
    p->SetActive(true);
    return p;
  };
  // Team decides, not the friendly flag: enemy shots with the flag off do nothing, while player
  // shots with it on still hurt.
  for (const Case& k : {Case{ObjectTypeId::Bullet, Team::Enemy, false, false},
                        Case{ObjectTypeId::Missile, Team::Enemy, false, false},
                        Case{ObjectTypeId::Bullet, Team::Player, true, true},
                        Case{ObjectTypeId::Missile, Team::Player, true, true},
                        Case{ObjectTypeId::Beam, Team::Player, true, true}}) {
    Projectile* shot = shotOf(k);
    const glm::vec3 at(0, 0, 100);
    shot->SetPosition(&at);
    // The state is read anew for each shot because the heavy is shared: three hits of 10 wear the
    // shield of 150 down as the cases go by.
    const float shield = heavy->GetShield();
    const float evade = heavy->GetEvadeTimer();
    const glm::vec3 v = heavy->GetVelocity();
    heavy->OnCollision(shot, nullptr, nullptr);
    EXPECT_EQ(heavy->GetShield() < shield, k.hurts) << k.kind << " team " << k.team;
    EXPECT_EQ(heavy->GetVelocity(), v) << "no push from a shot";
    // The evade timer drops by 0.2 whether or not the shot hurts, so even harmless shots bring the
    // next evasion closer.
    EXPECT_FLOAT_EQ(heavy->GetEvadeTimer(), evade - 0.2f);
    shot->Release("default");
  }

  auto* rock = new Asteroid;
  const glm::vec3 at(0, 0, 50);
  rock->SetPosition(&at);
  const float shield = heavy->GetShield(), hull = heavy->GetHealth();
  heavy->OnCollision(rock, nullptr, nullptr);
  EXPECT_EQ(heavy->GetShield(), shield);
  EXPECT_EQ(heavy->GetHealth(), hull);
  EXPECT_EQ(heavy->GetVelocity(), glm::vec3(0.0f)) << "it ploughs through";
  rock->Release("default");
}

TEST_F(HeavyTest, ThePatrolChoosesItsFightByAggression) {
  heavy->SetAggression(0.8f);
  for (const bool approach : {true, false}) {
    // The second pass needs a fresh start after the first has left the patrol; -1 is the value
    // from which an update goes into Patrol.
    heavy->SetState(-1);
    heavy->SetReselectTimer(100.0f);
    heavy->Update(kDt);  // the first update becomes a patrol and makes its spawn point home
    ASSERT_EQ(heavy->GetState(), Heavy::Patrol);
    heavy->SetStateTimer(-1.0f);
    // Think draws nothing on its way to the old point far off; the choice
    // is the next draw (the drift generators draw first when due).
    const unsigned seed = SeedWhere([&](int r) { return (r % 100 < 80) == approach; });
    heavy->SetSteeringPoint(glm::vec3(0, 0, 4000));
    // Seeding comes last before the update, so no draw made while preparing can shift the
    // sequence.
    std::srand(seed);
    // A step this tiny keeps the drift generators from coming due and taking the first draw.
    heavy->Update(0.0001f);
    EXPECT_EQ(heavy->GetState(), approach ? Heavy::Approach : Heavy::StandOff);
  }
}

TEST_F(HeavyTest, LettingGoOfItsPartsLetsGoOfItsLauncherToo) {
  // The launcher's barrel holds the ship: a cached launcher kept past the
  // parts would keep the ship alive for ever.
  Heavy* h = SpawnEnemyHeavy({0, 0, 0});
  ASSERT_NE(h, nullptr);
  Run(2);
  ASSERT_NE(h->GetMissileLauncher(), nullptr) << "found on its first update";
  // The launcher was cached during the first frames. Ship, launcher and barrel then form a ring of
  // references, which has to be broken once the parts go; the count of 1 at the end proves it.
  om->Clear();
  Run(2);
  EXPECT_EQ(h->GetMissileLauncher(), nullptr);
  EXPECT_EQ(h->RefCount(), 1) << "the test's list alone holds it";
}
