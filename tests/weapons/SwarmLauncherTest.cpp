// The swarm launcher: which ships it locks while the right mouse button is
// held (ahead, alive, in range, nearest first, cycling to 20 locks), the
// salvo it releases in pairs along the spread directions, its cooldown, and
// that it only listens for the live player's button.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "core/Events.h"
#include "core/InputManager.h"
#include "ships/Missile.h"
#include "ships/MissileLauncher.h"
#include "ships/SwarmLauncher.h"
#include "tests/world/WorldTestSupport.h"
#include "world/ObjectLayer.h"

using namespace worldtest;

namespace {

// Drives a launcher by hand in a small world of test ships: a test places ships, sends button
// events, advances the launcher's clock in fixed steps, then reads its locks, its sounds and the
// launches it published. The ships themselves are not updated, so they stay where they were put. A
// Recorder turns each DeployMissile event into an entry of a list, stamped with the launcher's
// clock. The step is 1/64 s, which a float holds exactly, so 64 steps make exactly 1 s and a test
// can stand right on the edge of a delay.
constexpr float kStep = 1.0f / 64.0f;

class Swarm : public WorldTest {
protected:
  void SetUp() override {
    WorldTest::SetUp();
    player = new TestShip(ObjectTypeId::PlayerShip, Team::Player);
    om->AddObject(player, ObjectLayer::Player);
    // Gives back the reference the ship was made with; the layer's own keeps it alive behind the
    // bare pointer.
    player->Release(ObjectManager::kTag);
    // The fixture owns the launcher and puts it in no layer, so its clock moves only when Step
    // updates it.
    launcher = std::make_unique<SwarmLauncher>(6.0f, 25.0f, ObjectTypeId::Missile, player, glm::vec3(0.0f));
    launcher->SetObjectManager(om.get());
    launcher->SetLockRange(7000.0f);
    launcher->Subscribe(&deployed, ev::DeployMissile);
    // The fields are copied while the event is delivered, so no test relies on the description
    // outliving it. The target is kept as a bare pointer, which leaves the reference counts the
    // tests compare undisturbed.
    deployed.onEvent = [this](const Recorder::Event& e) {
      const auto* d = static_cast<const MissileLaunchDesc*>(e.data);
      launches.push_back({d->direction, d->target, launcher->GetClock()});
    };
  }
  // The launcher goes before the base tears the world down, because it points to the player and
  // the object manager.
  void TearDown() override {
    launcher->Unsubscribe(&deployed, ev::DeployMissile);
    launcher.reset();
    WorldTest::TearDown();
  }
  // A ship of layer 2 at a point, held by the layer.
  TestShip* Enemy(const glm::vec3& at, int layer = ObjectLayer::MissionShips) {
    auto* s = new TestShip(ObjectTypeId::Fighter);
    s->SetHealth(50.0f);
    s->SetPositionTo(at);
    om->AddObject(s, layer);
    s->Release(ObjectManager::kTag);
    return s;
  }
  // Calls the launcher's handler directly, without the input manager, so the tests see its own
  // filtering of button and player.
  void Button(const char* event, int code = SwarmLauncher::kRightMouseButton) {
    InputEvent e{};
    e.code = static_cast<uint8_t>(code);
    launcher->HandleEvent(event, nullptr, &e, nullptr);
  }
  void Step(int n = 1) {
    for (int i = 0; i < n; ++i) launcher->Update(kStep);
  }
  // Hold the button for a lock (more than the 1 s delay).
  void Lock() {
    // The button is still down on return; a test that wants the salvo sends KeyUp itself. 66 steps
    // are 1.03 s.
    Button(ev::KeyDown);
    Step(66);
  }

