// The player's ship: what each key and the mouse do, the steering authority
// that falls off with the hull's lag, the throttle's rules (the floor only
// while W or S is held), boost fuel, leaving the area, the asteroid and shot
// rules, hull regeneration, the missile warning, the camera.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ShipTestSupport.h"
#include "core/DebugConsole.h"
#include "core/Events.h"
#include "core/InputManager.h"
#include "core/PointLight.h"
#include "graphics/text/Font.h"
#include "graphics/text/ScreenText.h"
#include "ships/Beam.h"
#include "ships/Bullet.h"
#include "ships/PlayerShip.h"
#include "tests/effects/EffectFakes.h"

using namespace shiptest;

namespace {

// One frame at 60 frames a second, the step used wherever a test names no other.
constexpr float kDt = 1.0f / 60.0f;

// Events go straight into the ship's HandleEvent, without an input manager or a window. The audio
// is declared before the ship because the ship starts its engine loop as it is built, and that
// sound has to be counted too.
class PlayerShipTest : public ::testing::Test {
protected:
  // The numbers below build on these: a tenth of the hull is 20 and a fifth is 40, half throttle
  // holds 400, and the area is wide enough that a ship near the origin never leaves it.
  void SetUp() override {
    ship.SetAreaRadius(75000.0f);
    ship.SetMaxSpeed(800.0f);
    ship.SetMaxHealth(200.0f);
    ship.SetHealth(200.0f);
  }
  // The phase is Held for presses and releases alike; what tells them apart is the name of the
  // event.
  void Key(const char* event, int code) {
    InputEvent e{KeyPhase::Held, 0.0f, 1, static_cast<uint8_t>(code)};
    ship.HandleEvent(event, nullptr, &e, nullptr);
  }
  void Down(int code) { Key(ev::KeyDown, code); }
  void Up(int code) { Key(ev::KeyUp, code); }
  // The ship goes by the difference of the two points, so Mouse(10, 0) adds 10 to the x
  // accumulator. Nothing turns until the next Update.
  void Mouse(int dx, int dy) {
    MouseMoveEvent m{640 + dx, 360 + dy, 640, 360};
    ship.HandleEvent(ev::MouseMove, nullptr, &m, nullptr);
  }
  // Runs whole frames only. The half added before the cast rounds to the nearest count, since a
  // quotient such as 9.9999 would otherwise lose a frame. With dt 0.1, 0.15 seconds become two
  // frames.
  void Run(float seconds, float dt = kDt) {
    for (int i = 0, n = static_cast<int>(seconds / dt + 0.5f); i < n; ++i) ship.Update(dt);
  }

