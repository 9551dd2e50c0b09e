// The sounds the flight and the guns post every frame, played through the
// game's banks on the loopback device: the stops and the "play if not
// playing" warnings never stack voices (one voice per event and object at
// most), the charge loop runs once per charge, and the engine parameter
// follows the ship's speed.

#include <gtest/gtest.h>

#include <vector>

#include "core/AudioSystemWwise.h"
#include "core/Events.h"
#include "core/InputManager.h"
#include "graphics/text/Font.h"
#include "graphics/text/ScreenText.h"
#include "ships/ChargeGun.h"
#include "ships/LaserGun.h"
#include "ships/PlayerShip.h"
#include "tests/effects/EffectFakes.h"

namespace {

AudioPose PoseOf(const Object* object) { return {object->Position(), object->Orientation()}; }

class ShipSounds : public ::testing::Test {
protected:
  void SetUp() override {
    AudioSystemWwise::ResetCounters();
    AudioSystemWwise::SetPoseQuery(&PoseOf);
    audio::EngineConfig config;
    config.output = audio::EngineConfig::Output::Loopback;
    config.renderInTick = false;
    audio.SetEngineConfig(config);
    ASSERT_TRUE(audio.Init());
    audio.SetBasePath("././Resources/SoundBanks/");
    ASSERT_TRUE(audio.LoadBank("Init.bnk"));
    ASSERT_TRUE(audio.LoadBank("SoundBank_01.bnk"));
    ASSERT_TRUE(audio.RegisterListener(&camera, "Main Camera"));
    ship = std::make_unique<PlayerShip>();
    ship->SetAreaRadius(75000.0f);
    ship->SetMaxSpeed(800.0f);
    ship->SetMaxHealth(200.0f);
    ship->SetHealth(200.0f);
  }
  void TearDown() override {
    ship.reset();
    audio.Shutdown();
    AudioSystemWwise::SetPoseQuery(nullptr);
  }
  // One game frame: the ship, then the sound engine.
  void Frame(float dt = 1.0f / 60.0f) {
    ship->Update(dt);
    audio.Update();
    const int frames = static_cast<int>(dt * static_cast<float>(audio.Engine().SampleRate()));
    std::vector<float> buffer(static_cast<size_t>(frames) * 2);
    audio.Engine().RenderLoopback(buffer.data(), frames);
  }
  void Key(const char* event, int code) {
    InputEvent e{KeyPhase::Held, 0.0f, 1, static_cast<uint8_t>(code)};
    ship->HandleEvent(event, nullptr, &e, nullptr);
  }
  size_t Voices(uint32_t event) { return audio.Engine().VoiceCount(event); }

