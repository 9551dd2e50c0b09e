// Asteroids, pick-ups, point lights and the world-object factories: the
// values every kind is born with, the station and the sun, the pick-ups'
// drift and attraction, the rocks smashed by big ships.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "WorldTestSupport.h"
#include "core/Events.h"
#include "core/PointLight.h"
#include "ui/SpaceStation.h"
#include "world/Asteroid.h"
#include "world/ObjectFactory.h"
#include "world/ObjectLayer.h"
#include "world/PickUp.h"

using namespace worldtest;

namespace {

// Builds objects by handing level events to the manager, then checks their values and how they
// behave over time and on contact. Build passes a placement matrix and takes the back of
// WorldItems, so it depends on the new object being appended there. Updates are stepped by hand,
// which lets spin, pulse and drift be worked out in numbers, and collisions are called or entered
// directly without waiting for the manager to find them. The fixture's missions, audio and
// renderer show what was reported to them.
class WorldObjectTest : public WorldTest {
protected:
  // The object a level event built (the last of layer 7).
  GameObject* Build(const char* event, glm::vec3 at = glm::vec3(0.0f)) {
    // Starts from the identity matrix and puts the position in the fourth column, so the object is
    // placed without turn or scale.
    LevelPlacement place(1.0f);
    place[3] = glm::vec4(at, 1.0f);
    om->HandleEvent(event, nullptr, &place, nullptr);
    // The event must really have built something: an unanswered one would return an older object,
    // and back() on an empty layer is undefined.
    return static_cast<GameObject*>(om->GetLayer(ObjectLayer::WorldItems).back());
  }
  // Gives null for no light and also for several, so a non-null result proves there is exactly
  // one.
  PointLight* OnlyLight(GameObject* o) {
    return o->GetPointLights().size() == 1 ? o->GetPointLights().begin()->second : nullptr;
  }
};

// One level event and the exact values its object must have straight after the build, before any
// update.
struct KindCase {
  const char* event;
  int type;
  float mass, health, maxHealth, drag, explosionScale, proxyRadius;
  size_t colliders;
};

TEST_F(WorldObjectTest, EveryKindIsBornWithItsValues) {
  // The box counts come from the loaded assets, so the table follows the data. They must be above
  // zero, or a missing asset would pass as 0 equal to 0.
  const size_t mediumBoxes = assets.Get().GetBounds("MediumAsteroidBounds")->size();
  const size_t stationBoxes = assets.Get().GetBounds("KV_StationColliders")->size();
  ASSERT_GT(mediumBoxes, 0u);
  ASSERT_GT(stationBoxes, 0u);
  const KindCase cases[] = {
      {"CreateAsteroid", ObjectTypeId::Asteroid, 100, 10, 10, 100, 1, 80, 1},
      {"CreateMediumAsteroid", ObjectTypeId::Asteroid, 100, 50, 10, 100, 3, 250, mediumBoxes},
      {"CreateLargeAsteroid", ObjectTypeId::Asteroid, 100, 200, 10, 100, 10, 550, 1},
      {"CreateSpaceStation", ObjectTypeId::SpaceStation, 100, 10000, 10000, 1, 1, 7000, stationBoxes},
      // Immovable, and as wide in the broad phase as it is (so never culled).
      {"CreateSun", ObjectTypeId::GameObject, -1, -1, -1, 1, 1, 7000, 1},
      {"CreatePickUp", ObjectTypeId::PickUp, 0, -1, -1, 0.5f, 1, 300, 2},
  };
  for (const KindCase& c : cases) {
    GameObject* o = Build(c.event);
    EXPECT_EQ(o->GetType(), c.type) << c.event;
    EXPECT_EQ(o->GetMass(), c.mass) << c.event;
    EXPECT_EQ(o->GetHealth(), c.health) << c.event;
    EXPECT_EQ(o->GetMaxHealth(), c.maxHealth) << c.event;
    EXPECT_EQ(o->GetDrag(), c.drag) << c.event;
    EXPECT_EQ(o->GetEffectScale(), c.explosionScale) << c.event;
    EXPECT_EQ(o->GetProxy()->radius, c.proxyRadius) << c.event;
    EXPECT_EQ(o->GetColliders()->size(), c.colliders) << c.event;
    EXPECT_EQ(o->GetReward(), 0) << c.event;
    // A pick-up is also held by its objective marker.
    const int marker = c.type == ObjectTypeId::PickUp ? 1 : 0;
    // A pick-up therefore has three references and the other kinds two. A leaked one would keep
    // the object from being deleted.
    EXPECT_EQ(o->RefCount(), 2 + marker)
        << c.event << ": its list and the broad phase (a light holds no reference on its owner)";
    EXPECT_TRUE(o->IsSubscribed(om.get(), ev::DestroyGameObject)) << c.event;
    ASSERT_NE(o->GetRenderRecord(), nullptr) << c.event;
    EXPECT_NE(o->GetRenderRecord()->shaderSet, nullptr) << c.event;
  }
}

TEST_F(WorldObjectTest, AMissingBoundsKeyBuildsWithoutThoseCollidersAndSaysSoOnce) {
  ObjectFactory& factory = om->Factory();
  GameObject bare;
  factory.AddBoundsColliders(&bare, "NoSuchBounds");
  // Asking for the same unknown key again must be as harmless as the first time.
  factory.AddBoundsColliders(&bare, "NoSuchBounds");
  EXPECT_TRUE(bare.GetColliders()->empty());
  EXPECT_EQ(factory.BoundsBoxAt("MediumAsteroidBounds", 100000), nullptr);
  // The same key with a valid index gives a box, so the null above comes from the index being past
  // the end and not from the name.
  EXPECT_NE(factory.BoundsBoxAt("MediumAsteroidBounds", 0), nullptr);
}

TEST_F(WorldObjectTest, TheSunSpinsAboutItsNormalisedAxisAndStaysARotation) {
  GameObject* sun = Build("CreateSun");
  // Taken before the first update because the sun need not start unturned; the expected turn is
  // applied on top of it.
  const glm::quat start = sun->Orientation();
  // A thousand small steps make 10 s and give rounding errors time to build up, which is why the
  // quaternion's length is checked next.
  for (int i = 0; i < 1000; ++i) om->Update(0.01f);
  EXPECT_NEAR(glm::length(sun->Orientation()), 1.0f, 1e-4f);
  EXPECT_EQ(sun->Scale(), glm::vec3(7000.0f));
  EXPECT_NEAR(sun->GetSpinSpeed(), 0.05f, 1e-7f) << "never slows down";
  // 10 s at 0.05 rad/s about (0, 1, 1)/sqrt(2).
  const glm::quat expected = math::AxisAngle({0.0f, 0.5f, 0.5f}, 0.5f) * start;
  // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1.
  EXPECT_NEAR(glm::abs(glm::dot(sun->Orientation(), expected)), 1.0f, 1e-4f);
  PointLight* light = OnlyLight(sun);
  ASSERT_NE(light, nullptr);
  EXPECT_EQ(light->name, "SunLight");
  EXPECT_EQ(light->GetRange(), 2000000.0f);
  EXPECT_FALSE(light->pulsing);
}

TEST_F(WorldObjectTest, StationsGetTheirOwnLightAndThePlayerWhenThereIsOne) {
  // Built before there is a player, so its link stays null; code that uses a station's player must
  // allow for that.
  auto* lonely = static_cast<SpaceStation*>(Build("CreateSpaceStation"));
  EXPECT_EQ(lonely->GetPlayer(), nullptr);
  auto* player = new TestShip(ObjectTypeId::PlayerShip);
  om->AddObject(player, ObjectLayer::Player);
  player->Release("test");
  auto* a = static_cast<SpaceStation*>(Build("CreateSpaceStation", {1000, 0, 0}));
  auto* b = static_cast<SpaceStation*>(Build("CreateSpaceStation", {9000, 0, 0}));
  EXPECT_EQ(a->GetPlayer(), player);
  EXPECT_EQ(b->GetPlayer(), player);
  PointLight* la = OnlyLight(a);
  PointLight* lb = OnlyLight(b);
  ASSERT_NE(la, nullptr);
  ASSERT_NE(lb, nullptr);
  // Each station must own a separate light object, even though both are built by the same event.
  EXPECT_NE(la, lb);
  EXPECT_EQ(la->name, "SpaceRunningLight1");
  EXPECT_TRUE(la->pulsing);
  EXPECT_EQ(la->pulseRate, 1.0f);
  // A light gets its world position during an update, and a step of zero is enough for that
  // without moving anything.
  om->Update(0.0f);
  // The station stands at (1000, 0, 0), so its light hangs 3500 above it.
  EXPECT_EQ(la->worldPosition, glm::vec3(1000, 3500, 0));
  EXPECT_TRUE(a->IsSubscribed(om.get(), ev::CreateStationMenu));
}

TEST_F(WorldObjectTest, APickUpIsReportedOnlyWhileAMissionRuns) {
  Build("CreatePickUp");
  EXPECT_TRUE(missions.spawned.empty());
  // Only pick-ups built from here on are reported. The single entry below also shows that the
  // earlier one is not added late.
  missions.mission = true;
  GameObject* p = Build("CreatePickUp", {5, 5, 5});
  ASSERT_EQ(missions.spawned.size(), 1u);
  EXPECT_EQ(missions.spawned[0], p);
  EXPECT_TRUE(p->IsTargetable());
  EXPECT_TRUE(p->IsSubscribed(om.get(), ev::CreateTargetObjective)) << "kept for its life";
}

// range = base x cos(clock x rate)^2 while pulsing.
TEST_F(WorldObjectTest, ALightPulsesAndFollowsItsOwner) {
  Probe* owner = Add(ObjectLayer::WorldItems);
  owner->SetPositionTo({10, 0, 0});
  // The quarter turn carries the offset (0, 0, 100) to (100, 0, 0), and the owner's x of 10 makes
  // it 110. An offset that ignored the owner's turn would give (10, 0, 100).
  const glm::quat turn = math::AxisAngle({0, 1, 0}, math::kPi / 2.0f);
  owner->SetOrientation(&turn);
  auto* light = new PointLight;
  light->SetRange(2000.0f);
  light->pulsing = true;
  light->pulseRate = 3.0f;
  light->offset = {0, 0, 100};
  om->SelfRouted(owner, ev::AddPointLight, light);
  EXPECT_EQ(CountIn(*om, light, ObjectLayer::Lights), 1);
  EXPECT_EQ(renderer.PointLightCount(), 1u);
  // At clock 0 the cosine is 1, so the range is the full 2000.
  light->Update(0.0f);
  EXPECT_NEAR(light->GetRange(), 2000.0f, 1e-3f);
  EXPECT_NEAR(glm::distance(light->worldPosition, glm::vec3(110, 0, 0)), 0.0f, 1e-3f);
  // Now 3 x pi/6 is pi/2, whose cosine is 0, so the range falls to nothing.
  light->Update(math::kPi / 6.0f);
  EXPECT_NEAR(light->GetRange(), 0.0f, 1e-2f);
}

TEST_F(WorldObjectTest, ADeadOwnerDropsItsLightButThePlayerKeepsIt) {
  struct Case {
    int type;
    bool keeps;
  } cases[] = {{ObjectTypeId::Fighter, false}, {ObjectTypeId::PlayerShip, true}};
  for (const Case& c : cases) {
    auto* owner = new TestShip(c.type);
    om->AddObject(owner, c.type == ObjectTypeId::PlayerShip ? ObjectLayer::Player : ObjectLayer::MissionShips);
    owner->Release("test");
    auto* light = new PointLight;
    light->name = "a";
    om->SelfRouted(owner, ev::AddPointLight, light);
    auto* twin = new PointLight;
    twin->name = "a";
    om->SelfRouted(owner, ev::AddPointLight, twin);
    // A light whose name is already taken on its owner is renamed and not refused, so both stay
    // and the counts below are 2.
    EXPECT_EQ(twin->name, "a(clone)");
    owner->SetMaxHealth(10.0f);
    // The owner is dead by its health alone, with no destroy event sent, so the update has to
    // notice it.
    owner->SetHealth(0.0f);
    om->Update(0.01f);
    EXPECT_EQ(owner->GetPointLights().size(), c.keeps ? 2u : 0u) << c.type;
    // The lights go in two steps: the first update takes them off the owner, the second out of the
    // Lights layer. The owner is not touched after this.
    om->Update(0.01f);
    EXPECT_EQ(om->GetLayer(ObjectLayer::Lights).size(), c.keeps ? 2u : 0u) << c.type;
    om->Clear();
    om->Update(0.01f);
  }
  // Covers the player's lights as well: they survive its death but must leave the renderer once
  // the world is cleared.
  EXPECT_EQ(renderer.PointLightCount(), 0u);
}

TEST_F(WorldObjectTest, PickUpDriftDecaysAndThePlayerAttractsIt) {
  auto* p = static_cast<PickUp*>(Build("CreatePickUp"));
  glm::vec3 v(-5.0f, 30.0f, 0.0f);
  p->SetVelocity(&v);
  p->Update(0.01f);
  EXPECT_EQ(p->GetVelocity().x, 0.0f) << "a negative component is zeroed at once";
  EXPECT_GT(p->GetVelocity().y, 29.0f);
  // The positive component only decays, losing between 0.4 and 1 of its 30 in this 0.01 s step.
  EXPECT_LT(p->GetVelocity().y, 29.6f);

  TestShip player(ObjectTypeId::PlayerShip);
  const glm::vec3 at(0, 150, 0);
  player.SetPosition(&at);
  Collider& sensor = (*p->GetColliders())[1];
  ASSERT_TRUE(sensor.isSensor);
  // The player is in no layer, so the contact is written into the sensor by hand. The pick-up
  // reads it in its own update.
  sensor.hits.push_back(&player);
  p->Update(0.01f);
  EXPECT_NEAR(p->GetSpeed(), PickUp::kAttractionSpeed, 1.0f);
  // The player is about 150 straight above, so nearly all of the pull must be along y.
  EXPECT_GT(p->GetVelocity().y, 3990.0f);
  EXPECT_TRUE(sensor.hits.empty()) << "cleared every update";

  const glm::vec3 still(0.0f);  // the player right at the centre
  p->SetVelocity(&still);
  // Read again because the pull has already moved the pick-up; the old origin would no longer be
  // its centre.
  const glm::vec3 centre = p->Position();
  player.SetPosition(&centre);
  sensor.hits.push_back(&player);
  p->Update(0.01f);
  // With both at one point the direction has zero length, and normalising it would give NaN, which
  // would then spread into the position.
  EXPECT_FALSE(std::isnan(p->GetVelocity().x) || std::isnan(p->Position().x));
}

TEST_F(WorldObjectTest, APickUpTouchedByAShipAsksToGo) {
  GameObject* p = Build("CreatePickUp");
  TestShip ship(ObjectTypeId::Fighter);
  // The ship is a fighter and not the player, and no colliders are passed, yet the touch is
  // enough.
  p->OnCollision(&ship, nullptr, nullptr);
  EXPECT_TRUE(om->InDestroyQueue(p));
}

TEST_F(WorldObjectTest, AnAsteroidIsPushedByAFighterAndSmashedByAHeavy) {
  for (int kind : {ObjectTypeId::Fighter, ObjectTypeId::Heavy}) {
    auto* rock = static_cast<Asteroid*>(Build("CreateAsteroid"));
    TestShip ship(kind);
    // The rock is at the origin and the ship on +x, so being pushed away means a negative x speed.
    // Calling OnCollision directly declares the contact; the two need not overlap.
    const glm::vec3 far(500, 0, 0);
    ship.SetPosition(&far);
    BoundingSphere s;
    s.radius = 10.0f;
    Collider* theirs = ship.AddSphereCollider(&s, false);
    // Counted anew for each kind, so the check is for one more sound and not for a total.
    const int before = audio.Count(Asteroid::kDestroyedSound);
    rock->OnCollision(&ship, &(*rock->GetColliders())[0], theirs);
    if (kind == ObjectTypeId::Fighter) {
      EXPECT_EQ(rock->GetHealth(), 10.0f);
      EXPECT_NEAR(rock->GetSpeed(), GameObject::kPushOutSpeed, 1e-3f);
      EXPECT_LT(rock->GetVelocity().x, 0.0f) << "away from the ship";
      EXPECT_EQ(audio.Count(Asteroid::kDestroyedSound), before);
    } else {
      EXPECT_FALSE(rock->IsAlive());
      EXPECT_TRUE(om->InDestroyQueue(rock));
      EXPECT_EQ(audio.Count(Asteroid::kDestroyedSound), before + 1);
      // The sound must be posted on the rock's own audio id, not the ship's.
      EXPECT_EQ(audio.posts.back().object, AudioSystemWwise::IdOf(rock));
    }
  }
}

TEST_F(WorldObjectTest, AsteroidSpinComesFromTheRandomSequence) {
  std::srand(7);
  Asteroid rock;
  // The same seed again: the test now repeats the constructor's draws in order, two for each axis
  // component and then one for the speed. An extra or reordered draw in the constructor would
  // break the match.
  std::srand(7);
  float axis[3];
  for (float& c : axis) {
    // The draws sit in separate statements because the order of two calls within one expression is
    // not fixed.
    const int spread = std::rand();
    const int sign = std::rand();
    // The masked bit is worth 0 or 2, so a draw of 50 gives 0.7 or, with the bit set, -1.3. It
    // shifts the value and does not mirror it.
    c = static_cast<float>(spread % 100) / 100.0f + 0.2f - static_cast<float>(sign & 2);
  }
  // The remainder is 0 to 24, so the speed lies between 0.01 and 0.25 and is never zero.
  const float speed = static_cast<float>(std::rand() % 25) / 100.0f + 0.01f;
  EXPECT_EQ(rock.GetSpinAxis(), glm::vec3(axis[0], axis[1], axis[2]));
  EXPECT_EQ(rock.GetSpinSpeed(), speed);
  constexpr float e = 1e-5f;
  // Both bands are 0.99 wide, from 0.2 to 1.19 and the same less 2. No component comes near zero,
  // so the axis always has a direction; e allows for float rounding at the ends.
  for (float c : axis) EXPECT_TRUE((c >= 0.2f - e && c <= 1.19f + e) || (c >= -1.8f - e && c <= -0.81f + e)) << c;
  EXPECT_EQ(audio.registered[AudioSystemWwise::IdOf(&rock)], "Asteroid");
}

}  // namespace
