// The object manager's lists, queues and frame: two-phase removal, objects
// added during the update, the broad phase kept fresh, Clear, the shutdown.

#include <gtest/gtest.h>

#include "WorldTestSupport.h"
#include "core/Events.h"
#include "core/PointLight.h"
#include "graphics/effects/EffectManager.h"
#include "graphics/text/ScreenObject.h"
#include "ships/Bullet.h"
#include "ships/Projectile.h"
#include "tests/effects/EffectFakes.h"
#include "ui/FadeEffect.h"
#include "world/Asteroid.h"
#include "world/ObjectLayer.h"
#include "world/ProjectilePools.h"

using namespace worldtest;

namespace {

class ObjectManagerTest : public WorldTest {};

// Queued in frame N by an object of an earlier layer: still updated (and
// still listed) in frame N, gone in N + 1, deleted exactly once however often
// it was queued.
class TwoPhaseRemoval : public WorldTest, public ::testing::WithParamInterface<int> {};

TEST_P(TwoPhaseRemoval, LeavesOnceAtTheNextUpdateAndIsDeletedOnce) {
  const int times = GetParam();
  int deleted = 0;
  Probe* target = Add(ObjectLayer::WorldItems);
  target->deleted = &deleted;
  target->SubscribeOnce(om.get(), ev::DestroyGameObject);
  Probe* killer = Add(ObjectLayer::MissionShips);
  int frame = 0;
  killer->onUpdate = [&](Probe&) {
    if (frame != 1) return;
    // The first arrival through the object's bus, the others beside it.
    target->Publish(ev::DestroyGameObject, target);
    for (int i = 1; i < times; ++i) om->HandleEvent(ev::DestroyGameObject, nullptr, target, nullptr);
  };
  frame = 1;
  om->Update(0.01f);
  EXPECT_EQ(target->updates, 1) << "updated in the frame it was queued";
  EXPECT_EQ(CountIn(*om, target, ObjectLayer::WorldItems), 1);
  EXPECT_EQ(deleted, 0);
  frame = 2;
  om->Update(0.01f);
  EXPECT_EQ(deleted, 1) << "every queued reference released, the object deleted once";
  EXPECT_EQ(om->DestroyQueueSize(), 0u);
  EXPECT_EQ(CountAnywhere(*om, killer), 1);
}

INSTANTIATE_TEST_SUITE_P(TimesQueued, TwoPhaseRemoval, ::testing::Values(1, 2, 3));

TEST_F(ObjectManagerTest, ObjectsAddedDuringTheUpdateAreUpdatedWhenTheirLayerComesLater) {
  Probe* spawner = Add(ObjectLayer::FriendlyShots);
  Probe* later = nullptr;
  Probe* earlier = nullptr;
  Probe* same = nullptr;
  spawner->onUpdate = [&](Probe&) {
    if (later) return;
    later = Add(ObjectLayer::WorldItems);
    earlier = Add(ObjectLayer::Wingmen);
    same = Add(ObjectLayer::FriendlyShots);
  };
  om->Update(0.01f);
  EXPECT_EQ(later->updates, 1);
  EXPECT_EQ(same->updates, 1);
  EXPECT_EQ(earlier->updates, 0);
  om->Update(0.01f);
  EXPECT_EQ(earlier->updates, 1);
}

TEST_F(ObjectManagerTest, FindNearestTakesTheFirstOfEqualDistancesAndSkipsTheExcluded) {
  EXPECT_EQ(om->FindNearest(glm::vec3(0.0f), ObjectLayer::Wingmen), nullptr);
  Probe* a = Add(ObjectLayer::Wingmen);
  Probe* b = Add(ObjectLayer::Wingmen);
  Probe* c = Add(ObjectLayer::Wingmen);
  a->SetPositionTo({100, 0, 0});
  b->SetPositionTo({-100, 0, 0});
  c->SetPositionTo({0, 300, 0});
  EXPECT_EQ(om->FindNearest(glm::vec3(0.0f), ObjectLayer::Wingmen), a);
  Object* skip[] = {a};
  EXPECT_EQ(om->FindNearest(glm::vec3(0.0f), ObjectLayer::Wingmen, skip, 1), b);
  Object* all[] = {a, b, c};
  EXPECT_EQ(om->FindNearest(glm::vec3(0.0f), ObjectLayer::Wingmen, all, 3), nullptr);
}

TEST_F(ObjectManagerTest, RemoveFromALayerReleasesEveryEntryAndMinusOneOnlyTheFirst) {
  auto* p = new Probe;
  om->AddObject(p, ObjectLayer::WorldItems);
  om->AddObject(p, ObjectLayer::WorldItems);
  om->AddObject(p, ObjectLayer::Wingmen);
  EXPECT_EQ(p->RefCount(), 5);  // ours, three entries, the broad phase
  om->RemoveObject(p, -1);      // the first in layer order: layer 3
  EXPECT_EQ(CountIn(*om, p, ObjectLayer::Wingmen), 0);
  EXPECT_EQ(CountIn(*om, p, ObjectLayer::WorldItems), 2);
  om->RemoveObject(p, ObjectLayer::WorldItems);
  EXPECT_EQ(CountAnywhere(*om, p), 0);
  EXPECT_EQ(p->RefCount(), 1);
  om->RemoveObject(p, -1);  // in no list: untouched
  EXPECT_EQ(p->RefCount(), 1);
  p->Release("test");
}

// A slow object never moves 0.5 in one frame, but the broad phase still
// finds it where it is: a big rock drifting at 0.4 per frame into a small
// one is paired with it (only the small one asks: it is on the lower level).
TEST_F(ObjectManagerTest, ASlowBigObjectIsFoundWhereItIsNotWhereItWasInserted) {
  Probe* big = Add(ObjectLayer::WorldItems);
  Probe* small = Add(ObjectLayer::WorldItems);
  BoundingSphere s;
  s.radius = 300.0f;
  big->AddSphereCollider(&s, false);
  s.radius = 20.0f;
  small->AddSphereCollider(&s, false);
  big->SetDrag(0.0f);
  small->SetMass(-1.0f);
  big->AddRef("test");
  om->RemoveObject(big, ObjectLayer::WorldItems);  // back in with its radius set
  big->GetProxy()->radius = 300.0f;
  small->GetProxy()->radius = 20.0f;
  om->AddObject(big, ObjectLayer::WorldItems);
  big->Release("test");
  big->SetPositionTo({-3700, 0, 0});
  om->Collision().Refresh(big->GetProxy());
  small->SetPositionTo({0, 0, 0});
  om->Collision().Refresh(small->GetProxy());
  const glm::vec3 v(24.0f, 0.0f, 0.0f);  // 0.4 per frame at 60 Hz
  big->SetVelocity(&v);
  for (int frame = 0; frame < 12000 && small->collisions == 0; ++frame) om->Update(1.0f / 60.0f);
  EXPECT_GT(small->collisions, 0);
  EXPECT_GT(big->Position().x, -400.0f);
  EXPECT_LT(big->Position().x, -300.0f) << "met where the spheres touch";
}

// A shot's damage counts once although a same-level pair is reported from
// both sides.
TEST_F(ObjectManagerTest, AShotsDamageCountsOnce) {
  om->CreateProjectilePools();
  auto* ship = new TestShip(ObjectTypeId::Fighter, Team::Player);
  auto* gun = new TestWeapon(ship, ObjectTypeId::LaserGun, 3.0f);
  gun->SubscribeOnce(om.get(), ev::FireBullet);
  gun->SetPositionTo({0, 0, 0});
  auto* rock = new Asteroid;
  rock->SetMaxHealth(10.0f);
  rock->SetHealth(10.0f);
  BoundingSphere s;
  s.radius = 80.0f;
  rock->AddSphereCollider(&s, false);
  rock->GetProxy()->radius = 80.0f;
  const glm::vec3 at(0, 0, 150);
  rock->SetPosition(&at);
  rock->SetSpin(&at, 0.0f);
  om->AddObject(rock, ObjectLayer::WorldItems);
  rock->Release("test");
  gun->Publish(ev::FireBullet, gun);
  for (int i = 0; i < 5; ++i) om->Update(0.001f);
  EXPECT_FLOAT_EQ(rock->GetHealth(), 7.0f);
  gun->Release("test");
  ship->Release("test");
}

TEST_F(ObjectManagerTest, ClearKeepsFontQuadsAndPutsEveryShotOnItsFreeListOnce) {
  om->CreateProjectilePools();
  ProjectilePools& pools = om->Pools();
  auto* ship = new TestShip(ObjectTypeId::Fighter);
  auto* gun = new TestWeapon(ship);
  gun->SubscribeOnce(om.get(), ev::FireBullet);
  gun->Publish(ev::FireBullet, gun);
  auto* flying = static_cast<Projectile*>(om->GetLayer(ObjectLayer::EnemyShots).back());
  gun->Publish(ev::FireBullet, gun);
  auto* spent = static_cast<Projectile*>(om->GetLayer(ObjectLayer::EnemyShots).back());
  ASSERT_NE(flying, spent);
  gun->Release("test");
  ship->Release("test");

  auto* quad = new ScreenObject;
  om->AddObject(quad, ObjectLayer::FontQuads);
  Probe* rock = Add(ObjectLayer::WorldItems);
  int deleted = 0;
  rock->deleted = &deleted;

  Probe wall;  // the spent shot hits it in this frame
  spent->OnCollision(&wall, nullptr, nullptr);
  ASSERT_TRUE(pools.IsQueued(spent));
  om->Clear();
  om->Update(0.01f);

  for (Projectile* shot : {flying, spent}) {
    EXPECT_EQ(pools.TimesFree(shot), 1u);
    EXPECT_EQ(CountAnywhere(*om, shot), 0);
    EXPECT_EQ(shot->RefCount(), 2) << "the pool's and its free list's";
  }
  EXPECT_EQ(pools.FreeBullets(), ProjectilePools::kBullets);
  EXPECT_EQ(deleted, 1);
  EXPECT_EQ(CountIn(*om, quad, ObjectLayer::FontQuads), 1);
  // With the fade's quad, made by the first update.
  EXPECT_EQ(om->ObjectCount(), 2u);
  EXPECT_EQ(CountIn(*om, om->Fade()->Quad(), ObjectLayer::Hud), 1);
  quad->Release("test");
}

TEST_F(ObjectManagerTest, EverySubscriptionToALeavingObjectIsWithdrawn) {
  Probe* p = Add(ObjectLayer::WorldItems);
  p->AddRef("test");
  p->SubscribeOnce(om.get(), ev::DestroyGameObject);
  p->SubscribeOnce(om.get(), ev::CreateStationMenu);
  om->HandleEvent(ev::DestroyGameObject, nullptr, p, nullptr);
  om->Update(0.01f);
  EXPECT_EQ(CountAnywhere(*om, p), 0);
  for (const char* name : {ev::CreateStationMenu.name, ev::Event_CreateEmitter.name, ev::Event_UpdateMeshEffect.name})
    EXPECT_FALSE(p->IsSubscribed(om.get(), name)) << name;
  p->Release("test");
}

// A populated world whose renderer and missions are gone first: with its
// links cleared nothing reaches them (the sanitizer build checks).
TEST(ObjectManagerShutdown, APopulatedManagerOutlivesItsRendererAndMissionsSafely) {
  RecordingAudio audio;
  WorldAssets assets;
  auto renderer = std::make_unique<Renderer>();
  auto missions = std::make_unique<FakeMissions>();
  auto om = std::make_unique<ObjectManager>(renderer.get(), &assets.Get(), nullptr, nullptr, missions.get(), nullptr,
                                            nullptr);
  om->CreateProjectilePools();
  LevelPlacement place(1.0f);
  place[3] = glm::vec4(-50000, 0, 0, 1);
  om->HandleEvent(ev::CreateSun, nullptr, &place, nullptr);
  place[3] = glm::vec4(20000, 0, 0, 1);
  om->HandleEvent(ev::CreateSpaceStation, nullptr, &place, nullptr);
  auto* player = new TestShip(ObjectTypeId::PlayerShip);
  om->AddObject(player, ObjectLayer::Player);
  missions->SetPlayer(player);
  auto* gun = new TestWeapon(player);
  player->AddWeapon(gun);
  om->AddObject(gun, ObjectLayer::Weapons);
  gun->SubscribeOnce(om.get(), ev::FireBullet);
  for (int i = 0; i < 3; ++i) gun->Publish(ev::FireBullet, gun);
  gun->Release("test");
  player->Release("test");
  om->Update(0.01f);
  EXPECT_GE(renderer->PointLightCount(), 5u);

  om->DetachLinks();
  renderer.reset();
  missions.reset();
  om.reset();
}

// At shutdown the effects let go first, then the world goes: every light
// leaves the renderer, those of an explosion still running included (its
// holder is in no list and holds its lights as they hold it).
TEST(ObjectManagerShutdown, DestroyedFirstItTakesEveryLightFromTheRenderer) {
  RecordingAudio audio;
  WorldAssets assets;
  Renderer renderer;
  FakeMissions missions;
  FakeAssets effectAssets;
  EmitterParameters p;
  p.duration = 10.0f;
  effectAssets.AddTemplate("KV_Particle_Explosion", p);
  EffectManager effects(&effectAssets, nullptr);
  auto om = std::make_unique<ObjectManager>(&renderer, &assets.Get(), nullptr, &effects, &missions, nullptr, nullptr);
  om->CreateProjectilePools();
  LevelPlacement place(1.0f);
  om->HandleEvent(ev::CreateSun, nullptr, &place, nullptr);
  EffectDesc boom;
  boom.key = "KV_Particle_Explosion";
  boom.name = "DeathExplosion";
  om->HandleEvent(ev::Event_CreateEmitter, nullptr, &boom, nullptr);
  om->Update(0.01f);
  EXPECT_EQ(renderer.PointLightCount(), 3u) << "the sun's and the explosion's two";
  effects.Clear();
  om.reset();
  EXPECT_EQ(renderer.PointLightCount(), 0u);
}

TEST_F(ObjectManagerTest, EveryWorldEventHasOneRowAndUnknownNamesDoNothing) {
  for (const char* name :
       {"DestroyGameObject", "KillPlayer", "PlayerDeath", "PlayerRespawn", "PlayerHit", "FadeTransition",
        "AddPointLight", "RemovePointLight", "FireBullet", "FireBeam", "FireMissile", "DeployMissile", "DeployFlares",
        "InActiveProjectile", "TestMissile", "HitByRail", "CreateAsteroid", "CreateMediumAsteroid",
        "CreateLargeAsteroid", "CreatePickUp", "CreateSpaceStation", "CreateSun", "Event_CreateEmitter",
        "Event_DeactivateEmitter", "Event_ActivateEmitter", "Event_DestroyEmitter", "Event_UpdateEmitter",
        "Event_CreateMeshEffect", "Event_ActivateMeshEffect", "Event_UpdateMeshEffect"})
    EXPECT_TRUE(om->Rows().Has(name)) << name;
  EXPECT_FALSE(om->Rows().On(ev::CreateSun, [](LevelPlacement*, Publisher*, void*) {})) << "a second row is refused";
  const size_t before = om->ObjectCount();
  int payload = 0;
  om->HandleEvent("NoSuchEvent", nullptr, &payload, nullptr);
  EXPECT_EQ(om->ObjectCount(), before);
}

}  // namespace
