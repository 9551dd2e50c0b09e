// Missile defences and flares: the salvo pair by pair, its directions fanned
// about the ship's up axis, the reload (and the slow one of an unarmed
// ship), the AI's roll for a salvo, the pulse kind, the reseeded random
// sequence; the flare's flight, burn-out and end on a hostile missile.

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "core/Events.h"
#include "ships/Flare.h"
#include "ships/Missile.h"
#include "ships/MissileDefense.h"
#include "tests/world/WorldTestSupport.h"

using namespace worldtest;

namespace {

// A power of two, so the clock adds up without rounding. An eighth of a second is 8 steps, and the
// 80 steps used for a full salvo are 1.25 s.
constexpr float kStep = 1.0f / 64.0f;

// A ship with a defence on it, and two recorders that note what the defence announces and when.
// The defaults give the player's ship eight pairs and a gun; each test changes only what it is
// about.
struct DefenceRig {
  explicit DefenceRig(int shipType = ObjectTypeId::PlayerShip, int pairs = 8, bool armed = true)
      : ship(shipType, Team::Player) {
    ship.SetHealth(100.0f);
    if (armed) {
      // The gun is never fired. It is here because a ship without weapons gets the slow flare
      // reload, which would upset every test that counts on 2 s.
      auto* gun = new TestWeapon(&ship);
      ship.AddWeapon(gun);
      gun->Release("default");
    }
    defence = new MissileDefense;
    defence->SetParent(&ship);
    defence->SetPairs(pairs);
    ship.AddComponent(defence);
    defence->Release("default");  // the ship's list holds it
    // The event carries a pointer to the direction, so the vector is copied at once, together with
    // the defence's clock at that moment. The timing checks rest on these clocks.
    flares.onEvent = [this](const Recorder::Event& e) {
      launched.push_back({*static_cast<const glm::vec3*>(e.data), defence->GetClock()});
    };
    defence->Subscribe(&flares, ev::DeployFlares);
    pulses.onEvent = [this](const Recorder::Event&) { pulseClocks.push_back(defence->GetClock()); };
    defence->Subscribe(&pulses, ev::DeployPulse);
  }
  // The recorders are declared after the ship and so destroyed before it, while the ship still
  // holds the defence. Without this the defence would be left with subscribers that are gone.
  ~DefenceRig() {
    defence->Unsubscribe(&flares, ev::DeployFlares);
    defence->Unsubscribe(&pulses, ev::DeployPulse);
  }
  void Step(int n = 1) {
    for (int i = 0; i < n; ++i) {
      ship.Update(kStep);
      defence->Update(kStep);
    }
  }

