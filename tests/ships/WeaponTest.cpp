// The guns: the laser's heat, overheating and cooling, its shots' flash and
// sound and the barrel's spin; the charge gun's charge, release and damage;
// the convergence of a ship's guns; the guns' sound registrations.

#include <gtest/gtest.h>

#include <vector>

#include "ShipTestSupport.h"
#include "core/Events.h"
#include "ships/ChargeGun.h"
#include "ships/Component.h"
#include "ships/LaserGun.h"
#include "ships/Ship.h"

using namespace shiptest;
using worldtest::TestShip;

namespace {

// The audio is declared before the ships, so it is built first and outlives them. The two ships
// differ in type, which decides the shot sound a laser posts.
class WeaponTest : public ::testing::Test {
protected:
  CountingAudio audio;
  TestShip player{ObjectTypeId::PlayerShip};
  TestShip fighter{ObjectTypeId::Fighter};
};

// A laser held by the test (and its ship), with what it publishes.
struct HeldLaser {
  HeldLaser(Ship* owner, float interval) : laser(new LaserGun(interval, 4.0f, ObjectTypeId::Bullet, owner, {})) {}
  ~HeldLaser() {
    // The recorder unsubscribes from the laser as it goes, so it must go before the test's
    // reference to the laser is released.
    events.reset();
    laser->Release("test");
  }
  int Shots() const { return events->Count("FireBullet"); }
  LaserGun* laser;
  // Must stay declared after laser: members are initialized in order of declaration, and this one
  // dereferences it.
  std::unique_ptr<Published> events{
      new Published(*laser, {"FireBullet", "Event_CreateEmitter", "Event_ActivateEmitter"})};
};

TEST_F(WeaponTest, ALaserFiresThirtyFourShotsFromColdThenOverheatsForOneAndAHalfSeconds) {
  HeldLaser gun(&player, 0.0f);
  // Each shot adds 3. At 99 the gun may still fire; the 34th shot would make 102 but the heat
  // stops at 100, and the last six calls neither fire nor make a sound.
  for (int i = 0; i < 40; ++i) gun.laser->Fire();  // held, no time for cooling in between
  EXPECT_EQ(gun.Shots(), 34) << "33 shots make 99, the 34th reaches 100";
  EXPECT_TRUE(gun.laser->IsOverheated());
  EXPECT_EQ(gun.laser->GetHeat(), 100.0f);
  EXPECT_EQ(audio.Count(LaserGun::kOverheatSound), 1);
  EXPECT_EQ(audio.Count(LaserGun::kPlayerShotSound), 34);
  EXPECT_EQ(gun.events->Count("Event_CreateEmitter", "MuzzleFlashLaserRife"), 34) << "a flash for every shot";
  EXPECT_EQ(gun.events->Count("Event_ActivateEmitter", "MuzzleFlashLaserRife"), 34);

  // Held on: nothing while overheated; after 1.5 s it fires again from cold.
  const float dt = 0.05f;
  float t = 0.0f;
  // The limit of 3 s ends the loop even if the laser never recovers.
  while (gun.laser->IsOverheated() && t < 3.0f) {
    gun.laser->Fire();
    gun.laser->Update(dt);
    t += dt;
  }
  EXPECT_NEAR(t, 1.5f, dt + 1e-4f);
  EXPECT_EQ(gun.Shots(), 34);
  // Cooling alone can't explain this: six steps of 6 in 1.5 s would leave 64. The end of
  // overheating clears the rest.
  EXPECT_EQ(gun.laser->GetHeat(), 0.0f);
  gun.laser->Fire();
  EXPECT_EQ(gun.Shots(), 35);
  EXPECT_EQ(gun.laser->GetHeat(), 3.0f);
}

TEST_F(WeaponTest, TheLaserCoolsBySixAStepEveryHalfSecondOrQuarterSecondWhenOverheated) {
  // Times of the cooling steps, with the heat before each.
  const auto steps = [](LaserGun& laser, float seconds) {
    std::vector<std::pair<float, float>> out;  // (time, drop)
    const float dt = 0.01f;
    float t = 0.0f;
    // The heat is read again after each step, so a drop is put down to the Update that caused it.
    // Steps of 0.01 s are why the checks below allow 0.02 s.
    for (float before = laser.GetHeat(); t < seconds; before = laser.GetHeat()) {
      laser.Update(dt);
      t += dt;
      if (laser.GetHeat() < before) out.emplace_back(t, before - laser.GetHeat());
    }
    return out;
  };
  HeldLaser warm(&fighter, 0.0f);
  for (int i = 0; i < 5; ++i) warm.laser->Fire();  // 15
  auto cooling = steps(*warm.laser, 2.0f);
  ASSERT_EQ(cooling.size(), 3u) << "15 -> 9 -> 3 -> 0, never below 0";
  EXPECT_EQ(cooling[0].second, 6.0f);
  EXPECT_EQ(cooling[1].second, 6.0f);
  EXPECT_EQ(cooling[2].second, 3.0f);
  EXPECT_NEAR(cooling[1].first - cooling[0].first, 0.5f, 0.02f);
  EXPECT_NEAR(cooling[2].first - cooling[1].first, 0.5f, 0.02f);
  EXPECT_EQ(warm.laser->GetHeat(), 0.0f);

  HeldLaser hot(&fighter, 0.0f);
  for (int i = 0; i < 34; ++i) hot.laser->Fire();
  ASSERT_TRUE(hot.laser->IsOverheated());
  // Stops short of 1.5 s, where the heat falls to 0 at once and would show up as a drop far larger
  // than 6.
  cooling = steps(*hot.laser, 1.4f);
  // Quarter-second steps up to 1.25 s make five.
  ASSERT_GE(cooling.size(), 5u);
  for (size_t i = 1; i < cooling.size(); ++i) {
    EXPECT_EQ(cooling[i].second, 6.0f);
    EXPECT_NEAR(cooling[i].first - cooling[i - 1].first, 0.25f, 0.02f) << i;
  }
  // Both lasers post to the same audio: 5 shots from the warm one and 34 from the hot one.
  EXPECT_EQ(audio.Count(LaserGun::kShotSound), 39) << "the AI's shot sound";
  EXPECT_EQ(audio.Count(LaserGun::kPlayerShotSound), 0);
}

TEST_F(WeaponTest, TheLaserKeepsItsFireInterval) {
  // The interval and the step of 1/64 s are exact in binary, so eight frames make one interval
  // without rounding, and the shots fall on frames 0, 8, ... 56.
  HeldLaser gun(&fighter, 0.125f);
  const float dt = 1.0f / 64.0f;
  for (int i = 0; i < 64; ++i) {  // one second held
    gun.laser->Fire();
    gun.laser->Update(dt);
  }
  EXPECT_EQ(gun.Shots(), 8) << "at 0, 0.125, ..., 0.875 s";
}

TEST_F(WeaponTest, TheBarrelSpinsWhileTheTriggerIsHeldAndSpinsDownAfter) {
  // The interval is longer than the 0.1 s the loop below runs, so the first Fire is the only shot
  // and nothing spins the barrel up again.
  HeldLaser gun(&player, 0.5f);
  auto* barrel = new Component;
  barrel->SetOwnRotation(true, glm::quat(1, 0, 0, 0));
  barrel->SetParent(&player);
  gun.laser->SetBarrel(barrel);
  // Drops the test's own reference. From here on the pointer is good only as long as the laser
  // lives.
  barrel->Release("test");  // the laser holds it
  gun.laser->Fire();
  EXPECT_EQ(barrel->GetSpinSpeed(), 10.0f);
  const glm::quat before = barrel->OwnRotation();
  for (int i = 0; i < 10; ++i) {
    gun.laser->Fire();  // between shots: the player's barrel spins down
    gun.laser->Update(0.01f);
  }
  EXPECT_LT(barrel->GetSpinSpeed(), 10.0f);
  EXPECT_GT(barrel->GetSpinSpeed(), 9.0f);
  const glm::quat after = barrel->OwnRotation();
  // A quaternion and its negative are the same rotation, so the absolute value is compared; 1
  // would mean no turn.
  EXPECT_LT(std::fabs(glm::dot(before, after)), 1.0f - 1e-4f) << "it turned";
  // About its own axis (0, 0, 1): the barrel's axis stays put.
  EXPECT_NEAR(glm::dot(math::Rotate({0, 0, 1}, after), glm::vec3(0, 0, 1)), 1.0f, 1e-5f);
}

// Each row holds the trigger for a number of frames, calling Fire and then Update, and lets go
// with one Update that has no Fire before it. The gun's sounds, events and damage are checked
// after that.
TEST_F(WeaponTest, ChargeGunTable) {
  const struct {
    const char* title;
    float maximum;
    float held;  // seconds
    bool beam;
    // Damage grows with the charge up to 5 s. After 25 frames of 0.1 s the charge of the frame
    // before counts: 2.4 / 5 of 100 is 48. For the weak gun the same share of 0.5 is 0.24, which
    // is raised to 1.
    float damage;
  } cases[] = {
      {"a release after 0.4 s fires nothing", 100.0f, 0.4f, false, 0.0f},
      {"2.5 s: about half (the charge of the frame before)", 100.0f, 2.5f, true, 48.0f},
      {"over 5 s: the full damage", 100.0f, 6.0f, true, 100.0f},
      {"a weak gun never does less than 1", 0.5f, 2.5f, true, 1.0f},
  };
  const float dt = 0.1f;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    // The rows share one audio, so the posts of the row before must go or the counts would add up.
    audio.Clear();
    auto* gun = new ChargeGun(2.0f, c.maximum, ObjectTypeId::Beam, &player, {});
    float damage = -1.0f;
    {
      // Lives in an inner block so that it unsubscribes before the gun is released below.
      Published seen(*gun, {"FireBeam", "Event_ActivateEmitter", "Event_DeactivateEmitter"});
      // Reads the damage while the event is being published, when the charge that made it still
      // counts; the recorder keeps just the pointer. The event's data is the weapon itself.
      struct Reader : Subscriber {
        float* out;
        void HandleEvent(const char*, Publisher*, void* data, void*) override {
          *out = static_cast<Weapon*>(data)->GetDamage();
        }
      } reader;
      reader.out = &damage;
      gun->Subscribe(&reader, "FireBeam");
      // Adding 0.5 rounds to the nearest frame, so a quotient such as 3.9999 still gives 4 frames
      // and not 3.
      for (int i = 0, n = static_cast<int>(c.held / dt + 0.5f); i < n; ++i) {
        gun->Fire();
        gun->Update(dt);
      }
      EXPECT_EQ(audio.Count(ChargeGun::kChargeSound), 1) << "once when the charge starts";
      EXPECT_EQ(seen.Count("Event_ActivateEmitter", "LaserCharge"), 1);
      gun->Update(dt);  // released
      // The reader is a local of this block and must not stay subscribed after it.
      gun->Unsubscribe(&reader, "FireBeam");
      EXPECT_EQ(seen.Count("FireBeam"), c.beam ? 1 : 0);
      EXPECT_EQ(audio.Count(ChargeGun::kBeamSound), c.beam ? 1 : 0);
      if (c.beam) {
        EXPECT_NEAR(damage, c.damage, 1e-3f);
      }
      EXPECT_EQ(gun->GetChargeTime(), 0.0f);
      EXPECT_FALSE(gun->IsArmed());
      // A beam starts the cooldown; a short charge does not.
      gun->Fire();
      EXPECT_EQ(gun->IsCharging(), !c.beam);
    }
    gun->Release("test");
  }
}

