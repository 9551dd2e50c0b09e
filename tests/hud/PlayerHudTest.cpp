// The HUD on the real player ship: the boost and speed gauges, the heat bars
// of the guns, the two reticles and the drag line, and the target bars'
// references when play ends.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/InputManager.h"
#include "core/Screen.h"
#include "graphics/text/ScreenObject.h"
#include "ships/ChargeGun.h"
#include "ships/LaserGun.h"
#include "ships/PlayerShip.h"
#include "ships/RailGun.h"
#include "ships/SwarmLauncher.h"
#include "ships/Target.h"
#include "graphics/readers/LoadoutTypes.h"
#include "tests/ships/ShipTestSupport.h"
#include "ui/HUDManager.h"
#include "ui/MouseDrag.h"
#include "ui/OverHeatBar.h"
#include "ui/ShipReticle.h"
#include "ui/SpeedBar.h"
#include "world/ObjectFactory.h"
#include "world/ObjectLayer.h"

namespace {

// The ships' world with the HUD manager wired to it, at 1280 x 720.
class PlayerHud : public shiptest::ShipWorld {
protected:
  // The globals are set before the base set-up, so everything built in it already sees 1280 x 720.
  // The HUD manager comes last because it is handed the object manager.
  void SetUp() override {
    saved_ = {ScreenWidth, ScreenHeight};
    ScreenWidth = 1280.0f;
    ScreenHeight = 720.0f;
    ShipWorld::SetUp();
    HUDManager::Instance()->Init(om.get(), nullptr);
  }
  // Undone in reverse: the HUD manager lets go while the object manager it was given is still
  // there, and the screen size is restored last.
  void TearDown() override {
    HUDManager::Instance()->Shutdown();
    ShipWorld::TearDown();
    ScreenWidth = saved_.x;
    ScreenHeight = saved_.y;
  }
  // The objects of layer 1 of a type, in list order.
  template <class T>
  std::vector<T*> Hud(int type) const {
    // The pointers are borrowed from the layer and the cast is unchecked, so T must fit the type
    // id asked for. List order matters to callers that tell two objects of one type apart by
    // index.
    std::vector<T*> out;
    for (Object* o : om->GetLayer(ObjectLayer::Hud))
      if (o->GetType() == type) out.push_back(static_cast<T*>(o));
    return out;
  }
  // These three read the floats the shader gets, not the state of the widget, so they show what
  // would be drawn.
  static glm::vec4 Colour(ScreenObject* q) { return q->GetRenderRecord()->pixelBlock[RenderRecord::kColorRow]; }
  // The vertical fill, from the bottom up; 1 draws the whole quad, and 0 or less draws nothing.
  static float Fill(ScreenObject* q) { return q->GetRenderRecord()->pixelBlock[0][0]; }
  // The horizontal fill, from the left. The shader heeds it when the next float, pixelBlock[1][1],
  // is 0.
  static float SideFill(ScreenObject* q) { return q->GetRenderRecord()->pixelBlock[1][0]; }

