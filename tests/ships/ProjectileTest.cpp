// Bullets and beams on their own: flight and lifetime, which objects they
// pass through, the impact they show and the sounds they post, the order of
// their events, the beam's trail.

#include <gtest/gtest.h>

#include "core/Events.h"
#include "ships/Beam.h"
#include "ships/Bullet.h"
#include "ships/Flare.h"
#include "ships/Missile.h"
#include "tests/world/WorldTestSupport.h"
#include "world/PickUp.h"

using namespace worldtest;

namespace {

// What a shot publishes on its own bus, with the effect requests' keys.
class ShotEvents : public Subscriber {
public:
  // Listens to four of the shot's events by name; any other event the shot publishes leaves no
  // line, so the exact sequences compared below cover these four alone.
  explicit ShotEvents(Publisher& shot) : shot_(shot) {
    for (const char* e : {ev::Event_CreateEmitter.name, ev::Event_ActivateEmitter.name,
                          ev::Event_DeactivateEmitter.name, ev::InActiveProjectile.name})
      shot.Subscribe(this, e);
  }
  // The name list must match the constructor's. The shot is held by reference, so it has to
  // outlive the recorder: the tests declare the recorder after the shot, which destroys it first.
  ~ShotEvents() {
    for (const char* e : {ev::Event_CreateEmitter.name, ev::Event_ActivateEmitter.name,
                          ev::Event_DeactivateEmitter.name, ev::InActiveProjectile.name})
      shot_.Unsubscribe(this, e);
  }
  void HandleEvent(const char* name, Publisher*, void* data, void*) override {
    std::string line = name;
    // Only the three emitter events have their data read as an EffectDesc, giving lines such as
    // "Event_CreateEmitter KV_Charge_Trail ChargetTrail". The spent event is recorded as its bare
    // name and its data is left untouched.
    if (line != "InActiveProjectile") {
      const auto* d = static_cast<const EffectDesc*>(data);
      line += std::string(" ") + d->key + " " + d->name;
    }
    lines.push_back(line);
  }
  // Matches from the start of the line only, so a prefix of event and key counts requests whatever
  // their effect name, while the full text narrows the count to one name.
  int Count(const std::string& prefix) const {
    int n = 0;
    for (const auto& l : lines) n += l.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
  }
  std::vector<std::string> lines;

private:
  Publisher& shot_;
};

void Launch(Projectile& shot, bool friendly, float lifetime = 1.5f) {
  shot.SetFriendly(friendly);
  shot.SetTeam(friendly ? Team::Player : Team::Enemy);
  shot.SetSpeedFactor(50.0f);
  shot.SetLifetime(lifetime);
  // Activation comes last so that side, speed and lifetime are already set when the flight begins.
  shot.SetActive(true);
}

TEST(Bullet, FliesItsLifetimeAndIsSpentOnTheFrameAfter) {
  Bullet b;
  ShotEvents events(b);
  Launch(b, true);
  // 0.25 is exact in binary, so six steps give exactly 1.5 and the test sits right on the limit: a
  // clock equal to the lifetime still flies. The expected 7500 is 1.5 s at 5000 units a second,
  // reached with speed factor 50.
  for (int i = 0; i < 6; ++i) b.Update(0.25f);  // clock 1.5: not past its lifetime
  EXPECT_TRUE(b.IsActive());
  EXPECT_NEAR(b.Position().z, 7500.0f, 0.5f);
  EXPECT_EQ(events.Count("InActiveProjectile"), 0);
  b.Update(0.25f);
  EXPECT_FALSE(b.IsActive());
  EXPECT_EQ(events.Count("InActiveProjectile"), 1);
  EXPECT_EQ(b.GetClock(), 0.0f);
  // Another 2.5 s, longer than a whole lifetime, would show a spent bullet that flew on or expired
  // a second time.
  for (int i = 0; i < 10; ++i) b.Update(0.25f);
  EXPECT_EQ(events.Count("InActiveProjectile"), 1) << "once per flight";
  EXPECT_EQ(events.Count("Event_ActivateEmitter KV_Bullet_Trail"), 1);
}

// Whether a shot of a side is spent on an object (false: it flies on).
struct PassCase {
  const char* what;
  int type;
  int team;
  bool friendlyStops, hostileStops;
};

// The asteroid stops bullets of both sides although it carries the enemy team, so for bullets the
// team alone does not decide. The beam's table differs on this row.
const PassCase kBulletCases[] = {
    {"player ship", ObjectTypeId::PlayerShip, Team::Player, false, true},
    {"team-0 AI ship", ObjectTypeId::Fighter, Team::Player, false, true},
    {"team-1 AI ship", ObjectTypeId::Fighter, Team::Enemy, true, false},
    {"asteroid", ObjectTypeId::Asteroid, Team::Enemy, true, true},
    {"pick-up", ObjectTypeId::PickUp, Team::Enemy, false, false},
    {"projectile", ObjectTypeId::Bullet, Team::Enemy, false, false},
};

// Ships get a zero shield. The team is applied to ships and to the plain probe only; a pick-up or
// a bullet keeps the team it is constructed with, whatever the table row says.
std::unique_ptr<GameObject> Target(int type, int team) {
  if (type == ObjectTypeId::PlayerShip || type == ObjectTypeId::Fighter) {
    auto ship = std::make_unique<TestShip>(type, team);
    ship->SetShield(0.0f);
    return ship;
  }
  if (type == ObjectTypeId::PickUp) return std::make_unique<PickUp>();
  if (type == ObjectTypeId::Bullet) return std::make_unique<Bullet>();
  auto rock = std::make_unique<Probe>(type);
  rock->SetTeam(team);
  return rock;
}

TEST(Bullet, PassesThroughItsOwnSidePickUpsAndShots) {
  RecordingAudio audio;
  for (const PassCase& c : kBulletCases) {
    for (bool friendly : {true, false}) {
      // A new bullet for each pairing, since a hit spends it and would spoil the next row.
      Bullet b;
      Launch(b, friendly);
      auto other = Target(c.type, c.team);
      b.OnCollision(other.get(), nullptr, nullptr);
      EXPECT_EQ(!b.IsActive(), friendly ? c.friendlyStops : c.hostileStops)
          << c.what << (friendly ? " / friendly bullet" : " / hostile bullet");
    }
  }
}

TEST(Beam, SpentOnTheOtherSideOfAnythingWithATeam) {
  RecordingAudio audio;
  struct Case {
    const char* what;
    int type, team;
    // Unlike a bullet, a hostile beam flies through the team-1 asteroid, and a friendly one is
    // spent on a pick-up. Another projectile stops neither.
    bool friendlyStops, hostileStops;
  } cases[] = {
      {"asteroid (team 1)", ObjectTypeId::Asteroid, Team::Enemy, true, false},
      {"team-1 pick-up", ObjectTypeId::PickUp, Team::Enemy, true, false},
      {"player ship", ObjectTypeId::PlayerShip, Team::Player, false, true},
      {"projectile", ObjectTypeId::Bullet, Team::Enemy, false, false},
  };
  for (const Case& c : cases) {
    for (bool friendly : {true, false}) {
      Beam beam;
      Launch(beam, friendly);
      auto other = Target(c.type, c.team);
      beam.OnCollision(other.get(), nullptr, nullptr);
      EXPECT_EQ(!beam.IsActive(), friendly ? c.friendlyStops : c.hostileStops)
          << c.what << (friendly ? " / friendly beam" : " / hostile beam");
    }
  }
}

TEST(Bullet, ImpactByShieldWithTheShockwaveAlwaysAndInOrder) {
  struct Case {
    const char* what;
    bool ship;
    float shield;
    const char* key;
    uint32_t sound;
  } cases[] = {
      {"shielded ship", true, 50.0f, "KV_Particle_SmallLaserExplosion", Bullet::kShieldImpactSound},
      {"ship without shield", true, 0.0f, "KV_Particle_BulletImpactExplosion", Bullet::kHullImpactSound},
      {"asteroid", false, 0.0f, "KV_Particle_BulletImpactExplosion", Bullet::kHullImpactSound},
  };
  for (const Case& c : cases) {
    // A new recorder for each case, so that the count of one post covers this impact alone.
    // Nothing is handed the recorder; being in scope is enough for it to catch the posts.
    RecordingAudio audio;
    Bullet b;
    ShotEvents events(b);
    Launch(b, true);
    // Away from the origin, so a sound posted at a default position would fail the check.
    const glm::vec3 at(0, 0, 400);
    b.SetPosition(&at);
    std::unique_ptr<GameObject> other;
    if (c.ship) {
      auto ship = std::make_unique<TestShip>(ObjectTypeId::Fighter, Team::Enemy);
      ship->SetShield(c.shield);
      other = std::move(ship);
    } else {
      other = std::make_unique<Probe>(ObjectTypeId::Asteroid);
    }
    b.OnCollision(other.get(), nullptr, nullptr);
    // The whole sequence is compared, so an extra or reordered event fails too. The effect
    // requests come before the spent event, and each emitter is created before it is activated.
    // The bullet is never updated here, and no trail request is expected.
    const std::vector<std::string> expected = {
        std::string("Event_CreateEmitter ") + c.key + " OnHit",
        std::string("Event_ActivateEmitter ") + c.key + " OnHit",
        "Event_CreateEmitter KV_Particle_BulletShockwave impactShockwave",
        "Event_ActivateEmitter KV_Particle_BulletShockwave impactShockwave",
        "InActiveProjectile",
    };
    EXPECT_EQ(events.lines, expected) << c.what;
    // Fatal on purpose: the next lines index the first post.
    ASSERT_EQ(audio.posts.size(), 1u) << c.what;
    EXPECT_EQ(audio.posts[0].event, c.sound) << c.what;
    EXPECT_EQ(audio.posts[0].position, at) << c.what;
  }
}

TEST(Beam, ShowsTheShieldHitOnlyOnAShieldedShipAndKeepsOneTrail) {
  RecordingAudio audio;
  Beam beam;
  ShotEvents events(beam);
  beam.Update(0.01f);  // first update of its life: the trail, not yet active
  EXPECT_EQ(events.lines, (std::vector<std::string>{"Event_CreateEmitter KV_Charge_Trail ChargetTrail"}));
  // The same beam flies twice, which is what shows the trail being created once but activated and
  // deactivated once per flight.
  for (int flight = 0; flight < 2; ++flight) {
    Launch(beam, true);
    beam.Update(0.01f);
    auto shielded = std::make_unique<TestShip>(ObjectTypeId::Fighter, Team::Enemy);
    // The first flight meets a shield of 10 and shows the small laser explosion; the second meets
    // none and shows the charge explosion.
    shielded->SetShield(flight == 0 ? 10.0f : 0.0f);
    beam.OnCollision(shielded.get(), nullptr, nullptr);
    // Called after the hit in both flights, yet the trail must still be deactivated only twice in
    // all.
    beam.Deactivate();
  }
  EXPECT_EQ(events.Count("Event_CreateEmitter KV_Charge_Trail"), 1);
  EXPECT_EQ(events.Count("Event_ActivateEmitter KV_Charge_Trail"), 2);
  EXPECT_EQ(events.Count("Event_DeactivateEmitter KV_Charge_Trail"), 2);
  EXPECT_EQ(events.Count("Event_CreateEmitter KV_Particle_SmallLaserExplosion ChargedHit"), 1);
  EXPECT_EQ(events.Count("Event_CreateEmitter KV_Particle_ChargeExplosion ChargedHit"), 1);
  EXPECT_EQ(audio.Count(Beam::kHitSound), 2);
  EXPECT_EQ(audio.posts[0].object, AudioSystemWwise::IdOf(&beam)) << "on the beam itself";
}

TEST(Missile, HomesAfterItsDelayAndExplodesWhenItsLifetimeRunsOut) {
  RecordingAudio audio;
  Missile m;
  ShotEvents events(m);
  Probe target;
  // Ahead and to the right at 45 degrees, so any turn toward it shows as a growing x in the
  // forward vector, which starts at 0.
  const glm::vec3 aside(1000, 0, 1000);
  target.SetPositionTo(aside);
  m.SetTarget(&target);
  m.SetHomingEnabled(true);
  m.SetSpeedFactor(10.0f);
  m.SetLifetime(1.0f);
  m.SetActive(true);
  m.Update(0.2f);  // still straight
  glm::vec3 forward;
  m.GetForward(&forward);
  EXPECT_NEAR(forward.x, 0.0f, 1e-6f);
  m.Update(0.2f);  // past the delay: turns toward the target
  m.GetForward(&forward);
  EXPECT_GT(forward.x, 0.1f);
  // Brings the total to 1.4 s against a lifetime of 1.0. Overshooting avoids depending on how sums
  // of 0.2 round, and the extra frames check that the explosion and the spent event come only
  // once.
  for (int i = 0; i < 5; ++i) m.Update(0.2f);
  EXPECT_FALSE(m.IsActive());
  EXPECT_EQ(m.GetTarget(), nullptr);
  EXPECT_EQ(events.Count("Event_CreateEmitter KV_Particle_MissleExplosion OnHit"), 1);
  EXPECT_EQ(events.Count("InActiveProjectile"), 1);
  EXPECT_EQ(audio.Count(Missile::kExplosionSound), 1);
}

TEST(Flare, DriftsSlowingDownAndBurnsOutAfterTwoSeconds) {
  RecordingAudio audio;
  Flare f;
  ShotEvents events(f);
  // Straight up rather than along the default forward, so the later check on y proves that the
  // launch direction was taken.
  f.SetLaunchDirection({0, 1, 0});
  f.SetActive(true);
  // No lifetime is set here, so the two seconds are the flare's own. Eight exact steps land on the
  // limit and the ninth, at 2.25, passes it.
  for (int i = 0; i < 8; ++i) f.Update(0.25f);  // clock 2.0: not past its lifetime
  EXPECT_TRUE(f.IsActive());
  EXPECT_LT(f.GetSpeed(), 100.0f);
  glm::vec3 forward;
  f.GetForward(&forward);
  EXPECT_NEAR(forward.y, 1.0f, 1e-3f);
  f.Update(0.25f);
  EXPECT_FALSE(f.IsActive());
  EXPECT_EQ(events.Count("InActiveProjectile"), 1);
  EXPECT_EQ(audio.Count(Flare::kBurnOutSound), 1);
  EXPECT_EQ(events.Count("Event_CreateEmitter KV_Particle_FlareSmoke FlareTrail"), 1);
}

}  // namespace
