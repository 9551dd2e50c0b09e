/*
 * Steps scaling effects through fixed time slices and checks scale, texture offset, position and
 * events after a given time. The first tests use a plain effect held by value, set up to grow from
 * 1 to 3. The later ones use a heap-allocated spawn effect that waits for a spawner and tells a
 * recorder when it ends. Time passes through Update calls alone, so results follow from the number
 * and size of the steps.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "EffectFakes.h"
#include "graphics/effects/MeshEffect.h"
#include "graphics/effects/SpawnEffect.h"

namespace {

struct MeshEffectFixture {
  MeshEffectFixture(float duration, bool looping) {
    effect.startScale = effect.currentScale = glm::vec3(1.0f);
    effect.endScale = glm::vec3(3.0f);
    effect.SetDuration(duration);
    effect.SetLooping(looping);
    effect.SetRenderRecord(new RenderRecord);
  }
  void Run(float seconds, float dt = 0.01f) {
    // Rounding the step count keeps float error in seconds / dt from losing a step, which
    // truncation could do.
    for (int i = 0, n = int(std::lround(seconds / dt)); i < n; ++i) effect.Update(dt);
  }
  MeshEffect effect;
};

TEST(MeshEffect, ScalesFromStartToEndOverItsDuration) {
  const struct {
    float duration;
    float at;
    float expected;
  } cases[] = {{1.0f, 0.5f, 2.0f}, {1.0f, 1.0f, 3.0f}, {2.5f, 1.25f, 2.0f}, {2.5f, 2.5f, 3.0f}};
  for (const auto& c : cases) {
    MeshEffectFixture f(c.duration, false);
    f.Run(c.at);
    EXPECT_NEAR(f.effect.Scale().x, c.expected, 1e-3f) << c.duration << " at " << c.at;
  }
  // The jump's shrinking tunnel never turns inside out.
  MeshEffectFixture tunnel(2.5f, false);
  tunnel.effect.startScale = tunnel.effect.currentScale = glm::vec3(800.0f);
  tunnel.effect.endScale = glm::vec3(200.0f);
  float smallest = 1e9f;
  // 300 steps make 3 s, past the 2.5 s duration, so an overshoot below 200 would show in smallest.
  for (int i = 0; i < 300; ++i) {
    tunnel.effect.Update(0.01f);
    smallest = std::min(smallest, tunnel.effect.Scale().x);
  }
  EXPECT_NEAR(smallest, 200.0f, 1e-2f);
}

TEST(MeshEffect, ScrollsItsTextureInThousandths) {
  MeshEffectFixture f(3.0f, false);
  f.effect.uvSpeed = glm::vec2(0.5f, 0.0f);
  f.Run(0.5f, 0.125f);
  EXPECT_FLOAT_EQ(f.effect.GetRenderRecord()->pixelBlock[0][0], 0.25f);
  // In total 2 s at 0.5 per second give an offset of 1, which wraps to 0. The step of 0.125 is
  // exact in binary, so no rounding error builds up before the wrap.
  f.Run(1.5f, 0.125f);
  EXPECT_FLOAT_EQ(f.effect.GetRenderRecord()->pixelBlock[0][0], 0.0f);
}

TEST(MeshEffect, LoopingSwingsBackAndOneShotStops) {
  MeshEffectFixture looping(1.0f, true);
  looping.Run(1.0f);
  const float top = looping.effect.Scale().x;
  looping.Run(0.5f);
  EXPECT_LT(looping.effect.Scale().x, top - 0.5f);
  EXPECT_GT(looping.effect.Scale().x, 1.0f);

  MeshEffectFixture once(1.0f, false);
  once.Run(1.0f);
  const float end = once.effect.Scale().x;
  once.Run(1.0f);
  EXPECT_EQ(once.effect.Scale().x, end);
}

TEST(MeshEffect, RidesOnItsOwner) {
  MeshEffectFixture f(5.0f, false);
  GameObject owner;
  const glm::vec3 at(100, 0, 0);
  owner.SetPosition(&at);
  const glm::quat turn = glm::angleAxis(math::kPi / 2.0f, glm::vec3(0, 1, 0));
  owner.SetOrientation(&turn);
  f.effect.SetOwner(&owner);
  f.effect.SetLocalOffset(glm::vec3(0, 0, 10));
  // A quarter turn about y takes the offset (0, 0, 10) to (10, 0, 0), hence x = 100 + 10. The zero
  // step places the effect without advancing its time.
  f.effect.Update(0.0f);
  EXPECT_NEAR(f.effect.Position().x, 110.0f, 1e-3f);
  EXPECT_NEAR(f.effect.Position().z, 0.0f, 1e-3f);
  // owner is destroyed before f, so the link is cut while it still exists.
  f.effect.SetOwner(nullptr);
}

class SpawnEffectTest : public ::testing::Test {
protected:
  void SetUp() override {
    effect = new SpawnEffect;
    const glm::vec3 one(1.0f);
    effect->SetRenderRecord(new RenderRecord);
    effect->SetScale(&one);
    effect->SetDuration(4.0f);
    const glm::vec3 far(0, 0, 1000);
    effect->SetPosition(&far);
    effect->SetPlayer(&player);
    effect->SetSpawner(&spawner, [this] { return spawnerDone; });
    effect->Subscribe(&recorder, "DestroyGameObject");
    effect->Subscribe(&recorder, "Event_DestroyEmitter");
    effect->Subscribe(&recorder, "Event_ActivateEmitter");
  }
  // TearDown runs before the fixture's members are destroyed, so this reference is given up while
  // player, spawner and recorder still exist.
  void TearDown() override { effect->Release("default"); }
  void Run(float seconds) {
    for (int i = 0, n = int(std::lround(seconds * 60.0f)); i < n; ++i) effect->Update(1.0f / 60.0f);
  }

  GameObject player;
  GameObject spawner;
  bool spawnerDone = false;
  EventRecorder recorder;
  SpawnEffect* effect = nullptr;
};

TEST_F(SpawnEffectTest, GrowsHoldsWhileTheSpawnerRunsThenShrinksAndGoes) {
  Run(2.0f);
  EXPECT_NEAR(effect->Scale().x, 10.0f, 0.2f);
  EXPECT_GT(recorder.Count("Event_ActivateEmitter"), 100);
  EXPECT_FALSE(effect->GetRenderRecord()->visible);
  const float held = effect->Scale().x;
  Run(3.0f);
  EXPECT_EQ(effect->Scale().x, held);
  EXPECT_EQ(recorder.Count("DestroyGameObject"), 0);
  // The hold does not use up the duration of 4 s. Once the spawner is done about 2 s remain: 0.6 +
  // 1.3 = 1.9 s is too early for the end, and 2.1 s is enough.
  spawnerDone = true;
  Run(0.6f);
  EXPECT_NEAR(effect->Scale().x, 11.6f, 0.2f);
  Run(1.3f);
  EXPECT_EQ(recorder.Count("DestroyGameObject"), 0);
  Run(0.2f);
  EXPECT_EQ(recorder.Count("DestroyGameObject"), 1);
  EXPECT_EQ(recorder.Count("Event_DestroyEmitter"), 1);
  EXPECT_EQ(spawner.RefCount(), 1);  // released
  Run(1.0f);
  EXPECT_EQ(recorder.Count("DestroyGameObject"), 1);
  EXPECT_EQ(recorder.Count("Event_DestroyEmitter"), 1);
}

TEST_F(SpawnEffectTest, TurnsAwayFromThePlayer) {
  Run(1.0f);
  glm::vec3 forward;
  effect->GetForward(&forward);
  EXPECT_GT(forward.z, 0.9f);
}

}  // namespace