  AudioSystemWwise audio;
  Object camera;
  std::unique_ptr<PlayerShip> ship;
};

TEST_F(ShipSounds, TheBoostsStopPostedEveryFrameWhileEmptyStacksNothing) {
  EXPECT_EQ(Voices(PlayerShip::kEngineLoopSound), 1u) << "the engine loop runs from the start";
  Key(ev::KeyDown, PlayerShip::Shift);
  Frame();
  EXPECT_GE(Voices(PlayerShip::kBoostSound), 1u);
  for (int i = 0; i < 180; ++i) Frame();  // 3 s: the fuel (2 s) runs out
  ASSERT_EQ(ship->GetBoostFuel(), 0.0f);
  EXPECT_EQ(Voices(PlayerShip::kBoostSound), 0u) << "the empty tank stopped the boost";
  EXPECT_EQ(Voices(PlayerShip::kBoostStopSound), 0u) << "a stop plays nothing";
  // Pressing again with no fuel: still nothing.
  Key(ev::KeyUp, PlayerShip::Shift);
  Key(ev::KeyDown, PlayerShip::Shift);
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_EQ(Voices(PlayerShip::kBoostSound), 0u);
  EXPECT_EQ(Voices(PlayerShip::kEngineLoopSound), 1u) << "one engine loop however often posted";
}

TEST_F(ShipSounds, TheMissileWarningPlaysOneVoiceAFrameUntilItStops) {
  ScreenText::SetPlayerHudVisibleFlag(nullptr);
  Font font;
  font.Load("Assets\\Fonts\\audiowide.fnt", nullptr, 64);
  testsupport::EventRecorder quads;
  ship->CreateWarningText(&font, &quads);
  // The far stage, re-posted every frame while the bar is 10 long.
  for (int i = 0; i < 60; ++i) {
    ship->WarnOfMissile(2400.0f);  // 10 of 13
    Frame();
    ASSERT_LE(Voices(PlayerShip::kMissileFarSound), 1u) << i;
  }
  EXPECT_EQ(Voices(PlayerShip::kMissileFarSound), 1u);
  // The near stage replaces it, one voice too.
  for (int i = 0; i < 60; ++i) {
    ship->WarnOfMissile(1400.0f);  // 6 of 13
    Frame();
    ASSERT_LE(Voices(PlayerShip::kMissileNearSound), 1u) << i;
  }
  EXPECT_EQ(Voices(PlayerShip::kMissileNearSound), 1u);
  EXPECT_EQ(Voices(PlayerShip::kMissileFarSound), 0u);
  // No more warnings: the stop, every frame, silences both.
  for (int i = 0; i < 60; ++i) Frame();
  EXPECT_EQ(Voices(PlayerShip::kMissileNearSound), 0u);
  EXPECT_EQ(Voices(PlayerShip::kMissileFarSound), 0u);
  EXPECT_EQ(Voices(PlayerShip::kMissileWarningStopSound), 0u);
  ship->DestroyWarningText();
}

TEST_F(ShipSounds, AChargeGunRunsOneChargeLoopPerChargeAndStopsItEveryFrameOtherwise) {
  auto* gun = new ChargeGun(0.5f, 50.0f, ObjectTypeId::Beam, ship.get(), {});
  const auto id = AudioSystemWwise::IdOf(gun);
  const auto frame = [&](bool held) {
    if (held) gun->Fire();
    gun->Update(1.0f / 60.0f);
    Frame();
  };
  for (int i = 0; i < 30; ++i) frame(false);
  EXPECT_EQ(audio.Engine().VoiceCountOn(id), 0u);
  for (int i = 0; i < 90; ++i) {
    frame(true);
    ASSERT_LE(Voices(ChargeGun::kChargeSound), 1u) << i;
  }
  EXPECT_EQ(Voices(ChargeGun::kChargeSound), 1u);
  frame(false);  // released after 1.5 s: the beam fires, the loop stops
  EXPECT_EQ(Voices(ChargeGun::kChargeSound), 0u);
  EXPECT_EQ(Voices(ChargeGun::kBeamSound), 1u);
  for (int i = 0; i < 30; ++i) frame(false);
  EXPECT_EQ(Voices(Weapon::kChargeStopSound), 0u);
  gun->Release("test");
  EXPECT_FALSE(audio.Engine().IsRegistered(id)) << "unregistered as often as registered";
}

TEST_F(ShipSounds, TheLasersShotsAreShortAndThePlayersDifferFromTheAIs) {
  const audio::EventDef* player = audio.Engine().FindEvent(LaserGun::kPlayerShotSound);
  const audio::EventDef* ai = audio.Engine().FindEvent(LaserGun::kShotSound);
  ASSERT_TRUE(player && ai);
  ASSERT_FALSE(player->actions.empty());
  ASSERT_FALSE(ai->actions.empty());
  EXPECT_NE(player->actions[0].sounds, ai->actions[0].sounds);
  auto* laser = new LaserGun(0.0f, 4.0f, ObjectTypeId::Bullet, ship.get(), {});
  for (int i = 0; i < 20; ++i) {
    laser->Fire();
    laser->Update(0.2f);
    Frame(0.2f);
  }
  EXPECT_LE(Voices(LaserGun::kPlayerShotSound), 2u) << "each shot has ended before the next but one";
  laser->Release("test");
}

TEST_F(ShipSounds, TheEngineParameterFollowsTheShipsShareOfItsTopSpeed) {
  ship->SetDrag(0.0f);
  ship->SetThrottle(0.5f);
  const glm::vec3 half(0, 0, 400);
  ship->SetVelocity(&half);
  Frame();
  EXPECT_NEAR(audio.Engine().RTPCValue(PlayerShip::kEngineSpeedParameter), 50.0f, 1.0f);
  const glm::vec3 over(0, 0, 1600);
  ship->SetVelocity(&over);
  Frame();
  EXPECT_NEAR(audio.Engine().RTPCValue(PlayerShip::kEngineSpeedParameter), 100.0f, 0.1f) << "capped at 100";
}

}  // namespace
