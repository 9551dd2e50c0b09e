/*
 * Drives an EffectManager over fake assets and checks how effects pass between its inactive,
 * active and dying lists. An emitter starts inactive, plays while active, and after it expires
 * stays in the dying list until its last particle is gone; mesh effects go straight to active. The
 * fixture steps all three lists at 60 frames per second, so durations can be counted in frames.
 * Reference counts matter throughout, since an effect holds its owner.
 */
#include <gtest/gtest.h>

#include "EffectFakes.h"
#include "graphics/effects/EffectManager.h"
#include "graphics/effects/MeshEffect.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

// At 600 per second one frame owes 10 particles, so the pool of 5 fills at once. They live 0.5 s,
// longer than the default duration of 0.2 s, so none is replaced before the emitter expires.
EmitterParameters OneShot(float duration = 0.2f) {
  EmitterParameters p;
  p.textureKey = "PartFireTex";
  p.duration = duration;
  p.emissionRate = 600.0f;
  p.poolSize = 5.0f;
  p.lifetimeMin = p.lifetimeMax = 0.5f;
  p.sizeMin = p.sizeMax = 1.0f;
  p.endSizeScale = 1.0f;
  p.spriteColumns = p.spriteRows = 1.0f;
  return p;
}

class EffectManagerTest : public ::testing::Test {
protected:
  void SetUp() override {
    assets.AddTemplate("Burst", OneShot());
    assets.AddTemplate("Long", OneShot(5.0f));
    EmitterParameters loop = OneShot();
    loop.looping = true;
    assets.AddTemplate("Loop", loop);
  }
  EffectDesc Desc(const char* key, const char* name, Object* owner = nullptr) {
    EffectDesc d;
    d.key = key;
    d.name = name;
    d.owner = owner;
    return d;
  }
  void Frame() {
    manager.UpdateActive(kDt);
    manager.UpdateInactive(kDt);
    manager.UpdateDying(kDt);
    manager.Render();
  }
  size_t Total() const { return manager.Active().size() + manager.Inactive().size() + manager.Dying().size(); }

  // Declared before the manager, which is built with its address, so it is also destroyed after
  // the manager. The null second argument means these tests run without a renderer.
  FakeAssets assets;
  EffectManager manager{&assets, nullptr};
};

TEST_F(EffectManagerTest, EmitterLifecycle) {
  manager.CreateEmitter(Desc("Burst", "fx"));
  ASSERT_EQ(manager.Inactive().size(), 1u);
  auto* e = static_cast<Emitter*>(manager.Inactive().front());
  EXPECT_EQ(e->GetName(), "fx");
  EXPECT_EQ(e->RefCount(), 1);
  manager.ActivateEmitter("fx", nullptr);
  ASSERT_EQ(manager.Active().size(), 1u);
  EXPECT_TRUE(e->IsActive());
  manager.ActivateEmitter("fx", nullptr);  // already active: nothing
  EXPECT_EQ(manager.Active().size(), 1u);
  EXPECT_EQ(manager.Inactive().size(), 0u);
  int frames = 0;
  while (manager.Active().size() == 1 && frames < 100) {
    Frame();
    ++frames;
  }
  EXPECT_EQ(frames, 12);  // 0.2 s
  ASSERT_EQ(manager.Dying().size(), 1u);
  EXPECT_GT(e->LiveCount(), 0u);  // still drawn while its particles live
  while (Total() > 0 && frames < 200) {
    Frame();
    ++frames;
  }
  EXPECT_EQ(Total(), 0u);
  EXPECT_LT(frames, 60);
}

TEST_F(EffectManagerTest, DeactivateKillsParticlesAndDestroyFromInactiveGoesToDying) {
  manager.CreateEmitter(Desc("Loop", "fx"));
  manager.ActivateEmitter("fx", nullptr);
  Frame();
  auto* e = static_cast<Emitter*>(manager.Active().front());
  EXPECT_GT(e->LiveCount(), 0u);
  // Unlike expiry, which lets live particles finish in the dying list, deactivation drops them
  // immediately and returns the emitter to the inactive list.
  manager.DeactivateEmitter("fx", nullptr);
  EXPECT_EQ(e->LiveCount(), 0u);
  EXPECT_EQ(manager.Inactive().size(), 1u);
  for (int i = 0; i < 120; ++i) Frame();
  EXPECT_EQ(manager.Inactive().size(), 1u);  // a looping emitter waits
  manager.DestroyEmitter("fx", nullptr);
  EXPECT_EQ(manager.Dying().size(), 1u);
  Frame();
  EXPECT_EQ(Total(), 0u);
}