  struct Launch {
    glm::vec3 direction;
    GameObject* target;
    float clock;
  };
  TestShip* player = nullptr;
  std::unique_ptr<SwarmLauncher> launcher;
  Recorder deployed;
  std::vector<Launch> launches;
};

TEST_F(Swarm, OneCandidateTakesAllTwentyLocks) {
  TestShip* only = Enemy({0, 0, 3000});
  const int before = only->RefCount();
  Button(ev::KeyDown);
  Step(64);  // exactly 1 s: not yet past the delay
  EXPECT_TRUE(launcher->GetLockedTargets().empty());
  EXPECT_EQ(audio.Count(MissileLauncher::kToneStart), 1);
  // The 65th step brings the held time to 1.016 s, the first value past the delay.
  Step();
  const auto locks = launcher->GetLockedTargets();
  ASSERT_EQ(locks.size(), 20u);
  EXPECT_TRUE(std::all_of(locks.begin(), locks.end(), [only](GameObject* g) { return g == only; }));
  EXPECT_EQ(only->RefCount(), before + 20) << "each lock holds the ship";
  EXPECT_EQ(audio.Count(MissileLauncher::kLockedSound), 1);
  Step(10);  // rebuilt every frame, never stacked
  EXPECT_EQ(launcher->GetLockedTargets().size(), 20u);
  EXPECT_EQ(only->RefCount(), before + 20);
  EXPECT_EQ(audio.Count(MissileLauncher::kLockedSound), 1) << "the confirmation once per lock phase";
}

TEST_F(Swarm, FewCandidatesCycleNearestFirst) {
  TestShip* far = Enemy({0, 0, 3000});
  TestShip* near = Enemy({0, 0, 1000});
  // About 2010 away, so between the other two. The ships are added out of order, so the order of
  // the layer cannot pass for the order by distance.
  TestShip* middle = Enemy({200, 0, 2000});
  Lock();
  const auto locks = launcher->GetLockedTargets();
  ASSERT_EQ(locks.size(), 20u);
  for (size_t i = 0; i < locks.size(); ++i) {
    // Lock i takes candidate i % 3, so of 20 locks the near and middle ships get 7 each and the
    // far one 6.
    GameObject* expected = i % 3 == 0 ? near : i % 3 == 1 ? static_cast<GameObject*>(middle) : far;
    EXPECT_EQ(locks[i], expected) << "lock " << i;
  }
}

TEST_F(Swarm, ManyCandidatesGiveTheNearestTwenty) {
  std::vector<TestShip*> ships;
  // The distances run from 6000 down to 1200, all within range. Lock 0 is ship 24 at 1200 and lock
  // 19 is ship 5 at 5000; ships 0 to 4 are left out.
  for (int i = 0; i < 25; ++i) ships.push_back(Enemy({0, 0, 6000.0f - 200.0f * float(i)}));  // nearest last
  Lock();
  const auto locks = launcher->GetLockedTargets();
  ASSERT_EQ(locks.size(), 20u);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(locks[size_t(i)], ships[size_t(24 - i)]) << "lock " << i;
}

TEST_F(Swarm, OnlyLiveShipsAheadAndInRangeAreCandidates) {
  Enemy({0, 0, -500});                            // behind
  Enemy({0, 0, 7001});                            // out of range
  Enemy({0, 0, 1000})->SetHealth(0.0f);           // dead
  TestShip* dying = Enemy({0, 0, 1500});
  // It still has its 50 hit points, so the dying flag alone must rule it out.
  dying->SetDying(true);
  Enemy({0, 0, 1200}, ObjectLayer::Wingmen);      // the player's own wing
  Lock();
  EXPECT_TRUE(launcher->GetLockedTargets().empty());
  EXPECT_EQ(audio.Count(MissileLauncher::kToneStart), 0);
  EXPECT_TRUE(launcher->IsArmed());
  // The lock timer only runs while something is in view: a ship appearing
  // now still takes the whole delay.
  TestShip* late = Enemy({0, 0, 2000});
  Step();
  EXPECT_EQ(launcher->GetLockedTargets().size(), 0u);
  // With the step above this makes 65 since the ship appeared. The button has been down all along,
  // so the 66 steps of Lock must not have counted.
  Step(64);
  EXPECT_EQ(launcher->GetLockedTargets().front(), late);
}

TEST_F(Swarm, AReleaseFiresTenPairsAlongTheSpreadThenReloads) {
  TestShip* target = Enemy({0, 0, 3000});
  const int before = target->RefCount();
  Lock();
  Button(ev::KeyUp);
  const float released = launcher->GetClock();
  Step(300);  // about 4.7 s: the salvo takes 2 s
  ASSERT_EQ(launches.size(), 20u);
  const auto& spread = launcher->GetLaunchDirections();
  ASSERT_EQ(spread.size(), 6u);
  for (size_t pair = 0; pair < 10; ++pair) {
    const Launch& left = launches[2 * pair];
    const Launch& right = launches[2 * pair + 1];
    EXPECT_EQ(left.clock, right.clock);
    // Pairs 0, 1 and 2 use entries 0-1, 2-3 and 4-5 of the spread, and pair 3 starts again at 0.
    const size_t k = (2 * pair) % 6;
    EXPECT_EQ(left.direction, spread[k]) << "pair " << pair;
    EXPECT_EQ(right.direction, spread[k + 1]) << "pair " << pair;
    EXPECT_EQ(left.target, target);
    if (pair > 0) {
      // Measured from the left missile of the pair before. A pair can leave only on an update, so
      // it may be up to one step late; the 1e-4 allows for rounding.
      const float gap = left.clock - launches[2 * pair - 2].clock;
      EXPECT_GE(gap, SwarmLauncher::kReleaseInterval);
      EXPECT_LT(gap, SwarmLauncher::kReleaseInterval + kStep + 1e-4f);
    }
  }
  EXPECT_LT(launches.front().clock - released, 2.0f * kStep);
  EXPECT_EQ(audio.Count(MissileLauncher::kLaunchSound), 10) << "one launch sound a pair";
  EXPECT_FALSE(launcher->IsArmed());
  EXPECT_FALSE(launcher->IsReleasing());
  EXPECT_TRUE(launcher->GetLockedTargets().empty());
  EXPECT_EQ(target->RefCount(), before) << "every lock let go";
  // Reloading: holding the button again locks nothing until the interval
  // (6 s after the salvo's end) has passed.
  EXPECT_FALSE(launcher->IsReady());
  Button(ev::KeyDown);
  // Now about 7.7 s after the release, still short of the 8 s that salvo and reload take together.
  // The next 4 s cover the rest and the 1 s lock delay.
  Step(64 * 3);
  EXPECT_TRUE(launcher->GetLockedTargets().empty());
  Step(64 * 4);
  EXPECT_EQ(launcher->GetLockedTargets().size(), 20u);
}

TEST_F(Swarm, TheSpreadIsThreeLeftRightPairsAboutTheShipsAxes) {
  Step();
  const auto& d = launcher->GetLaunchDirections();
  ASSERT_EQ(d.size(), 6u);
  const glm::vec3 f(0, 0, 1), u(0, 1, 0), r(1, 0, 0);
  EXPECT_EQ(d[0], f + u + r) << "not normalised";
  EXPECT_EQ(d[1], f + u - r);
  // The sum is (2, 2, 1) with length 3, so the entry is about (0.67, 0.67, 0.33). Division rounds,
  // hence the tolerance; the unnormalised entries are whole numbers and compare exactly.
  EXPECT_NEAR(glm::length(d[2] - glm::normalize(f + 2.0f * u + 2.0f * r)), 0.0f, 1e-6f);
  EXPECT_NEAR(glm::length(d[3] - glm::normalize(f + 2.0f * u - 2.0f * r)), 0.0f, 1e-6f);
  EXPECT_EQ(d[4], u + r);
  EXPECT_EQ(d[5], u - r);
}

TEST_F(Swarm, TheSeekToneStopsOnceWhenTheButtonIsLetGo) {
  Step(10);
  EXPECT_EQ(audio.Count(MissileLauncher::kToneStop), 0) << "an idle launcher leaves the tones alone";
  Enemy({0, 0, 3000});
  Lock();
  const int whileLocking = audio.Count(MissileLauncher::kToneStop);
  EXPECT_EQ(whileLocking, 1) << "the seek tone gives way to the lock";
  Button(ev::KeyUp);
  // 6.25 s, long enough for the whole salvo and part of the reload, neither of which may stop or
  // start a tone again.
  Step(400);
  EXPECT_EQ(audio.Count(MissileLauncher::kToneStop), whileLocking + 1);
  EXPECT_EQ(audio.Count(MissileLauncher::kToneStart), 1);
}

TEST_F(Swarm, AReleaseWithoutLocksFiresNothingAndStaysArmed) {
  Lock();  // nothing in view
  Button(ev::KeyUp);
  // Over 1.5 s, time enough for several pairs if a salvo had begun.
  Step(100);
  EXPECT_TRUE(launches.empty());
  EXPECT_TRUE(launcher->IsArmed());
}

TEST_F(Swarm, ListensOnlyToTheLivePlayersRightButton) {
  Button(ev::KeyDown, 1);
  EXPECT_FALSE(launcher->IsLocking()) << "the left button fires the guns";
  player->SetHealth(0.0f);
  // The same press is sent again below with nothing but the hit points changed, so the player's
  // death is what blocks this one.
  Button(ev::KeyDown);
  EXPECT_FALSE(launcher->IsLocking()) << "a dead player";
  player->SetHealth(100.0f);
  Button(ev::KeyDown);
  EXPECT_TRUE(launcher->IsLocking());
  Button(ev::KeyUp);
  EXPECT_FALSE(launcher->IsLocking());

  // Declared before the launcher that points to it, so it is destroyed after it.
  TestShip fighter(ObjectTypeId::Fighter);
  SwarmLauncher other(6.0f, 25.0f, ObjectTypeId::Missile, &fighter, glm::vec3(0.0f));
  InputEvent e{};
  e.code = SwarmLauncher::kRightMouseButton;
  other.HandleEvent(ev::KeyDown, nullptr, &e, nullptr);
  EXPECT_FALSE(other.IsLocking()) << "only the player's launcher";
}

}  // namespace
