// Broad phase per frame over one moving scene: the spatial hash against a
// brute-force all-pairs test and against Bullet's dynamic AABB tree.
#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "core/CollisionManager.h"

namespace {

// Each benchmark builds its own Scene from a fixed seed, so equal arguments give all three the
// same starting bodies. An iteration moves the bodies, brings the structure under test up to date
// and counts pairs; the cost of moving is therefore in every result. The sum is divided by the
// iterations to give pairs/frame. The hash reports through a handler, brute force compares spheres
// directly, and Bullet compares boxes, so its count can be higher.
constexpr float kDt = 1.0f / 144.0f;

class Mover : public GameObject {
public:
  Mover(glm::vec3 p, glm::vec3 v, float radius) {
    SetPosition(&p);
    SetVelocity(&v);
    proxy->radius = radius;
    drag = 0.0f;
  }
};

// The scene: n bodies spread so that density stays the same at every n, in a
// box they bounce off, so the density also stays the same over the frames.
// Mixed (range(1) == 0): mostly small and fast (shots, fighters), some
// mid-sized, a few big, on levels 0 to 5. Small (range(1) == 1): level 0 only.
struct Scene {
  explicit Scene(int n, bool smallOnly = false) {
    std::mt19937 rng(1234);
    // The side grows with the square root of n, which keeps the x-y area per body at 300 x 300
    // units. For 1000 bodies extent is about 4743, and the z half-size is a fifth of that.
    const float extent = 150.0f * std::sqrt(static_cast<float>(n));
    box = glm::vec3(extent, extent, extent * 0.2f);
    std::uniform_real_distribution<float> pos(-extent, extent), unit(-1.0f, 1.0f), u01(0.0f, 1.0f);
    for (int i = 0; i < n; ++i) {
      const float k = smallOnly ? 0.0f : u01(rng);
      // One draw k picks both size class and speed: about 70% get radius 2 to 25, 25% get 25 to
      // 100 and 5% get 100 to 800. With k = 0.8 and a second draw of 0.5 the radius is 62.5 and
      // the speed scale 300. smallOnly pins k to 0, the first class.
      const float radius = k < 0.70f ? 2.0f + 23.0f * u01(rng) : k < 0.95f ? 25.0f + 75.0f * u01(rng) : 100.0f + 700.0f * u01(rng);
      const float speed = k < 0.70f ? 2000.0f : 300.0f;
      bodies.push_back(new Mover({pos(rng), pos(rng), pos(rng) * 0.2f}, glm::vec3(unit(rng), unit(rng), unit(rng) * 0.2f) * speed, radius));
    }
  }
  // Gives back the reference each body was created with; a structure that still points at the
  // bodies must be emptied before this runs.
  ~Scene() {
    for (Mover* b : bodies) b->Release("default");
  }
  void Step() {
    for (Mover* b : bodies) {
      b->Update(kDt);
      const glm::vec3& p = b->Position();
      glm::vec3 v = b->GetVelocity();
      // A velocity component flips only when the body is outside and still heading outwards.
      // Without the second test, a body that needs more than one step to get back in would be
      // flipped again each frame and stay stuck at the wall.
      for (int axis = 0; axis < 3; ++axis)
        if (std::fabs(p[axis]) > box[axis] && p[axis] * v[axis] > 0.0f) v[axis] = -v[axis];
      b->SetVelocity(&v);
    }
  }
  std::vector<Mover*> bodies;
  glm::vec3 box{0.0f};
};

void BM_SpatialHash(benchmark::State& state) {
  Scene scene(static_cast<int>(state.range(0)), state.range(1) == 1);
  CollisionManager cm;
  // Same-level pairs come from both sides: count each touching pair once.
  int64_t pairs = 0;
  cm.SetPairHandler([&](GameObject* a, GameObject* b) {
    // For levels 0 and 3 only the call with the level 0 body as a counts. On equal levels the
    // lower address decides, so of (a, b) and (b, a) one adds 1 and the other 0.
    const int la = a->GetProxy()->level, lb = b->GetProxy()->level;
    pairs += la < lb || (la == lb && a < b);
  });
  for (Mover* b : scene.bodies) cm.Insert(b->GetProxy());
  for (auto _ : state) {
    scene.Step();
    // All proxies are refreshed before the first test; in a single loop, early bodies would be
    // tested against neighbours still filed under last frame's positions.
    for (Mover* b : scene.bodies) cm.Refresh(b->GetProxy());
    for (Mover* b : scene.bodies) cm.Test(b->GetProxy());
  }
  state.counters["pairs/frame"] = benchmark::Counter(static_cast<double>(pairs), benchmark::Counter::kAvgIterations);
  cm.Clear();
}

void BM_BruteForce(benchmark::State& state) {
  Scene scene(static_cast<int>(state.range(0)), state.range(1) == 1);
  int64_t pairs = 0;
  const size_t n = scene.bodies.size();
  for (auto _ : state) {
    scene.Step();
    for (size_t i = 0; i < n; ++i) {
      const glm::vec3& a = scene.bodies[i]->Position();
      const float ra = scene.bodies[i]->GetProxy()->radius;
      // Starting at i + 1 visits each pair once: n * (n - 1) / 2 tests, or 499,500 for 1000
      // bodies.
      for (size_t j = i + 1; j < n; ++j) {
        const glm::vec3 d = scene.bodies[j]->Position() - a;
        const float reach = ra + scene.bodies[j]->GetProxy()->radius;
        // Comparing squares avoids a square root, and spheres that just touch count as a pair.
        pairs += glm::dot(d, d) <= reach * reach;
      }
    }
  }
  state.counters["pairs/frame"] = benchmark::Counter(static_cast<double>(pairs), benchmark::Counter::kAvgIterations);
}

void BM_BulletDbvt(benchmark::State& state) {
  Scene scene(static_cast<int>(state.range(0)), state.range(1) == 1);
  btDbvtBroadphase broadphase;
  btCollisionDispatcher* noDispatcher = nullptr;
  std::vector<btBroadphaseProxy*> proxies;
  // The box around a sphere reaches past it at the corners: two bodies of radius 10 whose centres
  // differ by 15 in x and in y are 21.2 apart and do not touch, yet their boxes overlap.
  auto bounds = [](const Mover* b, btVector3& lo, btVector3& hi) {
    const glm::vec3& p = b->Position();
    const float r = b->GetProxy()->radius;
    lo = btVector3(p.x - r, p.y - r, p.z - r);
    hi = btVector3(p.x + r, p.y + r, p.z + r);
  };
  for (Mover* b : scene.bodies) {
    btVector3 lo, hi;
    bounds(b, lo, hi);
    proxies.push_back(broadphase.createProxy(lo, hi, 0, b, btBroadphaseProxy::DefaultFilter,
                                             btBroadphaseProxy::AllFilter, noDispatcher));
  }
  int64_t pairs = 0;
  for (auto _ : state) {
    scene.Step();
    for (size_t i = 0; i < proxies.size(); ++i) {
      btVector3 lo, hi;
      bounds(scene.bodies[i], lo, hi);
      broadphase.setAabb(proxies[i], lo, hi, noDispatcher);
    }
    broadphase.calculateOverlappingPairs(noDispatcher);
    // The cache keeps its pairs between frames, so this adds the number held now, not just the
    // newly found ones.
    pairs += broadphase.getOverlappingPairCache()->getNumOverlappingPairs();
  }
  state.counters["pairs/frame"] = benchmark::Counter(static_cast<double>(pairs), benchmark::Counter::kAvgIterations);
  for (btBroadphaseProxy* p : proxies) broadphase.destroyProxy(p, noDispatcher);
}

}  // namespace

// Arguments: object count, scene kind.
#define SCENES ArgsProduct({{1000, 5000, 20000}, {0, 1}})->Unit(benchmark::kMillisecond)
BENCHMARK(BM_SpatialHash)->SCENES;
BENCHMARK(BM_BruteForce)->SCENES;
BENCHMARK(BM_BulletDbvt)->SCENES;
