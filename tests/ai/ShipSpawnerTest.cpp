// The ship spawner: release times and places, the type queue, allied
// spawns and the spawners that release nothing.

#include <cmath>
#include <cstdlib>

#include "AiTestSupport.h"
#include "missions/ShipSpawner.h"

using namespace aitest;

namespace {

// Releases happen only inside an Update, so tolerances below are given as multiples of this step.
constexpr float kDt = 1.0f / 60.0f;

// Answers the spawn events as the object manager does: a new AI ship at the
// placement, appended to the result list when there is one.
class FakeFactory : public Subscriber {
public:
  // Each ship was created with one reference, held by built and dropped here. The list's extra one
  // is dropped earlier, in TearDown, because fixture members are destroyed after it.
  ~FakeFactory() {
    for (Object* o : built) o->Release("default");
  }
  void HandleEvent(const char* name, Publisher*, void* data, void* out) override {
    auto* ship = new AIShip;
    const glm::vec3 at(static_cast<LevelPlacement*>(data)->operator[](3));
    ship->SetPosition(&at);
    events.push_back(name);
    // RunFor sets the clock before each Update, so a release is stamped with the end of its frame.
    when.push_back(clock);
    where.push_back(at);
    hadResult.push_back(out != nullptr);
    built.push_back(ship);
    // A null result pointer means the publisher wants nothing back, so only built then holds the
    // ship.
    if (auto* list = static_cast<SpawnedObjects*>(out)) {
      ship->AddRef("default");
      list->push_back(ship);
    }
  }
  std::vector<std::string> events;
  std::vector<float> when;
  std::vector<glm::vec3> where;
  std::vector<bool> hadResult;
  std::vector<Object*> built;
  float clock = 0.0f;
};

class ShipSpawnerTest : public ::testing::Test {
protected:
  void SetUp() override {
    for (const char* e : {ev::MissionSpawnEnemyFighter.name, ev::MissionSpawnEnemyScout.name,
                          ev::MissionSpawnEnemyHeavy.name, ev::MissionSpawnAllyFighter.name})
      spawner->Subscribe(&factory, e);
    spawner->SetResultList(&list);
  }
  void TearDown() override {
    for (Object* o : list) o->Release("default");
    spawner->Release("default");
  }
  // Runs for seconds, returning the time finished was set (-1: never).
  float RunFor(float seconds) {
    float finishedAt = -1.0f;
    // Rounding keeps the frame count right when the float division lands just under a whole
    // number; truncation would lose a frame.
    const int frames = int(std::lround(seconds / kDt));
    for (int i = 0; i < frames; ++i) {
      factory.clock = float(i + 1) * kDt;
      spawner->Update(kDt);
      // Only the first finish is kept. Updates go on after it, so a release by a finished spawner
      // would still show up in events.
      if (finishedAt < 0.0f && spawner->IsFinished()) finishedAt = factory.clock;
    }
    return finishedAt;
  }

  FakeFactory factory;
  ShipSpawner* spawner = new ShipSpawner;
  SpawnedObjects list;
};

}  // namespace

TEST_F(ShipSpawnerTest, ReleasesNShipsOneIntervalApartAndFinishesAfterTheLast) {
  const glm::vec3 base(1000, 0, -500), offset(100, 100, 100);
  spawner->SetPosition(&base);
  spawner->SetOffset(offset);
  spawner->SetSpawnTeam(Team::Enemy);
  spawner->SetLeashRadius(7000.0f);
  ShipTypeQueue queue{"FIGHTER", "FIGHTER", "FIGHTER", "FIGHTER"};
  spawner->SetTypeQueue(&queue);
  spawner->Arm(4, 10.0f);
  EXPECT_FALSE(spawner->IsFinished());
  // Four ships over 10 s are 2.5 s apart: releases near 2.5, 5, 7.5 and 10, then the finish near
  // 12.5. Running to 14 leaves room for a stray fifth.
  const float finished = RunFor(14.0f);
  ASSERT_EQ(factory.events.size(), 4u);
  for (size_t k = 0; k < 4; ++k) {
    // The interval clock restarts at each release; overshoot is dropped, so
    // each ship comes up to a frame late.
    EXPECT_NEAR(factory.when[k], 2.5f * float(k + 1), float(k + 1) * kDt + 1e-3f) << k;
    // The offset grows with the release index: the third ship, k = 2, stands at (1200, 200, -300).
    EXPECT_EQ(factory.where[k], base + float(k) * offset) << k;
    auto* ship = static_cast<AIShip*>(list[k]);
    EXPECT_EQ(ship->GetHomePosition(), base + float(k) * offset) << "home at its spawn point";
    EXPECT_FLOAT_EQ(ship->GetLeashRadius(), 7000.0f);
  }
  // Two frames are enough here although the fourth ship may be four frames late: the end is timed
  // from arming, not from the last release.
  EXPECT_NEAR(finished, 12.5f, 2.0f * kDt) << "elapsed beyond d + d/n";
  EXPECT_EQ(spawner->GetCount(), 0) << "and reset";
  EXPECT_FLOAT_EQ(spawner->GetLifetime(), 0.0f);
}

