// The ship factories of the player's side: what the player's ship is built
// with (records, lights, thrusters and their top speed, the loadout's guns,
// the manager's subscriptions), the allied fighter's place in the wing, the
// guns' looks by their shot, the thruster's light, and what a missing
// bounds key or loadout file leaves.

#include <gtest/gtest.h>

#include <algorithm>

#include "ShipTestSupport.h"
#include "core/DebugConsole.h"
#include "core/Events.h"
#include "core/PointLight.h"
#include "graphics/readers/LoadoutTypes.h"
#include "ships/ChargeGun.h"
#include "ships/Fighter.h"
#include "ships/LaserGun.h"
#include "ships/PlayerShip.h"
#include "ships/Thruster.h"
#include "graphics/text/ScreenObject.h"
#include "world/ObjectLayer.h"
#include "world/ThrusterDesc.h"

using namespace shiptest;

namespace {

int CountOf(const ObjectManager& om, int layer, int type) {
  const auto& list = om.GetLayer(layer);
  return static_cast<int>(std::count_if(list.begin(), list.end(), [type](const Object* o) { return o->GetType() == type; }));
}

const PointLight* Light(const GameObject& owner, const std::string& name) {
  auto it = owner.GetPointLights().find(name);
  return it == owner.GetPointLights().end() ? nullptr : it->second;
}

using ShipFactory = ShipWorld;

TEST_F(ShipFactory, ThePlayerShipIsBuiltWithItsLooksLightsThrustersAndLoadout) {
  PlayerShip* ship = BuildPlayer();
  ASSERT_NE(ship, nullptr);
  EXPECT_EQ(ship->GetTeam(), Team::Player);
  EXPECT_EQ(ship->GetAreaRadius(), 75000.0f);
  EXPECT_EQ(ship->GetCamera(), &camera);
  EXPECT_EQ(ship->GetMass(), 10.0f);
  ASSERT_NE(ship->GetRenderRecord(), nullptr);
  EXPECT_EQ(ship->GetRenderRecord()->shaderSet, assets.Get().GetShaderSet("Default"));
  ASSERT_NE(ship->GetShieldBubble(), nullptr);
  EXPECT_EQ(ship->GetShieldBubble()->shaderSet, assets.Get().GetShaderSet("ShieldImpact"));
  EXPECT_FALSE(ship->GetShieldBubble()->visible);
  EXPECT_FALSE(ship->GetColliders()->empty()) << "the boxes of PlayerShipBounds";

  // The four named lights and the thruster's, as the factory's table has them.
  const PointLight* booster1 = Light(*ship, "Booster1");
  const PointLight* booster2 = Light(*ship, "Booster2");
  const PointLight* left = Light(*ship, "left_wing_light");
  const PointLight* right = Light(*ship, "right_wing_light");
  ASSERT_TRUE(booster1 && booster2 && left && right);
  EXPECT_EQ(booster1->GetRange(), 500.0f);
  EXPECT_EQ(booster2->GetRange(), -1.0f);
  EXPECT_TRUE(left->pulsing && right->pulsing);
  EXPECT_EQ(left->pulseRate, 3.0f);
  EXPECT_EQ(right->pulseRate, 3.0f);
  EXPECT_EQ(ship->GetPointLights().size(), 5u) << "the thruster's light besides the four";

  // One thruster: the top speed is the thrusters' contributions.
  ASSERT_EQ(CountOf(*om, ObjectLayer::FriendlyParts, ObjectTypeId::Thruster), 1);
  EXPECT_EQ(ship->GetMaxSpeed(), 800.0f);
  // The loadout's two lasers (the missile launcher and the flares come with
  // their own classes); its stats.
  EXPECT_EQ(CountOf(*om, ObjectLayer::Weapons, ObjectTypeId::LaserGun), 2);
  EXPECT_EQ(CountOf(*om, ObjectLayer::Weapons, ObjectTypeId::Component), 2) << "a barrel for each";
  EXPECT_EQ(ship->GetWeapons().size(), 2u);
  EXPECT_EQ(ship->GetMaxHealth(), 200.0f);
  EXPECT_EQ(ship->GetRollSpeed(), 2.5f);
  EXPECT_EQ(ship->GetTurnRate(), 1.6f);
  // The hit marker waits hidden among the world markers; the warning texts
  // need the font the game gives.
  ASSERT_NE(ship->GetHitMarker(), nullptr);
  EXPECT_FALSE(ship->GetHitMarker()->GetRenderRecord()->visible);
  EXPECT_EQ(om->GetLayer(ObjectLayer::WorldMarkers).size(), 1u);
  EXPECT_EQ(missions.player, ship);

  // The smoke, sparks and booster emitters wait; the space dust runs.
  EXPECT_EQ(Emitters(effects.Active(), "SpaceDust"), 1);
  EXPECT_EQ(Emitters(effects.Inactive(), "PlayerSmokeTrail"), 1);
  EXPECT_EQ(Emitters(effects.Inactive(), "PlayerDamageSparks2"), 1);
}

TEST_F(ShipFactory, TheEngineGlowShowsOnceTheShipThrottlesUp) {
  PlayerShip* ship = BuildPlayer();
  ASSERT_NE(ship, nullptr);
  Run(1);
  EXPECT_EQ(Emitters(effects.Inactive(), "Player Thruster 0_Alive"), 1) << "idle";
  Key(ev::KeyDown, PlayerShip::KeyW);
  Run(10);
  EXPECT_GT(ship->GetThrottle(), 0.05f);
  EXPECT_EQ(Emitters(effects.Active(), "Player Thruster 0_Alive"), 1);
}

}  // namespace

namespace {

TEST_F(ShipFactory, HeldFireSendsTheLasersShotsIntoAnAsteroidAheadUntilItGoes) {
  om->CreateProjectilePools();
  glm::mat4 start(1.0f);
  start[3] = glm::vec4(-12000.0f, 0.0f, 3000.0f, 1.0f);
  PlayerShip* ship = BuildPlayer(start);
  ASSERT_NE(ship, nullptr);
  glm::mat4 at(1.0f);
  at[3] = glm::vec4(-12000.0f, 60.0f, 5200.0f, 1.0f);
  om->HandleEvent("CreateAsteroid", &loader, &at, nullptr);
  ASSERT_EQ(om->GetLayer(ObjectLayer::WorldItems).size(), 1u);
  Object* rock = om->GetLayer(ObjectLayer::WorldItems).front();
  rock->AddRef("test");
  Key(ev::KeyDown, PlayerShip::LeftButton);
  int frames = 0;
  while (static_cast<GameObject*>(rock)->IsAlive() && frames < 120) {
    Run(1);
    ++frames;
  }
  EXPECT_FALSE(static_cast<GameObject*>(rock)->IsAlive()) << "after " << frames << " frames";
  Run(2);
  EXPECT_TRUE(om->GetLayer(ObjectLayer::WorldItems).empty());
  rock->Release("test");
}

}  // namespace
