// The broad phase: the hash, its bookkeeping, and exact agreement with a
// brute-force all-pairs test over moving scenes.
#include "core/CollisionManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <map>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/DebugConsole.h"
#include "core/PointLight.h"

namespace {

// A body with a type number; ships answer IsType 5 and may own components.
class Body : public GameObject {
public:
  Body(glm::vec3 p, float radius, int type = ObjectTypeId::GameObject) : type_(type) {
    SetPosition(&p);
    proxy->radius = radius;
    drag = 0.0f;
  }
  int GetType() const override { return type_; }
  bool IsType(int t) const override {
    return t == type_ || (type_ <= ObjectTypeId::CapitalShip && t == ObjectTypeId::Ship) || GameObject::IsType(t);
  }
  bool HasComponent(const GameObject* part) const override {
    return std::find(parts.begin(), parts.end(), part) != parts.end();
  }
  void MoveTo(glm::vec3 p) {
    previousPosition = position;
    position = p;
  }
  std::vector<const GameObject*> parts;

private:
  int type_;
};

using Pair = std::pair<GameObject*, GameObject*>;  // (tested, other)

struct Fixture : ::testing::Test {
  Fixture() {
    cm.SetPairHandler([this](GameObject* a, GameObject* b) { pairs.push_back({a, b}); });
  }
  ~Fixture() override {
    cm.Clear();
    for (Body* b : bodies) b->Release("default");
  }
  Body* Add(glm::vec3 p, float r, int type = ObjectTypeId::GameObject, bool insert = true) {
    Body* b = new Body(p, r, type);
    bodies.push_back(b);
    if (insert) {
      EXPECT_TRUE(cm.Insert(b->GetProxy()));
    }
    return b;
  }
  int Count(GameObject* a, GameObject* b) const {
    return static_cast<int>(std::count(pairs.begin(), pairs.end(), Pair{a, b}));
  }
  CollisionManager cm;
  std::vector<Body*> bodies;
  std::vector<Pair> pairs;
};

TEST(CollisionHash, LevelOfRadius) {
  struct Case { float radius; int level; };
  const std::vector<Case> cases = {
      {0, 0}, {25, 0}, {25.1f, 1}, {50, 1}, {50.1f, 2}, {100, 2}, {3000, 7}, {15000, 10}, {1e11f, 32}, {2e11f, 33},
  };
  for (const auto& c : cases) EXPECT_EQ(CollisionManager::LevelForRadius(c.radius), c.level) << c.radius;
}

TEST(CollisionHash, Buckets) {
  struct Case { float x, y; int level; int bucket; };
  const std::vector<Case> cases = {
      {0, 0, 0, 0},
      {250, 150, 0, 2},       // 1.25 + 0.75
      {-250, -150, 0, 2},     // -2: the absolute value
      {19900, 0, 0, 99},      // 99.5 truncates to 99
      {20000, 0, 0, 0},       // 100
      {-20100, 0, 0, 0},      // -100.5 truncates to -100
      {-10, 0, 0, 0},         // -0.05 truncates toward zero
      {0, 0, 1, 77},          // -1777
      {4000, 0, 1, 67},       // 10 - 1777
      {0, 0, 2, 54},          // -3554
      {INFINITY, 0, 0, 0},    // not finite: bucket 0
  };
  for (const auto& c : cases) {
    const int b = CollisionManager::BucketOf(c.x, c.y, c.level);
    EXPECT_EQ(b, c.bucket) << c.x << "," << c.y << " level " << c.level;
  }
  EXPECT_EQ(CollisionManager::BucketOfCell(3, 4, 0), 7);
  EXPECT_EQ(CollisionManager::BucketOfCell(-3, -4, 0), 7);
  EXPECT_EQ(CollisionManager::BucketOfCell(0, 0, 2), 54);
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> d(-1e7f, 1e7f);
  for (int i = 0; i < 2000; ++i) {
    const int b = CollisionManager::BucketOf(d(rng), d(rng), i % 33);
    EXPECT_GE(b, 0);
    EXPECT_LT(b, 100);
  }
}

TEST_F(Fixture, TouchingSpheresAreReportedExactly) {
  Body* a = Add({0, 0, 0}, 1);
  Body* b = Add({2, 0, 0}, 1);     // touching in x
  Body* c = Add({0, 0, 2}, 1);     // touching in z (z is not hashed but is measured)
  Body* d = Add({0, 2.01f, 0}, 1);  // just apart
  cm.Test(a->GetProxy());
  EXPECT_EQ(Count(a, b), 1);
  EXPECT_EQ(Count(a, c), 1);
  EXPECT_EQ(Count(a, d), 0);
  EXPECT_EQ(Count(a, a), 0);
  cm.Test(b->GetProxy());
  EXPECT_EQ(Count(b, a), 1);
}

TEST_F(Fixture, SharedBucketExaminedOncePerQuery) {
  // At x + y = 23600 the level-0 query cells (sums 116-120) and the level-1
  // cells (sums 57-61, minus 1777) hash to the same buckets 16-20.
  Body* a = Add({23600, 0, 0}, 10);
  Body* b = Add({23605, 0, 0}, 10);        // level 0, bucket 18
  Body* big = Add({23600, 30, 0}, 40);     // level 1 occupies the level above
  cm.Test(a->GetProxy());
  EXPECT_EQ(Count(a, b), 1);
  EXPECT_EQ(Count(a, big), 1);
  EXPECT_EQ(pairs.size(), 2u);
}

TEST_F(Fixture, ShipAndItsOwnComponentAreNotPaired) {
  Body* ship = Add({0, 0, 0}, 20, ObjectTypeId::Fighter);
  Body* turret = Add({5, 0, 0}, 5, ObjectTypeId::Turret);
  Body* otherShip = Add({10, 0, 0}, 20, ObjectTypeId::Heavy);
  ship->parts.push_back(turret);
  cm.Test(ship->GetProxy());
  cm.Test(turret->GetProxy());
  EXPECT_EQ(Count(ship, turret), 0);
  EXPECT_EQ(Count(turret, ship), 0);
  EXPECT_EQ(Count(turret, otherShip), 1);
  EXPECT_EQ(Count(ship, otherShip), 1);
}

TEST_F(Fixture, RemoveAndClearKeepTheBookkeeping) {
  Body* a = Add({0, 0, 0}, 10);
  Body* b = Add({5, 0, 0}, 10);
  EXPECT_EQ(a->RefCount(), 2);
  EXPECT_FALSE(cm.Insert(a->GetProxy()));  // already in: no second entry
  EXPECT_EQ(cm.Grid().levelCount[0], 2);
  EXPECT_TRUE(cm.Remove(a->GetProxy()));
  EXPECT_FALSE(cm.Remove(a->GetProxy()));
  EXPECT_EQ(a->GetProxy()->level, -1);
  EXPECT_EQ(a->GetProxy()->bucket, -1);
  EXPECT_EQ(cm.Grid().levelCount[0], 1);
  EXPECT_EQ(a->RefCount(), 1);
  EXPECT_EQ(cm.Grid().occupiedLevels, 1u);

  // A proxy whose bucket entry is gone: Remove resets it, the count stays true.
  cm.Insert(a->GetProxy());
  b->GetProxy()->level = 0;
  b->GetProxy()->bucket = (b->GetProxy()->bucket + 1) % 100;  // pretend it is elsewhere
  EXPECT_TRUE(cm.Remove(b->GetProxy()));
  EXPECT_EQ(b->GetProxy()->level, -1);
  EXPECT_EQ(cm.Grid().levelCount[0], 2);
  EXPECT_FALSE(cm.Remove(b->GetProxy()));
  EXPECT_EQ(cm.Grid().levelCount[0], 2);

  cm.Clear();
  for (Body* x : {a, b}) {
    EXPECT_EQ(x->GetProxy()->level, -1);
    EXPECT_EQ(x->GetProxy()->bucket, -1);
  }
  EXPECT_EQ(a->RefCount(), 1);
  EXPECT_EQ(b->RefCount(), 1);  // the lost entry's reference went with the clear
  EXPECT_EQ(cm.Grid().occupiedLevels, 0u);
  EXPECT_EQ(cm.Grid().levelCount[0], 0);
  // Works as new after a clear.
  EXPECT_TRUE(cm.Insert(a->GetProxy()));
  EXPECT_TRUE(cm.Insert(b->GetProxy()));
  cm.Test(a->GetProxy());
  EXPECT_EQ(Count(a, b), 1);
}

TEST_F(Fixture, OversizedLightsAndLevel32) {
  Body* huge = Add({0, 0, 0}, 2e11f, ObjectTypeId::GameObject, false);
  EXPECT_FALSE(cm.Insert(huge->GetProxy()));
  EXPECT_EQ(huge->GetProxy()->level, -1);
  EXPECT_EQ(huge->RefCount(), 1);

  PointLight* light = new PointLight;
  light->GetProxy()->radius = 10;
  EXPECT_FALSE(cm.Insert(light->GetProxy()));
  EXPECT_EQ(light->RefCount(), 1);
  light->Release("default");

  // Level 32 shares mask bit 0 with level 0; removing it must not hide level 0.
  Body* a = Add({0, 0, 0}, 10);
  Body* b = Add({5, 0, 0}, 10);
  Body* giant = Add({1e6f, 0, 0}, 1e11f);
  EXPECT_EQ(giant->GetProxy()->level, 32);
  cm.Test(giant->GetProxy());  // level 32 is never queried
  EXPECT_TRUE(pairs.empty());
  EXPECT_TRUE(cm.Remove(giant->GetProxy()));
  cm.Test(a->GetProxy());
  EXPECT_EQ(Count(a, b), 1);
}

TEST_F(Fixture, InsertAndRemoveDuringTheWalkWaitUntilItEnds) {
  Body* a = Add({0, 0, 0}, 10);
  Body* b = Add({5, 0, 0}, 10);
  Body* c = Add({8, 0, 0}, 10);
  Body* late = Add({3, 0, 0}, 10, ObjectTypeId::GameObject, false);
  int calls = 0;
  cm.SetPairHandler([&](GameObject* tested, GameObject* other) {
    pairs.push_back({tested, other});
    if (calls++ == 0) {
      EXPECT_TRUE(cm.Remove(b->GetProxy()));
      EXPECT_TRUE(cm.Remove(c->GetProxy()));
      EXPECT_TRUE(cm.Insert(late->GetProxy()));
      b->Release("default");  // the grid still holds b until the walk ends
    }
  });
  cm.Test(a->GetProxy());
  // Both b and c were examined in this walk; late was not yet in.
  EXPECT_EQ(pairs.size(), 2u);
  EXPECT_EQ(Count(a, late), 0);
  EXPECT_EQ(c->GetProxy()->level, -1);
  EXPECT_EQ(late->GetProxy()->level, 0);
  EXPECT_EQ(late->RefCount(), 2);
  EXPECT_EQ(cm.Grid().levelCount[0], 2);
  bodies.erase(std::find(bodies.begin(), bodies.end(), b));  // gone with its last reference
  pairs.clear();
  cm.Test(a->GetProxy());
  EXPECT_EQ(pairs, (std::vector<Pair>{{a, late}}));
}

TEST(CollisionManagerLife, DestructorLogsAndReleasesRemainingOwners) {
  Body* a = new Body({0, 0, 0}, 10);
  a->AddRef("ObjectManager");
  {
    CollisionManager cm;
    cm.Insert(a->GetProxy());
    EXPECT_EQ(a->RefCount(), 3);
  }
  EXPECT_EQ(a->RefCount(), 2);
  EXPECT_EQ(a->GetProxy()->level, -1);
  const auto* lines = DebugConsole::GetInstance()->Channel("COLLISION");
  ASSERT_NE(lines, nullptr);
  ASSERT_FALSE(lines->empty());
  EXPECT_EQ(lines->back().View().substr(0, 2), "3 ");
  a->Release("ObjectManager");
  a->Release("default");
}

TEST_F(Fixture, RefreshRebucketsOnTheThresholdOrAStaleBucket) {
  Body* a = Add({100, 100, 0}, 10);  // the middle of cell (0, 0): bucket 1
  const int bucket = a->GetProxy()->bucket;
  a->MoveTo({100.4f, 100.4f, 0.4f});
  EXPECT_FALSE(cm.Refresh(a->GetProxy()));  // 0.4 on each axis: stays
  a->MoveTo({100.4f, 100.9f, 0.4f});
  EXPECT_TRUE(cm.Refresh(a->GetProxy()));  // 0.5 on one axis
  EXPECT_EQ(a->GetProxy()->bucket, bucket);
  EXPECT_EQ(a->RefCount(), 2);

  // Creeping 0.3 per frame across several cells keeps it findable.
  Body* probe = Add({0, 0, 0}, 10, ObjectTypeId::GameObject, false);
  glm::vec3 p(100, 100, 0);
  for (int frame = 0; frame < 3000; ++frame) {
    p.x += 0.3f;
    a->MoveTo(p);
    cm.Refresh(a->GetProxy());
  }
  EXPECT_NE(a->GetProxy()->bucket, bucket);
  EXPECT_EQ(a->GetProxy()->bucket, CollisionManager::BucketOf(p.x, p.y, 0));
  probe->SetPosition(&p);
  cm.Test(probe->GetProxy());
  EXPECT_EQ(Count(probe, a), 1);
}

// ---- randomised agreement with all pairs ----

struct SceneResult {
  int missed = 0;       // touching pairs never reported
  int wrongSide = 0;    // cross-level pairs not reported from the smaller side
  int falsePairs = 0;   // reported pairs that do not touch
  int touching = 0;
};

enum class Rebucket { Refresh, ThresholdOnly };
// Random: mixed sizes moving every way. Drift: small bodies in a crowd that
// drifts diagonally just under the per-frame threshold at 10,000 fps.
enum class Motion { Random, Drift };

// Moves a scene of bodies for a number of frames with the given frame
// times, re-buckets and tests every proxy each frame, and compares with all
// pairs on a spread of frames (the staleness builds up between them).
SceneResult RunScene(unsigned seed, int count, const std::vector<float>& frameTimes, Rebucket mode,
                     Motion motion = Motion::Random) {
  std::mt19937 rng(seed);
  const float extent = motion == Motion::Drift ? 1000.0f : 4000.0f;
  std::uniform_real_distribution<float> pos(-extent, extent), unit(-1.0f, 1.0f), u01(0.0f, 1.0f);
  CollisionManager cm;
  std::vector<Body*> bodies;
  std::map<const GameObject*, size_t> index;
  for (int i = 0; i < count; ++i) {
    // Mostly level 0, some up to level 4.
    const float radius = (motion == Motion::Drift || u01(rng) < 0.85f) ? 5.0f + 20.0f * u01(rng) : 26.0f + 370.0f * u01(rng);
    Body* b = new Body({pos(rng), pos(rng), pos(rng) * 0.01f}, radius);
    // Half of them creep below the per-frame threshold at the highest frame rate.
    const glm::vec3 v = motion == Motion::Drift
                            ? glm::vec3(3500.0f + 400.0f * unit(rng), 3500.0f + 400.0f * unit(rng), 0.0f)
                            : glm::vec3(unit(rng), unit(rng), unit(rng) * 0.1f) * (u01(rng) < 0.5f ? 4000.0f : 300.0f);
    b->SetVelocity(&v);
    cm.Insert(b->GetProxy());
    index[b] = bodies.size();
    bodies.push_back(b);
  }
  const size_t n = bodies.size();
  std::vector<int> reported(n * n, 0);  // [tested * n + other]
  bool checking = false;
  cm.SetPairHandler([&](GameObject* a, GameObject* b) {
    if (checking) ++reported[index[a] * n + index[b]];
  });
  const size_t stride = std::max<size_t>(1, frameTimes.size() / 100);
  SceneResult result;
  for (size_t frame = 0; frame < frameTimes.size(); ++frame) {
    for (Body* b : bodies) b->Update(frameTimes[frame]);
    for (Body* b : bodies) {
      if (mode == Rebucket::Refresh) {
        cm.Refresh(b->GetProxy());
      } else {
        const glm::vec3 d = glm::abs(b->Position() - b->PreviousPosition());
        if (d.x >= 0.5f || d.y >= 0.5f || d.z >= 0.5f) {
          cm.Remove(b->GetProxy());
          cm.Insert(b->GetProxy());
        }
      }
    }
    checking = (frame % stride == 0) || frame + 1 == frameTimes.size();
    if (!checking) continue;  // the queries only matter where they are checked
    std::fill(reported.begin(), reported.end(), 0);
    for (Body* b : bodies) cm.Test(b->GetProxy());
    for (size_t i = 0; i < n; ++i) {
      const glm::vec3 pa = bodies[i]->Position();
      const float ra = bodies[i]->GetProxy()->radius;
      for (size_t j = i + 1; j < n; ++j) {
        const glm::vec3 pb = bodies[j]->Position();
        const float rb = bodies[j]->GetProxy()->radius;
        const float dx = pb.x - pa.x, dy = pb.y - pa.y, dz = pb.z - pa.z;
        const float reach = ra + rb + FLT_EPSILON;
        const bool touch = dx * dx + dy * dy + dz * dz <= reach * reach;
        const int ab = reported[i * n + j], ba = reported[j * n + i];
        if (!touch) {
          result.falsePairs += ab + ba;
          continue;
        }
        ++result.touching;
        if (ab + ba == 0) ++result.missed;
        const int la = CollisionManager::LevelForRadius(ra), lb = CollisionManager::LevelForRadius(rb);
        if ((la < lb && ab == 0) || (lb < la && ba == 0)) ++result.wrongSide;
      }
    }
  }
  cm.Clear();
  for (Body* b : bodies) b->Release("default");
  return result;
}

struct Schedule {
  const char* name;
  std::vector<float> frames;
};

void PrintTo(const Schedule& s, std::ostream* os) { *os << s.name; }

std::vector<float> Repeat(float dt, int n) { return std::vector<float>(n, dt); }
std::vector<float> Mixed(int n) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> e(std::log(0.0001f), std::log(0.08f));
  std::vector<float> out;
  for (int i = 0; i < n; ++i) out.push_back(std::exp(e(rng)));
  return out;
}