TEST_F(WeaponTest, TheChargeStopsEveryFrameTheTriggerIsNotHeld) {
  auto* gun = new ChargeGun(2.0f, 100.0f, ObjectTypeId::Beam, &player, {});
  // The trigger was never pulled, yet each Update posts the stop sound; it doesn't depend on a
  // charge having begun.
  for (int i = 0; i < 5; ++i) gun->Update(0.1f);
  EXPECT_EQ(audio.Count(Weapon::kChargeStopSound), 5);
  // Checked before the release, which posts the same event without the gun's id.
  for (const auto& p : audio.posts) {
    if (p.event == Weapon::kChargeStopSound) {
      EXPECT_EQ(p.object, AudioSystemWwise::IdOf(gun)) << "on the gun itself";
    }
  }
  gun->Release("test");
  EXPECT_EQ(audio.Count(Weapon::kChargeStopSound), 6) << "and once more on the listener as it goes";
}

TEST_F(WeaponTest, AShipsGunsConvergeEightThousandUnitsAhead) {
  for (const float side : {-20.0f, 20.0f}) {
    auto* gun = new LaserGun(0.1f, 1.0f, ObjectTypeId::Bullet, &fighter, {side, 0.0f, 0.0f});
    gun->Update(0.01f);
    glm::vec3 aim;
    gun->Aim().GetForward(&aim);
    const glm::vec3 toPoint = glm::normalize(glm::vec3(0, 0, 8000) - glm::vec3(side, 0, 0));
    // The tolerance is tight for a reason: the turn is only 20 / 8000 = 0.0025 radians, and a gun
    // facing straight ahead would miss 1 by about 3e-6.
    EXPECT_NEAR(glm::dot(aim, toPoint), 1.0f, 1e-6f) << side;
    EXPECT_EQ(gun->Position(), glm::vec3(side, 0, 0)) << "mounted at its offset";
    gun->Release("test");
  }
  // Without a parent nothing changes.
  auto* loose = new LaserGun(0.1f, 1.0f, ObjectTypeId::Bullet, nullptr, {5, 0, 0});
  // With no ship to converge for, the aim keeps the identity orientation.
  loose->Update(0.01f);
  EXPECT_EQ(loose->Aim().Orientation(), glm::quat(1, 0, 0, 0));
  loose->Release("test");
}

