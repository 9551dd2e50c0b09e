// The ship: damage shield first, the shield's delayed regeneration and its
// bubble, the collision rules (what is ignored, who passes through whom,
// rams and their immunity, the kind of death), the two deaths, the wing's
// slots and formations, the throttle-and-strafe flight model.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>

#include "ShipTestSupport.h"
#include "core/Events.h"
#include "ships/Bullet.h"
#include "ships/Flare.h"
#include "ships/Ship.h"
#include "ships/Weapon.h"
#include "world/PickUp.h"

using namespace shiptest;
using worldtest::TestShip;
using worldtest::TestWeapon;

namespace {

// One frame at 60 a second. Tests that need round sums use steps of 0.25 s instead.
constexpr float kDt = 1.0f / 60.0f;

// A ship with a bubble, as the factories build them.
struct Bubbled : Ship {
  // Hides the bubble so that a test sees it appear. The shield is left as the ship starts with it,
  // at 100 points with a delay of 3 s, and the tests for the regeneration count on those values.
  Bubbled() {
    SetShieldBubble(new RenderRecord);
    GetShieldBubble()->visible = false;
    SetMaxHealth(100.0f);
    SetHealth(100.0f);
  }
};

class ShipTest : public ::testing::Test {
protected:
  // As a member of the fixture it exists before the ships of a test body and outlives them, so it
  // counts the sounds from their construction to their end.
  CountingAudio audio;
};

// Each row is one hit on a fresh ship. In the second row a hit of 50 meets a shield of 20: the
// shield takes 20 and breaks, and the other 30 bring the hull from 100 to 70. A health of -1
// stands for an invulnerable ship.
TEST_F(ShipTest, DamageGoesToTheShieldFirstThenToTheHull) {
  const struct {
    const char* title;
    float shield, health, amount;
    float shieldAfter, healthAfter;
    int bursts;  // of the broken shield
  } cases[] = {
      {"a hit that exactly empties the shield breaks it", 50, 100, 50, 0, 100, 12},
      {"a bigger hit breaks it and the rest reaches the hull", 20, 100, 50, 0, 70, 12},
      {"a small hit stays on the shield", 80, 100, 30, 50, 100, 0},
      {"an empty shield passes the whole hit", 0, 100, 30, 0, 70, 0},
      {"an invulnerable ship keeps its shield", 50, -1, 80, 50, -1, 0},
      {"a dead ship keeps its shield", 50, 0, 80, 50, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    Bubbled ship;
    ship.SetShieldRegenDelay(3.0f);
    ship.SetShield(c.shield);
    ship.SetHealth(c.health);
    // Listens to the ship, so it is declared after it and is gone before it.
    Published seen(ship, {"Event_CreateEmitter"});
    // Drops whatever earlier rows or the ship's construction have sounded, leaving this hit alone
    // to be counted.
    audio.Clear();
    ship.TakeDamage(c.amount);
    EXPECT_FLOAT_EQ(ship.GetShield(), c.shieldAfter);
    EXPECT_FLOAT_EQ(ship.GetHealth(), c.healthAfter);
    EXPECT_EQ(seen.Count("Event_CreateEmitter", "OnHit"), c.bursts);
    EXPECT_EQ(audio.Count(Ship::kShieldBreakSound), c.bursts ? 1 : 0);
    // Holds for every row, also where neither shield nor hull changed.
    EXPECT_FLOAT_EQ(ship.GetShieldRegenCountdown(), 3.0f) << "every hit restarts the delay";
  }
}

// The same fatal hit on three types. The fighter explodes, gives up its gun and stops its trail;
// the cruiser explodes and stops its trail but keeps its gun; the player's ship does none of these
// at the moment of the hit and is only marked as dying.
TEST_F(ShipTest, AFatalHitLetsTheShipsPartsGoAndStopsItsEmittersButACruiserKeepsItsParts) {
  for (const int type : {ObjectTypeId::Fighter, ObjectTypeId::Cruiser, ObjectTypeId::PlayerShip}) {
    SCOPED_TRACE(type);
    TestShip ship(type);
    ship.SetMaxHealth(50.0f);
    ship.SetHealth(50.0f);
    // With no shield the whole 60 reaches a hull of 50, which makes the hit fatal.
    ship.SetShield(0.0f);
    ship.AttachedEmitters().push_back({"Trail", {0, 0, -50}});
    // The test keeps its own reference, so the gun can be listened to and asked even after the
    // fighter has let it go.
    auto* gun = new TestWeapon(&ship);
    ship.AddWeapon(gun);
    {
      // Both recorders live only in this block, so they stop listening before the gun's last
      // reference may go.
      Published onGun(*gun, {"DestroyGameObject"});
      Published onShip(ship, {"Event_CreateEmitter", "Event_DeactivateEmitter"});
      ship.TakeDamage(60.0f);
      EXPECT_TRUE(ship.IsDying());
      const bool player = type == ObjectTypeId::PlayerShip;
      EXPECT_EQ(onShip.Count("Event_CreateEmitter", "DeathExplosion"), player ? 0 : 1);
      EXPECT_EQ(onGun.Count("DestroyGameObject"), type == ObjectTypeId::Fighter ? 1 : 0);
      EXPECT_EQ(ship.GetWeapons().size(), type == ObjectTypeId::Fighter ? 0u : 1u);
      EXPECT_EQ(onShip.Count("Event_DeactivateEmitter", "Trail"), player ? 0 : 1);
    }
    gun->Release("test");
  }
}

// The shield over time: hit, wait, regenerate, full.
struct ShieldFrame {
  bool visible;
  float shield;
};
// Records the state after each update, so entry i stands for the time (i + 1) x dt. At 0.25 s a
// frame entry 11 is the state at 3 s. The ship must have a bubble.
std::vector<ShieldFrame> ShieldTimeline(Ship& ship, int frames, float dt) {
  std::vector<ShieldFrame> out;
  for (int i = 0; i < frames; ++i) {
    ship.Update(dt);
    out.push_back({ship.GetShieldBubble()->visible, ship.GetShield()});
  }
  return out;
}

TEST_F(ShipTest, TheShieldWaitsItsDelayRegeneratesInItsTimeAndSoundsOnceEach) {
  Bubbled ship;  // delay 3 s, full regeneration 1.5 s
  // Exactly the shield's full strength, so that it breaks with nothing left over for the hull.
  ship.TakeDamage(100.0f);
  ASSERT_EQ(ship.GetShield(), 0.0f);
  EXPECT_FALSE(ship.GetShieldBubble()->visible) << "a broken shield shows no bubble";
  audio.Clear();
  const auto timeline = ShieldTimeline(ship, 30, 0.25f);
  // Waiting: 11 frames of nothing; the 12th (3 s) starts the regeneration.
  for (int i = 0; i < 11; ++i) {
    EXPECT_FALSE(timeline[size_t(i)].visible) << i;
    EXPECT_EQ(timeline[size_t(i)].shield, 0.0f) << i;
  }
  EXPECT_TRUE(timeline[11].visible);
  // The frame in which the delay runs out already regenerates for its full step: 100 points in 1.5
  // s make about 16.7 points in 0.25 s.
  EXPECT_NEAR(timeline[11].shield, 100.0f / 1.5f * 0.25f, 1e-3f);
  // Full after 1.5 s of regeneration (6 frames), then not a point more.
  EXPECT_EQ(timeline[17].shield, 100.0f);
  EXPECT_EQ(timeline.back().shield, 100.0f);
  EXPECT_EQ(audio.Count(Ship::kShieldRechargeSound), 1);
  EXPECT_EQ(audio.Count(Ship::kShieldFullSound), 1);
  EXPECT_EQ(audio.Count(Ship::kShieldFullChimeSound), 1);
  // The bubble pulses while it regenerates (one flash a second) and goes out
  // within a flash after it is full.
  int hiddenWhileRegenerating = 0;
  for (size_t i = 12; i < 17; ++i) hiddenWhileRegenerating += timeline[i].visible ? 0 : 1;
  EXPECT_GE(hiddenWhileRegenerating, 1);
  // Entry 22 is at 5.75 s, more than a whole one-second flash after the shield is full, so the
  // bubble must be dark from there on.
  for (size_t i = 22; i < timeline.size(); ++i) EXPECT_FALSE(timeline[i].visible) << i;
  EXPECT_EQ(ship.GetShieldRegenCountdown(), 0.0f);
}

// With a capacity of zero there is nothing to fill, and the regeneration must still come to an end
// by itself, or the bubble would go on flashing.
TEST_F(ShipTest, AShipWithoutShieldCapacityNeverRegenerates) {
  // The mission capital ship: no shield, a bubble.
  Bubbled ship;
  ship.SetMaxShield(0.0f);
  ship.TakeDamage(10.0f);
  // Forty frames are 10 s, well beyond the delay of 3 s. The next 5 s are then watched for a
  // bubble that should stay hidden.
  ShieldTimeline(ship, 40, 0.25f);
  EXPECT_EQ(ship.GetShieldRegenCountdown(), 0.0f) << "the regeneration ends";
  const auto later = ShieldTimeline(ship, 20, 0.25f);
  for (const ShieldFrame& f : later) EXPECT_FALSE(f.visible) << "the bubble does not pulse for ever";
  EXPECT_EQ(audio.Count(Ship::kShieldFullSound), 0);
}

// The ship gets a speed, a full throttle and a running shield delay first, so that each of them
// would change if a step of zero counted as time.
TEST_F(ShipTest, ATimeStepOfZeroFreezesTheShip) {
  Bubbled ship;
  ship.SetMaxSpeed(1000.0f);
  ship.SetThrottle(1.0f);
  ship.TakeDamage(100.0f);
  const glm::vec3 v(0, 0, 50);
  ship.SetVelocity(&v);
  const glm::vec3 before = ship.Position();
  for (int i = 0; i < 100; ++i) ship.Update(0.0f);
  EXPECT_EQ(ship.Position(), before);
  EXPECT_EQ(ship.GetVelocity(), v);
  // Still the full delay that the hit set, after a hundred updates.
  EXPECT_EQ(ship.GetShieldRegenCountdown(), 3.0f);
  EXPECT_EQ(ship.GetClock(), 0.0f);
  EXPECT_EQ(ship.GetDrift().countdown, 0.0f);
}

// The two waits are 2 s and 2.75 s, each shorter than the delay of 3 s but longer together. If the
// second hit did not restart the countdown, the shield would begin to fill in the fourth frame
// after it.
TEST_F(ShipTest, RegenerationIsASinglePassOfTheDelayAfterTheLastHit) {
  Bubbled ship;
  ship.TakeDamage(100.0f);
  ShieldTimeline(ship, 8, 0.25f);  // 2 s of the 3 s wait
  ship.TakeDamage(0.0f);           // a hit, even of nothing, restarts it
  const auto timeline = ShieldTimeline(ship, 11, 0.25f);
  EXPECT_EQ(timeline.back().shield, 0.0f);
  EXPECT_EQ(audio.Count(Ship::kShieldRechargeSound), 0);
}

// The collision rules, from the ship's side, each with what it does to the
// ship and whether it was pushed.
TEST_F(ShipTest, CollisionDispatchTable) {
  // Names what touches the ship. The wingman and the leader are the same second ship, entered into
  // the wing from one side or the other.
  enum Other { FlareShot, Wingman, Leader, SameTeamShip, EnemyShip, Asteroid, OwnShot, EnemyShot, RailGun };
  const struct {
    const char* title;
    int type;   // of this ship
    int team;   // of this ship
    bool ramImmune;
    float shield;
    Other other;
    float healthAfter;  // from 100
    float shieldAfter;
    bool pushed;
  } cases[] = {
      {"a flare is ignored", ObjectTypeId::Fighter, 1, false, 0, FlareShot, 100, 0, false},
      {"a wingman is ignored", ObjectTypeId::Fighter, 1, false, 0, Wingman, 100, 0, false},
      {"the wing's leader is ignored", ObjectTypeId::Fighter, 1, false, 0, Leader, 100, 0, false},
      {"one side passes through itself", ObjectTypeId::Fighter, 1, false, 0, SameTeamShip, 100, 0, false},
      {"a team-1 cruiser is pushed, not hurt", ObjectTypeId::Cruiser, 1, false, 0, EnemyShip, 100, 0, true},
      {"a team-0 cruiser is neither", ObjectTypeId::Cruiser, 0, false, 0, EnemyShip, 100, 0, false},
      {"a ram-immune team-1 ship is pushed", ObjectTypeId::Fighter, 1, true, 0, EnemyShip, 100, 0, true},
      {"a ram-immune team-0 ship is not", ObjectTypeId::Fighter, 0, true, 0, EnemyShip, 100, 0, false},
      {"a ram on the shield costs exactly the shield", ObjectTypeId::Fighter, 1, false, 40, EnemyShip, 100, 0, true},
      {"a ram without shield at equal speeds costs 15%", ObjectTypeId::Fighter, 1, false, 0, EnemyShip, 85, 0, true},
      {"an asteroid pushes", ObjectTypeId::Fighter, 1, false, 0, Asteroid, 100, 0, true},
      {"the ship's own team's shot reaches the ship", ObjectTypeId::Ship, 1, false, 0, OwnShot, 70, 0, false},
      {"the other team's shot hurts", ObjectTypeId::Fighter, 1, false, 0, EnemyShot, 70, 0, false},
      {"a ram-immune ship still takes shots", ObjectTypeId::Fighter, 1, true, 0, EnemyShot, 70, 0, false},
      {"a rail gun hurts", ObjectTypeId::Fighter, 1, false, 0, RailGun, 75, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    TestShip ship(c.type, c.team);
    ship.SetMaxHealth(100.0f);
    ship.SetHealth(100.0f);
    ship.SetShield(c.shield);
    const glm::vec3 speed(0, 0, 100);
    ship.SetVelocity(&speed);
    // A real ram makes the ship immune. It also costs health and changes the velocity, so both are
    // set again before the collision that the row is about.
    if (c.ramImmune) {
      TestShip rammer(ObjectTypeId::Fighter, 1 - c.team);
      rammer.SetVelocity(&speed);
      ship.OnCollision(&rammer, nullptr, nullptr);
      ship.SetHealth(100.0f);
      ship.SetVelocity(&speed);
      ASSERT_TRUE(ship.IsRamImmune());
    }
    std::unique_ptr<GameObject> other;
    // Lives on the stack, so the wing's reference to it must be gone before the end of the row.
    // The removals at the bottom of the loop see to that.
    TestShip partner(ObjectTypeId::Fighter, c.team);
    switch (c.other) {
      // The flare belongs to the other team, so it can't be ignored merely for being on the same
      // side.
      case FlareShot: other = std::make_unique<Flare>(); other->SetTeam(1 - c.team); break;
      case Wingman: ship.AddWingman(&partner); break;
      case Leader: partner.AddWingman(&ship); break;
      case SameTeamShip: other = std::make_unique<TestShip>(ObjectTypeId::Fighter, c.team); break;
      case EnemyShip: other = std::make_unique<TestShip>(ObjectTypeId::Fighter, 1 - c.team); break;
      case Asteroid: other = std::make_unique<worldtest::Probe>(ObjectTypeId::Asteroid); break;
      // Both shots do 30 damage and differ only in their team, and both bring a hull of 100 to 70.
      case OwnShot:
      case EnemyShot: {
        auto shot = std::make_unique<Bullet>();
        shot->SetDamage(30.0f);
        shot->SetTeam(c.other == OwnShot ? c.team : 1 - c.team);
        other = std::move(shot);
        break;
      }
      case RailGun: other = std::make_unique<TestWeapon>(nullptr, ObjectTypeId::RailGun, 25.0f); break;
    }
    GameObject* touching = c.other == Wingman || c.other == Leader ? &partner : other.get();
    // Equal speeds make the speed share of a ram 1, so an unshielded ship loses the full 15% of
    // its maximum health: 100 - 0.15 x 100 = 85.
    touching->SetVelocity(&speed);
    const glm::vec3 beside(50.0f, 0.0f, 0.0f);  // a push goes away from it
    touching->SetPosition(&beside);
    ship.OnCollision(touching, nullptr, nullptr);
    EXPECT_FLOAT_EQ(ship.GetHealth(), c.healthAfter);
    EXPECT_FLOAT_EQ(ship.GetShield(), c.shieldAfter);
    // A push shows as a changed velocity. The exact comparison works because a ship that isn't
    // pushed keeps the very value set above.
    EXPECT_EQ(ship.GetVelocity() != speed, c.pushed);
    if (c.other == Wingman) ship.RemoveWingman(&partner);
    if (c.other == Leader) partner.RemoveWingman(&ship);
  }
}

TEST_F(ShipTest, RamsHurtBySpeedShareAndOnlyOnceInTwoSeconds) {
  TestShip ship(ObjectTypeId::Fighter, Team::Enemy);
  ship.SetMaxHealth(200.0f);
  ship.SetHealth(200.0f);
  ship.SetShield(0.0f);
  TestShip rammer(ObjectTypeId::Fighter, Team::Player);
  const glm::vec3 slow(0, 0, 100), fast(0, 0, 400);
  ship.SetVelocity(&slow);
  rammer.SetVelocity(&fast);
  ship.OnCollision(&rammer, nullptr, nullptr);
  // The damage is 15% of the maximum health times the slower speed over the faster one: 0.15 x 200
  // x 100 / 400 = 7.5, leaving 192.5.
  EXPECT_FLOAT_EQ(ship.GetHealth(), 200.0f - 0.15f * 200.0f * 0.25f) << "k = slower / faster";
  const float afterFirst = ship.GetHealth();
  ship.OnCollision(&rammer, nullptr, nullptr);
  EXPECT_FLOAT_EQ(ship.GetHealth(), afterFirst) << "immune for 2 s";
  // 121 frames are just over 2 s, one frame more than needed, so that rounding in the summed steps
  // can't leave the immunity running.
  for (int i = 0; i < 121; ++i) ship.Update(kDt);
  EXPECT_FALSE(ship.IsRamImmune());
  // The first ram pushed the ship and the updates moved it on, so its speed is set again for the
  // second ram.
  ship.SetVelocity(&slow);
  const glm::vec3 still(0.0f);
  rammer.SetVelocity(&still);
  ship.OnCollision(&rammer, nullptr, nullptr);
  // Slower over faster would give 0 here and cost nothing. A standing ship counts as a share of 1
  // instead, so the ram costs the full 30 points.
  EXPECT_FLOAT_EQ(ship.GetHealth(), afterFirst - 0.15f * 200.0f) << "k = 1 when one ship stands";
}

// The two killers must leave different kinds of death: a shot makes the ship tumble, a ram ends it
// at once.
TEST_F(ShipTest, TheKindOfDeathFollowsWhatKilled) {
  for (const bool byShot : {true, false}) {
    SCOPED_TRACE(byShot ? "shot" : "rammed");
    TestShip ship(ObjectTypeId::Fighter, Team::Enemy);
    ship.SetMaxHealth(10.0f);
    ship.SetHealth(1.0f);  // a ram costs 1.5
    ship.SetShield(0.0f);
    // Starts from the opposite of the expected kind, so that a collision which leaves the kind
    // alone fails the test.
    ship.SetDeathKind(byShot ? DeathKind::Immediate : DeathKind::Tumbling);
    Bullet shot;
    shot.SetDamage(50.0f);
    shot.SetTeam(Team::Player);
    TestShip rammer(ObjectTypeId::Fighter, Team::Player);
    // The cast gives both branches of the conditional the same pointer type.
    ship.OnCollision(byShot ? static_cast<GameObject*>(&shot) : &rammer, nullptr, nullptr);
    EXPECT_TRUE(ship.IsDying());
    EXPECT_EQ(ship.GetDeathKind(), byShot ? DeathKind::Tumbling : DeathKind::Immediate);
  }
}

// Any ship collects the item and shows the effect, but only the player's ship plays the pick-up
// sound, and collecting makes no bump.
TEST_F(ShipTest, APickUpIsCollectedIntoTheCargo) {
  for (const int type : {ObjectTypeId::PlayerShip, ObjectTypeId::Fighter}) {
    TestShip ship(type);
    auto* item = new PickUp;
    // Set beforehand, so that the later check shows the collection switching it off.
    item->SetTargetable(true);
    Published seen(ship, {"Event_CreateEmitter", "Event_ActivateEmitter"});
    audio.Clear();
    ship.OnCollision(item, nullptr, nullptr);
    ASSERT_EQ(ship.GetCargo().size(), 1u);
    EXPECT_EQ(ship.GetCargo()[0], item);
    // One reference is the test's and the other is the cargo's.
    EXPECT_EQ(item->RefCount(), 2);
    EXPECT_FALSE(item->IsTargetable());
    EXPECT_EQ(seen.Count("Event_ActivateEmitter", "KV_Particle_PickUp"), 1);
    EXPECT_EQ(audio.Count(Ship::kPickUpSound), type == ObjectTypeId::PlayerShip ? 1 : 0);
    EXPECT_EQ(audio.Count(Ship::kBumpSound), 0);
    item->Release("test");
  }
}

// The bubble's fourth row carries the impact point in x, y and z and the progress of the flash in
// w. The point is found by a ray from the ship towards the other object, so the volumes of that
// object decide it.
TEST_F(ShipTest, TheBubbleMarksWhereTheOtherTouchedIt) {
  Bubbled ship;
  EXPECT_EQ(ship.GetShieldBubble()->vertexBlock[2], glm::vec4(85, 40, 60, 75))
      << "the flash's shape from the start, for hits without a touch";
  const glm::vec3 at(1000.0f, 0.0f, 0.0f);
  ship.SetPosition(&at);
  Bullet shot;
  shot.SetTeam(Team::Player);
  shot.SetDamage(5.0f);
  BoundingSphere sphere;
  sphere.radius = 60.0f;
  shot.AddSphereCollider(&sphere, false);
  BoundingOrientedBox aside;  // a volume the ray misses: it moves nothing
  aside.center = glm::vec3(5000.0f, 0.0f, 0.0f);
  shot.AddBoxCollider(&aside, false);
  // The shot's centre is 200 ahead of the ship and its sphere has a radius of 60, so the ray
  // enters it at 200 - 60 = 140. That is the distance expected below.
  const glm::vec3 shotAt = at + glm::vec3(0.0f, 0.0f, 200.0f);
  shot.SetPosition(&shotAt);
  ship.OnCollision(&shot, nullptr, nullptr);
  const glm::mat4& block = ship.GetShieldBubble()->vertexBlock;
  EXPECT_EQ(block[2], glm::vec4(85, 40, 60, 75));
  EXPECT_NEAR(glm::distance(glm::vec3(block[3]), at + glm::vec3(0, 0, 140)), 0.0f, 0.01f)
      << "where the ray from the ship meets the shot's volume";
  EXPECT_EQ(block[3].w, 0.0f) << "the flash starts";
  EXPECT_TRUE(ship.GetShieldBubble()->visible);
}

// Blasts and final explosion of a death of each kind, frame by frame.
struct DeathRecord {
  int blasts = 0, finals = 0, destroyed = 0;
  // Starts huge, so a death with fewer than two blasts leaves it there and passes any check for a
  // minimum gap.
  float shortestGap = 1e9f;
};
// Finds the blasts by comparing the sound count before and after each update and times them by the
// end of the frame. The totals are read from the audio counter as it stands, so the caller must
// clear it between two deaths.
DeathRecord RunDeath(Ship& ship, CountingAudio& audio, float dt, int frames) {
  Published seen(ship, {"Event_CreateEmitter", "DestroyGameObject"});
  DeathRecord r;
  float lastBlast = -1.0f, t = 0.0f;
  for (int i = 0; i < frames; ++i) {
    const int before = audio.Count(Ship::kDeathBlastSound);
    ship.Update(dt);
    t += dt;
    if (audio.Count(Ship::kDeathBlastSound) > before) {
      // A negative last time means that no blast has come yet; the first one only starts the
      // measuring.
      if (lastBlast >= 0.0f) r.shortestGap = std::min(r.shortestGap, t - lastBlast);
      lastBlast = t;
    }
  }
  r.blasts = audio.Count(Ship::kDeathBlastSound);
  r.finals = audio.Count(Ship::kFinalExplosionSound);
  r.destroyed = seen.Count("DestroyGameObject");
  return r;
}

// The same death at a fine and a coarse step, over about 3 s each. The number of blasts may depend
// on the step, but the gap between them may not fall below 0.25 s, and the end must come exactly
// once.
TEST_F(ShipTest, AShotDownShipTumblesAndBurnsThenExplodesOnce) {
  for (const float dt : {1.0f / 60.0f, 0.25f}) {
    SCOPED_TRACE(dt);
    audio.Clear();
    TestShip ship(ObjectTypeId::Fighter);
    // Sets the dying state directly, without a hit, so the effects of TakeDamage stay out of the
    // counts.
    ship.SetHealth(0.0f);
    ship.SetDying(true);
    const glm::quat before = ship.Orientation();
    const DeathRecord r = RunDeath(ship, audio, dt, int(3.0f / dt));
    EXPECT_EQ(r.blasts, dt < 0.1f ? 8 : 4);
    // The small tolerance covers the rounding in the summed frame times.
    EXPECT_GE(r.shortestGap, 0.25f - 1e-4f);
    EXPECT_EQ(r.finals, 1);
    EXPECT_EQ(r.destroyed, 1);
    EXPECT_NE(ship.Orientation(), before) << "it tumbled";
  }
}

TEST_F(ShipTest, ARammedShipExplodesOnTheNextFrameAndThePlayerIsNeverDestroyed) {
  TestShip rammed(ObjectTypeId::Fighter);
  rammed.SetHealth(0.0f);
  rammed.SetDying(true);
  rammed.SetDeathKind(DeathKind::Immediate);
  // A single frame is enough for this kind of death, without a blast before the final explosion.
  DeathRecord r = RunDeath(rammed, audio, kDt, 1);
  EXPECT_EQ(r.blasts, 0);
  EXPECT_EQ(r.finals, 1);
  EXPECT_EQ(r.destroyed, 1);

  // The next run reads totals, so the first ship's explosion has to be cleared away.
  audio.Clear();
  TestShip player(ObjectTypeId::PlayerShip);
  player.SetHealth(0.0f);
  player.SetDying(true);
  // 300 frames are 5 s, long enough for a repeated explosion or a late removal to show.
  r = RunDeath(player, audio, kDt, 300);
  EXPECT_EQ(r.finals, 1) << "one final explosion, however long it lies dead";
  EXPECT_EQ(r.destroyed, 0);
}

// Recomputes the axis from the same seed. Each component takes two random numbers: one for the
// hundredths and one whose second bit decides on subtracting 2. With 37 that gives 0.57 or -1.43.
TEST_F(ShipTest, TheTumbleAxisDrawsRealValuesFromTheRandomSequence) {
  std::srand(11);
  float expected[3];
  for (float& v : expected) {
    // A statement of its own, which fixes the order of the two draws. Within one expression the
    // compiler could choose either order.
    const float hundredths = float(std::rand() % 100) / 100.0f;
    v = hundredths + 0.2f - float(std::rand() & 2);
  }
  // Rewinds the sequence. Nothing between here and the ship's construction may draw a number, or
  // the values no longer match.
  std::srand(11);
  Ship ship;
  EXPECT_EQ(ship.GetTumbleAxis(), glm::vec3(expected[0], expected[1], expected[2]));
  // Over many ships the components take many values, not just 0.2 and -1.8.
  std::set<float> values;
  for (int i = 0; i < 50; ++i) values.insert(Ship().GetTumbleAxis().x);
  EXPECT_GT(values.size(), 10u);
}

TEST_F(ShipTest, FourWingSlotsFilledInOrderAndFreedForReuse) {
  Ship leader;
  std::vector<std::unique_ptr<Ship>> wing;
  for (int i = 0; i < 5; ++i) wing.push_back(std::make_unique<Ship>());
  for (auto& s : wing) leader.AddWingman(s.get());
  for (int i = 0; i < 4; ++i) EXPECT_EQ(leader.GetWingman(i), wing[size_t(i)].get());
  // The slot lookup gives -1 for a ship outside the wing, and no reference is taken on it.
  EXPECT_EQ(leader.WingSlotOf(wing[4].get()), -1) << "a fifth is ignored";
  EXPECT_EQ(wing[4]->RefCount(), 1);
  EXPECT_EQ(wing[0]->RefCount(), 2) << "the slot holds its wingman";
  leader.RemoveWingman(wing[1].get());
  EXPECT_EQ(wing[1]->RefCount(), 1);
  leader.AddWingman(wing[4].get());
  // Removing a wingman leaves a gap and doesn't move the others up, so ships 2 and 3 keep their
  // slots and the newcomer takes slot 1.
  EXPECT_EQ(leader.GetWingman(1), wing[4].get()) << "the freed slot first";
  EXPECT_EQ(leader.GetWingman(2), wing[2].get());
  EXPECT_EQ(leader.GetWingman(3), wing[3].get());
  // Gives back the references of all slots while the wingmen still exist, leaving each ship with
  // its owner's alone.
  leader.ReleaseAttachments();
  for (auto& s : wing) EXPECT_EQ(s->RefCount(), 1);
}

TEST_F(ShipTest, FormationOffsetsTable) {
  Ship leader;
  // Turned a quarter about +Y (forward is +X, right is -Z) and placed away
  // from the origin, so that the leader's axes and position show.
  const glm::quat turn = math::AxisAngle({0, 1, 0}, math::kPi / 2);
  leader.SetOrientation(&turn);
  const glm::vec3 p(100, 200, 300);
  leader.SetPosition(&p);
  // The leader's right, up and forward axes in the world, from which the expected places are put
  // together.
  const glm::vec3 R = math::Rotate({1, 0, 0}, turn), U = math::Rotate({0, 1, 0}, turn), F = math::Rotate({0, 0, 1}, turn);
  std::vector<std::unique_ptr<Ship>> wing;
  for (int i = 0; i < 4; ++i) {
    wing.push_back(std::make_unique<Ship>());
    leader.AddWingman(wing.back().get());
  }
  // Sideways and vertical offsets are in units of 150, depth in units of 10. The first slot of the
  // X formation is thus 112.5 to the right, 75 down and 10 behind; the shield's ships fly 340
  // ahead.
  const float S = 150.0f, D = 10.0f;
  const struct {
    FormationType type;
    glm::vec3 offsets[4];  // a R + b U + c F, each in spacing units (c in depth units)
  } cases[] = {
      {FormationType::Delta, {{1, 0, 0}, {-1, 0, 0}, {2, 0, 0}, {-2, 0, 0}}},
      {FormationType::X, {{0.75f, -0.5f, -1}, {-0.75f, -0.5f, -1}, {0.75f, 0.5f, -1}, {-0.75f, 0.5f, -1}}},
      {FormationType::Star, {{0, -0.7f, -1}, {-1.2f, 0, -1}, {1.2f, 0, -1}, {0, 0.7f, -1}}},
      {FormationType::Shield, {{0, -0.6f, 34}, {-0.75f, 0, 34}, {0.75f, 0, 34}, {0, 0.6f, 34}}},
  };
  for (const auto& c : cases) {
    leader.SetFormationType(c.type);
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE(std::to_string(int(c.type)) + " slot " + std::to_string(i));
      glm::vec3 at;
      glm::quat q;
      leader.FormationOffset(wing[size_t(i)].get(), &at, &q);
      const glm::vec3 o = c.offsets[i];
      // The result is a place in the world and not an offset from the leader, so the leader's
      // position is part of it.
      const glm::vec3 expected = p + S * (o.x * R + o.y * U) + D * o.z * F;
      EXPECT_NEAR(glm::distance(at, expected), 0.0f, 1e-3f);
    }
  }
  // The shield formation tips up by (0.9 - throttle) x pi/2 at a throttle of
  // 0.7 or less, and flies level above it.
  leader.SetFormationType(FormationType::Shield);
  // At a throttle of 0.2 the tilt is 0.7 x 90 = 63 degrees and at 0.7 it is 18. At 0.8 it drops
  // straight to zero, so the two upper values stand on either side of the jump.
  for (const float throttle : {0.2f, 0.7f, 0.8f}) {
    leader.SetThrottle(throttle);
    glm::vec3 at;
    glm::quat q;
    leader.FormationOffset(wing[0].get(), &at, &q);
    const float theta = throttle <= 0.7f ? (0.9f - throttle) * math::kPi / 2.0f : 0.0f;
    const glm::quat expected = math::QuaternionThen(turn, math::AxisAngle(R, -theta));
    // A quaternion and its negative are the same rotation, so the size of the dot product is
    // compared and not its sign.
    EXPECT_NEAR(std::fabs(glm::dot(q, expected)), 1.0f, 1e-5f) << throttle;
    if (theta > 0.0f) {
      EXPECT_GT(glm::dot(math::Rotate({0, 0, 1}, q), U), 0.0f) << "noses up";
    }
  }
  // A ship in no slot is left alone.
  Ship stranger;
  // A mark that must survive the call. The null rotation shows that nothing is written through
  // that pointer either.
  glm::vec3 untouched(7.0f);
  leader.FormationOffset(&stranger, &untouched, nullptr);
  EXPECT_EQ(untouched, glm::vec3(7.0f));
  leader.ReleaseAttachments();
}

TEST_F(ShipTest, TheFlightModelReachesTheThrottlesSpeedAndStrafes) {
  Ship ship;
  ship.SetMaxSpeed(800.0f);
  ship.SetThrottle(0.5f);
  ship.SetDrag(0.0f);
  // 300 frames are 5 s. At the acceleration of 300 checked further down, 400 is reached in about
  // 1.3 s, so the speed has long settled.
  for (int i = 0; i < 300; ++i) ship.Update(kDt);
  // The speed may lie off by one frame's acceleration, 300 / 60 = 5.
  EXPECT_NEAR(ship.GetVelocity().z, 400.0f, 300.0f * kDt + 1e-3f) << "forward speed settles at throttle x top speed";
  EXPECT_NEAR(ship.GetVelocity().x, 0.0f, 1e-3f);
  // Strafing right at input 1 reaches the strafe speed; released, it stops.
  ship.SetStrafeInput(1.0f, 0.0f);
  for (int i = 0; i < 60; ++i) ship.Update(kDt);
  EXPECT_FLOAT_EQ(ship.GetVelocity().x, 100.0f);
  ship.SetStrafeInput(0.0f, 0.0f);
  for (int i = 0; i < 60; ++i) ship.Update(kDt);
  EXPECT_FLOAT_EQ(ship.GetVelocity().x, 0.0f);
  // Boosting (throttle above 1) accelerates by the throttle and strafes ten
  // times harder.
  Ship boosted;
  boosted.SetMaxSpeed(800.0f);
  boosted.SetThrottle(1.75f);
  boosted.SetStrafeInput(0.0f, 2.0f);
  boosted.SetDrag(0.0f);
  // One single step shows the acceleration itself, before any speed limit matters: 300 x 1.75 x
  // 0.1 = 52.5 forward and 500 x 10 x 0.1 = 500 upward.
  boosted.Update(0.1f);
  EXPECT_NEAR(boosted.GetVelocity().z, 300.0f * 1.75f * 0.1f, 1e-3f);
  EXPECT_NEAR(boosted.GetVelocity().y, 500.0f * 10.0f * 0.1f, 1e-3f);
  // A ship whose flight model is off only drifts.
  Ship drifting;
  drifting.SetMaxSpeed(800.0f);
  drifting.SetThrottle(1.0f);
  drifting.SetFlightModelOff(true);
  drifting.Update(0.1f);
  // Full throttle adds nothing to a ship that stood still, as the throttle acts only through the
  // flight model.
  EXPECT_EQ(drifting.GetVelocity(), glm::vec3(0.0f));
}

TEST_F(ShipTest, PrimariesFireGunsOfBulletsAndBeamsAndSecondariesTheRest) {
  Ship ship;
  // Counts the calls instead of shooting, so the test sees only which guns the ship chooses by
  // their shot.
  struct CountingGun : Weapon {
    CountingGun(Ship* owner, int shot) : Weapon(0.1f, 1.0f, shot, owner, glm::vec3(0.0f)) {}
    void Fire() override { ++fired; }
    int fired = 0;
  };
  std::vector<CountingGun*> guns;
  for (const int shot : {int(ObjectTypeId::Bullet), int(ObjectTypeId::Beam), int(ObjectTypeId::Missile),
                         int(ObjectTypeId::Rail_Laser), 12}) {
    guns.push_back(new CountingGun(&ship, shot));
    ship.AddWeapon(guns.back());
  }
  ship.FirePrimaries();
  EXPECT_EQ(ship.GetTimeSinceFire(), 0.0f);
  EXPECT_EQ(guns[0]->fired + guns[1]->fired, 2);
  // Read before the secondaries are fired, so a gun that answers to both triggers is caught here.
  EXPECT_EQ(guns[2]->fired + guns[3]->fired + guns[4]->fired, 0);
  ship.FireSecondaries();
  EXPECT_EQ(guns[2]->fired + guns[3]->fired, 2);
  EXPECT_EQ(guns[4]->fired, 0) << "a shot of no class is fired by nothing";
  // Gives up only the test's references; the ship still has the guns in its list until it goes
  // itself.
  for (CountingGun* g : guns) g->Release("test");
}

TEST_F(ShipTest, TheShipRegistersItsSoundOnceAndLetsItGo) {
  auto* ship = new Ship;
  // Taken while the ship lives, so that its entry can still be looked up after the release has
  // destroyed it.
  const AudioSystemWwise::GameObjectId id = AudioSystemWwise::IdOf(ship);
  EXPECT_EQ(audio.registered.count(id), 1u);
  ship->Release("test");
  EXPECT_EQ(audio.registered.count(id), 0u);
}

}  // namespace
