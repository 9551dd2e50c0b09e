// The HUD gauges and icons that read the player ship: the hull gauge with
// its low-hull warning, the shield gauge's colours, the ready icon.

#include <gtest/gtest.h>

#include "HudTestSupport.h"
#include "ui/HealthBar.h"
#include "ui/ReadyIcon.h"
#include "ui/ShieldBar.h"
#include "world/ObjectFactory.h"

namespace {

using namespace hudtest;
using worldtest::TestShip;
using worldtest::TestWeapon;

class BarTest : public HudTest {
protected:
  void SetUp() override {
    HudTest::SetUp();
    ship = new TestShip(ObjectTypeId::PlayerShip, Team::Player);
    ship->SetMaxHealth(100.0f);
    ship->SetHealth(100.0f);
  }
  void TearDown() override {
    ship->Release("default");
    HudTest::TearDown();
  }
  TestShip* ship = nullptr;
};

TEST_F(BarTest, TheHullGaugeWarnsBelowThirtyPercentAndSoundsOnlyWithTheShieldDown) {
  auto* bar = new HealthBar;
  bar->SetRenderRecord(new RenderRecord);
  bar->SetShip(ship);
  auto* warning = new ScreenObject;
  warning->SetRenderRecord(new RenderRecord);
  warning->GetRenderRecord()->visible = false;
  bar->SetWarningQuads(warning, nullptr);
  const struct {
    float hull, shield;
    bool dying;
    float dt;
    bool warningShown;
    int soundsSoFar;  // low-hull warnings posted since the first row
  } steps[] = {
      {30.0f, 0.0f, false, 0.5f, false, 0},    // exactly 30 %: no warning
      {29.9f, 50.0f, false, 0.5f, true, 0},    // below, shield up: shown, silent
      {29.9f, 0.0f, false, 0.5f, true, 1},     // shield down: sounds
      {29.9f, 0.0f, false, 1.0f, true, 1},     // 1 s later: not again yet
      {29.9f, 0.0f, false, 0.75f, true, 1},    // 1.75 s
      {29.9f, 0.0f, false, 0.5f, true, 2},     // past 2 s: again
      {10.0f, 0.0f, true, 0.5f, false, 2},     // dying: hidden, silent
      {10.0f, 0.0f, false, 0.0f, false, 2},    // dt 0: nothing changes
      {10.0f, 0.0f, false, -1.0f, false, 2},   // nor a negative one
      {100.0f, 0.0f, false, 3.0f, false, 2},   // repaired
  };
  float lastFill = 0.0f;
  for (const auto& s : steps) {
    SCOPED_TRACE(::testing::Message() << "hull " << s.hull << " shield " << s.shield << " dt " << s.dt);
    ship->SetHealth(s.hull);
    ship->SetShield(s.shield);
    ship->SetDying(s.dying);
    bar->Update(s.dt);
    EXPECT_EQ(warning->GetRenderRecord()->visible, s.warningShown);
    EXPECT_EQ(audio.Count(HealthBar::kWarningSound), s.soundsSoFar);
    const float fill = s.dt > 0.0f ? s.hull / 100.0f : lastFill;
    EXPECT_FLOAT_EQ(bar->GetRenderRecord()->pixelBlock[0][0], fill);
    lastFill = fill;
  }
  bar->Release("default");
  warning->Release("default");
}

TEST_F(BarTest, TheShieldGaugeFlashesWhiteWhileItChangesAndSettlesOnCyan) {
  auto* bar = new ShieldBar;
  bar->SetRenderRecord(new RenderRecord);
  bar->SetShip(ship);
  ship->SetMaxShield(100.0f);
  ship->SetShield(100.0f);
  auto colour = [&] { return bar->GetRenderRecord()->pixelBlock[RenderRecord::kColorRow]; };
  const glm::vec4 white(1.0f), cyan(0, 1, 1, 1);
  bar->Update(0.1f);  // from a last fill of 0: white
  EXPECT_EQ(colour(), white);
  EXPECT_EQ(bar->GetRenderRecord()->pixelBlock[2][0], 1.0f);
  bar->Update(0.1f);  // still, 0.2 s gathered
  EXPECT_EQ(colour(), white);
  bar->Update(0.1f);  // 0.3 s: cyan
  EXPECT_EQ(colour(), cyan);
  EXPECT_EQ(bar->GetFlashTimer(), 0.0f);
  for (int i = 0; i < 10; ++i) bar->Update(0.1f);
  EXPECT_EQ(colour(), cyan);
  ship->SetShield(60.0f);  // a hit
  bar->Update(0.1f);
  EXPECT_EQ(colour(), white);
  EXPECT_FLOAT_EQ(bar->GetRenderRecord()->pixelBlock[0][0], 0.6f);
  for (float shield : {61.0f, 62.0f, 63.0f, 64.0f}) {  // regenerating: white all along
    ship->SetShield(shield);
    bar->Update(0.1f);
    EXPECT_EQ(colour(), white);
  }
  bar->Update(0.1f);  // the first still frame, well past 0.25 s
  EXPECT_EQ(colour(), cyan);
  ship->SetMaxShield(0.0f);  // a ship without a shield: an empty gauge, not NaN
  bar->Update(0.1f);
  EXPECT_EQ(bar->GetRenderRecord()->pixelBlock[0][0], 0.0f);
  bar->Release("default");
}

TEST_F(BarTest, AReadyIconSwapsItsPicturesOnlyWhenTheReadyFlagChanges) {
  auto* launcher = new TestWeapon(ship, ObjectTypeId::MissileLauncher);
  ReadyIcon* icon = om->Factory().CreateReadyIcon(launcher, 50, 50, 192, 540);
  ScreenObject* ready = icon->ReadyPicture();
  ScreenObject* notReady = icon->NotReadyPicture();
  EXPECT_EQ(launcher->GetHudWidget(), icon);
  EXPECT_FALSE(ready->GetRenderRecord()->visible);
  EXPECT_TRUE(notReady->GetRenderRecord()->visible);
  launcher->SetReady(true);
  icon->Update(0.1f);
  EXPECT_TRUE(icon->ShowsReady());
  EXPECT_TRUE(ready->GetRenderRecord()->visible);
  EXPECT_FALSE(notReady->GetRenderRecord()->visible);
  ready->GetRenderRecord()->visible = false;  // hidden by someone else
  icon->Update(0.1f);                         // no change: left alone
  EXPECT_FALSE(ready->GetRenderRecord()->visible);
  // The ship dead: the pictures stay as they are.
  ship->SetHealth(0.0f);
  launcher->SetReady(false);
  icon->Update(0.1f);
  EXPECT_TRUE(icon->ShowsReady());
  ship->SetHealth(50.0f);
  icon->Update(0.1f);
  EXPECT_FALSE(icon->ShowsReady());
  EXPECT_TRUE(notReady->GetRenderRecord()->visible);
  // A part whose ship has let go of it (destroyed this frame).
  launcher->SetParent(nullptr);
  launcher->SetReady(true);
  icon->Update(0.1f);
  EXPECT_FALSE(icon->ShowsReady());
  icon->Release("default");
  EXPECT_EQ(launcher->GetHudWidget(), nullptr);  // the icon cleared its link
  launcher->Release("default");
}

}  // namespace
