// The rail gun: which colliders its beam strikes (on the line, or within the
// beam radius of it, up to the beam's end), where the beam ends (the nearest
// station or opposing big ship ahead), which layers it looks in, the
// references it holds, its charge, cooldown and hold on its ship; and the
// visible beam's guide, widening, narrowing and end.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/Events.h"
#include "ships/PlayerShip.h"
#include "ships/RailGun.h"
#include "ships/Rail_Laser.h"
#include "tests/world/WorldTestSupport.h"
#include "ui/SpaceStation.h"
#include "world/ObjectLayer.h"

using namespace worldtest;

namespace {

// Exact in binary: 8 steps are the 1 s charge, and clock differences can be compared for equality.
constexpr float kStep = 0.125f;

// A gun on a fighter of the player's team in a real world, at the origin and aimed along +z. The
// tests put colliders on or beside that line and count the hit events.
class Rail : public WorldTest {
protected:
  void SetUp() override {
    WorldTest::SetUp();
    ship = new TestShip(ObjectTypeId::Fighter, Team::Player);
    om->AddObject(ship, ObjectLayer::MissionShips);
    // Leaves the layer as the ship's owner. The plain pointers to it, here and in the gun, are
    // good only as long as the world is.
    ship->Release(ObjectManager::kTag);
    Build(10.0f, 1.0f);
  }
  // The gun goes before the world because it has plain pointers to the ship and the object
  // manager. It also has to leave the recorder first, or the recorder would stay subscribed to a
  // gun being destroyed.
  void TearDown() override {
    if (gun) gun->Unsubscribe(&hits, ev::HitByRail);
    gun.reset();
    WorldTest::TearDown();
  }
  // Replaces any earlier gun, so a test can change the ship and start again with a fresh clock,
  // charge and cooldown. The recorder moves over to the new gun, but the hits it already has stay
  // until they are cleared.
  void Build(float radius, float chargeTime) {
    if (gun) gun->Unsubscribe(&hits, ev::HitByRail);
    gun = std::make_unique<RailGun>(4.0f, 40.0f, ObjectTypeId::Rail_Laser, ship, glm::vec3(0.0f), radius, chargeTime);
    gun->SetObjectManager(om.get());
    gun->SetProjectileLifetime(0.5f);
    gun->Subscribe(&hits, ev::HitByRail);
  }
  // A probe of a kind in a layer, held by it, with a sphere of radius r
  // about its centre (no sphere for r 0).
  Probe* Place(int layer, const glm::vec3& at, float r, int type = ObjectTypeId::Fighter, std::set<int> isTypes = {}) {
    Probe* p = Add(layer, type, std::move(isTypes));
    p->SetPositionTo(at);
    const glm::vec3 unit(1.0f);
    p->SetScale(&unit);
    // Needed for a hit at all: the gun skips candidates without health.
    p->SetHealth(100.0f);
    if (r > 0.0f) {
      BoundingSphere s;
      s.radius = r;
      p->AddSphereCollider(&s, false);
    }
    return p;
  }
  // The station: its own class (the world treats type 19 as one).
  SpaceStation* Station(const glm::vec3& at) {
    auto* station = new SpaceStation;
    station->SetPosition(&at);
    const glm::vec3 unit(1.0f);
    station->SetScale(&unit);
    BoundingSphere s;
    s.radius = 100.0f;
    station->AddSphereCollider(&s, false);
    om->AddObject(station, ObjectLayer::WorldItems);
    station->Release(ObjectManager::kTag);
    return station;
  }
  // The gun sends one event for each struck collider, with the object as its data, so an object
  // with several colliders can count more than once.
  int HitsOn(const Object* o) const {
    int n = 0;
    for (const auto& e : hits.events) n += e.data == o ? 1 : 0;
    return n;
  }
  // Fire, then the frames of the charge and the shot.
  void Shoot() {
    gun->Fire();
    // The eighth update completes the charge and fires; the ninth is one to spare. It suits only
    // guns with a charge of 1 s.
    for (int i = 0; i < 9; ++i) gun->Update(kStep);
  }

