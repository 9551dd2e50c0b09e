// Where objects go to die: rewards, the relay to the missions, parts and HUD
// widgets going with their owner, the death explosion's holder and lights,
// the player's death and the kill request.

#include <gtest/gtest.h>

#include "WorldTestSupport.h"
#include "core/Events.h"
#include "core/PointLight.h"
#include "graphics/effects/EffectManager.h"
#include "graphics/effects/Emitter.h"
#include "graphics/text/ScreenObject.h"
#include "tests/effects/EffectFakes.h"
#include "ui/FadeEffect.h"
#include "world/ObjectLayer.h"

using namespace worldtest;

namespace {

// Feeds the object manager damage, death and destruction events and checks what follows in its
// layers, the renderer, the audio and the recorder. The recorder subscribes to the manager itself,
// so it counts what the manager passes on, not what the objects publish. Handling an event has
// effects at once, such as rewards and relays, but a destroyed object stays in its layer until the
// next Update, so layer checks come after one. An object made with new starts with a reference
// held by the test, which must be released once the layer holds its own or the last check is done.
class DestructionTest : public WorldTest {
protected:
  void SetUp() override {
    WorldTest::SetUp();
    om->Subscribe(&relay, ev::DestroyGameObject);
    om->Subscribe(&relay, ev::GainMoney);
    relay.onEvent = [this](const Recorder::Event& e) {
      // The name is checked before the cast because the recorder also receives events whose data
      // is no int32_t.
      if (e.name == "GainMoney") money += *static_cast<int32_t*>(e.data);
    };
  }
  Recorder relay;
  int money = 0;
};

TEST_F(DestructionTest, AnEnemyFighterPaysItsRewardOnceAndTheMissionsHearOfItAtOnce) {
  auto* fighter = new TestShip(ObjectTypeId::Fighter);
  fighter->SetReward(50);
  fighter->SubscribeOnce(om.get(), ev::DestroyGameObject);
  om->AddObject(fighter, ObjectLayer::MissionShips);
  // From here only the manager's references keep the fighter alive, so after the Update below the
  // pointer must not be followed.
  fighter->Release("test");
  // This one publish has to account for the whole 50; a second payment would make the sum 100.
  fighter->Publish(ev::DestroyGameObject, fighter);
  fighter->Publish(ev::DestroyGameObject, fighter);  // no longer heard
  EXPECT_EQ(money, 50);
  EXPECT_EQ(relay.Count("DestroyGameObject"), 1);
  EXPECT_EQ(CountIn(*om, fighter, ObjectLayer::MissionShips), 1) << "still there in this frame";
  om->Update(0.01f);
  EXPECT_TRUE(om->GetLayer(ObjectLayer::MissionShips).empty());
}

TEST_F(DestructionTest, AProjectilePaysNothing) {
  om->CreateProjectilePools();
  auto* ship = new TestShip(ObjectTypeId::Heavy);
  auto* gun = new TestWeapon(ship);
  gun->SubscribeOnce(om.get(), ev::FireBullet);
  gun->Publish(ev::FireBullet, gun);
  Object* shot = om->GetLayer(ObjectLayer::EnemyShots).back();
  // With a reward of 99 set, the missing GainMoney comes from the object being a projectile and
  // not from an empty reward.
  static_cast<GameObject*>(shot)->SetReward(99);
  om->HandleEvent(ev::DestroyGameObject, nullptr, shot, nullptr);
  EXPECT_EQ(relay.Count("GainMoney"), 0);
  EXPECT_EQ(relay.Count("DestroyGameObject"), 1);
  gun->Release("test");
  ship->Release("test");
}

TEST_F(DestructionTest, AShipsPartsAndAWeaponsHeatBarGoWithIt) {
  // The test keeps its references to ship, gun and bar to the end, so their counts can still be
  // read after the manager has dropped them.
  auto* ship = new TestShip(ObjectTypeId::Fighter);
  ship->SubscribeOnce(om.get(), ev::DestroyGameObject);
  om->AddObject(ship, ObjectLayer::MissionShips);
  auto* gun = new TestWeapon(ship);
  ship->AddWeapon(gun);
  gun->SubscribeOnce(om.get(), ev::DestroyGameObject);
  om->AddObject(gun, ObjectLayer::Weapons);
  auto* bar = new ScreenObject;
  bar->Subscribe(om.get(), ev::DestroyGameObject);
  om->AddObject(bar, ObjectLayer::Hud);
  gun->SetHudWidget(bar);
  // Only the ship's destruction is published; the weapon and then its heat bar follow within this
  // same call, before any Update.
  ship->Publish(ev::DestroyGameObject, ship);
  EXPECT_EQ(gun->GetParent(), nullptr);
  EXPECT_TRUE(ship->GetWeapons().empty());
  EXPECT_EQ(relay.Count("DestroyGameObject"), 3) << "ship, weapon, heat bar";
  om->Update(0.01f);
  // Only the fade's quad, made by the first update, is left.
  EXPECT_EQ(om->ObjectCount(), 1u);
  EXPECT_EQ(CountIn(*om, om->Fade()->Quad(), ObjectLayer::Hud), 1);
  // Everything left the world and the last references were ours.
  for (Object* o : {static_cast<Object*>(ship), static_cast<Object*>(gun), static_cast<Object*>(bar)})
    EXPECT_EQ(o->RefCount(), 1);
  bar->Release("test");
  gun->Release("test");
  ship->Release("test");
}

// The death explosion: a holder with two lights becomes the emitter's owner
// in place, so the activation that follows finds the emitter; holder and
// lights go when the explosion's last particle has gone.
TEST_F(DestructionTest, ADeathExplosionGetsAHolderWithTwoLightsAndItsEmitterRuns) {
  FakeAssets effectAssets;
  EmitterParameters p;
  // Emission for 0.1 with particles living 0.05 ends after about 0.15, or some 15 steps of 0.01,
  // so the limit of 400 steps below only stops an endless run.
  p.duration = 0.1f;
  p.emissionRate = 100.0f;
  p.poolSize = 10.0f;
  p.lifetimeMin = p.lifetimeMax = 0.05f;
  effectAssets.AddTemplate("KV_Particle_Explosion", p);
  EffectManager effects(&effectAssets, nullptr);
  // The fixture's manager goes first so that two managers never share the renderer and missions.
  // The recorder is not subscribed to the new one, so this test cannot count relayed events.
  om.reset();
  om = std::make_unique<ObjectManager>(&renderer, &assets.Get(), nullptr, &effects, &missions, nullptr, nullptr);

  auto* rock = Add(ObjectLayer::WorldItems);
  rock->SubscribeOnce(om.get(), ev::DestroyGameObject);
  rock->SetMaxHealth(10.0f);
  rock->SetHealth(10.0f);
  rock->SetEffectScale(2.0f);
  // A position away from the origin shows that the holder takes over the rock's place instead of a
  // default one.
  rock->SetPositionTo({300, 0, 0});
  rock->TakeDamage(20.0f);  // publishes the explosion, then its destruction

  ASSERT_EQ(effects.Active().size(), 1u) << "created and activated";
  Object* holder = static_cast<Emitter*>(effects.Active()[0])->GetOwner();
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(holder->Position(), glm::vec3(300, 0, 0));
  auto& lights = static_cast<GameObject*>(holder)->GetPointLights();
  ASSERT_EQ(lights.size(), 2u);
  std::vector<float> ranges;
  for (const auto& [name, light] : lights) ranges.push_back(light->GetRange());
  // Sorting makes the comparison independent of the order in which the container yields the named
  // lights.
  std::sort(ranges.begin(), ranges.end());
  EXPECT_EQ(ranges, (std::vector<float>{5000.0f, 10000.0f}));
  EXPECT_EQ(renderer.PointLightCount(), 2u);

  // Run until the explosion is over: the holder's lights go with it.
  for (int i = 0; i < 400 && !(effects.Active().empty() && effects.Dying().empty()); ++i) {
    om->Update(0.01f);
    effects.UpdateActive(0.01f);
    effects.UpdateDying(0.01f);
  }
  // Removal is queued and carried out by a later Update, so the lights need further frames after
  // the effect has ended.
  om->Update(0.01f);
  om->Update(0.01f);
  EXPECT_TRUE(effects.Dying().empty());
  EXPECT_EQ(renderer.PointLightCount(), 0u);
  EXPECT_TRUE(om->GetLayer(ObjectLayer::Lights).empty());
  // The manager points to the local effect manager but is a fixture member that would outlive it,
  // so it has to be destroyed before this scope ends.
  om.reset();
}

TEST_F(DestructionTest, PlayerDeathSoundsAtTheShipAndFadesOutHoldsAndFadesIn) {
  auto* player = new TestShip(ObjectTypeId::PlayerShip);
  om->AddObject(player, ObjectLayer::Player);
  player->Release("test");
  player->SetPositionTo({1, 2, 3});
  player->SubscribeOnce(om.get(), ev::PlayerDeath);
  om->Subscribe(&relay, ev::PlayerDeath);
  player->Publish(ev::PlayerDeath);
  // An assertion that ends the test here keeps back() below from being called on an empty list.
  ASSERT_EQ(audio.Count(3882021984u), 1);
  EXPECT_EQ(audio.posts.back().position, glm::vec3(1, 2, 3));
  EXPECT_EQ(relay.Count("PlayerDeath"), 1);
  const FadeEffect* fade = om->Fade();
  EXPECT_EQ(fade->GetState(), FadeEffect::State::FadingOut);
  // No Update has run since the death, so all three timers still hold their full values: 1.5 out,
  // 2 held and 1.5 in, 5 in total.
  EXPECT_EQ(fade->FadeOutRemaining(), 1.5f);
  EXPECT_EQ(fade->HoldRemaining(), 2.0f);
  EXPECT_EQ(fade->FadeInRemaining(), 1.5f);
}

TEST_F(DestructionTest, KillPlayerHitsOnlyAPlayerShip) {
  om->HandleEvent(ev::KillPlayer, nullptr, nullptr, nullptr);  // nobody there: nothing
  // Being in the player layer is not enough to be hit: this probe sits there, and its health must
  // stay at 100.
  Probe* notAPlayer = Add(ObjectLayer::Player);
  notAPlayer->SetMaxHealth(100.0f);
  notAPlayer->SetHealth(100.0f);
  om->HandleEvent(ev::KillPlayer, nullptr, nullptr, nullptr);
  EXPECT_EQ(notAPlayer->GetHealth(), 100.0f);
  // Taking the probe out leaves the real ship as the layer's only entry for the next request.
  om->RemoveObject(notAPlayer, ObjectLayer::Player);
  auto* player = new TestShip(ObjectTypeId::PlayerShip);
  player->SetMaxHealth(100.0f);
  player->SetHealth(100.0f);
  // Without a shield, the result depends on the ship's health alone.
  player->SetShield(0.0f);
  om->AddObject(player, ObjectLayer::Player);
  player->Release("test");
  om->HandleEvent(ev::KillPlayer, nullptr, nullptr, nullptr);
  EXPECT_EQ(player->GetHealth(), 0.0f);
}

TEST_F(DestructionTest, PlayerHitPulsesEveryHudObject) {
  std::vector<ScreenObject*> hud;
  for (int i = 0; i < 3; ++i) {
    auto* quad = new ScreenObject;
    // The pulse is written into the render record, so each quad needs one before the event
    // arrives.
    quad->SetRenderRecord(new RenderRecord);
    om->AddObject(quad, ObjectLayer::Hud);
    quad->Release("test");
    hud.push_back(quad);
  }
  om->HandleEvent(ev::PlayerHit, nullptr, nullptr, nullptr);
  for (ScreenObject* q : hud) {
    // The values are read straight after the event, before an Update could advance the timer or
    // change the pulse.
    EXPECT_EQ(q->GetRenderRecord()->pixelBlock[0][1], 1.0f);
    EXPECT_EQ(q->PulseTimer(), ScreenObject::kPulsePeriod);
  }
}

}  // namespace
