// Mounted parts: which shots hurt them, the parent's shield as their guard,
// following the parent (and not crashing without one), the thruster's top
// speed, glow and death.

#include <gtest/gtest.h>

#include <memory>

#include "ShipTestSupport.h"
#include "ships/Beam.h"
#include "ships/Bullet.h"
#include "ships/Component.h"
#include "ships/Flare.h"
#include "ships/Missile.h"
#include "ships/Thruster.h"

using namespace shiptest;
using worldtest::TestShip;

namespace {

// The ship is the parent that the tests mount their parts on. It is on the enemy side, so the
// player's shots are the hostile ones. The audio is declared first and therefore exists before the
// ship and outlives it.
class ComponentTest : public ::testing::Test {
protected:
  CountingAudio audio;
  TestShip ship{ObjectTypeId::Cruiser, Team::Enemy};
};

// Runs every row for a plain part and for a thruster, as both must follow the same rule. A hit
// that counts takes the shot's 30 from 100 and leaves 70; one that does not leaves exactly 100.
TEST_F(ComponentTest, TheOtherSidesBulletsBeamsAndMissilesHurtAPartOnlyWhileTheShieldIsDown) {
  const struct {
    const char* title;
    int shot;
    int team;
    // The 0.5 in the table shows that even a small rest of shield guards the part in full.
    float parentShield;
    bool hurts;
  } cases[] = {
      {"a bullet, shield down", ObjectTypeId::Bullet, Team::Player, 0.0f, true},
      {"a beam, shield down", ObjectTypeId::Beam, Team::Player, 0.0f, true},
      {"a missile, shield down", ObjectTypeId::Missile, Team::Player, 0.0f, true},
      {"a bullet while the shield holds", ObjectTypeId::Bullet, Team::Player, 0.5f, false},
      {"the part's own side's bullet", ObjectTypeId::Bullet, Team::Enemy, 0.0f, false},
      {"a flare", ObjectTypeId::Flare, Team::Player, 0.0f, false},
  };
  for (const bool thruster : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(thruster ? "thruster: " : "part: ") + c.title);
      ship.SetShield(c.parentShield);
      // A new part for each row, so no damage carries over. It is ended with Release and not with
      // delete. The thruster gets no Init here, since only the collision rule is looked at.
      Component* part = thruster ? new Thruster : new Component;
      part->SetParent(&ship);
      part->SetMaxHealth(100.0f);
      part->SetHealth(100.0f);
      std::unique_ptr<Projectile> shot;
      switch (c.shot) {
        case ObjectTypeId::Bullet: shot = std::make_unique<Bullet>(); break;
        case ObjectTypeId::Beam: shot = std::make_unique<Beam>(); break;
        case ObjectTypeId::Missile: shot = std::make_unique<Missile>(); break;
        default: shot = std::make_unique<Flare>(); break;
      }
      shot->SetTeam(c.team);
      shot->SetDamage(30.0f);
      // Taken before the collision, so that a push from the shot would show as a difference.
      const glm::vec3 v = part->GetVelocity();
      part->OnCollision(shot.get(), nullptr, nullptr);
      EXPECT_EQ(part->GetHealth(), c.hurts ? 70.0f : 100.0f);
      EXPECT_EQ(part->GetVelocity(), v) << "never pushed";
      part->Release("test");
    }
  }
  // An indestructible part (the player's thrusters and guns) takes nothing.
  ship.SetShield(0.0f);
  auto* solid = new Component;
  solid->SetParent(&ship);
  solid->TakeDamage(50.0f);
  // The part was given no health, and -1 marks it as indestructible. The damage must leave that
  // value as it is: -51 would mean it had been treated as ordinary health.
  EXPECT_EQ(solid->GetHealth(), -1.0f);
  solid->Release("test");
}

TEST_F(ComponentTest, APartRidesOnItsParentAndStaysPutWithoutOne) {
  auto* part = new Component;
  part->SetParent(&ship);
  const glm::vec3 offset(0, 5, 10);
  part->SetMountOffset(&offset);
  // A quarter turn about y carries +z to +x. The offset (0, 5, 10) becomes (10, 5, 0), and with
  // the ship at (100, 0, 0) the part belongs at (110, 5, 0). An offset left unturned would give
  // (100, 5, 10).
  const glm::quat turned = math::AxisAngle({0, 1, 0}, math::kPi / 2);
  ship.SetOrientation(&turned);
  const glm::vec3 at(100, 0, 0);
  ship.SetPosition(&at);
  part->Update(0.01f);
  EXPECT_NEAR(glm::distance(part->Position(), glm::vec3(110, 5, 0)), 0.0f, 1e-4f);
  // With a rotation of its own, that rotation first, then the parent's.
  const glm::quat own = math::AxisAngle({0, 0, 1}, 0.3f);
  part->SetOwnRotation(true, own);
  part->Update(0.01f);
  // A quaternion and its negative are the same rotation, so the absolute value of the dot product
  // is compared with 1.
  EXPECT_NEAR(std::fabs(glm::dot(part->Orientation(), math::QuaternionThen(own, turned))), 1.0f, 1e-6f);
  // The parent gone (as its destruction clears the link): the part stays.
  part->SetParent(nullptr);
  // Read after the link is cleared, so the comparison covers only what an Update without a parent
  // does.
  const glm::vec3 left = part->Position();
  part->Update(0.01f);
  EXPECT_EQ(part->Position(), left);
  part->Release("test");
  // A part made without a rotation of its own turns as its parent, unscaled.
  Component fresh;
  // glm takes w first, so this is the identity rotation.
  EXPECT_EQ(fresh.OwnRotation(), glm::quat(1, 0, 0, 0));
}