TEST_F(WeaponTest, EveryGunRegistersItsSoundAsOftenAsItLetsItGo) {
  const auto id = [](const Object* o) { return AudioSystemWwise::IdOf(o); };
  // The base class and the derived class each register the gun, so both must unregister it; a
  // plain Weapon does so once.
  auto* laser = new LaserGun(0.1f, 1.0f, ObjectTypeId::Bullet, &fighter, {});
  auto* charge = new ChargeGun(0.1f, 1.0f, ObjectTypeId::Beam, &fighter, {});
  auto* plain = new Weapon(0.1f, 1.0f, ObjectTypeId::Bullet, &fighter, {});
  EXPECT_EQ(audio.Registrations(laser), 2) << "as a weapon and as a laser gun";
  EXPECT_EQ(audio.Registrations(charge), 2) << "as a weapon and as a charge gun";
  EXPECT_EQ(audio.Registrations(plain), 1);
  // Taken while the guns exist, since after the release their pointers must not be used.
  const auto ids = {id(laser), id(charge), id(plain)};
  laser->Release("test");
  charge->Release("test");
  plain->Release("test");
  // The audio drops one entry per call, so a gun that unregistered once after registering twice
  // would leave a count of 1.
  for (const auto i : ids) EXPECT_EQ(audio.registered.count(i), 0u) << "nothing left behind";
}

TEST_F(WeaponTest, AGunFollowsItsShipAndLetsItGo) {
  const int before = fighter.RefCount();
  auto* gun = new LaserGun(0.1f, 1.0f, ObjectTypeId::Bullet, &fighter, {0, 0, 10});
  // The gun holds a reference to its ship from construction until its own release.
  EXPECT_EQ(fighter.RefCount(), before + 1);
  const glm::quat turned = math::AxisAngle({0, 1, 0}, math::kPi / 2);
  fighter.SetOrientation(&turned);
  gun->Update(0.01f);
  // A quarter turn about y carries the z axis onto x, so the offset (0, 0, 10) becomes (10, 0, 0).
  // The gun takes up the new place in Update, not when the ship turns.
  EXPECT_NEAR(glm::distance(gun->Position(), glm::vec3(10, 0, 0)), 0.0f, 1e-4f) << "the offset turns with the ship";
  EXPECT_NEAR(std::fabs(glm::dot(gun->Orientation(), turned)), 1.0f, 1e-6f);
  gun->Release("test");
  EXPECT_EQ(fighter.RefCount(), before);
}

}  // namespace