  TestShip* ship = nullptr;
  std::unique_ptr<RailGun> gun;
  Recorder hits;
};

// With a beam radius of 10, a sphere of radius 5 centred 12 off the line comes within 7 and is
// struck, while one centred 30 off stays 25 away and is not. The one behind lies on the line, but
// the beam starts at the gun.
TEST_F(Rail, StrikesWhatTheBeamMeetsOrPassesWithinItsRadius) {
  Probe* near = Place(ObjectLayer::MissionShips, {12, 0, 1000}, 5.0f);       // 7 from the line
  Probe* far = Place(ObjectLayer::MissionShips, {30, 0, 1000}, 5.0f);        // 25 from the line
  Probe* box = Place(ObjectLayer::MissionShips, {0, 0, 2000}, 0.0f);
  BoundingOrientedBox b;
  // Extents are half sizes: a box centred 45 to the side reaches in to 5 from the line, within the
  // beam radius.
  b.extents = glm::vec3(40.0f);
  box->AddBoxCollider(&b, false);
  Probe* boxBeside = Place(ObjectLayer::MissionShips, {45, 0, 2500}, 0.0f);  // its face 5 from the line
  boxBeside->AddBoxCollider(&b, false);
  Probe* behind = Place(ObjectLayer::MissionShips, {0, 0, -500}, 50.0f);
  Shoot();
  EXPECT_EQ(HitsOn(near), 1);
  EXPECT_EQ(HitsOn(far), 0);
  EXPECT_EQ(HitsOn(box), 1);
  EXPECT_EQ(HitsOn(boxBeside), 1);
  EXPECT_EQ(HitsOn(behind), 0);
  // One shot makes one sound, however many objects it strikes.
  EXPECT_EQ(audio.Count(RailGun::kShotSound), 1);
}

TEST_F(Rail, TheBeamEndsAtTheFirstStationOrOpposingBigShipAhead) {
  Station({0, 0, 3000});
  Probe* beyond = Place(ObjectLayer::MissionShips, {0, 0, 5000}, 50.0f);
  Probe* before = Place(ObjectLayer::MissionShips, {0, 0, 2000}, 50.0f);
  Shoot();
  // Measured to the station's centre; its sphere of radius 100 would already be met at 2900.
  EXPECT_EQ(gun->GetBeamLength(), 3000.0f);
  EXPECT_EQ(gun->GetBeamEnd(), glm::vec3(0, 0, 3000));
  EXPECT_EQ(HitsOn(before), 1);
  EXPECT_EQ(HitsOn(beyond), 0) << "hidden behind the station";

  // A cruiser of the other side nearer still ends it there.
  Place(ObjectLayer::MissionShips, {0, 0, 1500}, 50.0f, ObjectTypeId::Cruiser);
  // Measured directly, without a shot. The station is still there, so 1500 shows that the nearest
  // one ahead is taken and not the first one found.
  gun->MeasureBeam();
  EXPECT_EQ(gun->GetBeamLength(), 1500.0f);
}

// The same station that cut the fighter's beam at 3000 leaves this one at full length; the only
// difference that matters is the kind of ship carrying the gun.
TEST_F(Rail, ABigShipsGunIsNotStoppedByStations) {
  ship->SetHealth(100.0f);
  TestShip* cruiser = new TestShip(ObjectTypeId::Cruiser, Team::Player);
  om->AddObject(cruiser, ObjectLayer::MissionShips);
  cruiser->Release(ObjectManager::kTag);
  // A local, so it is gone before TearDown takes the world away with the cruiser in it.
  RailGun big(4.0f, 40.0f, ObjectTypeId::Rail_Laser, cruiser, glm::vec3(0.0f), 500.0f, 1.0f);
  big.SetObjectManager(om.get());
  Station({0, 0, 3000});
  big.MeasureBeam();
  EXPECT_EQ(big.GetBeamLength(), RailGun::kMaxBeamLength);
}

// All four stand on the line, each a little further out, and none is of a kind that ends the beam.
// Whatever is missed is therefore missed for its layer or type and not for being hidden.
TEST_F(Rail, LooksAtTheOtherSideAndWorldItemsButNotPickUps) {
  Probe* enemy = Place(ObjectLayer::MissionShips, {0, 0, 1000}, 50.0f);
  Probe* wingman = Place(ObjectLayer::Wingmen, {0, 0, 1200}, 50.0f);
  Probe* rock = Place(ObjectLayer::WorldItems, {0, 0, 1400}, 50.0f, ObjectTypeId::Asteroid);
  Probe* pickUp = Place(ObjectLayer::WorldItems, {0, 0, 1600}, 50.0f, ObjectTypeId::PickUp);
  Shoot();
  EXPECT_EQ(HitsOn(enemy), 1);
  EXPECT_EQ(HitsOn(wingman), 0) << "a team-0 gun spares the wing";
  EXPECT_EQ(HitsOn(rock), 1);
  EXPECT_EQ(HitsOn(pickUp), 0);

  // An enemy's gun looks at the wing and the player instead.
  ship->SetTeam(Team::Enemy);
  // Place makes probes only, so this ship is given its scale, health and sphere by hand; without
  // them the beam would have nothing to strike.
  TestShip* player = new TestShip(ObjectTypeId::PlayerShip);
  player->SetPositionTo({0, 0, 1800});
  const glm::vec3 unit(1.0f);
  player->SetScale(&unit);
  player->SetHealth(100.0f);
  BoundingSphere s;
  s.radius = 50.0f;
  player->AddSphereCollider(&s, false);
  om->AddObject(player, ObjectLayer::Player);
  player->Release(ObjectManager::kTag);
  // Cleared because the wingman and the enemy are counted again; the enemy's hit from the first
  // shot would spoil the second check.
  hits.events.clear();
  Build(10.0f, 1.0f);
  Shoot();
  EXPECT_EQ(HitsOn(enemy), 0);
  EXPECT_EQ(HitsOn(wingman), 1);
  EXPECT_EQ(HitsOn(player), 1);
}

TEST_F(Rail, EveryStruckColliderCountsDeadCandidatesAreSkippedAndLetGo) {
  Probe* twoParts = Place(ObjectLayer::MissionShips, {0, 0, 1000}, 50.0f);
  BoundingSphere second;
  // The second sphere lies 100 units behind the first on the same object, so the beam meets both
  // and the object counts two hits.
  second.center = glm::vec3(0, 0, 100);
  second.radius = 30.0f;
  twoParts->AddSphereCollider(&second, false);
  Probe* dead = Place(ObjectLayer::MissionShips, {0, 0, 1500}, 50.0f);
  dead->SetHealth(0.0f);
  // Taken before firing. The gun may hold its candidates only during the shot, so both counts must
  // be the same afterwards, for the dead one too, which is skipped but still has to be let go.
  const int heldTwo = twoParts->RefCount(), heldDead = dead->RefCount();
  gun->Fire();
  // Seven steps are 0.875 s of the 1 s charge.
  for (int i = 0; i < 7; ++i) gun->Update(kStep);  // charging: nothing collected yet
  EXPECT_TRUE(gun->GetCandidates().empty());
  gun->Update(kStep);  // the charge is full: the shot
  EXPECT_EQ(HitsOn(twoParts), 2);
  EXPECT_EQ(HitsOn(dead), 0);
  EXPECT_TRUE(gun->GetCandidates().empty());
  EXPECT_EQ(twoParts->RefCount(), heldTwo);
  EXPECT_EQ(dead->RefCount(), heldDead);
}

// One round is 1 s of charge, 4 s of cooldown and one step, 5.125 s. The shots fall at 1, 6.125,
// 11.25, 16.375 and 21.5 s, and a sixth charge would begin at 25.625 s, just after the 25 s are
// up.
TEST_F(Rail, HeldFireChargesAgainAsSoonAsTheCooldownIsOver) {
  std::vector<float> charges, shots;
  Recorder beams;
  // The beam is announced when the charge begins, well before the shot, so this clock marks the
  // start of a charge.
  beams.onEvent = [&](const Recorder::Event&) { charges.push_back(gun->GetClock()); };
  gun->Subscribe(&beams, ev::FireRailLaser);
  for (int i = 0; i < 200; ++i) {  // 25 s with the fire control held
    gun->Fire();
    const bool wasCharging = gun->IsCharging();
    gun->Update(kStep);
    // A shot is seen from outside as the update in which charging ends.
    if (wasCharging && !gun->IsCharging()) shots.push_back(gun->GetClock());
  }
  gun->Unsubscribe(&beams, ev::FireRailLaser);
  // A charge of 1 s, the shot, 4 s of cooldown, the next charge at once.
  ASSERT_EQ(shots.size(), 5u);
  ASSERT_EQ(charges.size(), 5u);
  for (size_t i = 0; i < shots.size(); ++i) {
    EXPECT_EQ(shots[i] - charges[i], 1.0f) << "charge " << i;
    if (i + 1 < charges.size()) {
      // At exactly 4 s the gun is not ready yet, so the next charge begins one step later.
      EXPECT_EQ(charges[i + 1] - shots[i], 4.0f + kStep) << "the first frame after the cooldown";
    }
  }
  EXPECT_EQ(audio.Count(RailGun::kChargeSound), 5);
  EXPECT_EQ(audio.Count(RailGun::kShotSound), 5);
}

TEST_F(Rail, ThePlayerIsHeldStillWithoutControlsForTheShotsHoldTime) {
  PlayerShip* player = new PlayerShip;
  om->AddObject(player, ObjectLayer::Player);
  player->Release(ObjectManager::kTag);
  RailGun own(4.0f, 40.0f, ObjectTypeId::Rail_Laser, player, glm::vec3(0.0f), 35.0f, 1.0f);
  own.SetObjectManager(om.get());
  own.SetProjectileLifetime(0.6f);
  const glm::vec3 moving(0, 0, 500);
  // Without the hold this speed would carry the player 250 units in the half second checked below,
  // so an unchanged position means something.
  player->SetVelocity(&moving);
  own.Fire();
  // Eight steps complete the charge, and the shot in the last one locks the player. The player is
  // updated first, so the hold starts after its last movement and heldAt is where it stays.
  for (int i = 0; i < 8; ++i) {
    player->Update(kStep);
    own.Update(kStep);
  }
  ASSERT_TRUE(player->IsMovementLocked());
  EXPECT_FALSE(player->ControlsEnabled());
  const glm::vec3 heldAt = player->Position();
  // The hold lasts as long as the projectile lifetime of 0.6 s: four steps are 0.5 s and still
  // inside it, the fifth makes 0.625 s and ends it.
  for (int i = 0; i < 4; ++i) player->Update(kStep);  // 0.5 s
  EXPECT_EQ(player->Position(), heldAt);
  EXPECT_FALSE(player->ControlsEnabled());
  player->Update(kStep);  // past 0.6 s
  EXPECT_FALSE(player->IsMovementLocked());
  EXPECT_TRUE(player->ControlsEnabled());
}

TEST(RailLaser, AGuideThenWidensToTheBeamRadiusAndNarrowsBackThenEnds) {
  RecordingAudio audio;
  TestShip ship(ObjectTypeId::Fighter, Team::Player);
  RailGun gun(4.0f, 40.0f, ObjectTypeId::Rail_Laser, &ship, glm::vec3(0.0f), 35.0f, 1.0f);
  gun.SetProjectileLifetime(1.0f);
  const glm::vec3 at(0, 0, 0);
  gun.SetPosition(&at);
  auto* beam = new Rail_Laser(&gun);
  Recorder spent;
  beam->Subscribe(&spent, ev::InActiveProjectile);
  // The beam takes the gun's charge time as its delay, so the guide stands for as long as the gun
  // charges.
  EXPECT_EQ(beam->GetDelay(), 1.0f);
  float widest = 0.0f;
  bool narrowed = false;
  const float dt = 1.0f / 64.0f;
  float previous = 0.0f;
  int frames = 0;
  // Runs until the beam ends itself; the limit of 200 only keeps a beam that never ends from
  // hanging the test.
  for (; frames < 200 && beam->IsActive(); ++frames) {
    beam->Update(dt);
    const float width = beam->Scale().x;
    // The clock after this update. At exactly 1 s the guide still stands; widening starts with the
    // next frame, and only from there on are the widths followed.
    if ((frames + 1) * dt <= 1.0f) {
      EXPECT_EQ(width, Rail_Laser::kGuideWidth) << "the guide while the gun charges";
      continue;
    }
    EXPECT_GE(width, Rail_Laser::kGuideWidth);
    widest = std::max(widest, width);
    if (width < previous) narrowed = true;
    previous = width;
  }
  EXPECT_EQ(widest, 35.0f) << "as wide as the beam radius";
  EXPECT_TRUE(narrowed);
  EXPECT_NEAR(previous, Rail_Laser::kGuideWidth, 1.2f) << "back to a thin line as it ends";
  // Charge and life are 2 s, or 128 frames of 1/64 s. The beam lives through exactly 2 s and ends
  // in frame 129.
  EXPECT_EQ(frames, 129) << "the charge (1 s) and the beam's life (1 s), then the frame after";
  EXPECT_EQ(spent.Count("InActiveProjectile"), 1);
  EXPECT_EQ(audio.Count(Rail_Laser::kShowSound), 1);
  EXPECT_EQ(audio.Count(Rail_Laser::kEndSound), 1);
  // The test still holds its reference, so the ended beam can be updated once more; its end must
  // not be announced again.
  beam->Update(dt);
  EXPECT_EQ(spent.Count("InActiveProjectile"), 1);
  beam->Unsubscribe(&spent, ev::InActiveProjectile);
  beam->Release("default");
}

TEST(RailLaser, SpansTheBeamFromTheGunAlongItsAim) {
  RecordingAudio audio;
  TestShip ship(ObjectTypeId::Fighter, Team::Player);
  RailGun gun(4.0f, 40.0f, ObjectTypeId::Rail_Laser, &ship, glm::vec3(0.0f), 35.0f, 1.0f);
  const glm::vec3 at(100, 0, 0);
  gun.SetPosition(&at);
  gun.MeasureBeam();  // no world: the full length
  auto* beam = new Rail_Laser(&gun);
  beam->Update(0.01f);
  EXPECT_EQ(beam->Scale().z, RailGun::kMaxBeamLength);
  // The beam is stretched about its centre, so the centre has to lie about half a length ahead of
  // the gun. It sits 0.0214 of the length short of that, which shifts the whole beam back towards
  // the gun.
  EXPECT_NEAR(beam->Position().z, (0.5f - 0.0214f) * RailGun::kMaxBeamLength, 1.0f);
  EXPECT_EQ(beam->Position().x, 100.0f);
  beam->Release("default");
}

}  // namespace