class CollisionScene : public ::testing::TestWithParam<Schedule> {};

TEST_P(CollisionScene, FindsExactlyTheTouchingPairs) {
  const SceneResult r = RunScene(42, 300, GetParam().frames, Rebucket::Refresh);
  EXPECT_GT(r.touching, 300);
  EXPECT_EQ(r.missed, 0);
  EXPECT_EQ(r.wrongSide, 0);
  EXPECT_EQ(r.falsePairs, 0);
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, CollisionScene,
                         ::testing::Values(Schedule{"dt_0_0001", Repeat(0.0001f, 3000)},
                                           Schedule{"dt_0_001", Repeat(0.001f, 600)},
                                           Schedule{"dt_0_016", Repeat(0.016f, 100)},
                                           Schedule{"dt_0_08", Repeat(0.08f, 40)},
                                           Schedule{"mixed", Mixed(600)}),
                         [](const auto& info) { return std::string(info.param.name); });

// The re-bucketing rule alone (0.5 units in one frame) lets slow movers go
// stale at high frame rates: the scene above then misses pairs.
TEST(CollisionSceneRule, ThresholdAloneMissesPairsAtHighFrameRates) {
  const SceneResult fixed = RunScene(42, 300, Repeat(0.0001f, 3000), Rebucket::Refresh, Motion::Drift);
  const SceneResult r = RunScene(42, 300, Repeat(0.0001f, 3000), Rebucket::ThresholdOnly, Motion::Drift);
  EXPECT_GT(r.touching, 100);
  EXPECT_EQ(fixed.missed, 0);
  EXPECT_GT(r.missed, r.touching / 4);
}

}  // namespace
