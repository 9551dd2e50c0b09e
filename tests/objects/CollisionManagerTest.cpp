// The broad phase: levels, the pairs it reports (and from which side), its
// bookkeeping, and exact agreement with a brute-force all-pairs test over
// moving scenes.
#include "core/CollisionManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <map>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <vector>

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
  ~Body() override {
    if (deleted) *deleted = true;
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
  bool* deleted = nullptr;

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

// Which side reports a touching pair: both for one level, the smaller one
// across levels.
std::vector<Pair> ExpectedPairs(GameObject* a, GameObject* b) {
  const int la = CollisionManager::LevelForRadius(a->GetProxy()->radius);
  const int lb = CollisionManager::LevelForRadius(b->GetProxy()->radius);
  if (la == lb) return {{a, b}, {b, a}};
  return la < lb ? std::vector<Pair>{{a, b}} : std::vector<Pair>{{b, a}};
}

// Two bodies on either side of cell edges (of x, y, z, at several levels,
// at negative and at far-out coordinates where cells are clamped), each
// pair exactly touching or just apart.
TEST(CollisionPairs, FoundAcrossCellEdgesAndLevels) {
  struct Case {
    const char* name;
    glm::vec3 a;
    float ra;
    glm::vec3 b;
    float rb;
    bool touching;
  };
  const std::vector<Case> cases = {
      {"origin in x", {-1, 0, 0}, 1, {1, 0, 0}, 1, true},
      {"origin in x, apart", {-1, 0, 0}, 1, {1.01f, 0, 0}, 1, false},
      {"edge 200 in y", {0, 199, 0}, 10, {0, 215, 0}, 6, true},
      {"edge -200 in z", {7, 7, -195}, 5, {7, 7, -205}, 5, true},
      {"edge -200 in z, apart", {7, 7, -195}, 5, {7, 7, -205.1f}, 5, false},
      {"corner of eight cells", {199, 199, 199}, 25, {201, 201, 201}, 1, true},
      {"same x and y, far in z", {0, 0, 0}, 10, {0, 0, 1000}, 10, false},
      {"small against big across the origin", {395, 0, 0}, 5, {-10, 0, 0}, 400, true},
      {"big against small, apart", {-10, 0, 0}, 400, {0, 0, 405.5f}, 5, false},
      {"levels 0 and 2 across a level-2 edge", {0, -805, 0}, 20, {0, -700, 0}, 85, true},
      {"two at level 7", {-3000, 0, 0}, 3000, {3000, 0, 0}, 3000, true},
      {"far out, clamped cells", {1e9f, 0, 0}, 20, {1e9f + 64.0f, 0, 0}, 50, true},
      {"far out, apart", {1e9f, 0, 0}, 20, {1e9f + 128.0f, 0, 0}, 50, false},
      {"far negative", {-3e7f, -3e7f, 5e6f}, 25, {-3e7f + 40.0f, -3e7f, 5e6f}, 25, true},
  };
  for (const auto& c : cases) {
    CollisionManager cm;
    std::vector<Pair> pairs;
    cm.SetPairHandler([&](GameObject* t, GameObject* o) { pairs.push_back({t, o}); });
    Body* a = new Body(c.a, c.ra);
    Body* b = new Body(c.b, c.rb);
    ASSERT_TRUE(cm.Insert(a->GetProxy())) << c.name;
    ASSERT_TRUE(cm.Insert(b->GetProxy())) << c.name;
    cm.Test(a->GetProxy());
    cm.Test(b->GetProxy());
    EXPECT_EQ(pairs, c.touching ? ExpectedPairs(a, b) : std::vector<Pair>{}) << c.name;
    cm.Clear();
    a->Release("default");
    b->Release("default");
  }
}

// Positions that are not numbers or far out of range are stored without
// harm and pair with nothing else.
TEST_F(Fixture, NonFinitePositionsAreHarmless) {
  Body* a = Add({0, 0, 0}, 10);
  Body* b = Add({5, 0, 0}, 10);
  std::vector<Body*> odd = {Add({INFINITY, 0, 0}, 10), Add({0, -INFINITY, 0}, 10), Add({0, 0, NAN}, 10),
                            Add({FLT_MAX, 0, 0}, 30), Add({NAN, NAN, NAN}, 60)};
  for (Body* o : odd) cm.Test(o->GetProxy());
  cm.Test(a->GetProxy());
  EXPECT_EQ(pairs, (std::vector<Pair>{{a, b}}));
  for (Body* o : odd) cm.Refresh(o->GetProxy());
  for (Body* o : odd) EXPECT_TRUE(cm.Remove(o->GetProxy()));
  EXPECT_EQ(cm.Grid().proxyCount, 2);
}

// A crowd of every size around the origin, where cells of every level meet:
// each query reports each touching body exactly once, same-level pairs from
// both sides and cross-level pairs from the smaller side only.
TEST_F(Fixture, CrowdAtACornerOfEveryLevelReportsEachPairOnce) {
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> pos(-300.0f, 300.0f), u01(0.0f, 1.0f);
  for (int i = 0; i < 160; ++i) {
    const float radius = u01(rng) < 0.6f ? 1.0f + 24.0f * u01(rng) : 25.5f + 375.0f * u01(rng);
    Add({pos(rng), pos(rng), pos(rng)}, radius);
  }
  for (Body* b : bodies) cm.Test(b->GetProxy());
  std::map<Pair, int> got;
  for (const Pair& p : pairs) ++got[p];
  std::map<Pair, int> want;
  for (size_t i = 0; i < bodies.size(); ++i) {
    for (size_t j = i + 1; j < bodies.size(); ++j) {
      Body* a = bodies[i];
      Body* b = bodies[j];
      const glm::vec3 d = b->Position() - a->Position();
      const float reach = a->GetProxy()->radius + b->GetProxy()->radius + FLT_EPSILON;
      if (glm::dot(d, d) > reach * reach) continue;
      for (const Pair& p : ExpectedPairs(a, b)) ++want[p];
    }
  }
  EXPECT_GT(want.size(), 500u);
  std::set<int> levels;
  for (Body* b : bodies) levels.insert(b->GetProxy()->level);
  EXPECT_EQ(levels, (std::set<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(got, want);
}

TEST_F(Fixture, TouchingSpheresAreReportedExactly) {
  Body* a = Add({0, 0, 0}, 1);
  Body* b = Add({2, 0, 0}, 1);     // touching in x
  Body* c = Add({0, 0, 2}, 1);     // touching in z
  Body* d = Add({0, 2.01f, 0}, 1);  // just apart
  cm.Test(a->GetProxy());
  EXPECT_EQ(Count(a, b), 1);
  EXPECT_EQ(Count(a, c), 1);
  EXPECT_EQ(Count(a, d), 0);
  EXPECT_EQ(Count(a, a), 0);
  cm.Test(b->GetProxy());
  EXPECT_EQ(Count(b, a), 1);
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

// The manager's own references go with it: an owner it held alone is
// deleted, one held elsewhere too lives on, outside any grid.
TEST(CollisionManagerLife, DestructorReleasesRemainingOwners) {
  Body* kept = new Body({0, 0, 0}, 10);
  kept->AddRef("ObjectManager");
  bool lastGone = false;
  Body* last = new Body({5, 0, 0}, 10);
  last->deleted = &lastGone;
  {
    CollisionManager cm;
    ASSERT_TRUE(cm.Insert(kept->GetProxy()));
    ASSERT_TRUE(cm.Insert(last->GetProxy()));
    last->Release("default");
    EXPECT_EQ(kept->RefCount(), 3);
    EXPECT_FALSE(lastGone);
  }
  EXPECT_TRUE(lastGone);
  EXPECT_EQ(kept->RefCount(), 2);
  EXPECT_EQ(kept->GetProxy()->level, -1);
  EXPECT_EQ(kept->GetProxy()->bucket, -1);
  CollisionManager next;
  EXPECT_TRUE(next.Insert(kept->GetProxy()));
  next.Clear();
  kept->Release("ObjectManager");
  kept->Release("default");
}

TEST_F(Fixture, RefreshRebucketsOnTheThresholdOrAStaleCell) {
  Body* a = Add({100, 100, 100}, 10);  // the middle of cell (0, 0, 0)
  const CollisionCell cell = cm.StoredCell(a->GetProxy());
  EXPECT_EQ(cell, (CollisionCell{0, 0, 0, 0}));
  a->MoveTo({100.4f, 100.4f, 100.4f});
  EXPECT_FALSE(cm.Refresh(a->GetProxy()));  // 0.4 on each axis: stays
  a->MoveTo({100.4f, 100.9f, 100.4f});
  EXPECT_TRUE(cm.Refresh(a->GetProxy()));  // 0.5 on one axis
  EXPECT_EQ(cm.StoredCell(a->GetProxy()), cell);
  EXPECT_EQ(a->RefCount(), 2);

  // Creeping 0.3 per frame across several cells, along each axis in turn,
  // keeps it findable.
  Body* probe = Add({0, 0, 0}, 10, ObjectTypeId::GameObject, false);
  for (int axis = 0; axis < 3; ++axis) {
    glm::vec3 p = a->Position();
    for (int frame = 0; frame < 3000; ++frame) {
      p[axis] -= 0.3f;
      a->MoveTo(p);
      cm.Refresh(a->GetProxy());
    }
    const CollisionCell now = cm.StoredCell(a->GetProxy());
    EXPECT_EQ(now, CollisionManager::CellOf(p, 0)) << axis;
    EXPECT_LE((std::array<int, 3>{now.x, now.y, now.z}[axis]), -3) << axis;  // 900 units on
    probe->SetPosition(&p);
    pairs.clear();
    cm.Test(probe->GetProxy());
    EXPECT_EQ(pairs, (std::vector<Pair>{{probe, a}})) << axis;
  }
  EXPECT_EQ(a->RefCount(), 2);
}

// A radius changed while inserted: the next refresh moves the proxy to its
// new level, where queries of that level find it, and from the right side.
TEST_F(Fixture, RefreshMovesAProxyToTheLevelOfItsNewRadius) {
  Body* a = Add({0, 0, 0}, 10);
  Body* small = Add({0, 0, 60}, 5);
  a->GetProxy()->radius = 60;  // level 2 now
  EXPECT_TRUE(cm.Refresh(a->GetProxy()));
  EXPECT_EQ(a->GetProxy()->level, 2);
  EXPECT_EQ(cm.StoredCell(a->GetProxy()).level, 2);
  EXPECT_EQ(cm.Grid().levelCount[0], 1);
  EXPECT_EQ(cm.Grid().levelCount[2], 1);
  EXPECT_EQ(cm.Grid().occupiedLevels, 0b101u);
  EXPECT_EQ(a->RefCount(), 2);
  cm.Test(a->GetProxy());
  cm.Test(small->GetProxy());
  EXPECT_EQ(pairs, (std::vector<Pair>{{small, a}}));

  a->GetProxy()->radius = 2e11f;  // too big for any level: leaves the grid
  EXPECT_TRUE(cm.Refresh(a->GetProxy()));
  EXPECT_EQ(a->GetProxy()->level, -1);
  EXPECT_EQ(a->RefCount(), 1);
  EXPECT_EQ(cm.Grid().occupiedLevels, 0b1u);
}

// ---- randomised agreement with all pairs ----

struct SceneResult {
  int missed = 0;       // touching pairs never reported
  int wrongSide = 0;    // cross-level pairs not reported from the smaller side
  int falsePairs = 0;   // reported pairs that do not touch
  int touching = 0;
};

// Random: mixed sizes moving every way. Drift: small bodies in a crowd that
// drifts diagonally just under the per-frame threshold at 10,000 fps.
enum class Motion { Random, Drift };

// Moves a scene of bodies for a number of frames with the given frame
// times, re-buckets and tests every proxy each frame, and compares with all
// pairs on a spread of frames (the staleness builds up between them).
SceneResult RunScene(unsigned seed, int count, const std::vector<float>& frameTimes, Motion motion = Motion::Random) {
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
    for (Body* b : bodies) cm.Refresh(b->GetProxy());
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
  const SceneResult r = RunScene(42, 300, GetParam().frames);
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

// A crowd drifting diagonally just under the per-frame threshold at 10,000
// frames a second: nothing moves 0.5 in a frame, yet every pair is found.
TEST(CollisionSceneDrift, SlowCrowdAtHighFrameRatesIsFoundExactly) {
  const SceneResult r = RunScene(42, 300, Repeat(0.0001f, 3000), Motion::Drift);
  EXPECT_GT(r.touching, 100);
  EXPECT_EQ(r.missed, 0);
  EXPECT_EQ(r.wrongSide, 0);
  EXPECT_EQ(r.falsePairs, 0);
}

}  // namespace