  struct Launch {
    glm::vec3 direction;
    float clock;
  };
  // Comes first so that it exists before the ship and the defence are built and outlives them
  // both.
  RecordingAudio audio;
  TestShip ship;
  MissileDefense* defence;
  Recorder flares, pulses;
  std::vector<Launch> launched;
  std::vector<float> pulseClocks;
};

TEST(MissileDefense, ASalvoIsEightPairsOneEveryEighthOfASecondFannedAboutUp) {
  DefenceRig rig;
  rig.Step();  // the directions are built while no salvo runs
  rig.ship.DeployPulse();
  rig.Step(80);
  ASSERT_EQ(rig.launched.size(), 16u);
  const glm::vec3 up(0, 1, 0), forward(0, 0, 1);
  for (size_t k = 0; k < 8; ++k) {
    // Pair 0 leaves at 0.25 rad to either side and pair 7 at 2.0 rad, about 115 degrees, so the
    // last flares point below the ship. All angles stay under pi, where atan2 does not wrap round.
    const float a = 0.25f * float(k + 1);
    for (int side = 0; side < 2; ++side) {
      const auto& l = rig.launched[2 * k + size_t(side)];
      // The up axis turned by +a, then -a, about the ship's forward axis.
      const float turned = std::atan2(glm::dot(glm::cross(up, l.direction), forward), glm::dot(up, l.direction));
      EXPECT_NEAR(turned, side == 0 ? a : -a, 1e-5f) << "pair " << k;
      EXPECT_NEAR(glm::length(l.direction), 1.0f, 1e-5f);
    }
    EXPECT_EQ(rig.launched[2 * k].clock, rig.launched[2 * k + 1].clock) << "two at a time";
    if (k > 0) {
      // From the first flare of one pair to the first of the pair before. A pair can only leave on
      // a step, so it may be up to one step late, but never early.
      const float gap = rig.launched[2 * k].clock - rig.launched[2 * k - 2].clock;
      EXPECT_GE(gap, MissileDefense::kPairInterval);
      EXPECT_LT(gap, MissileDefense::kPairInterval + kStep + 1e-4f);
    }
  }
  EXPECT_FALSE(rig.defence->IsSalvoActive());
}

TEST(MissileDefense, ASecondPressWaitsForTheReloadAfterTheSalvo) {
  DefenceRig rig;
  rig.Step();
  rig.ship.DeployPulse();
  rig.Step(10);
  rig.ship.DeployPulse();  // during the salvo: nothing more
  rig.Step(70);
  EXPECT_EQ(rig.launched.size(), 16u);
  const float reloadEnds = rig.defence->GetNextAvailableTime();
  // The reload counts from the end of the salvo and not from the last flare, so the tolerance
  // leaves room for the time between the two.
  EXPECT_NEAR(reloadEnds - rig.launched.back().clock, 2.0f, 0.15f) << "2 s after the salvo's end";
  EXPECT_FALSE(rig.defence->IsReady());
  // Presses on every step and stops a step short of the end, so that no press falls at or past it
  // by rounding.
  while (rig.defence->GetClock() < reloadEnds - kStep) {
    rig.ship.DeployPulse();
    rig.Step();
  }
  EXPECT_EQ(rig.launched.size(), 16u) << "nothing until the reload is over";
  // The loop ends at most one step before the reload does, so two steps carry the clock past it in
  // any case.
  rig.Step(2);
  EXPECT_TRUE(rig.defence->IsReady());
  rig.ship.DeployPulse();
  rig.Step(80);
  EXPECT_EQ(rig.launched.size(), 32u);
}

// Thirty steps are almost half a second, time enough for three more pairs if the count of one were
// not kept.
TEST(MissileDefense, TheDefaultDefenceFiresOnePair) {
  DefenceRig rig(ObjectTypeId::PlayerShip, 1);
  rig.Step();
  rig.ship.DeployPulse();
  rig.Step(30);
  ASSERT_EQ(rig.launched.size(), 2u);
}

TEST(MissileDefense, ASalvoStopsWhenItsShipDies) {
  DefenceRig rig;
  rig.Step();
  rig.ship.DeployPulse();
  rig.Step(10);
  const size_t before = rig.launched.size();
  EXPECT_GT(before, 0u);
  rig.ship.SetHealth(0.0f);
  // Another 0.625 s, in which a living ship would have launched at least four more pairs.
  rig.Step(40);
  EXPECT_EQ(rig.launched.size(), before);
}

// The test foresees each roll by drawing from the same sequence first. A roll is a number from 0
// to 99, and 0 to 40 launch, which makes 41 of them.
TEST(MissileDefense, AnAiShipRollsFortyOneInAHundredAndWaitsTwoSecondsAfterAMiss) {
  for (unsigned seed = 1; seed <= 40; ++seed) {
    DefenceRig rig(ObjectTypeId::Fighter);
    rig.Step();
    // Seeded after the rig is built, because building a defence starts the sequence over. The draw
    // shows what the roll will be, and the second seeding hands that value back for DeployPulse to
    // take.
    std::srand(seed);
    const int first = std::rand() % 100;
    std::srand(seed);
    rig.ship.DeployPulse();
    EXPECT_EQ(rig.defence->IsSalvoActive(), first <= 40) << "seed " << seed;
    EXPECT_TRUE(rig.defence->HasRolled());
    if (first <= 40) continue;
    // A miss: no roll for 2 s, then one.
    const float retry = rig.defence->GetRetryTime();
    EXPECT_NEAR(retry - rig.defence->GetClock(), 2.0f, 1e-5f);
    // The missed roll used up the first value, so this is the second, the one the next roll must
    // see. To give it back, the sequence is seeded again and one value is skipped.
    const int second = std::rand() % 100;
    std::srand(seed);
    (void)std::rand();
    // The press comes before the step and the loop includes the retry time itself, so the last
    // press is made at or before it. The loop leaves with the clock just past it, where a roll is
    // allowed again.
    while (rig.defence->GetClock() <= retry) {
      rig.ship.DeployPulse();
      EXPECT_FALSE(rig.defence->IsSalvoActive());
      rig.Step();
    }
    // Set back to the second value once more, whatever was drawn during the wait.
    std::srand(seed);
    (void)std::rand();
    rig.ship.DeployPulse();
    EXPECT_EQ(rig.defence->IsSalvoActive(), second <= 40) << "seed " << seed << ", second roll";
  }
}

TEST(MissileDefense, AShipWithoutWeaponsReloadsItsFlaresInTenSeconds) {
  DefenceRig armed;
  armed.Step();
  EXPECT_EQ(armed.defence->GetReloadTime(), 2.0f);
  DefenceRig rig(ObjectTypeId::PlayerShip, 8, false);
  rig.Step();
  EXPECT_EQ(rig.defence->GetReloadTime(), MissileDefense::kUnarmedReload);
}

TEST(MissileDefense, APulseDefenceAnnouncesItsPulseAndReloads) {
  DefenceRig rig;
  rig.defence->SetDefenseType(MissileDefense::kPulse);
  rig.Step();
  // Two presses with no step between them: the reload has to start with the first, or the count
  // would be two.
  rig.ship.DeployPulse();
  rig.ship.DeployPulse();
  EXPECT_EQ(rig.pulses.Count("DeployPulse"), 1);
  // The pulse event carries the defence itself, where the flare event carries a direction.
  EXPECT_EQ(rig.pulses.events[0].data, rig.defence);
  EXPECT_EQ(rig.defence->GetNextAvailableTime(), rig.defence->GetClock() + rig.defence->GetReloadTime());
  rig.Step(80);
  EXPECT_TRUE(rig.launched.empty()) << "no flares from a pulse defence";
}

// Seed 12345 and one draw move the sequence well away from that of seed 0, so a match afterwards
// can only come from the constructor. The first two values are both compared, which also shows
// that it draws none itself. Code that seeds for a purpose must do so after building a defence.
TEST(MissileDefense, BuildingOneStartsTheSharedRandomSequenceOver) {
  std::srand(0);
  const int first = std::rand();
  const int second = std::rand();
  std::srand(12345);
  (void)std::rand();
  RecordingAudio audio;
  MissileDefense defence;
  EXPECT_EQ(std::rand(), first);
  EXPECT_EQ(std::rand(), second);
  EXPECT_EQ(audio.registered[AudioSystemWwise::IdOf(&defence)], "DefenseSystem");
}

// The speed starts at 100: half a second costs 0.25 and leaves 99.75, two seconds cost 1 and leave
// 99. All these values are exact in binary, so they are compared without a tolerance.
TEST(Flare, SlowsByHalfAUnitASecondAndBurnsOutOnceAtTwoSeconds) {
  RecordingAudio audio;
  Flare f;
  Recorder spent;
  f.Subscribe(&spent, ev::InActiveProjectile);
  f.SetLaunchDirection({0, 0, 1});
  f.SetActive(true);
  f.Update(0.5f);
  EXPECT_EQ(f.GetSpeed(), 99.75f);
  for (int i = 0; i < 3; ++i) f.Update(0.5f);  // clock 2.0: not past its lifetime
  EXPECT_TRUE(f.IsActive());
  EXPECT_EQ(f.GetSpeed(), 99.0f);
  f.Update(0.5f);
  EXPECT_FALSE(f.IsActive());
  EXPECT_EQ(f.Position(), glm::vec3(FLT_MAX));
  // Two more seconds after the end must not announce or sound it again; a pool that heard of the
  // same flare twice could hand it out twice.
  for (int i = 0; i < 4; ++i) f.Update(0.5f);
  EXPECT_EQ(spent.Count("InActiveProjectile"), 1);
  EXPECT_EQ(audio.Count(Flare::kBurnOutSound), 1);
  EXPECT_EQ(audio.Count(Flare::kLaunchSound), 1);

  // Flown again from its pool: heard again, at full speed again.
  const glm::vec3 home(0.0f);
  f.SetPosition(&home);
  f.SetActive(true);
  f.Deactivate();
  f.Update(0.5f);
  EXPECT_EQ(audio.Count(Flare::kLaunchSound), 2);
  // Counted from 100 again. A speed carried over from the first flight would be 99 or less by now.
  EXPECT_EQ(f.GetSpeed(), 99.75f);
  // The recorder is declared after the flare and is destroyed first, so it has to be taken off the
  // list before the test ends.
  f.Unsubscribe(&spent, ev::InActiveProjectile);
}

TEST(Flare, EndsOnAMissileOfAnotherTeamOnly) {
  RecordingAudio audio;
  for (const int team : {Team::Player, Team::Enemy}) {
    Flare f;
    f.SetTeam(Team::Player);
    f.SetActive(true);
    Missile m;
    m.SetTeam(team);
    f.OnCollision(&m, nullptr, nullptr);
    EXPECT_EQ(f.IsActive(), team == Team::Player) << "missile of team " << team;
  }
}

}  // namespace