  CountingAudio audio;
  PlayerShip ship;
};

TEST_F(PlayerShipTest, IsThePlayersSideWithTheControlsOwnRates) {
  EXPECT_EQ(ship.GetType(), ObjectTypeId::PlayerShip);
  for (const int t : {0, 5, 10, 40}) EXPECT_TRUE(ship.IsType(t)) << t;
  // The player's ship keeps its side whatever it is told, as the next line shows.
  ship.SetTeam(Team::Enemy);
  EXPECT_EQ(ship.GetTeam(), Team::Player);
  // A second ship, since the first had its values changed in SetUp. It also accounts for the
  // second engine loop counted below.
  PlayerShip fresh;
  EXPECT_EQ(fresh.GetTurnRate(), 2.5f);
  EXPECT_EQ(fresh.GetRollSpeed(), 1.5f);
  EXPECT_EQ(fresh.GetDrag(), 5.0f);
  EXPECT_EQ(fresh.GetProxy()->radius, 90.0f);
  EXPECT_EQ(audio.Count(PlayerShip::kEngineLoopSound), 2) << "each ship starts the engine loop";
  EXPECT_EQ(audio.Registrations(&fresh), 2) << "as a ship and as the player's ship";
}

// The fire and free look keys act at once, so they are checked without an Update. The strafe axes
// follow only in the next Update, both on the press and on the release.
TEST_F(PlayerShipTest, KeyTable) {
  const struct {
    int code;
    const char* what;
  } keys[] = {{PlayerShip::LeftButton, "fire primaries"}, {PlayerShip::RightButton, "fire secondaries"},
              {PlayerShip::KeyC, "free look"}};
  for (const auto& k : keys) {
    SCOPED_TRACE(k.what);
    Down(k.code);
    // Picks the getter that belongs to the key; the last branch is free look.
    const bool on = k.code == PlayerShip::LeftButton ? ship.FiresPrimaries()
                    : k.code == PlayerShip::RightButton ? ship.FiresSecondaries()
                                                        : ship.IsFreeLook();
    EXPECT_TRUE(on);
    Up(k.code);
    const bool off = k.code == PlayerShip::LeftButton ? ship.FiresPrimaries()
                     : k.code == PlayerShip::RightButton ? ship.FiresSecondaries()
                                                         : ship.IsFreeLook();
    EXPECT_FALSE(off);
  }
  // The strafe and roll keys puff; their axes drive the ship's strafe inputs.
  const struct {
    int code;
    float strafeX, strafeY;
  } strafes[] = {{PlayerShip::KeyE, 1, 0}, {PlayerShip::KeyQ, -1, 0}, {PlayerShip::KeyR, 0, 1}, {PlayerShip::KeyF, 0, -1}};
  for (const auto& s : strafes) {
    // Cleared for each key, so the count of 1 belongs to this press and its frame.
    audio.Clear();
    Down(s.code);
    ship.Update(kDt);
    EXPECT_EQ(ship.GetStrafeInputX(), s.strafeX) << s.code;
    EXPECT_EQ(ship.GetStrafeInputY(), s.strafeY) << s.code;
    EXPECT_EQ(audio.Count(PlayerShip::kThrusterPuffSound), 1) << s.code;
    Up(s.code);
    ship.Update(kDt);
    EXPECT_EQ(ship.GetStrafeInputX(), 0.0f);
    EXPECT_EQ(ship.GetStrafeInputY(), 0.0f);
  }
  for (const int roll : {PlayerShip::KeyA, PlayerShip::KeyD}) {
    audio.Clear();
    Down(roll);
    // No Update has run since the press, so the puff comes with the key event itself.
    EXPECT_EQ(audio.Count(PlayerShip::kThrusterPuffSound), 1);
    Up(roll);
  }
  // Above 20 % throttle the strafe is fast (inputs above 1).
  ship.SetThrottle(0.6f);
  Down(PlayerShip::KeyE);
  Down(PlayerShip::KeyW);
  ship.Update(kDt);
  // W raises the throttle in the same frame, so the expected value uses the throttle after the
  // Update: about 0.617, which gives a strafe input near 3.08.
  EXPECT_NEAR(ship.GetStrafeInputX(), ship.GetThrottle() * 5.0f, 1e-5f);
  // Disabled controls ignore keys; the mouse still counts.
  ship.SetControlsEnabled(false);
  Down(PlayerShip::LeftButton);
  EXPECT_FALSE(ship.FiresPrimaries());
  Mouse(10, 0);
  EXPECT_EQ(ship.MouseAccumulators().x, 10.0f);
}

// Each key is checked by what it causes outside the input code: an event published by the ship, or
// a change of its hull.
TEST_F(PlayerShipTest, TheDebugKeysPublishTheirRequestsAndDamageTheShip) {
  Published seen(ship, {"SpawnAllyFighter", "TestMissile", "Event_CreateMeshEffect"});
  Down(PlayerShip::F4);
  ASSERT_EQ(seen.Count("SpawnAllyFighter"), 1);
  Down(PlayerShip::KeyP);
  EXPECT_EQ(seen.Count("TestMissile"), 1);
  Down(PlayerShip::F6);
  EXPECT_EQ(seen.Count("Event_CreateMeshEffect", "TestQuad"), 1);
  // Damage keys: 80 and 20, through the shield.
  ship.SetShield(0.0f);
  Down(PlayerShip::Numpad4);
  // With the shield down all of the damage reaches the hull: 200 less 80 is 120, and the next
  // key's 20 leaves 100.
  EXPECT_EQ(ship.GetHealth(), 120.0f);
  Down(PlayerShip::Minus);
  EXPECT_EQ(ship.GetHealth(), 100.0f);
  // Invulnerable: the hull is held at its maximum.
  Down(PlayerShip::Numpad0);
  // The key only switches the mode on; the hull is filled up by the Update.
  ship.Update(kDt);
  EXPECT_EQ(ship.GetHealth(), 200.0f);
}

// The further the hull trails the look frame, the less a mouse movement turns the frame. Each case
// sets a lag, moves the mouse by 100 px and measures the turn that one frame makes of it.
TEST_F(PlayerShipTest, TheSteeringAuthorityFallsWithTheHullsLag) {
  // A hair inside the limit, so rounding cannot push the case over to the reduced side.
  const float limit = PlayerShip::kSteeringConstant - 0.01f;
  const struct {
    const char* title;
    float lag;  // radians the hull is yawed away from the look frame
    bool freeLook;
    float authority;
  } cases[] = {
      {"aligned", 0.0f, false, 1.0f},
      {"up to the limit: full", limit, false, 1.0f},
      {"half a turn behind", math::kPi, false, 0.110f},
      {"free look: full whatever the lag", math::kPi, true, 1.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    // A new ship for each case, because the turn is measured from a look frame that still faces
    // +z.
    PlayerShip s;
    s.SetAreaRadius(75000.0f);
    // Only the hull is turned, so the whole angle is lag between it and the look frame.
    const glm::quat hull = math::AxisAngle({0, 1, 0}, c.lag);
    s.SetOrientation(&hull);
    if (c.freeLook) {
      InputEvent e{KeyPhase::Held, 0.0f, 1, PlayerShip::KeyC};
      s.HandleEvent(ev::KeyDown, nullptr, &e, nullptr);
    }
    MouseMoveEvent m{640 + 100, 360, 640, 360};
    s.HandleEvent(ev::MouseMove, nullptr, &m, nullptr);
    s.Update(kDt);
    // The look frame turned about its up row by 100 px x 0.004 rad x authority.
    const float turned = math::AngleBetween(glm::vec3(s.LookFrame()[2]), glm::vec3(0, 0, 1));
    // Full authority gives 0.4 rad, and half a turn of lag gives 0.4 x 0.110, or 0.044 rad. The
    // tolerance of 0.002 is well below the gap between the two.
    EXPECT_NEAR(turned, 0.4f * c.authority, 2e-3f);
    EXPECT_GT(s.LookFrame()[2].x, 0.0f) << "mouse right turns right";
    // One movement is used up by one frame; left in place, it would go on turning the ship.
    EXPECT_EQ(s.MouseAccumulators(), glm::vec2(0.0f));
  }
  // The accumulators are cleared also while the controls are disabled.
  ship.SetControlsEnabled(false);
  Mouse(50, 50);
  ship.Update(kDt);
  // Movement made while the controls are off is thrown away, so it cannot jump the view when they
  // come back on.
  EXPECT_EQ(ship.MouseAccumulators(), glm::vec2(0.0f));
  EXPECT_EQ(ship.LookFrame(), glm::mat4(1.0f)) << "nothing moved the frame";
}

TEST_F(PlayerShipTest, MouseDownPitchesDownAndATheLookFrameRollsLeft) {
  Mouse(0, 50);
  ship.Update(kDt);
  // Column 2 of the look frame is its forward direction, and its y falls below zero when the mouse
  // moves down.
  EXPECT_LT(ship.LookFrame()[2].y, 0.0f);
  // A second ship, since the first is already pitched and its up direction no longer starts at +y.
  PlayerShip rolling;
  rolling.SetAreaRadius(75000.0f);
  InputEvent a{KeyPhase::Held, 0.0f, 1, PlayerShip::KeyA};
  rolling.HandleEvent(ev::KeyDown, nullptr, &a, nullptr);
  rolling.Update(kDt);
  EXPECT_LT(rolling.LookFrame()[1].x, 0.0f) << "the up row leans left";
}

// The mouse turns only the look frame; the hull follows at its own turn rate and carries the
// velocity round with it. Free look breaks that link, and the hull then keeps its heading.
TEST_F(PlayerShipTest, TheHullTurnsTowardTheLookFrameAndTakesItsSpeedAlong) {
  const glm::vec3 v(0, 0, 400);
  ship.SetVelocity(&v);
  ship.SetThrottle(0.5f);  // holds 400
  Mouse(200, 0);  // 0.8 rad to the right
  ship.Update(kDt);
  const float lag = math::AngleBetween(glm::vec3(ship.LookFrame()[2]), math::Rotate({0, 0, 1}, ship.Orientation()));
  // 200 px at 0.004 rad make 0.8 rad. In one frame the hull makes up 2.5 / 60, about 0.042 rad,
  // which leaves a lag near 0.758.
  EXPECT_NEAR(lag, 0.8f - kDt * 2.5f, 1e-3f) << "full rate (2.5 rad/s) beyond 0.4 rad of lag";
  // At full rate 0.8 rad take about a third of a second. The rest is for the slower approach once
  // the lag is small.
  Run(2.0f);
  EXPECT_LT(math::AngleBetween(glm::vec3(ship.LookFrame()[2]), math::Rotate({0, 0, 1}, ship.Orientation())), 0.02f);
  const glm::vec3 forward = math::Rotate({0, 0, 1}, ship.Orientation());
  EXPECT_GT(glm::dot(math::SafeNormalize(ship.GetVelocity()), forward), 0.99f) << "the velocity turned with it";
  // In free look the hull stays where it is.
  const glm::quat held = ship.Orientation();
  Down(PlayerShip::KeyC);
  Mouse(-200, 0);
  Run(1.0f);
  // The look frame was swung by the mouse for a whole second of updates, yet the hull's rotation
  // is unchanged. The absolute value is there because q and -q are the same rotation.
  EXPECT_NEAR(std::fabs(glm::dot(ship.Orientation(), held)), 1.0f, 1e-6f);
}

// One ship goes through all the rules in turn. Each block starts from the throttle and the held
// keys the last one left, so their order matters.
TEST_F(PlayerShipTest, ThrottleTable) {
  // W held: up by 1 a second, from the floor of 0.12, to 1.
  Down(PlayerShip::KeyW);
  Run(0.5f);
  // The first of the 30 frames only lifts the throttle to the floor of 0.12. The other 29 add a
  // sixtieth each, which ends near 0.603.
  EXPECT_NEAR(ship.GetThrottle(), 0.12f + 0.5f - kDt, 0.02f);
  Run(1.0f);
  // The way from 0.12 to 1 takes 0.88 s and 1.5 s have passed, so the value is cut off at exactly
  // 1.
  EXPECT_EQ(ship.GetThrottle(), 1.0f);
  // Released: it stays.
  Up(PlayerShip::KeyW);
  Run(0.5f);
  EXPECT_EQ(ship.GetThrottle(), 1.0f);
  // S held: down to 0.12, and it stays there.
  Down(PlayerShip::KeyS);
  Run(2.0f);
  EXPECT_FLOAT_EQ(ship.GetThrottle(), 0.12f);
  Up(PlayerShip::KeyS);
  // X: a full stop that lasts until W or S is pressed.
  Down(PlayerShip::KeyX);
  Run(1.0f);
  // 0 lies below the floor of 0.12, which shows that the floor does not apply while neither W nor
  // S is held.
  EXPECT_EQ(ship.GetThrottle(), 0.0f);
  Down(PlayerShip::KeyW);
  ship.Update(kDt);
  // The first frame of W gives the floor itself, without the frame's share of the rise on top.
  EXPECT_FLOAT_EQ(ship.GetThrottle(), 0.12f);
  // Boosting: the boost factor.
  Down(PlayerShip::Shift);
  ship.Update(kDt);
  // Boosting sets the throttle at once, here from 0.12, and past its usual top of 1.
  EXPECT_EQ(ship.GetThrottle(), 1.75f);
  Up(PlayerShip::Shift);
  ship.Update(kDt);
  // Falls to the top of the normal range and not to the 0.12 from before the boost. W is still
  // held here.
  EXPECT_EQ(ship.GetThrottle(), 1.0f);
  // Controls disabled: nothing, whatever was held.
  ship.SetControlsEnabled(false);
  ship.Update(kDt);
  // W is still down, and disabled controls override it.
  EXPECT_EQ(ship.GetThrottle(), 0.0f);
}

// The tank holds 2 and a boost burns 1 a second. Frames of 0.1 s keep the sums short; the
// tolerances of 0.051 leave room for one frame of refill, which is 0.05.
TEST_F(PlayerShipTest, BoostFuelTimeline) {
  const float dt = 0.1f;
  Down(PlayerShip::Shift);
  EXPECT_EQ(audio.Count(PlayerShip::kBoostSound), 1);
  Run(1.0f, dt);
  EXPECT_NEAR(ship.GetBoostFuel(), 1.0f, 1e-4f);
  Up(PlayerShip::Shift);
  EXPECT_EQ(audio.Count(PlayerShip::kBoostStopSound), 1) << "once on the release";
  // The refill waits 2 s, then runs at 0.5 a second up to the maximum.
  Run(2.0f, dt);
  EXPECT_NEAR(ship.GetBoostFuel(), 1.0f, 0.051f);
  Run(1.0f, dt);
  EXPECT_NEAR(ship.GetBoostFuel(), 1.5f, 0.051f);
  Run(2.0f, dt);
  // From about 1.5, two seconds at 0.5 would reach 2.5, so the maximum cuts it off at 2.
  EXPECT_EQ(ship.GetBoostFuel(), 2.0f);
  EXPECT_EQ(audio.Count(PlayerShip::kBoostStopSound), 1);

  // A boost lasts as long as the fuel (2 s); empty, the stop sounds every frame.
  audio.Clear();
  Down(PlayerShip::Shift);
  // Just short of the 2 s that a full tank lasts; the 0.2 s after it cross the end.
  Run(1.9f, dt);
  EXPECT_TRUE(ship.IsBoosting());
  Run(0.2f, dt);
  EXPECT_FALSE(ship.IsBoosting());
  EXPECT_EQ(ship.GetBoostFuel(), 0.0f);
  const int before = audio.Count(PlayerShip::kBoostStopSound);
  Run(1.0f, dt);
  // Ten frames in one second, each with its stop sound, while Shift is still held.
  EXPECT_EQ(audio.Count(PlayerShip::kBoostStopSound), before + 10);
  // Pressed with no fuel: no boost, no boost sound.
  Up(PlayerShip::Shift);
  audio.Clear();
  Down(PlayerShip::Shift);
  // The tank ran dry only a second ago and Shift was held all along, so the refill has not begun.
  EXPECT_FALSE(ship.IsBoosting());
  EXPECT_EQ(audio.Count(PlayerShip::kBoostSound), 0);
}

// The ship finds its two booster lights by name and switches them through their range: 0 when
// idle, 500 while boosting. The emitters are made in the first Update and afterwards only
// switched.
TEST_F(PlayerShipTest, TheBoostersLightUpOnlyWhileBoosting) {
  auto* first = new PointLight;
  first->name = "Booster1";
  first->SetRange(500.0f);
  auto* second = new PointLight;
  second->name = "Booster2";
  // Unlike the first light's 500, this range is not what comes back: while boosting, both lights
  // have 500.
  second->SetRange(-1.0f);
  ship.AttachPointLight(first, first->name);
  ship.AttachPointLight(second, second->name);
  Published seen(ship, {"Event_CreateEmitter", "Event_ActivateEmitter", "Event_DeactivateEmitter"});
  ship.Update(kDt);
  EXPECT_EQ(seen.Count("Event_CreateEmitter", "ShipRearBoostThruster1"), 1);
  EXPECT_EQ(seen.Count("Event_CreateEmitter", "ShipRearBoostThruster2"), 1);
  EXPECT_EQ(first->GetRange(), 0.0f);
  EXPECT_EQ(second->GetRange(), 0.0f);
  Down(PlayerShip::Shift);
  ship.Update(kDt);
  EXPECT_EQ(first->GetRange(), 500.0f);
  EXPECT_EQ(second->GetRange(), 500.0f);
  EXPECT_EQ(seen.Count("Event_ActivateEmitter", "ShipRearBoostThruster2"), 1);
  ship.Update(kDt);
  EXPECT_EQ(seen.Count("Event_CreateEmitter", "ShipRearBoostThruster1"), 1) << "created once";
  // Detached first, so the ship no longer refers to the lights when the test releases them.
  ship.DetachAllPointLights();
  first->Release("test");
  second->Release("test");
}

// The timer counts down from 10 while the ship is outside the radius and is filled up again on
// return. At its end the ship loses its whole hull.
TEST_F(PlayerShipTest, LeavingTheAreaWarnsAndKillsAfterTenSeconds) {
  std::vector<std::pair<std::string, bool>> switches;
  // Stands in for the layer switching and keeps each call in order.
  ship.SetLayerSwitch([&](const std::string& layer, bool shown) { switches.emplace_back(layer, shown); });
  ship.SetAreaRadius(1000.0f);
  const glm::vec3 outside(0, 0, 2000), inside(0.0f);
  ship.SetPosition(&outside);
  Run(5.0f, 0.1f);
  // Fifty frames of 0.1 s take 5 of the 10 seconds; the tolerance covers the rounding of the sum.
  EXPECT_NEAR(ship.GetLeaveAreaTimer(), 5.0f, 1e-3f);
  ASSERT_FALSE(switches.empty());
  EXPECT_EQ(switches.back(), std::make_pair(std::string("LeavingArea"), true));
  // Back inside: the timer starts over once and the warning goes.
  ship.SetPosition(&inside);
  switches.clear();
  Run(1.0f, 0.1f);
  EXPECT_EQ(ship.GetLeaveAreaTimer(), 10.0f);
  // Ten frames inside the area give a single call, so the layer is switched off at the return and
  // not every frame.
  ASSERT_EQ(switches.size(), 1u);
  EXPECT_EQ(switches[0], std::make_pair(std::string("LeavingArea"), false));
  // Ten seconds outside: the hull is gone and the ship dies.
  ship.SetPosition(&outside);
  // The timer has been refilled, so 9.9 s leave a tenth of a second to live.
  Run(9.9f, 0.1f);
  EXPECT_FALSE(ship.IsDying());
  // Two more frames bring the time outside to 10.1 s, clear of any rounding around 10.
  Run(0.15f, 0.1f);
  EXPECT_EQ(ship.GetHealth(), 0.0f);
  EXPECT_TRUE(ship.IsDying());
}

// The two healths lie on either side of half the hull of 200, and the effects are switched the
// other way when it recovers from 80 to 110.
TEST_F(PlayerShipTest, DamageShowsSmokeAndSparksBelowHalfTheHull) {
  Published seen(ship, {"Event_ActivateEmitter", "Event_DeactivateEmitter"});
  ship.SetHealth(80.0f);  // 40 %
  ship.Update(kDt);
  EXPECT_EQ(seen.Count("Event_ActivateEmitter", "PlayerSmokeTrail"), 1);
  EXPECT_EQ(seen.Count("Event_ActivateEmitter", "PlayerDamageSparks2"), 1);
  ship.SetHealth(110.0f);  // 55 %
  ship.Update(kDt);
  EXPECT_EQ(seen.Count("Event_DeactivateEmitter", "PlayerSmokeTrail"), 1);
  EXPECT_EQ(seen.Count("Event_DeactivateEmitter", "PlayerDamageSparks2"), 1);
}

// A rock's health decides what happens: one with 3 of 10 is destroyed at no cost, a sound one
// hurts and pushes the ship. Touches last several frames in play, so a quarter second must pass
// before the same rock can hurt again.
TEST_F(PlayerShipTest, AsteroidRules) {
  ship.SetShield(0.0f);
  Published hits(ship, {"PlayerHit"});
  // A broken rock: the player finishes it and takes nothing.
  worldtest::Probe broken(ObjectTypeId::Asteroid);
  broken.SetMaxHealth(10.0f);
  broken.SetHealth(3.0f);
  ship.OnCollision(&broken, nullptr, nullptr);
  EXPECT_FALSE(broken.IsAlive());
  EXPECT_EQ(ship.GetHealth(), 200.0f);
  // A sound rock: a tenth of the hull, once in a quarter second.
  worldtest::Probe rock(ObjectTypeId::Asteroid);
  rock.SetMaxHealth(10.0f);
  rock.SetHealth(50.0f);
  const glm::vec3 beside(100, 0, 0);
  // Placed to one side of the ship, so that the push has a direction.
  rock.SetPosition(&beside);
  ship.OnCollision(&rock, nullptr, nullptr);
  // A tenth of the maximum of 200 is 20. The next touch comes in the same instant and takes
  // nothing.
  EXPECT_EQ(ship.GetHealth(), 180.0f);
  EXPECT_NE(ship.GetVelocity(), glm::vec3(0.0f)) << "pushed away";
  ship.OnCollision(&rock, nullptr, nullptr);
  EXPECT_EQ(ship.GetHealth(), 180.0f);
  Run(0.3f);
  ship.OnCollision(&rock, nullptr, nullptr);
  EXPECT_EQ(ship.GetHealth(), 160.0f);
  // At 160 the hull is far above a fifth, so neither of the hits so far announces anything.
  EXPECT_EQ(hits.Count("PlayerHit"), 0);
  // At a fifth of the hull or less, "PlayerHit" follows a quarter second later.
  ship.SetHealth(60.0f);
  Run(0.3f);
  ship.OnCollision(&rock, nullptr, nullptr);
  // 60 less 20 is 40, exactly a fifth of 200, and that still counts. The event is delayed, so it
  // is not there yet.
  EXPECT_EQ(ship.GetHealth(), 40.0f);
  EXPECT_EQ(hits.Count("PlayerHit"), 0);
  Run(0.3f);
  EXPECT_EQ(hits.Count("PlayerHit"), 1);
  const std::vector<std::string> lines = testsupport::LogLines("PLAYER");
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Player has REK'ED with asteroid"), 1);
  // Of the four touches with the sound rock, three took hull and are logged; the one inside the
  // quarter second is not.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Player has collided with asteroid"), 3);
}

// The side decides whether a shot hurts, and the hull before the hit decides whether "PlayerHit"
// follows. The two kinds differ at the edge: a bullet announces at 40 of 200, a beam only below
// that. The beam at 40 would leave 30, so the hull after the hit is not what is compared.
TEST_F(PlayerShipTest, ShotRules) {
  ship.SetShield(0.0f);
  Published hits(ship, {"PlayerHit"});
  const struct {
    const char* title;
    int kind;  // Bullet or Beam
    int shooterType;
    bool friendly;
    float health;  // of 200
    bool hurts;
    bool playerHit;
  } cases[] = {
      {"the player's own bullet passes", ObjectTypeId::Bullet, ObjectTypeId::PlayerShip, true, 200, false, false},
      {"an ally's bullet passes", ObjectTypeId::Bullet, ObjectTypeId::Fighter, true, 200, false, false},
      {"an enemy bullet hurts", ObjectTypeId::Bullet, ObjectTypeId::Fighter, false, 200, true, false},
      {"an enemy bullet at a fifth: PlayerHit", ObjectTypeId::Bullet, ObjectTypeId::Fighter, false, 40, true, true},
      {"an enemy beam at a fifth: not yet", ObjectTypeId::Beam, ObjectTypeId::Fighter, false, 40, true, false},
      {"an enemy beam below a fifth: PlayerHit", ObjectTypeId::Beam, ObjectTypeId::Fighter, false, 39, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    ship.SetHealth(c.health);
    hits.Clear();
    std::unique_ptr<Projectile> shot;
    if (c.kind == ObjectTypeId::Bullet) {
      // The shooter type is set on the concrete shot before it is handed to the common Projectile
      // pointer.
      auto b = std::make_unique<Bullet>();
      b->SetShooterType(c.shooterType);
      shot = std::move(b);
    } else {
      auto b = std::make_unique<Beam>();
      b->SetShooterType(c.shooterType);
      shot = std::move(b);
    }
    shot->SetFriendly(c.friendly);
    shot->SetTeam(c.friendly ? Team::Player : Team::Enemy);
    shot->SetDamage(10.0f);
    // "PlayerHit" comes before the damage.
    float healthWhenHit = -2.0f;
    hits.entries.clear();
    // Reads the hull at the moment the event arrives. The recorder above only counts, and could
    // not tell whether the damage came before or after.
    struct Watch : Subscriber {
      PlayerShip* ship;
      float* at;
      void HandleEvent(const char*, Publisher*, void*, void*) override { *at = ship->GetHealth(); }
    } watch;
    watch.ship = &ship;
    watch.at = &healthWhenHit;
    ship.Subscribe(&watch, "PlayerHit");
    ship.OnCollision(shot.get(), nullptr, nullptr);
    // The watcher lives for one pass of the loop, so it is taken off the ship before it goes.
    ship.Unsubscribe(&watch, "PlayerHit");
    EXPECT_EQ(ship.GetHealth(), c.hurts ? c.health - 10.0f : c.health);
    EXPECT_EQ(hits.Count("PlayerHit"), c.playerHit ? 1 : 0);
    if (c.playerHit) {
      EXPECT_EQ(healthWhenHit, c.health);
    }
  }
  // A dead ship ignores every touch.
  ship.SetHealth(0.0f);
  Bullet enemy;
  enemy.SetTeam(Team::Enemy);
  enemy.SetDamage(10.0f);
  // Compared afterwards, because a dead ship must be neither hurt nor pushed.
  const glm::vec3 v = ship.GetVelocity();
  ship.OnCollision(&enemy, nullptr, nullptr);
  EXPECT_EQ(ship.GetHealth(), 0.0f);
  EXPECT_EQ(ship.GetVelocity(), v);
}

// Regrowth needs a full shield for two seconds and then adds a tenth of the maximum, 20, each
// second.
TEST_F(PlayerShipTest, TheHullRegrowsTwoSecondsAfterTheShieldIsFull) {
  ship.SetHealth(100.0f);  // shield full (100 of 100)
  Run(2.0f, 0.1f);
  EXPECT_NEAR(ship.GetHealth(), 100.0f, 1e-3f) << "waiting";
  Run(1.0f, 0.1f);
  // The middle value is 118. With 2.5 to either side it accepts a start that is a frame late as
  // well as the full 120.
  EXPECT_NEAR(ship.GetHealth(), 100.0f + 0.1f * 200.0f * 0.9f, 2.5f) << "10 % a second";
  EXPECT_GE(audio.Count(PlayerShip::kHullRepairSound), 2) << "a tick every half second";
  EXPECT_LE(audio.Count(PlayerShip::kHullRepairSound), 3);
  // Any shield damage stops it.
  ship.TakeDamage(1.0f);
  // Read after the damage, so only a later regrowth could change it.
  const float held = ship.GetHealth();
  Run(1.0f, 0.1f);
  EXPECT_EQ(ship.GetHealth(), held);
  EXPECT_FALSE(ship.IsRegenerating());
}

// The bar has 13 segments over a distance of 3000, about 231 each, and shows the whole segments
// still between missile and ship. It is red at 5, yellow from 6 to 9 and white from 10. The near
// sound belongs to 6 segments and the far one to 10; 5, 9 and 13 are silent.
TEST_F(PlayerShipTest, MissileWarningBarAndColours) {
  ScreenText::SetPlayerHudVisibleFlag(nullptr);
  Font font;
  font.Load("Assets\\Fonts\\audiowide.fnt", nullptr, 64);
  testsupport::EventRecorder quads;
  ship.CreateWarningText(&font, &quads);
  ASSERT_NE(ship.WarningBar(), nullptr);
  const struct {
    // The 1 added in the table keeps each distance just past its segment's edge, so rounding
    // cannot drop a bar: 5 segments are 1153.8, and 1154.8 is used. The 10000 shows that the bar
    // stops at 13.
    float distance;
    size_t bars;
    glm::vec4 colour;
    int far, near;  // warning sounds
  } cases[] = {
      {5 * 3000.0f / 13.0f + 1.0f, 5, {1, 0.3f, 0.3f, 1}, 0, 0},
      {6 * 3000.0f / 13.0f + 1.0f, 6, {1, 1, 0.3f, 1}, 0, 1},
      {9 * 3000.0f / 13.0f + 1.0f, 9, {1, 1, 0.3f, 1}, 0, 0},
      {10 * 3000.0f / 13.0f + 1.0f, 10, {1, 1, 1, 1}, 1, 0},
      {10000.0f, 13, {1, 1, 1, 1}, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.distance);
    audio.Clear();
    // The warning only notes the distance, and the Update builds the quads from it. The cases are
    // one frame apart, well within the quarter second after which a warning lapses, so no stop
    // sound is heard between them.
    ship.WarnOfMissile(c.distance);
    ship.Update(kDt);
    ASSERT_EQ(ship.WarningBar()->Quads().size(), c.bars);
    EXPECT_EQ(ship.WarningBar()->Quads()[0]->GetRenderRecord()->pixelBlock[4], c.colour);
    EXPECT_FALSE(ship.WarningLine()->Quads().empty());
    EXPECT_EQ(audio.Count(PlayerShip::kMissileFarSound), c.far);
    EXPECT_EQ(audio.Count(PlayerShip::kMissileNearSound), c.near);
    EXPECT_EQ(audio.Count(PlayerShip::kMissileWarningStopSound), 0);
  }
  // A quarter second without a refresh: the texts go and the stop sounds,
  // every frame.
  audio.Clear();
  Run(0.5f);
  EXPECT_TRUE(ship.WarningBar()->Quads().empty());
  EXPECT_TRUE(ship.WarningLine()->Quads().empty());
  // Of the 30 frames in half a second, about half come after the quarter second, and each of those
  // sounds the stop.
  EXPECT_GE(audio.Count(PlayerShip::kMissileWarningStopSound), 15);
  ship.DestroyWarningText();  // the texts give their quads back before the font goes
}

// The view matrix maps the world into the camera, so its inverse gives the camera's place: column
// 3 is the position and column 2 the direction it faces.
TEST_F(PlayerShipTest, TheCameraChasesFromBehindAndAbove) {
  Camera camera;
  ship.SetCamera(&camera);
  const glm::vec3 at(100, 200, 300);
  ship.SetPosition(&at);
  ship.Update(kDt);
  const glm::mat4 world = glm::inverse(camera.view);
  // 150 above and 450 behind a ship that faces +z.
  EXPECT_NEAR(glm::distance(glm::vec3(world[3]), at + glm::vec3(0, 150, -450)), 0.0f, 0.5f);
  EXPECT_NEAR(glm::dot(glm::vec3(world[2]), glm::vec3(0, 0, 1)), 1.0f, 1e-5f);
  // In free look it swings 55 % of the way toward where the player looks.
  Down(PlayerShip::KeyC);
  Mouse(0, -200);  // look 0.8 rad up
  ship.Update(kDt);
  const glm::vec3 forward(glm::inverse(camera.view)[2]);
  const float lookAngle = math::AngleBetween(glm::vec3(ship.LookFrame()[2]), glm::vec3(0, 0, 1));
  EXPECT_NEAR(lookAngle, 0.8f, 1e-3f);
  // 55 % of 0.8 rad is 0.44. The bounds of 0.3 and 0.6 exclude both a camera that stays behind the
  // hull and one that follows the look all the way.
  EXPECT_GT(math::AngleBetween(forward, glm::vec3(0, 0, 1)), 0.3f);
  EXPECT_LT(math::AngleBetween(forward, glm::vec3(0, 0, 1)), 0.6f);
}

}  // namespace