TEST_F(EffectManagerTest, LoopingEmitterStaysActive) {
  manager.CreateEmitter(Desc("Loop", "fx"));
  manager.ActivateEmitter("fx", nullptr);
  for (int i = 0; i < 300; ++i) Frame();
  EXPECT_EQ(manager.Active().size(), 1u);
}

TEST_F(EffectManagerTest, MatchingNeedsNameAndOwner) {
  GameObject a, b;
  manager.CreateEmitter(Desc("Loop", "fx", &a));
  manager.CreateEmitter(Desc("Loop", "fx", &b));
  EXPECT_EQ(a.RefCount(), 2);  // the effect's reference
  manager.ActivateEmitter("fx", &b);
  ASSERT_EQ(manager.Active().size(), 1u);
  EXPECT_EQ(manager.Active().front()->GetOwner(), &b);
  manager.ActivateEmitter("other", &a);
  EXPECT_EQ(manager.Active().size(), 1u);
  // The manager outlives these stack objects, so it has to give up its references here; each count
  // falls back to the creator's 1.
  manager.Clear();
  EXPECT_EQ(a.RefCount(), 1);
  EXPECT_EQ(b.RefCount(), 1);
}

TEST_F(EffectManagerTest, ExpiredEmitterEndsByIdentity) {
  GameObject owner;
  manager.CreateEmitter(Desc("Long", "fx", &owner));
  manager.CreateEmitter(Desc("Burst", "fx", &owner));
  manager.ActivateEmitter("fx", &owner);  // the long one, first in the list
  manager.ActivateEmitter("fx", &owner);  // then the short one
  ASSERT_EQ(manager.Active().size(), 2u);
  // Both share name and owner, so a lookup by those would hit the long one first. After 20 frames,
  // about 0.33 s, the 0.2 s emitter has expired and the 5 s one must be the survivor.
  Effect* longOne = manager.Active()[0];
  for (int i = 0; i < 20; ++i) Frame();
  ASSERT_EQ(manager.Active().size(), 1u);
  EXPECT_EQ(manager.Active().front(), longOne);
  manager.Clear();
}

TEST_F(EffectManagerTest, DeathExplosionDestroysItsHolderAfterTheLastParticle) {
  auto* holder = new GameObject;
  holder->AddRef("EffectManager");  // what the object manager hands over
  EventRecorder recorder;
  holder->Subscribe(&recorder, "DestroyGameObject");
  // For the name DeathExplosion the manager takes over the reference added above: the count stays
  // at 2, the creator's plus that one, where an ordinary effect would add its own.
  manager.CreateEmitter(Desc("Burst", "DeathExplosion", holder));
  EXPECT_EQ(holder->RefCount(), 2);  // adopted, not taken again
  manager.ActivateEmitter("DeathExplosion", holder);
  for (int i = 0; i < 12; ++i) Frame();
  ASSERT_EQ(manager.Dying().size(), 1u);
  while (manager.Dying().size() == 1) {
    // Checked before every step, so the event has to come in the same frame that removes the
    // emitter from the dying list.
    EXPECT_EQ(recorder.Count("DestroyGameObject"), 0);
    Frame();
  }
  EXPECT_EQ(recorder.Count("DestroyGameObject"), 1);
  EXPECT_EQ(recorder.events.front().data, holder);
  EXPECT_EQ(holder->RefCount(), 1);
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_EQ(recorder.Count("DestroyGameObject"), 1);
  holder->Release("default");
}

TEST_F(EffectManagerTest, ClearReleasesDeathExplosionHoldersWithoutPublishing) {
  auto* holder = new GameObject;
  holder->AddRef("EffectManager");
  EventRecorder recorder;
  holder->Subscribe(&recorder, "DestroyGameObject");
  manager.CreateEmitter(Desc("Burst", "DeathExplosion", holder));
  manager.ActivateEmitter("DeathExplosion", holder);
  Frame();
  // Clear still returns the adopted reference, bringing the count from 2 to 1, but leaves out the
  // DestroyGameObject event that a natural end sends.
  manager.Clear();
  EXPECT_EQ(Total(), 0u);
  EXPECT_EQ(holder->RefCount(), 1);
  EXPECT_EQ(recorder.Count("DestroyGameObject"), 0);
  holder->Release("default");
}