// Follows one thruster from Init to its end. The steps build on each other: speed, health and
// emitter counts carry over wherever Clear is not called.
TEST_F(ComponentTest, AThrusterRaisesTheTopSpeedGlowsWithTheThrottleAndTakesItBackWhenDestroyed) {
  ship.SetMaxSpeed(100.0f);
  auto* thruster = new Thruster;
  // Held by pointer so that it can be dropped before the thruster it listens to is released.
  auto published = std::make_unique<Published>(
      *thruster, std::initializer_list<const char*>{"Event_CreateEmitter", "Event_ActivateEmitter",
                                                    "Event_DeactivateEmitter"});
  Published& seen = *published;
  const glm::vec3 offset(0, 0, -112);
  thruster->Init(&ship, &offset, "Cruiser Thruster 0", 200.0f, 50.0f, "KV_Particle_Thruster", "KV_Particle_Sparks", 500.0f);
  // The thruster's 200 is added to the ship's own 100.
  EXPECT_EQ(ship.GetMaxSpeed(), 300.0f);
  EXPECT_EQ(thruster->Name(), "Cruiser Thruster 0");
  EXPECT_EQ(seen.Count("Event_CreateEmitter", "Cruiser Thruster 0_Alive"), 1);
  EXPECT_EQ(seen.Count("Event_CreateEmitter", "Cruiser Thruster 0_Dead"), 1);
  EXPECT_EQ(thruster->AliveEmitter().owner, &ship) << "the effects follow the ship";
  EXPECT_EQ(thruster->AliveEmitter().localOffset, offset);
  EXPECT_EQ(thruster->GetProxy()->radius, 500.0f);

  ship.SetThrottle(0.05f);
  thruster->Update(0.01f);
  EXPECT_EQ(seen.Count("Event_DeactivateEmitter", "Cruiser Thruster 0_Alive"), 1) << "not above 0.05";
  // Just above the threshold of 0.05, which itself still counts as off.
  ship.SetThrottle(0.06f);
  thruster->Update(0.01f);
  EXPECT_EQ(seen.Count("Event_ActivateEmitter", "Cruiser Thruster 0_Alive"), 1);

  // The shield guards it; once down, enough damage destroys it.
  ship.SetShield(10.0f);
  thruster->TakeDamage(80.0f);
  // The 80 would have destroyed a thruster of 50 health; the shield of 10 keeps all of it away.
  EXPECT_EQ(thruster->GetHealth(), 50.0f);
  ship.SetShield(0.0f);
  seen.Clear();
  thruster->TakeDamage(80.0f);
  // 80 against 50 stops at 0 and does not go on to -30, which matters because a negative value
  // marks an indestructible part.
  EXPECT_EQ(thruster->GetHealth(), 0.0f);
  // Back from 300 to 100. A second hit on the dead thruster must not subtract again, or the ship
  // would end at -100.
  EXPECT_EQ(ship.GetMaxSpeed(), 100.0f);
  EXPECT_EQ(seen.Count("Event_DeactivateEmitter", "Cruiser Thruster 0_Alive"), 1);
  EXPECT_EQ(seen.Count("Event_ActivateEmitter", "Cruiser Thruster 0_Dead"), 1);
  thruster->TakeDamage(80.0f);
  EXPECT_EQ(ship.GetMaxSpeed(), 100.0f) << "taken back once";
  seen.Clear();
  thruster->Update(0.01f);
  EXPECT_EQ(seen.Count("Event_ActivateEmitter", "Cruiser Thruster 0_Alive"), 0) << "a destroyed thruster shows no glow";

  // Its parent dead or gone: both effects off, and no crash.
  ship.SetHealth(0.0f);
  seen.Clear();
  thruster->Update(0.01f);
  // One event for each of the two effects. There is no Clear before the next check, so the update
  // without a parent brings the total to 4.
  EXPECT_EQ(seen.Count("Event_DeactivateEmitter"), 2);
  thruster->SetParent(nullptr);
  thruster->Update(0.01f);
  EXPECT_EQ(seen.Count("Event_DeactivateEmitter"), 4);
  // Its end destroys its effects.
  worldtest::Recorder ends;
  // Subscribed separately, because the recorder used so far is dropped before the release and
  // could not see the events of the end.
  thruster->Subscribe(&ends, "Event_DestroyEmitter");
  published.reset();
  thruster->Release("test");
  EXPECT_EQ(ends.Count("Event_DestroyEmitter"), 2);
}

// With -1 as its health the thruster outlasts 1000 damage with the shield down, so the 800 it gave
// the ship is never taken back.
TEST_F(ComponentTest, AnIndestructibleThrusterWithoutADeadEffectCreatesOnlyItsGlow) {
  auto* thruster = new Thruster;
  worldtest::Recorder seen;
  thruster->Subscribe(&seen, "Event_CreateEmitter");
  const glm::vec3 offset(0.0f);
  thruster->Init(&ship, &offset, "Player Thruster 0", 800.0f, -1.0f, "KV_Particle_Thruster", "", 50.0f);
  EXPECT_EQ(seen.Count("Event_CreateEmitter"), 1);
  ship.SetShield(0.0f);
  thruster->TakeDamage(1000.0f);
  EXPECT_EQ(thruster->GetHealth(), -1.0f);
  EXPECT_EQ(ship.GetMaxSpeed(), 800.0f);
  thruster->Release("test");
}

}  // namespace
