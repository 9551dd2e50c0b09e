// Missiles in flight: straight for the homing delay, then the turn rate that
// grows inside 3000 units, a dead target dropped, the flare that decoys it
// (of another team, within 2500, only the first), its expiry (once, parked
// out of every query) and its trail.

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "core/Events.h"
#include "ships/Flare.h"
#include "ships/Missile.h"
#include "tests/world/WorldTestSupport.h"

using namespace worldtest;

namespace {

// The angle the missile turned through in one update.
float TurnOf(Missile& m, float dt) {
  // Uses atan2 of sine and cosine because the angles are tiny: at 0.00075 rad the cosine differs
  // from 1 by about 3e-7, close to the limit of a float, and acos would return mostly rounding.
  // The result has no sign.
  glm::vec3 before, after;
  m.GetForward(&before);
  m.Update(dt);
  m.GetForward(&after);
  return std::atan2(glm::length(glm::cross(before, after)), glm::dot(before, after));
}

// An active homing missile of the player's team with a living target. Tests then set the distance,
// the delay and whatever else they are about.
struct Flight {
  Flight() {
    missile.SetTarget(&target);
    missile.SetHomingEnabled(true);
    missile.SetTurnRate(0.75f);
    missile.SetSpeedFactor(0.0001f);  // stays where it is: the distance is the test's
    missile.SetLifetime(10.0f);
    missile.SetTeam(Team::Player);
    missile.SetFriendly(true);
    missile.SetActive(true);
    // A target without health is dropped on the next update, so every test that wants homing needs
    // this.
    target.SetHealth(50.0f);
  }
  // The target is declared after the missile and so destroyed first; the missile must let go of it
  // while it still exists.
  ~Flight() { missile.SetTarget(nullptr); }
  RecordingAudio audio;
  Missile missile;
  Probe target;
};

TEST(Missile, FliesStraightForItsDelayThenTurnsFasterTheCloserItIs) {
  struct Case {
    float distance;
    float rate;  // rad/s
  };
  for (const Case c : {Case{5000.0f, 0.75f}, Case{3000.0f, 0.75f}, Case{1500.0f, 50.75f}, Case{300.0f, 90.75f}}) {
    Flight f;
    f.target.SetPositionTo({c.distance, 0.0f, 0.0f});  // square to the missile's heading
    // Two updates of 0.125 s bring the clock to exactly 0.25, where the missile must still fly
    // straight; only the third, past the delay, turns it.
    f.missile.SetHomingDelay(0.25f);
    EXPECT_EQ(TurnOf(f.missile, 0.125f), 0.0f) << c.distance;
    EXPECT_EQ(TurnOf(f.missile, 0.125f), 0.0f) << "at exactly the delay: " << c.distance;
    // Kept short so that even the fastest case turns about 0.09 rad, far less than the quarter
    // turn to the target. A longer step could reach the target's direction and hide the rate.
    const float dt = 0.001f;
    EXPECT_NEAR(TurnOf(f.missile, dt), c.rate * dt, 2e-4f) << c.distance;
  }
}

TEST(Missile, ADeadTargetIsDroppedAndTheMissileFliesStraightOn) {
  Flight f;
  // Off to one side and past the delay, so a missile still homing would turn; an unchanged heading
  // then proves that it does not.
  f.target.SetPositionTo({1000, 0, 1000});
  f.missile.SetHomingDelay(0.0f);
  f.missile.Update(0.01f);
  f.target.SetHealth(0.0f);
  // Taken after one update with the target alive, so the missile's own reference is in the count
  // and the drop must lower it by exactly one.
  const int held = f.target.RefCount();
  glm::vec3 before, after;
  f.missile.GetForward(&before);
  f.missile.Update(0.1f);
  f.missile.GetForward(&after);
  EXPECT_EQ(f.missile.GetTarget(), nullptr);
  EXPECT_EQ(f.target.RefCount(), held - 1);
  EXPECT_EQ(before, after);
  EXPECT_TRUE(f.missile.IsActive()) << "until it hits something or its life ends";
}

TEST(Missile, ExpiresOnceParkedOutOfEveryQuery) {
  Flight f;
  f.target.SetPositionTo({0, 0, 100000});
  Recorder spent;
  f.missile.Subscribe(&spent, ev::InActiveProjectile);
  f.missile.SetLifetime(0.5f);
  // Four steps of 0.125 s are exactly the lifetime of 0.5 s, which does not end it yet; the fifth
  // does.
  for (int i = 0; i < 4; ++i) f.missile.Update(0.125f);
  EXPECT_TRUE(f.missile.IsActive()) << "at exactly its lifetime";
  f.missile.Update(0.125f);
  EXPECT_FALSE(f.missile.IsActive());
  // An expired missile may go on being updated. The end must not be announced or heard a second
  // time.
  for (int i = 0; i < 10; ++i) f.missile.Update(0.125f);
  EXPECT_EQ(spent.Count("InActiveProjectile"), 1);
  EXPECT_EQ(f.audio.Count(Missile::kExplosionSound), 1);
  EXPECT_EQ(f.missile.Position(), glm::vec3(FLT_MAX));
  EXPECT_EQ(f.missile.PreviousPosition(), glm::vec3(FLT_MAX));
  // Squaring FLT_MAX overflows to infinity, so a check for "nearer than some range" is false for a
  // parked missile without having to ask whether it is active.
  EXPECT_TRUE(std::isinf(glm::distance(f.missile.Position(), glm::vec3(0.0f)))) << "distances to it overflow";
  EXPECT_EQ(f.missile.GetTarget(), nullptr);
  f.missile.Unsubscribe(&spent, ev::InActiveProjectile);
}

// The missile sits at the origin, so the flare's height is its distance; 2400 and 2600 lie on
// either side of the limit. The own flare is put very near, to show that its team alone rules it
// out.
TEST(Missile, DecoyedByTheFirstFlareOfAnotherTeamWithinRange) {
  struct Case {
    const char* what;
    float distance;
    int team;
    bool decoys;
  };
  for (const Case c : {Case{"other team at 2400", 2400.0f, Team::Enemy, true},
                       Case{"other team at 2600", 2600.0f, Team::Enemy, false},
                       Case{"own team at 100", 100.0f, Team::Player, false}}) {
    Flight f;
    Flare flare;
    flare.SetTeam(c.team);
    const glm::vec3 at(0.0f, c.distance, 0.0f);
    flare.SetPosition(&at);
    f.missile.HandleEvent(ev::Chaffing, nullptr, &flare, nullptr);
    EXPECT_EQ(f.missile.IsDecoyed(), c.decoys) << c.what;
    EXPECT_EQ(f.missile.GetDecoy(), c.decoys ? &flare : nullptr) << c.what;
  }

  Flight f;
  Flare first, second;
  first.SetTeam(Team::Enemy);
  second.SetTeam(Team::Enemy);
  // The second flare is much the nearer one, 10 units against 1000, so keeping the first shows
  // that the order decides and not the distance.
  const glm::vec3 a(0, 1000, 0), b(0, 10, 0);
  first.SetPosition(&a);
  second.SetPosition(&b);
  f.missile.HandleEvent(ev::Chaffing, nullptr, &first, nullptr);
  f.missile.HandleEvent(ev::Chaffing, nullptr, &second, nullptr);
  EXPECT_EQ(f.missile.GetDecoy(), &first) << "a second flare does not re-decoy it";
  // It chases the flare instead of its target.
  f.target.SetPositionTo({0, 0, 1000});
  f.missile.SetHomingDelay(0.0f);
  // The target is straight ahead, so a missile still chasing it would keep forward.y near 0. Only
  // a turn towards the flare brings it close to 1.
  for (int i = 0; i < 20; ++i) f.missile.Update(0.05f);
  glm::vec3 forward;
  f.missile.GetForward(&forward);
  EXPECT_GT(forward.y, 0.99f);
}

TEST(Missile, AnInactiveMissileIsNotDecoyed) {
  Flight f;
  f.missile.SetActive(false);
  Flare flare;
  f.missile.HandleEvent(ev::Chaffing, nullptr, &flare, nullptr);
  EXPECT_FALSE(f.missile.IsDecoyed());
}

// The launcher type is set before the first update, which is when the trail is asked for. The
// missile needs neither a target nor a launch for it.
TEST(Missile, ASwarmMissileTrailsTheSwarmSmoke) {
  RecordingAudio audio;
  Missile m;
  Recorder created;
  m.Subscribe(&created, ev::Event_CreateEmitter);
  m.SetLauncherType(ObjectTypeId::SwarmLauncher);
  m.Update(0.01f);
  ASSERT_EQ(created.Count("Event_CreateEmitter"), 1);
  const auto* trail = static_cast<const EffectDesc*>(created.events[0].data);
  EXPECT_STREQ(trail->key, "KV_Swarm_Trail");
  EXPECT_STREQ(trail->name, "SwarmTrial");
  m.Unsubscribe(&created, ev::Event_CreateEmitter);
}

}  // namespace