  // The screen size is global, so the values found at the start are kept here and put back for
  // later tests.
  glm::vec2 saved_;
};

TEST_F(PlayerHud, BoostAndSpeedGaugesRunFromRedToGreen) {
  PlayerShip* ship = BuildPlayer();
  ASSERT_NE(ship, nullptr);
  // The boost gauge comes with the player; the speed gauge has to be asked for by this event.
  HUDManager::Instance()->Publish(ev::CreateSpeedBar);
  auto gauges = Hud<BoostBar>(ObjectTypeId::BoostBar);
  ASSERT_EQ(gauges.size(), 2u);
  BoostBar* speed = gauges[0];  // the speed gauge is made first and answers the same type
  BoostBar* boost = gauges[1];
  EXPECT_EQ(BoostBar::ColourOf(0.0f), glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(BoostBar::ColourOf(1.0f), glm::vec4(0, 1, 0, 1));
  EXPECT_EQ(BoostBar::ColourOf(0.5f), glm::vec4(0.5f, 0.5f, 0, 1));
  // Below zero the red stays at 1 and the shortfall shows as blue: -0.25 gives 0.25 of blue.
  EXPECT_EQ(BoostBar::ColourOf(-0.25f), glm::vec4(1, 0, 0.25f, 1));
  Run(1);
  EXPECT_FLOAT_EQ(Fill(boost), 1.0f);
  EXPECT_EQ(Colour(boost), glm::vec4(0, 1, 0, 1));
  EXPECT_FLOAT_EQ(Fill(speed), ship->GetApparentThrottle());
  // Boosting for a second: half the fuel; the speed gauge jitters at the top.
  Key(ev::KeyDown, PlayerShip::Shift);
  // While boosting, the gauge takes one of three values 0.08 apart, and the highest, 1.06, lies
  // above a full gauge. Which one comes up in a given frame is left open, so all three are
  // accepted.
  for (int frame = 0; frame < 60; ++frame) {
    Run(1);
    const float s = Fill(speed);
    EXPECT_TRUE(std::abs(s - 0.9f) < 1e-5f || std::abs(s - 0.98f) < 1e-5f || std::abs(s - 1.06f) < 1e-5f) << s;
  }
  EXPECT_NEAR(Fill(boost), 0.5f, 0.02f);
  // The exact fuel left depends on the frame steps, so the colour is checked against the fill
  // actually read: at 0.5 it would be half red, half green.
  const float f = Fill(boost);
  EXPECT_EQ(Colour(boost), glm::vec4(1.0f - f, f, 0, 1));
  // Half a tank went in 60 frames, so another 60 would empty it; 90 leaves a margin and shows that
  // the fill stops at 0 instead of going negative.
  Run(90);  // empty
  EXPECT_FLOAT_EQ(Fill(boost), 0.0f);
  EXPECT_EQ(Colour(boost), glm::vec4(1, 0, 0, 1));
  // A frame of no time changes nothing.
  const float before = Fill(speed);
  speed->Update(0.0f);
  boost->Update(-1.0f);
  EXPECT_EQ(Fill(speed), before);
}

TEST_F(PlayerHud, EveryGunGetsAHeatBarSizedForItsKind) {
  PlayerShip* ship = BuildPlayer();
  ASSERT_NE(ship, nullptr);
  // The loadout's two lasers asked for theirs.
  auto bars = Hud<OverHeatBar>(ObjectTypeId::OverHeatBar);
  ASSERT_EQ(bars.size(), 2u);
  for (OverHeatBar* bar : bars) {
    EXPECT_EQ(bar->GetWeapon()->GetType(), ObjectTypeId::LaserGun);
    // The link runs both ways: the bar knows its gun and the gun knows its bar. Both ends have to
    // be kept in step when either goes.
    EXPECT_EQ(bar->GetWeapon()->GetHudWidget(), bar);
    EXPECT_FALSE(bar->GetRenderRecord()->visible);
    // NDC is 2 wide, so a width in pixels becomes 2 * px / 1280: 100 px gives 200 / 1280. The
    // height works the same way, with 10 px giving 20 / 720.
    EXPECT_NEAR(bar->FillPicture()->Scale().x, 200.0f / 1280, 1e-6f);
    EXPECT_NEAR(bar->FillPicture()->Scale().y, 20.0f / 720, 1e-6f);
    // 0.15 of the width from the left: 2 * 0.15 - 1 = -0.7. The next line is 0.7 of the height
    // down from the top: 1 - 2 * 0.7 = -0.4.
    EXPECT_NEAR(bar->FramePicture()->Position().x, 0.3f - 1.0f, 1e-6f);
    EXPECT_NEAR(bar->FramePicture()->Position().y, 1.0f - 1.4f, 1e-6f);
  }
  // A charge gun's is longer; a rail gun's taller and lower; others none.
  const struct {
    int type;
    // Width and height of the bar in pixels; y below is its place as a fraction of the screen
    // height, measured from the top.
    glm::vec2 pixels;
    float y;
  } kinds[] = {{ObjectTypeId::ChargeGun, {120, 10}, 0.7f}, {ObjectTypeId::RailGun, {120, 20}, 0.75f}, {ObjectTypeId::Turret, {0, 0}, 0.0f}};
  for (const auto& k : kinds) {
    worldtest::TestWeapon gun(ship, k.type);
    // Sent in the gun's own name, which is how the receiver knows whose bar to make. A kind
    // without a bar of its own still gets a widget, but one of size zero, so the pointer is never
    // null here.
    om->SelfRouted(&gun, ev::CreateHeatBar, nullptr);
    auto* bar = static_cast<OverHeatBar*>(gun.GetHudWidget());
    ASSERT_NE(bar, nullptr) << k.type;
    EXPECT_NEAR(bar->FillPicture()->Scale().x, 2.0f * k.pixels.x / 1280, 1e-6f) << k.type;
    EXPECT_NEAR(bar->FillPicture()->Scale().y, 2.0f * k.pixels.y / 720, 1e-6f) << k.type;
    if (k.pixels.x > 0) {
      EXPECT_NEAR(bar->FillPicture()->Position().y, 1.0f - 2.0f * k.y, 1e-6f) << k.type;
    }
    // The gun lives on the stack and dies at the end of this pass, while the bar sits in the HUD
    // layer. Without this the bar would keep a pointer to a dead gun.
    bar->SetWeapon(nullptr);  // the test's gun goes first
    bar->Publish(ev::DestroyGameObject, bar);
  }
}

TEST_F(PlayerHud, TheHeatBarFollowsTheLaserAndFreezesWhileItIsOverheated) {
  PlayerShip* ship = BuildPlayer();
  ASSERT_NE(ship, nullptr);
  auto bars = Hud<OverHeatBar>(ObjectTypeId::OverHeatBar);
  ASSERT_FALSE(bars.empty());
  OverHeatBar* bar = bars.front();
  auto* laser = static_cast<LaserGun*>(bar->GetWeapon());
  // One frame has to pass before the bar has written its fill and its switch into the render
  // record.
  Run(1);
  EXPECT_FLOAT_EQ(SideFill(bar->FillPicture()), 0.0f);
  EXPECT_EQ(bar->FillPicture()->GetRenderRecord()->pixelBlock[1][1], 0.0f);  // switched on
  Key(ev::KeyDown, PlayerShip::LeftButton);
  Run(20);
  EXPECT_GT(laser->GetHeat(), 0.0f);
  Run(1);  // the bar reads before the gun updates: a frame behind
  EXPECT_GT(SideFill(bar->FillPicture()), 0.0f);
  // Both waiting loops share this counter and it is not reset: up to 600 frames to overheat, and
  // 1200 for heating and cooling together. The caps keep a gun that never changes state from
  // hanging the test.
  int frames = 0;
  while (!laser->IsOverheated() && frames++ < 600) Run(1);
  ASSERT_TRUE(laser->IsOverheated());
  // The bar lags by a frame, so it gets one more to settle before its value is taken as the frozen
  // one.
  Run(1);
  const float frozen = SideFill(bar->FillPicture());
  Key(ev::KeyUp, PlayerShip::LeftButton);
  Run(30);  // cooling while overheated
  EXPECT_TRUE(laser->IsOverheated());
  EXPECT_LT(laser->GetHeat(), 100.0f);
  EXPECT_EQ(SideFill(bar->FillPicture()), frozen);
  // The two values part here: GetFill reports a full bar while the drawn fill stays where it
  // froze.
  EXPECT_EQ(bar->GetFill(), 1.0f);
  while (laser->IsOverheated() && frames++ < 1200) Run(1);
  Run(2);
  // Heat runs to 100 and the fill to 1. The tolerance leaves room for the bar being behind the
  // gun.
  EXPECT_NEAR(SideFill(bar->FillPicture()), laser->GetHeat() / 100.0f, 0.07f);
}

TEST_F(PlayerHud, TheChargeGunsBarShowsTheChargeWhileTheTriggerIsHeld) {
  PlayerShip* ship = BuildPlayer();
  ASSERT_NE(ship, nullptr);
  auto* gun = new ChargeGun(0.5f, 100.0f, ObjectTypeId::Beam, ship, glm::vec3(0.0f));
  om->AddObject(gun, ObjectLayer::Weapons);
  // The layer's reference keeps the gun alive after this, so the pointer stays usable below.
  gun->Release(ObjectManager::kTag);
  om->SelfRouted(gun, ev::CreateHeatBar, nullptr);
  auto* bar = static_cast<OverHeatBar*>(gun->GetHudWidget());
  ASSERT_NE(bar, nullptr);
  // Fire has to be called in every frame to count as holding the trigger; one frame without it
  // counts as letting go.
  for (int i = 0; i < 60; ++i) {
    gun->Fire();  // held
    Run(1);
  }
  // Five seconds of charge fill the bar, so one second held gives about 0.2, which is clear of the
  // 0.15 asked for next.
  EXPECT_NEAR(SideFill(bar->FillPicture()), gun->GetChargeTime() / 5.0f, 0.01f);
  EXPECT_GT(SideFill(bar->FillPicture()), 0.15f);
  Run(1);  // released
  EXPECT_EQ(SideFill(bar->FillPicture()), 0.0f);
}

TEST_F(PlayerHud, TheRailGunsBarRampsUpForASecondAfterAShotAndBackDown) {
  PlayerShip* ship = BuildPlayer();
  ASSERT_NE(ship, nullptr);
  WeaponDesc d;
  d.objectType = ObjectTypeId::RailGun;
  d.projectileType = ObjectTypeId::Rail_Laser;
  d.owner = ship;
  d.fireInterval = 3.0f;
  d.damage = 100.0f;
  // The event builds the gun and fits it to the owner named in the description, so it is looked up
  // among the ship's weapons afterwards. Its heat bar comes along without being asked for.
  om->HandleEvent(ev::CreateRailGun, &loader, &d, nullptr);
  RailGun* rail = nullptr;
  for (Weapon* w : ship->GetWeapons())
    if (w->GetType() == ObjectTypeId::RailGun) rail = static_cast<RailGun*>(w);
  ASSERT_NE(rail, nullptr);
  auto* bar = static_cast<OverHeatBar*>(rail->GetHudWidget());
  ASSERT_NE(bar, nullptr);
  EXPECT_NEAR(bar->FillPicture()->Scale().y, 40.0f / 720, 1e-6f);  // 120 x 20 at 0.75 H
  // A charge of 0.05 s is three frames, so the shot follows Fire almost at once and the 60-frame
  // cap below is ample.
  rail->SetChargeTime(0.05f);
  Run(1);
  EXPECT_EQ(bar->GetFill(), 0.0f);
  rail->Fire();
  int frames = 0;
  while (!rail->JustFired() && frames++ < 60) Run(1);
  ASSERT_TRUE(rail->JustFired());
  // The ramp takes 60 frames from empty to full, so 30 frames give 0.5. The tolerance of 0.05
  // allows for three frames of lag.
  Run(30);  // half a second of the ramp
  EXPECT_NEAR(bar->GetFill(), 0.5f, 0.05f);
  EXPECT_NEAR(SideFill(bar->FillPicture()), bar->GetFill(), 1e-6f);
  // That makes 90 frames since the shot, more than the ramp needs, so this also shows the fill
  // being held at 1.
  Run(60);
  EXPECT_FLOAT_EQ(bar->GetFill(), 1.0f);  // held full while the next shot waits
  // Reset, unlike in the laser test. 300 frames are 5 s, more than the fire interval of 3 s.
  frames = 0;
  while (rail->JustFired() && frames++ < 300) Run(1);
  Run(30);
  EXPECT_NEAR(bar->GetFill(), 0.5f, 0.05f);
  Run(60);
  EXPECT_FLOAT_EQ(bar->GetFill(), 0.0f);
}

TEST_F(PlayerHud, ALaunchersLockThroughTheMarkerShowsItsLockIcon) {
  // The marker is placed through the camera, so it needs a real projection before it can be on
  // screen.
  camera.projection = CameraProjection(55.0f, 1280.0f / 720.0f);
  PlayerShip* ship = BuildPlayer();
  ASSERT_NE(ship, nullptr);
  // An enemy ahead, marked, targeted with the marker.
  auto* enemy = new worldtest::TestShip(ObjectTypeId::Fighter);
  enemy->SetMaxHealth(100.0f);
  enemy->SetHealth(100.0f);
  enemy->SetTargetable(true);
  enemy->SetRenderRecord(new RenderRecord);
  // Placed along the ship's own nose, whichever way it was built facing, and well within the
  // launcher's range of 8000.
  enemy->SetPositionTo(ship->Position() + 3000.0f * math::Rotate(glm::vec3(0, 0, 1), ship->Orientation()));
  om->SelfRouted(enemy, ev::CreateTarget, enemy);
  om->AddObject(enemy, ObjectLayer::MissionShips);
  enemy->Release(ObjectManager::kTag);
  auto* marker = static_cast<Target*>(enemy->GetTargetMarker());
  ASSERT_NE(marker, nullptr);
  // The ship's target is the marker, not the enemy itself; the launcher's lock target below is the
  // enemy behind it.
  ship->SetTarget(marker);
  WeaponDesc d;
  d.objectType = ObjectTypeId::MissileLauncher;
  d.projectileType = ObjectTypeId::Missile;
  d.owner = ship;
  d.fireInterval = 1.0f;
  d.damage = 10.0f;
  d.range = 8000.0f;
  om->HandleEvent(ev::CreateWeapon, &loader, &d, nullptr);
  Weapon* launcher = ship->GetWeapons().back();
  ASSERT_EQ(launcher->GetType(), ObjectTypeId::MissileLauncher);
  EXPECT_FALSE(marker->IsLocked());
  // At 60 frames a second this is about 3.3 s.
  Run(200);  // more than the 3 s a lock takes
  EXPECT_TRUE(launcher->IsLocked());
  EXPECT_EQ(launcher->GetLockTarget(), enemy);
  EXPECT_TRUE(marker->IsLocked());
  // On screen: the lock icon shows over it, at its place.
  Run(1);
  EXPECT_TRUE(marker->GetLockIcon()->GetRenderRecord()->visible);
  // The enemy dies: no lock on a dead ship.
  enemy->SetHealth(0.0f);
  EXPECT_FALSE(marker->IsLocked());
}

TEST_F(PlayerHud, ASwarmLaunchersLockThroughTheMarkerShowsItsLockIconUntilTheSalvo) {
  camera.projection = CameraProjection(55.0f, 1280.0f / 720.0f);
  PlayerShip* ship = BuildPlayer();
  ASSERT_NE(ship, nullptr);
  auto* enemy = new worldtest::TestShip(ObjectTypeId::Fighter);
  enemy->SetMaxHealth(100.0f);
  enemy->SetHealth(100.0f);
  enemy->SetTargetable(true);
  enemy->SetRenderRecord(new RenderRecord);
  enemy->SetPositionTo(ship->Position() + 3000.0f * math::Rotate(glm::vec3(0, 0, 1), ship->Orientation()));
  om->SelfRouted(enemy, ev::CreateTarget, enemy);
  om->AddObject(enemy, ObjectLayer::MissionShips);
  enemy->Release(ObjectManager::kTag);
  auto* marker = static_cast<Target*>(enemy->GetTargetMarker());
  ASSERT_NE(marker, nullptr);
  // Unlike in the missile test, the marker is not made the ship's target, so the lock has to come
  // from the swarm launcher's own list.
  WeaponDesc d;
  d.objectType = ObjectTypeId::SwarmLauncher;
  d.projectileType = ObjectTypeId::Missile;
  d.owner = ship;
  d.fireInterval = 6.0f;
  d.damage = 25.0f;
  d.range = 7000.0f;
  om->HandleEvent(ev::CreateSwarmLauncher, &loader, &d, nullptr);
  SwarmLauncher* swarm = nullptr;
  for (Weapon* w : ship->GetWeapons())
    if (w->GetType() == ObjectTypeId::SwarmLauncher) swarm = static_cast<SwarmLauncher*>(w);
  ASSERT_NE(swarm, nullptr);
  enemy->AddRef("test");  // both looked at after the salvo
  marker->AddRef("test");
  Run(1);
  InputEvent button{};
  button.code = SwarmLauncher::kRightMouseButton;
  // The button goes straight to the launcher, so nothing else aboard reacts to it.
  swarm->HandleEvent(ev::KeyDown, nullptr, &button, nullptr);
  // Half a second held is too short for a lock; with the 40 frames below it comes to about 1.2 s,
  // which is enough.
  Run(30);  // held, not yet past the lock delay
  EXPECT_TRUE(swarm->GetLockedTargets().empty());
  EXPECT_FALSE(marker->IsLocked());
  Run(40);
  ASSERT_FALSE(swarm->GetLockedTargets().empty());
  EXPECT_EQ(swarm->GetLockedTargets().front(), enemy);
  EXPECT_TRUE(marker->IsLocked()) << "a swarm lock counts without the marker being the ship's target";
  Run(1);
  EXPECT_TRUE(marker->GetLockIcon()->GetRenderRecord()->visible);
  swarm->HandleEvent(ev::KeyUp, nullptr, &button, nullptr);  // the salvo
  // The locked targets are not dropped at the moment of release but during the salvo, so the test
  // waits for the list to empty, for 5 s at most.
  int frames = 0;
  while (!swarm->GetLockedTargets().empty() && frames++ < 300) Run(1);
  // One more frame, so that the marker can take its icon down after the list has emptied.
  Run(1);
  EXPECT_TRUE(swarm->GetLockedTargets().empty());
  ASSERT_TRUE(enemy->IsAlive()) << "still there: the lock is gone with the salvo, not with the ship";
  EXPECT_FALSE(marker->IsLocked());
  EXPECT_FALSE(marker->GetLockIcon()->GetRenderRecord()->visible);
  marker->Release("test");
  enemy->Release("test");
}

// The reticles project where the ship looks and points through a known
// camera: at the origin, looking along +z like the ship.
class Reticles : public PlayerHud {
protected:
  // The camera is set after the base set-up, so the values here are the ones that hold. The ship
  // stands alone, outside the object manager, and moves only when a test turns it.
  void SetUp() override {
    PlayerHud::SetUp();
    camera.projection = CameraProjection(55.0f, 1280.0f / 720.0f);
    camera.view = math::LookTo(glm::vec3(0.0f), glm::vec3(0, 0, 1), glm::vec3(0, 1, 0));
    ship = new PlayerShip;
    look = om->Factory().CreateMouseReticle(100, 100, 640, 360, new RenderRecord);
    hull = om->Factory().CreateShipReticle(41, 41, 640, 360, new RenderRecord);
    drag = om->Factory().CreateMouseDrag(300, 300, 640, 360, new RenderRecord);
    look->SetShip(ship);
    hull->SetShip(ship);
    drag->SetShip(ship);
  }
  // The quads point at the ship, so they are released before it, and everything goes before the
  // base takes the world down.
  void TearDown() override {
    for (ScreenObject* q : std::initializer_list<ScreenObject*>{look, hull, drag}) q->Release("default");
    ship->Release("default");
    PlayerHud::TearDown();
  }
  // Builds a look frame with right, up and forward as its first three columns. The direction must
  // not be straight up or down: the cross product with the y axis would be zero and normalising it
  // would give NaN.
  void LookAlong(const glm::vec3& forward) {
    const glm::vec3 f = glm::normalize(forward);
    const glm::vec3 r = glm::normalize(glm::cross(glm::vec3(0, 1, 0), f));
    glm::mat4 frame(1.0f);
    frame[0] = glm::vec4(r, 0);
    frame[1] = glm::vec4(glm::cross(f, r), 0);
    frame[2] = glm::vec4(f, 0);
    ship->SetLookFrame(frame);
  }
  // This updates place and fill only; a test that needs the world matrix calls UpdateRenderRecord
  // as well.
  void UpdateAll() {
    for (ScreenObject* q : std::initializer_list<ScreenObject*>{look, hull, drag}) q->Update(1.0f / 60.0f);
  }
  // Where a direction lands, in pixels from the bottom-left, as the camera sees it.
  glm::vec2 Expected(const glm::vec3& direction) const {
    const glm::vec4 clip = camera.projection * camera.view * glm::vec4(5000.0f * glm::normalize(direction), 1.0f);
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    return {std::trunc((ndc.x + 1.0f) * 640.0f), std::trunc((ndc.y + 1.0f) * 360.0f)};
  }
  // Nothing is rounded here, so an exact match with Expected also shows that the reticle itself
  // snaps to whole pixels.
  static glm::vec2 PixelsOf(const ScreenObject* q) {
    return {(q->Position().x + 1.0f) * 640.0f, (q->Position().y + 1.0f) * 360.0f};
  }

  PlayerShip* ship = nullptr;
  MouseReticle* look = nullptr;
  ShipReticle* hull = nullptr;
  MouseDrag* drag = nullptr;
};

TEST_F(Reticles, BothSitAtTheCentreWhileTheShipLooksWhereItPoints) {
  UpdateAll();
  for (ScreenObject* q : std::initializer_list<ScreenObject*>{look, hull, drag}) {
    EXPECT_NEAR(q->Position().x, 0.0f, 1e-6f);
    EXPECT_NEAR(q->Position().y, 0.0f, 1e-6f);
  }
  EXPECT_EQ(Fill(look), 1.0f);
  // No steering: none of the drag line, and no NaN from its zero length.
  EXPECT_LE(Fill(drag), 0.0f);
  // The line's turn comes from the offset between look and hull, which is zero here; a careless
  // normalise would put NaN in the matrix.
  drag->UpdateRenderRecord();
  const glm::mat4& m = drag->GetRenderRecord()->world;
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) EXPECT_TRUE(std::isfinite(m[c][r]));
}

TEST_F(Reticles, TheMouseReticleFollowsTheLookFrameAndTheShipReticleTheHull) {
  const glm::vec3 rightUp(0.3f, 0.2f, 1.0f);
  LookAlong(rightUp);
  UpdateAll();
  EXPECT_EQ(PixelsOf(look), Expected(rightUp));
  // Looking around must not move the hull's cross: it stays at the centre.
  EXPECT_EQ(PixelsOf(hull), glm::vec2(640, 360));
  // The hull turned instead: the cross follows it.
  const glm::quat turn = math::AxisAngle(glm::vec3(0, 1, 0), -0.25f);
  ship->SetOrientation(&turn);
  UpdateAll();
  EXPECT_EQ(PixelsOf(hull), Expected(math::Rotate(glm::vec3(0, 0, 1), turn)));
}

TEST_F(Reticles, TheDragLineGrowsWithTheSteeringAngleAndPointsBackAtTheHull) {
  const struct {
    float angle;
    float fill;
  } cases[] = {{0.0f, -0.05f}, {0.019f, -0.0025f}, {0.2f, 0.45f}, {0.42f, 1.0f}};
  for (const auto& c : cases) {
    LookAlong({std::sin(c.angle), 0.0f, std::cos(c.angle)});
    UpdateAll();
    EXPECT_NEAR(Fill(drag), c.fill, 1e-4f) << c.angle;
  }
  // Looking right of the hull: the line at the look point, turned so that
  // it grows back toward the cross (left).
  LookAlong({std::sin(0.2f), 0.0f, std::cos(0.2f)});
  UpdateAll();
  EXPECT_EQ(PixelsOf(drag), PixelsOf(look));
  // The quad fills along its own y axis, so turning that axis by the line's orientation gives the
  // way it grows on screen.
  const glm::vec3 grows = math::Rotate(glm::vec3(0, 1, 0), drag->Orientation());
  EXPECT_NEAR(grows.x, -1.0f, 1e-4f);
  EXPECT_NEAR(grows.y, 0.0f, 1e-4f);
  // Looking left: toward the right.
  LookAlong({-std::sin(0.2f), 0.0f, std::cos(0.2f)});
  UpdateAll();
  EXPECT_NEAR(math::Rotate(glm::vec3(0, 1, 0), drag->Orientation()).x, 1.0f, 1e-4f);
}

TEST_F(Reticles, ADirectionBehindTheCameraDrawsNothingAndLeavesThePlaceAlone) {
  LookAlong({0.3f, 0.0f, 1.0f});
  UpdateAll();
  const glm::vec3 before = look->Position();
  // Behind the camera w is negative, and dividing by it would mirror the point to a false place on
  // screen. The fill goes to 0 instead and the old position is kept.
  LookAlong({0.2f, 0.1f, -1.0f});  // free look over the shoulder
  UpdateAll();
  EXPECT_EQ(Fill(look), 0.0f);
  EXPECT_EQ(Fill(drag), 0.0f);
  EXPECT_EQ(look->Position(), before);
  for (ScreenObject* q : std::initializer_list<ScreenObject*>{look, drag}) {
    // Hidden quads still get their matrix built, so it must stay finite even when nothing is
    // drawn.
    q->UpdateRenderRecord();
    const glm::mat4& m = q->GetRenderRecord()->world;
    for (int c = 0; c < 4; ++c)
      for (int r = 0; r < 4; ++r) EXPECT_TRUE(std::isfinite(m[c][r]));
  }
  // Exactly on the camera's plane: no divide by zero either.
  LookAlong({1.0f, 0.0f, 0.0f});
  UpdateAll();
  EXPECT_EQ(Fill(look), 0.0f);
  // In front again: drawn at its place.
  LookAlong({0.3f, 0.0f, 1.0f});
  UpdateAll();
  EXPECT_EQ(Fill(look), 1.0f);
  EXPECT_EQ(look->Position(), before);
}

TEST_F(PlayerHud, ThePlayerShipsTargetBarsAreFreedOnceWhenPlayEnds) {
  PlayerShip* ship = BuildPlayer();
  ASSERT_NE(ship, nullptr);
  ScreenObject* outline = ship->GetTargetShieldBar();
  ScreenObject* bar = ship->GetTargetHullBar();
  ASSERT_TRUE(outline && bar);
  EXPECT_EQ(outline->RefCount(), 3);  // the ship, layer 13, "PlayerHUD"
  EXPECT_EQ(bar->RefCount(), 2);      // the ship, layer 13
  // A reference of the test's own keeps both bars alive through the clearing, so their counts can
  // still be read afterwards.
  for (ScreenObject* q : {outline, bar}) q->AddRef("test");
  // Back to the menu, as the game world does it.
  om->Clear();
  effects.Clear();
  Run(2);
  // The ship is gone, and with it its hold on the bars; only ours is left.
  EXPECT_EQ(om->Player(), nullptr);
  // A count of 1 is the test's own reference alone: a higher one would mean a holder forgot to let
  // go, a lower one that somebody released twice.
  EXPECT_EQ(outline->RefCount(), 1);
  EXPECT_EQ(bar->RefCount(), 1);
  for (ScreenObject* q : {outline, bar}) q->Release("test");
}

TEST_F(PlayerHud, TheTargetBarsShowTheSelectedShip) {
  PlayerShip* ship = BuildPlayer();
  auto* enemy = new worldtest::TestShip(ObjectTypeId::Fighter);
  enemy->SetMaxHealth(100.0f);
  enemy->SetHealth(40.0f);
  enemy->SetMaxShield(50.0f);
  enemy->SetShield(25.0f);
  enemy->SetTargetable(true);
  enemy->SetRenderRecord(new RenderRecord);
  enemy->SetPositionTo({0, 0, 3000});
  om->SelfRouted(enemy, ev::CreateTarget, enemy);
  om->AddObject(enemy, ObjectLayer::MissionShips);
  enemy->Release(ObjectManager::kTag);
  Run(1);
  // With no target selected the bars exist but are hidden.
  EXPECT_FALSE(ship->GetTargetHullBar()->GetRenderRecord()->visible);
  ship->SetTarget(enemy->GetTargetMarker());
  Run(1);
  ScreenObject* hullBar = ship->GetTargetHullBar();
  ScreenObject* shieldBar = ship->GetTargetShieldBar();
  EXPECT_TRUE(hullBar->GetRenderRecord()->visible);
  EXPECT_TRUE(shieldBar->GetRenderRecord()->visible);
  // 40 of 100 hull gives 0.4, and 25 of 50 shield gives 0.5: each bar is measured against its own
  // maximum.
  EXPECT_FLOAT_EQ(SideFill(hullBar), 0.4f);
  EXPECT_FLOAT_EQ(SideFill(shieldBar), 0.5f);
  // The same blend as the boost gauge: 1 - 0.4 of red and 0.4 of green.
  EXPECT_EQ(Colour(hullBar), glm::vec4(0.6f, 0.4f, 0.0f, 1.0f));
  // In NDC: 0.25 from the left edge is 160 px and 0.12 from the bottom is about 43 px. The scale
  // of 0.5 by 0.25 comes to 320 x 90 px.
  EXPECT_EQ(glm::vec2(hullBar->Position()), glm::vec2(-0.75f, -0.88f));
  EXPECT_EQ(glm::vec2(hullBar->Scale()), glm::vec2(0.5f, 0.25f));
  // Clearing the target hides the bars at the next frame; the ship keeps them for the next
  // selection.
  ship->SetTarget(nullptr);
  Run(1);
  EXPECT_FALSE(hullBar->GetRenderRecord()->visible);
  EXPECT_FALSE(shieldBar->GetRenderRecord()->visible);
}

}  // namespace
