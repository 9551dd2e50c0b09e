// The missile launcher: when a target counts as locked (ahead by more than
// 0.95 units and in range, for 3 s without a break), which tones it posts
// and how often, that only the player's launcher posts them, and what a
// shot publishes and resets.

#include <gtest/gtest.h>

#include "core/Events.h"
#include "ships/MissileLauncher.h"
#include "tests/world/WorldTestSupport.h"

using namespace worldtest;

namespace {

constexpr float kStep = 0.125f;  // exact in binary: 24 steps are 3 s

struct LauncherRig {
  explicit LauncherRig(int shipType = ObjectTypeId::PlayerShip) : ship(shipType, Team::Player) {
    ship.SetTarget(&enemy);
    fired.onEvent = [this](const Recorder::Event&) { lockedWhenFired = launcher.IsLocked(); };
    launcher.Subscribe(&fired, ev::FireMissile);
  }
  ~LauncherRig() {
    launcher.Unsubscribe(&fired, ev::FireMissile);
    ship.SetTarget(nullptr);
  }
  void Step(int n = 1) {
    for (int i = 0; i < n; ++i) launcher.Update(kStep);
  }

  RecordingAudio audio;
  TestShip ship;
  TestShip enemy{ObjectTypeId::Fighter};
  MissileLauncher launcher{2.5f, 60.0f, ObjectTypeId::Missile, &ship, glm::vec3(0.0f)};
  Recorder fired;
  bool lockedWhenFired = false;
};

struct LockCase {
  const char* what;
  glm::vec3 at;
  bool locks;
};

class LauncherLock : public ::testing::TestWithParam<LockCase> {};

TEST_P(LauncherLock, LocksOnlyWhatIsAheadAndInRange) {
  LauncherRig rig;
  rig.enemy.SetPositionTo(GetParam().at);
  rig.Step(23);
  EXPECT_FALSE(rig.launcher.IsLocked()) << "not before 3 s";
  rig.Step();
  EXPECT_EQ(rig.launcher.IsLocked(), GetParam().locks);
  EXPECT_EQ(rig.launcher.GetLockTarget(), GetParam().locks ? &rig.enemy : nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Targets, LauncherLock,
    ::testing::Values(LockCase{"straight ahead at 7999", {0, 0, 7999}, true},
                      LockCase{"straight ahead at 8001", {0, 0, 8001}, false},
                      LockCase{"behind", {0, 0, -100}, false},
                      LockCase{"beside, 1 unit in front (not a cone)", {500, 0, 1}, true},
                      LockCase{"beside, 0.9 units in front", {500, 0, 0.9f}, false}),
    [](const auto& info) {
      std::string name = info.param.what;
      for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });

TEST(MissileLauncher, OneFrameOutOfViewStartsTheLockOver) {
  LauncherRig rig;
  rig.enemy.SetPositionTo({0, 0, 5000});
  rig.Step(20);
  EXPECT_EQ(rig.launcher.GetLockTime(), 20 * kStep);
  rig.enemy.SetPositionTo({0, 0, -5000});
  rig.Step();
  EXPECT_EQ(rig.launcher.GetLockTime(), 0.0f);
  EXPECT_FALSE(rig.launcher.IsToneOn());
  rig.enemy.SetPositionTo({0, 0, 5000});
  rig.Step(23);
  EXPECT_FALSE(rig.launcher.IsLocked());
  rig.Step();
  EXPECT_TRUE(rig.launcher.IsLocked());
}

TEST(MissileLauncher, PlayerTonesArePostedOnceEachNotEveryFrame) {
  LauncherRig rig;
  rig.enemy.SetPositionTo({0, 0, 3000});
  rig.Step(23);
  EXPECT_EQ(rig.audio.Count(MissileLauncher::kToneStart), 1) << "the seek tone starts once";
  EXPECT_EQ(rig.audio.Count(MissileLauncher::kToneStop), 0);
  EXPECT_EQ(rig.audio.Count(MissileLauncher::kLockedSound), 0);
  rig.Step(10);  // locked at 3 s, then held for more than a second
  // The confirmation while the lock time is within 3.125 s (two frames of
  // 0.125 s); the bank plays it once however often it is posted.
  EXPECT_EQ(rig.audio.Count(MissileLauncher::kLockedSound), 2);
  EXPECT_EQ(rig.audio.Count(MissileLauncher::kToneStart), 1) << "no restart of the seek tone once locked";
  EXPECT_EQ(rig.audio.Count(MissileLauncher::kToneStop), 3);
  EXPECT_FALSE(rig.launcher.IsToneOn());
}

TEST(MissileLauncher, ComputerPilotsLauncherPostsNoTones) {
  LauncherRig rig(ObjectTypeId::Fighter);
  rig.enemy.SetPositionTo({0, 0, 3000});
  rig.Step(40);
  EXPECT_TRUE(rig.launcher.IsLocked());
  rig.ship.SetTarget(nullptr);
  rig.Step(5);
  rig.launcher.Fire();
  EXPECT_EQ(rig.audio.Count(MissileLauncher::kToneStart), 0);
  EXPECT_EQ(rig.audio.Count(MissileLauncher::kToneStop), 0) << "it would cut the player's tone";
  EXPECT_EQ(rig.audio.Count(MissileLauncher::kLockedSound), 0);
  EXPECT_EQ(rig.audio.Count(MissileLauncher::kLaunchSound), 1) << "the launch is heard where it happens";
}

TEST(MissileLauncher, WithoutATargetThePlayersToneIsStoppedEveryFrame) {
  LauncherRig rig;
  rig.ship.SetTarget(nullptr);
  rig.Step(3);
  EXPECT_EQ(rig.audio.Count(MissileLauncher::kToneStop), 3);
  EXPECT_EQ(rig.launcher.GetLockTime(), 0.0f);
}

TEST(MissileLauncher, AShotLeavesWithTheLockItHadThenTheLockStartsOver) {
  LauncherRig rig;
  rig.enemy.SetPositionTo({0, 0, 3000});
  rig.Step(24);
  ASSERT_TRUE(rig.launcher.IsLocked());
  rig.launcher.Fire();
  EXPECT_EQ(rig.fired.Count("FireMissile"), 1);
  EXPECT_TRUE(rig.lockedWhenFired) << "the homing flag is read from the lock at launch";
  EXPECT_FALSE(rig.launcher.IsLocked());
  EXPECT_EQ(rig.launcher.GetLockTarget(), nullptr);
  EXPECT_EQ(rig.launcher.GetLockTime(), 0.0f);
  EXPECT_EQ(rig.audio.Count(MissileLauncher::kLaunchSound), 1);

  // The next shot waits for the fire interval (2.5 s); the lock does too.
  rig.launcher.Fire();
  rig.Step(19);
  rig.launcher.Fire();
  EXPECT_EQ(rig.fired.Count("FireMissile"), 1);
  EXPECT_EQ(rig.launcher.GetLockTime(), 0.0f) << "no locking while reloading";
  rig.Step();
  rig.launcher.Fire();  // unlocked: the missile flies straight
  EXPECT_EQ(rig.fired.Count("FireMissile"), 2);
  EXPECT_FALSE(rig.lockedWhenFired);
}

}  // namespace