// The owner leaves the world (every other holder lets go) while its emitters
// are active, inactive or dying: no effect touches freed memory (ASan).
TEST_F(EffectManagerTest, OwnerThatDiesFirstEndsItsEffects) {
  // 0 leaves the emitter inactive, 1 activates it, and 2 activates and then destroys it, so that
  // it is dying when the owner goes.
  for (int where = 0; where < 3; ++where) {
    auto* owner = new GameObject;
    const glm::vec3 v(0, 0, 100);
    owner->SetVelocity(&v);
    EffectDesc d = Desc("Loop", "trail", owner);
    d.attachMode = 1;
    manager.CreateEmitter(d);
    if (where >= 1) manager.ActivateEmitter("trail", owner);
    Frame();
    if (where == 2) manager.DestroyEmitter("trail", owner);
    owner->Release("default");  // the world drops it; only the effect holds it
    // The template loops, so in cases 0 and 1 only the loss of the owner's other references can
    // end the emitter.
    for (int i = 0; i < 120 && Total() > 0; ++i) Frame();
    EXPECT_EQ(Total(), 0u) << where;
  }
}

TEST_F(EffectManagerTest, MissingTemplateLogsTwoLinesAndLaterRequestsDoNothing) {
  const size_t before = testsupport::LogLines("Effects").size();
  manager.CreateEmitter(Desc("NoSuchTemplate", "ghost"));
  const auto lines = testsupport::LogLines("Effects");
  ASSERT_EQ(lines.size(), before + 2);
  EXPECT_EQ(lines[before], "NoSuchTemplate");
  EXPECT_EQ(lines[before + 1], "Effect Failed to Load");
  manager.ActivateEmitter("ghost", nullptr);
  EffectUpdateDesc u;
  u.name = "ghost";
  manager.UpdateEmitter(u);
  manager.DestroyEmitter("ghost", nullptr);
  Frame();
  EXPECT_EQ(Total(), 0u);
}

TEST_F(EffectManagerTest, EventsReachTheManagerThroughThePublisher) {
  Publisher source;
  for (const char* name : {"Event_CreateEmitter", "Event_ActivateEmitter", "Event_DestroyEmitter",
                           "Event_CreateMeshEffect", "Event_UpdateEmitter"}) {
    source.Subscribe(&manager, name);
  }
  GameObject owner, other;
  EffectDesc d = Desc("Loop", "fx", &owner);
  source.Publish("Event_CreateEmitter", &d);
  source.Publish("Event_ActivateEmitter", &d);
  EXPECT_EQ(manager.Active().size(), 1u);
  EffectUpdateDesc u;
  u.name = "fx";
  u.owner = &owner;
  u.newOwner = &other;
  u.active = true;
  // The update moves the effect's reference from owner to other: the first count drops from 2 to 1
  // and the second rises from 1 to 2.
  source.Publish("Event_UpdateEmitter", &u);
  EXPECT_EQ(manager.Active().front()->GetOwner(), &other);
  EXPECT_EQ(owner.RefCount(), 1);
  EXPECT_EQ(other.RefCount(), 2);
  // Matching now goes by the new owner, so a destroy request still naming the old one would miss.
  d.owner = &other;
  source.Publish("Event_DestroyEmitter", &d);
  EXPECT_EQ(manager.Dying().size(), 1u);
  EffectDesc mesh;
  mesh.name = "ring";
  source.Publish("Event_CreateMeshEffect", &mesh);
  EXPECT_EQ(manager.Active().size(), 1u);
  manager.Clear();
  EXPECT_EQ(other.RefCount(), 1);
}

TEST_F(EffectManagerTest, MeshEffectWithoutMeshOrSetIsNeverSubmitted) {
  EffectDesc d = Desc("shockwaveTex", "odd");
  d.meshKind = 7;
  manager.CreateMeshEffect(d);
  ASSERT_EQ(manager.Active().size(), 1u);
  RenderRecord* r = manager.Active().front()->GetRenderRecord();
  EXPECT_EQ(r->meshRange, nullptr);
  EXPECT_NE(r->shaderSet, nullptr);
  d.name = "cone";
  d.meshKind = 4;
  d.pixelParameters = glm::vec3(2, 3, 4);
  manager.CreateMeshEffect(d);
  RenderRecord* cone = manager.Active()[1]->GetRenderRecord();
  EXPECT_EQ(cone->meshRange, &assets.meshes["ME_Cone"]);
  // Row 2 of four floats covers floats 8 to 11: the first stays 0 and the three parameters follow.
  EXPECT_EQ(cone->pixelBlock[2], glm::vec4(0, 2, 3, 4));  // floats 9-11
  EffectUpdateDesc u;
  u.name = "cone";
  // The fake answers null for this key, and the record has to take that null rather than keep its
  // earlier set.
  u.shaderKey = "NoSuchSet";
  u.active = true;
  manager.UpdateMeshEffect(u);
  EXPECT_EQ(cone->shaderSet, nullptr);
  Frame();  // nothing submitted, nothing crashes
  for (int i = 0; i < 120; ++i) Frame();
  EXPECT_EQ(Total(), 0u);  // both end at their duration and go at the next dying pass
}

}  // namespace