TEST_F(ShipSpawnerTest, TheQueueDecidesEachKindAndABadEntryConsumesItsTurn) {
  spawner->SetSpawnTeam(Team::Enemy);
  ShipTypeQueue queue{"HEAVY", "RANDOM", "scout", "SCOUT"};
  spawner->SetTypeQueue(&queue);
  // The heavy's hull draws six (its tumble axis) before the random pick.
  const int r = Draws(5, 7)[6];
  // The last digit of the draw picks the kind: 0 to 4 a fighter, 5 to 8 a scout, 9 a heavy.
  const char* random = r % 10 <= 4 ? "MissionSpawnEnemyFighter"
                       : r % 10 <= 8 ? "MissionSpawnEnemyScout"
                                        : "MissionSpawnEnemyHeavy";
  spawner->Arm(4, 4.0f);
  // Seeding comes after all the set-up, so the seventh number drawn is the one the random pick
  // uses.
  std::srand(5);
  RunFor(6.0f);
  ASSERT_EQ(factory.events.size(), 3u) << "\"scout\" is no kind: that turn releases nothing";
  EXPECT_EQ(factory.events[0], "MissionSpawnEnemyHeavy");
  EXPECT_EQ(factory.events[1], random);
  EXPECT_EQ(factory.events[2], "MissionSpawnEnemyScout");
  // Turns fall at 1, 2, 3 and 4 s. The bad entry uses up the one at 3, so the third event comes at
  // 4.
  EXPECT_NEAR(factory.when[2], 4.0f, 5.0f * kDt) << "the fourth turn";
  EXPECT_TRUE(queue.empty());
}

TEST_F(ShipSpawnerTest, AlliedSpawnsAreNotListedAndChangeNoListedShip) {
  auto* earlier = new AIShip;
  const glm::vec3 away(-9000, 0, 0);
  earlier->SetHomePosition(&away);
  // Listed without an AddRef, so TearDown's Release drops the reference it was created with.
  list.push_back(earlier);
  spawner->SetSpawnTeam(Team::Player);
  // No type queue is set; all three must still come out as fighters.
  spawner->Arm(3, 3.0f);
  RunFor(5.0f);
  ASSERT_EQ(factory.events.size(), 3u);
  for (size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(factory.events[k], "MissionSpawnAllyFighter");
    EXPECT_FALSE(factory.hadResult[k]) << "published with no result";
  }
  EXPECT_EQ(list.size(), 1u);
  EXPECT_EQ(earlier->GetHomePosition(), away);
  EXPECT_FLOAT_EQ(earlier->GetLeashRadius(), 5000.0f);
}

TEST_F(ShipSpawnerTest, SpawnersWithNothingToReleaseFinishAndReleaseNothing) {
  struct Case {
    int count;
    float duration;
    float lifetime, interval;  // set by hand when count is -1
  };
  // One spawner serves all the cases, so each Arm must also restart a finished one.
  for (const Case k : {Case{0, 10.0f, 0, 0}, Case{3, 0.0f, 0, 0}, Case{-1, 0, 2.0f, 5.0f}}) {
    factory.events.clear();
    spawner->SetSpawnTeam(Team::Enemy);
    if (k.count >= 0) {
      spawner->Arm(k.count, k.duration);
      // A NaN makes every less-than or greater-than test false, so a spawner holding one could
      // never reach its end.
      EXPECT_FALSE(std::isnan(spawner->GetLifetime()));
      EXPECT_FALSE(std::isnan(spawner->GetInterval()));
    } else {
      // Interval longer than the lifetime.
      spawner->Arm(3, 6.0f);
      // Arming set a 2 s interval; with 5 s in its place, the 2 s lifetime ends before any release
      // is due.
      spawner->SetLifetime(k.lifetime);
      spawner->SetInterval(k.interval);
    }
    const float finished = RunFor(3.0f);
    EXPECT_TRUE(factory.events.empty()) << k.count << " over " << k.duration;
    // RunFor's -1 for a spawner that never finished fails here.
    EXPECT_GE(finished, 0.0f);
    EXPECT_LE(finished, k.count >= 0 ? kDt + 1e-4f : k.lifetime + 2.0f * kDt);
  }
}

TEST_F(ShipSpawnerTest, AFinishedSpawnerStaysIdle) {
  EXPECT_TRUE(spawner->IsFinished()) << "a new one is idle";
  spawner->SetSpawnTeam(Team::Enemy);
  RunFor(5.0f);
  EXPECT_TRUE(factory.events.empty());
}
