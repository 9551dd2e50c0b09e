/*
 * Checks the random draw and the spawning, ageing and motion of particles directly on emitters,
 * without a manager. The emitter tests start from the parameters in Basic, build a TestEmitter
 * from them and call Update with fixed time steps, so expected counts and values follow from
 * arithmetic. Some call SpawnParticles to get one particle at a known moment; with a pool of 1
 * later updates cannot add another beside it, so the test can follow that single particle.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <string>

#include "graphics/effects/Emitter.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

// The 100 s duration and lifetime exceed what the tests simulate, so neither limit is reached
// unless a test overrides it. Equal minimum and maximum values take randomness out of lifetime and
// size.
EmitterParameters Basic() {
  EmitterParameters p;
  p.textureKey = "PartFlareTex";
  p.duration = 100.0f;
  p.looping = true;
  p.emissionRate = 10.0f;
  p.poolSize = 100.0f;
  p.lifetimeMin = p.lifetimeMax = 100.0f;
  p.sizeMin = p.sizeMax = 1.0f;
  p.endSizeScale = 1.0f;
  p.startColor = p.endColor = glm::vec4(1.0f);
  p.spriteColumns = p.spriteRows = 1.0f;
  return p;
}

// An active instance of a template with these parameters.
struct TestEmitter {
  // The spawn settings are synced after the parameters change and before the copy, so that the
  // instance starts from the finished template.
  explicit TestEmitter(const EmitterParameters& p) {
    source.Parameters() = p;
    source.SyncSpawnSettings();
    emitter = std::make_unique<Emitter>(source);
    emitter->Activate();
  }
  Emitter source;
  std::unique_ptr<Emitter> emitter;
};

// random(min, max) draws whole hundredths from min up to the last step below
// max, each call one number of the C library's sequence.
TEST(EffectRandom, HundredthsFromMinToTheLastStepBelowMaxOneDrawEach) {
  struct Range {
    float lo, hi;
  };
  for (const Range r : {Range{-3.0f, -1.5f}, Range{0.5f, 1.75f}, Range{-1.0f, 2.0f}}) {
    SCOPED_TRACE(std::to_string(r.lo) + " .. " + std::to_string(r.hi));
    // Bounds in whole hundredths: -3.0 to -1.5 becomes -300 to -150, which gives 150 possible
    // steps with -151 as the highest.
    const int lo = int(std::lround(r.lo * 100)), hi = int(std::lround(r.hi * 100));
    std::srand(7);
    std::set<int> seen;
    for (int i = 0; i < 20000; ++i) {
      const float v = EffectRandom(r.lo, r.hi);
      const float hundredths = v * 100.0f;
      const int step = int(std::lround(hundredths));
      ASSERT_NEAR(hundredths, float(step), 1e-3f) << v << " is not on the 0.01 grid";
      ASSERT_GE(step, lo) << v;
      ASSERT_LT(step, hi) << v << " reaches max";
      seen.insert(step);
    }
    EXPECT_EQ(*seen.begin(), lo) << "min is drawn";
    EXPECT_EQ(*seen.rbegin(), hi - 1) << "the last step below max is drawn";
    EXPECT_EQ(int(seen.size()), hi - lo) << "every step between is drawn";
  }
  // One draw of the sequence per call, none for the two ranges that draw nothing.
  std::srand(42);
  // Only this call should consume a number: the next range has no width and the one after is
  // narrower than 0.01. The following rand result must therefore equal the second one after
  // reseeding.
  EffectRandom(0.0f, 1.0f);
  EffectRandom(2.5f, 2.5f);
  EffectRandom(1.0f, 1.005f);
  const int next = std::rand();
  std::srand(42);
  std::rand();
  EXPECT_EQ(std::rand(), next);
  EXPECT_EQ(EffectRandom(2.5f, 2.5f), 2.5f);
  EXPECT_EQ(EffectRandom(1.0f, 1.005f), 1.0f) << "narrower than a step: the minimum";
}

struct SpawnCase {
  const char* name;
  float rate;
  float pool;
  bool burst;
  int updates;
  size_t expectedLive;
};

TEST(EmitterSpawn, RateWindowBurstAndPool) {
  // Without burst, rate times elapsed time is owed, limited by the pool: 480 per second over 1/60
  // s owes 8, and 5 fit. With burst, each update spawns one until the pool is full, although rate
  // 10 alone would give 5 in 30 updates.
  const SpawnCase cases[] = {
      {"rate 10, one second", 10.0f, 100.0f, false, 60, 10},
      {"rate 10 with burst: one per update", 10.0f, 100.0f, true, 30, 30},
      {"burst stops at a full pool", 10.0f, 20.0f, true, 30, 20},
      {"pool of 5 owed 8 at once", 480.0f, 5.0f, false, 1, 5},
      {"window cap at a high rate", 30.0f, 1000.0f, false, 60, 30},
  };
  for (const SpawnCase& c : cases) {
    EmitterParameters p = Basic();
    p.emissionRate = c.rate;
    p.poolSize = c.pool;
    p.burst = c.burst;
    TestEmitter t(p);
    for (int i = 0; i < c.updates; ++i) t.emitter->Update(kDt);
    EXPECT_EQ(t.emitter->LiveCount(), c.expectedLive) << c.name;
    // Particles only move between the live and free lists, so their sum stays at the pool size.
    EXPECT_EQ(t.emitter->LiveCount() + t.emitter->FreeCount(), size_t(c.pool)) << c.name;
  }
}

TEST(EmitterSpawn, AboutOneEverySixthUpdateAtRateTen) {
  TestEmitter t(Basic());
  std::vector<int> spawnUpdates;
  size_t last = 0;
  for (int i = 0; i < 60; ++i) {
    t.emitter->Update(kDt);
    if (t.emitter->LiveCount() != last) spawnUpdates.push_back(i);
    last = t.emitter->LiveCount();
  }
  ASSERT_EQ(spawnUpdates.size(), 10u);
  for (size_t i = 1; i < spawnUpdates.size(); ++i) {
    const int gap = spawnUpdates[i] - spawnUpdates[i - 1];
    EXPECT_TRUE(gap == 6 || gap == 7) << gap;
  }
}

TEST(EmitterSpawn, OneShotStopsAtItsDurationWhileParticlesAge) {
  EmitterParameters p = Basic();
  p.looping = false;
  p.duration = 0.5f;
  p.emissionRate = 60.0f;
  p.lifetimeMin = p.lifetimeMax = 2.0f;
  TestEmitter t(p);
  for (int i = 0; i < 30; ++i) t.emitter->Update(kDt);
  const size_t spawned = t.emitter->LiveCount();
  EXPECT_GE(spawned, 29u);
  EXPECT_FALSE(t.emitter->IsActive());
  const float lifeBefore = t.emitter->LiveParticles().front()->Life();
  for (int i = 0; i < 30; ++i) t.emitter->Update(kDt);
  EXPECT_EQ(t.emitter->LiveCount(), spawned);
  EXPECT_LT(t.emitter->LiveParticles().front()->Life(), lifeBefore);
  // After 180 updates 3 s have passed, and the last particle was born by 0.5 s with 2 s to live,
  // so all are back in the pool.
  for (int i = 0; i < 120; ++i) t.emitter->Update(kDt);
  EXPECT_EQ(t.emitter->LiveCount(), 0u);
  EXPECT_EQ(t.emitter->FreeCount(), 100u);
}

TEST(Particle, AgesColourSizeAndRecord) {
  EmitterParameters p = Basic();
  p.emissionRate = 1000.0f;
  p.poolSize = 1.0f;
  p.lifetimeMin = p.lifetimeMax = 2.0f;
  p.sizeMin = p.sizeMax = 0.5f;
  p.endSizeScale = 3.0f;
  p.startColor = glm::vec4(1.0f, 0.0f, 0.0f, 1.0f);
  p.endColor = glm::vec4(0.0f, 0.0f, 1.0f, 0.0f);
  p.rotationMin = p.rotationMax = 0.5f;
  p.rotationOverLife = 2.0f;
  TestEmitter t(p);
  t.emitter->SpawnParticles(1);
  ASSERT_EQ(t.emitter->LiveCount(), 1u);
  // Four steps of 0.25 s reach half of the 2 s lifetime. Size goes from 0.5 towards 0.5 x 3 = 1.5
  // and so stands at 1.0; rotation is 0.5 plus half of 2.0, or 1.5. The record's world matrix
  // scales size by 100.
  for (int i = 0; i < 4; ++i) t.emitter->Update(0.25f);
  const Particle& particle = *t.emitter->LiveParticles().front();
  EXPECT_FLOAT_EQ(particle.Life(), 1.0f);
  EXPECT_FLOAT_EQ(particle.Color().r, 0.5f);
  EXPECT_FLOAT_EQ(particle.Color().b, 0.5f);
  EXPECT_FLOAT_EQ(particle.Color().a, 0.5f);
  EXPECT_FLOAT_EQ(particle.Size(), 1.0f);
  EXPECT_FLOAT_EQ(particle.Rotation(), 1.5f);
  RenderRecord* r = const_cast<Particle&>(particle).GetRenderRecord();
  EXPECT_FLOAT_EQ(r->world[0][0], 100.0f);
  EXPECT_FLOAT_EQ(r->world[1][1], 100.0f);
  EXPECT_FLOAT_EQ(r->geometryBlock[3][3], 100.0f);  // float 15
  EXPECT_FLOAT_EQ(r->geometryBlock[0][2], 1.5f);    // float 2
  EXPECT_FLOAT_EQ(r->pixelBlock[4].b, 0.5f);        // floats 16-19
  EXPECT_EQ(particle.GetType(), ObjectTypeId::GameObject);
  EXPECT_TRUE(particle.IsType(ObjectTypeId::Particle));
}

TEST(Particle, SpriteSheetNeverPassesItsLastFrame) {
  EmitterParameters p = Basic();
  p.emissionRate = 1000.0f;
  p.poolSize = 1.0f;
  p.looping = false;
  // Emission ends with the first update, so no new particle takes the place of the dead one and
  // the loop can finish.
  p.duration = 0.001f;
  p.lifetimeMin = p.lifetimeMax = 1.6f;
  p.spriteColumns = p.spriteRows = 4.0f;
  TestEmitter t(p);
  t.emitter->SpawnParticles(1);
  std::set<int> seen;
  int steps = 0;
  while (t.emitter->LiveCount() > 0 && steps++ < 1000) {
    t.emitter->Update(0.01f);
    if (t.emitter->LiveCount() == 0) break;
    const Particle& particle = *t.emitter->LiveParticles().front();
    const float age = 1.0f - particle.Life() / particle.Lifetime();
    const int frame = int(particle.SpriteFrame());
    seen.insert(frame);
    // 16 frames over 1.6 s last 0.1 s each, about ten of the 0.01 s steps, so each is seen. Frame
    // 15 may not start before 15/16 of the life, at 1.5 s.
    if (frame == 15) {
      EXPECT_GE(age, 15.0f / 16.0f - 1e-5f);
    }
    ASSERT_LE(frame, 15);
  }
  EXPECT_EQ(seen.size(), 16u);
}

TEST(EmitterShape, SphereSpawnsOnItsRadius) {
  EmitterParameters p = Basic();
  p.shape = EmitterShape::Sphere;
  p.shapeRadius = 50.0f;
  p.emissionRate = 1000.0f;
  TestEmitter t(p);
  t.emitter->SetPlacement(glm::vec3(10, 20, 30), 0, glm::vec3(0));
  t.emitter->Update(0.0f);
  t.emitter->Update(kDt);
  ASSERT_GT(t.emitter->LiveCount(), 10u);
  for (const Particle* q : t.emitter->LiveParticles()) {
    EXPECT_NEAR(glm::length(q->Position() - glm::vec3(10, 20, 30)), 50.0f, 1e-3f);
  }
}

TEST(EmitterShape, ConeSpreadsOverTheWholeConeInTheEmitterFrame) {
  EmitterParameters p = Basic();
  p.shape = EmitterShape::Cone;
  p.shapeRadius = 100.0f;
  p.coneSlope = 1.0f;
  p.emissionRate = 5000.0f;
  p.poolSize = 400.0f;
  TestEmitter t(p);
  GameObject owner;
  // Turned a quarter about z: the emitter's up is the world's -x.
  const glm::quat turn = glm::angleAxis(math::kPi / 2.0f, glm::vec3(0, 0, 1));
  owner.SetOrientation(&turn);
  t.emitter->SetOwner(&owner);
  t.emitter->SetPlacement(glm::vec3(0), 1, glm::vec3(0));
  t.emitter->Update(kDt);
  // 5000 / 60 = 83.3, and only whole particles are spawned.
  ASSERT_EQ(t.emitter->LiveCount(), 83u);
  const glm::vec3 up = turn * glm::vec3(0, 1, 0), right = turn * glm::vec3(1, 0, 0), fwd = turn * glm::vec3(0, 0, 1);
  // The cone height is atan(slope) x radius, here 0.785 x 100 = 78.5, so halfway up, at about
  // 39.3, the radius may be at most 50.
  const float h = std::atan(1.0f) * 100.0f;
  int quadrants[4] = {0, 0, 0, 0};
  for (const Particle* q : t.emitter->LiveParticles()) {
    const glm::vec3 d = q->Position();
    const float height = glm::dot(d, up);
    const float a = glm::dot(d, right), b = glm::dot(d, fwd);
    EXPECT_GE(height, -1e-3f);
    EXPECT_LE(height, h + 1e-3f);
    // Within the cone: radial distance at most radius x height / h.
    EXPECT_LE(std::sqrt(a * a + b * b), 100.0f * height / h + 1e-2f);
    if (std::abs(a) > 1.0f && std::abs(b) > 1.0f) ++quadrants[(a > 0 ? 1 : 0) + (b > 0 ? 2 : 0)];
  }
  for (int count : quadrants) EXPECT_GT(count, 5);
  // The owner was declared after the emitter and is destroyed first, so the emitter has to let go
  // of it here.
  t.emitter->SetOwner(nullptr);
}

TEST(EmitterShape, RectangleWithThinExtentDoesNotDivideByZero) {
  EmitterParameters p = Basic();
  p.shape = EmitterShape::Rectangle;
  p.box = glm::vec3(10.0f, 0.5f, 10.0f);
  p.emissionRate = 1000.0f;
  TestEmitter t(p);
  t.emitter->Update(kDt);
  ASSERT_GT(t.emitter->LiveCount(), 0u);
  for (const Particle* q : t.emitter->LiveParticles()) {
    // An extent of 0.5 collapses to exactly 0, and x, with an extent of 10, stops at 8 instead of
    // reaching its upper bound.
    EXPECT_EQ(q->Position().y, 0.0f);
    EXPECT_GE(q->Position().x, -10.0f);
    EXPECT_LE(q->Position().x, 8.0f);
  }
}

TEST(EmitterMotion, OwnedSpeedIsPerSecondAndOwnerlessSpeedAddsUp) {
  EmitterParameters p = Basic();
  p.forceVector = glm::vec3(0, 0, 2);
  p.speedMin = p.speedMax = 10.0f;
  p.emissionRate = 1000.0f;
  p.poolSize = 1.0f;
  {
    TestEmitter owned(p);
    GameObject owner;
    owned.emitter->SetOwner(&owner);
    owned.emitter->SpawnParticles(1);
    for (int i = 0; i < 3; ++i) owned.emitter->Update(0.1f);
    // The force vector gives only the direction: its length of 2 does not scale the speed of 10.
    // With an owner the speed does not add up over the three updates; 0.05 is lost to drag in
    // those 0.3 s.
    EXPECT_NEAR(owned.emitter->LiveParticles().front()->GetVelocity().z, 10.0f - 0.05f, 1e-4f);
    owned.emitter->SetOwner(nullptr);
  }
  TestEmitter free(p);
  free.emitter->SpawnParticles(1);
  for (int i = 0; i < 3; ++i) free.emitter->Update(0.1f);
  // Three updates add the speed three times (less the drag).
  EXPECT_NEAR(free.emitter->LiveParticles().front()->GetVelocity().z, 30.0f - 0.15f, 1e-3f);
}

}  // namespace
