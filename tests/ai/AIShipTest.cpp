// The AI base: wandering and the leash, throttle from facing, waypoints,
// target choice, personality drift, burst fire, manoeuvre playback and the
// reaction to incoming missiles.

#include <cfloat>
#include <cstdlib>

#include "AiTestSupport.h"
#include "core/DebugConsole.h"
#include "ships/Missile.h"
#include "ships/MissileDefense.h"
#include "ships/PlayerShip.h"

using namespace aitest;
using worldtest::Probe;

namespace {

// A bare AI ship at a place, owned by the test.
struct Bare {
  Bare() { ship = new AIShip; }
  // The ship goes into no layer here, so giving up the construction reference is what ends it.
  ~Bare() { ship->Release("default"); }
  AIShip* operator->() { return ship; }
  AIShip* ship;
};

// Lines of the "AI" channel holding text (each case runs in a process of
// its own, far from the channel's cap).
int LogLines(const std::string& text) {
  const auto* lines = DebugConsole::GetInstance()->Channel("AI");
  int n = 0;
  if (lines)
    for (const LogLine& line : *lines) n += line.View().find(text) != std::string::npos;
  return n;
}

}  // namespace

// Home lies off the origin on purpose: points drawn around the origin instead would miss the
// bounds checked here.
TEST(AIShipWander, PointsLieBetweenTheRadiiAroundHomeAndTheLeashPullsBack) {
  Bare ai;
  const glm::vec3 home(1000.0f, -2000.0f, 500.0f);
  ai->SetHomePosition(&home);
  ai->SetPosition(&home);
  struct Radii {
    float inner, outer;
  };
  for (const Radii r : {Radii{0.0f, 1000.0f}, Radii{5000.0f, 40000.0f}, Radii{700.0f, 700.0f}}) {
    ai->SetWanderRadii(r.inner, r.outer);
    ai->SetLeashRadius(FLT_MAX);
    std::srand(7);
    for (int i = 0; i < 200; ++i) {
      ai->RequestNewPoint();
      ai->Think(1.0f / 60.0f);
      const float d = glm::length(ai->GetSteeringPoint() - home);
      EXPECT_GE(d, r.inner - 0.5f) << r.inner << ".." << r.outer;
      // The outer radius is exclusive, as a remainder stays below its divisor. Equal radii leave a
      // width of 0, which cannot be a divisor, so the point must lie at the radius itself.
      if (r.outer > r.inner) {
        EXPECT_LT(d, r.outer) << r.inner << ".." << r.outer;
      } else {
        EXPECT_NEAR(d, r.inner, 0.5f) << "equal radii: no rand() % 0";
      }
    }
  }
  ai->SetLeashRadius(5000.0f);
  // The point is 9000 units above home and the leash is 5000, so it is pulled in along the same
  // line to y = -2000 + 5000 = 3000.
  ai->MoveTo(home + glm::vec3(0.0f, 9000.0f, 0.0f));
  EXPECT_NEAR(glm::length(ai->GetSteeringPoint() - home), 5000.0f, 0.01f);
  EXPECT_NEAR(ai->GetSteeringPoint().y, home.y + 5000.0f, 0.01f);
  ai->MoveTo(home + glm::vec3(100.0f, 0.0f, 0.0f));
  EXPECT_EQ(ai->GetSteeringPoint(), home + glm::vec3(100.0f, 0.0f, 0.0f)) << "inside the leash a point stays";
  EXPECT_NEAR(ai->GetHeading().x, 1.0f, 1e-4f) << "heading toward the point from the ship";
}

// Repeats the ship's random draws by hand, so an added, dropped or reordered rand() call in the
// wander code fails here even when the points still lie within the radii.
TEST(AIShipWander, DrawsTheAnglesThenTheRadiusInOrder) {
  Bare ai;
  ai->SetLeashRadius(FLT_MAX);
  const std::vector<int> d = Draws(42, 4);
  // Each angle is a remainder in hundredths of a radian, from 0 to 6.27, just under a full turn: a
  // draw of 1000 leaves 372, so 3.72.
  const float a = float(d[0] % 628) / 100.0f, b = float(d[1] % 628) / 100.0f, c = float(d[2] % 628) / 100.0f;
  const float r = float(d[3] % 1000);
  const glm::vec3 expected = math::Rotate(glm::vec3(0, 0, 1), math::RollPitchYaw(c, b, a)) * r;
  // Draws has already moved the generator on, so the same seed is set again right before the ship
  // draws.
  std::srand(42);
  ai->Think(1.0f / 60.0f);
  EXPECT_NEAR(glm::length(ai->GetSteeringPoint() - expected), 0.0f, 0.01f);
}

TEST(AIShipThink, ThrottleFollowsHowWellTheShipFacesItsPoint) {
  struct Case {
    glm::vec3 point;
    float throttle;
  };
  // The ship looks along +Z; the point is 500 units away in each direction.
  const float c60 = std::cos(glm::radians(60.0f)), s60 = std::sin(glm::radians(60.0f));
  const float c30 = std::cos(glm::radians(30.0f)), s30 = std::sin(glm::radians(30.0f));
  for (const Case& k : {Case{{0, 0, 500}, 0.5f}, Case{{500 * s30, 0, 500 * c30}, 0.5f},
                        Case{{500 * s60, 0, 500 * c60}, 0.5f * c60}, Case{{500, 0, 0}, 0.05f},
                        Case{{0, 0, -500}, 0.05f}}) {
    Bare ai;
    ai->SetLeashRadius(FLT_MAX);
    ai->SetSteeringPoint(k.point);
    ai->Think(1.0f / 60.0f);
    EXPECT_NEAR(ai->GetThrottle(), k.throttle, 1e-4f) << k.point.x << "," << k.point.z;
    EXPECT_EQ(ai->GetStrafeInputX(), 0.0f);
  }
}

TEST(AIShipThink, ArrivingPicksTheNextWaypointNearIt) {
  std::vector<Waypoint> group(3);
  group[0].position = {0, 0, 10000};
  group[1].position = {10000, 0, 0};
  group[2].position = {-10000, 0, 0};
  Bare ai;
  ai->SetLeashRadius(FLT_MAX);
  ai->SetWaypoints(&group);
  std::srand(3);
  ai->Think(1.0f / 60.0f);
  EXPECT_EQ(ai->CurrentWaypoint(), &group[0]);
  EXPECT_LT(glm::length(ai->GetSteeringPoint() - group[0].position), 200.0f);
  // Putting the ship on its steering point makes the next Think see an arrival and go on to the
  // following waypoint.
  ai->SetPosition(&ai->GetSteeringPoint());
  ai->Think(1.0f / 60.0f);
  EXPECT_EQ(ai->CurrentWaypoint(), &group[1]);

  EXPECT_EQ(ai->NextWaypoint(&group[2]), &group[0]) << "wraps after the last";
  EXPECT_EQ(ai->NextWaypoint(nullptr), &group[0]);
  const Waypoint stranger;
  EXPECT_EQ(ai->NextWaypoint(&stranger), &group[0]) << "unknown current: the first";
}

TEST(AIShipThink, AnEmptyGroupWandersAroundHomeAndSaysSoOnce) {
  std::vector<Waypoint> empty;
  Bare ai;
  const glm::vec3 home(3000.0f, 0.0f, 0.0f);
  ai->SetHomePosition(&home);
  ai->SetWaypoints(&empty);
  const int before = LogLines("!!! No waypoints found!");
  for (int i = 0; i < 120; ++i) {
    // A new point is requested 120 times, yet the message may be logged just once; a line for each
    // request would fail the last check.
    ai->RequestNewPoint();
    ai->Think(1.0f / 60.0f);
    EXPECT_LT(glm::length(ai->GetSteeringPoint() - home), 1000.0f);
  }
  EXPECT_EQ(LogLines("!!! No waypoints found!"), before + 1);
}

TEST(AIShipPersonality, LoadoutValuesDriftToAHalfAndDither) {
  Bare ai;
  ai->SetAggression(0.9f);
  ai->SetCaffeine(0.1f);
  const float dt = 1.0f / 60.0f;
  // 300 updates are 5 seconds: each value has to cover 0.4 in that time, which a drift of 0.08 a
  // second just does.
  for (int i = 0; i < 300; ++i) ai->Update(dt);
  EXPECT_NEAR(ai->GetAggression(), 0.5f, 0.01f);
  EXPECT_NEAR(ai->GetCaffeine(), 0.5f, 0.01f);
  for (int i = 0; i < 600; ++i) {
    ai->Update(dt);
    // One step at 0.08 a second is about 0.0013, so a value may overshoot a half by a step and
    // come back, but not wander off.
    ASSERT_NEAR(ai->GetAggression(), 0.5f, 0.08f * dt + 1e-4f);
  }
}

TEST(AIShipBurst, GunsFireInTheLastThirtyPercentOfEachCycle) {
  Bare ai;
  const float dt = 0.01f;
  int firing = 0;
  for (int i = 0; i < 800; ++i) {
    ai->Update(dt);  // timeSinceFire runs
    ai->UpdateBurst(dt);
    // Exactly 0 means that UpdateBurst has just reset the time. Update has to run first: in the
    // other order it would add dt after the reset and no shot would show.
    const bool fired = ai->GetTimeSinceFire() == 0.0f;
    firing += fired;
    EXPECT_EQ(fired, ai->GetBurstTimer() < 0.8f * 0.3f) << i;
  }
  EXPECT_NEAR(firing / 800.0f, 0.3f, 0.02f);
}

TEST(AIShipManeuver, OneRecordPerCallThenTheFigureEnds) {
  std::vector<ManeuverStep> figure;
  for (int i = 1; i <= 5; ++i) figure.push_back(math::AxisAngle(glm::vec3(0, 1, 0), 0.1f * float(i)));
  Bare ai;
  ai->AddManeuver(&figure);
  const glm::quat start = math::AxisAngle(glm::vec3(1, 0, 0), 0.5f);
  ai->SetOrientation(&start);
  ai->StartManeuver(0);
  ASSERT_TRUE(ai->IsManeuvering());
  ai->StepManeuver(0.01f);
  EXPECT_EQ(ai->ManeuverCursor(), 0u) << "not a sixtieth yet";
  for (size_t k = 1; k < figure.size(); ++k) {
    ai->StepManeuver(1.0f);  // a long frame still takes one record
    EXPECT_EQ(ai->ManeuverCursor(), k);
    // Each record is combined with the orientation at the start, not with the result of the record
    // before. Chaining would add the angles up: 0.2 and 0.3 would give 0.5 where 0.3 is meant.
    const glm::quat expected = glm::normalize(math::QuaternionThen(figure[k], start));
    // q and -q are the same rotation, so the sign of the dot product is dropped.
    EXPECT_NEAR(std::abs(glm::dot(ai->Orientation(), expected)), 1.0f, 1e-5f) << k;
    EXPECT_TRUE(ai->IsManeuvering());
  }
  ai->StepManeuver(1.0f);
  EXPECT_FALSE(ai->IsManeuvering()) << "cleared after the last record";
  ai->StartManeuver(3);  // no such manoeuvre
  EXPECT_FALSE(ai->IsManeuvering());
}

class AIShipTargets : public AiWorld {};

TEST_F(AIShipTargets, EachSideLooksInTheOtherSidesLayer) {
  Fighter* enemy = AddFighter(ObjectLayer::MissionShips, Team::Enemy, {0, 0, 0});
  Fighter* wingman = AddFighter(ObjectLayer::Wingmen, Team::Player, {0, 0, 3000});
  Fighter* otherEnemy = AddFighter(ObjectLayer::MissionShips, Team::Enemy, {0, 0, 100});
  // The enemy passes over otherEnemy, 100 units away, and takes the wingman at 3000, because its
  // search covers the Wingmen layer.
  enemy->SelectTarget();
  EXPECT_EQ(enemy->GetTarget(), wingman) << "team 1 looks among the recruited wingmen";
  wingman->SelectTarget();
  EXPECT_EQ(wingman->GetTarget(), otherEnemy) << "team 0 looks among the mission ships, nearest first";

  // This ship is only 10 units from the wingman and in the layer it searches, so its team is what
  // keeps it from being chosen.
  Fighter* missionAlly = AddFighter(ObjectLayer::MissionShips, Team::Player, {0, 0, 2990});
  wingman->SelectTarget();
  EXPECT_EQ(wingman->GetTarget(), otherEnemy) << "a mission ally is no target for its own side";
  (void)missionAlly;
}

TEST_F(AIShipTargets, ANearerObjectThatIsNoAIShipIsNotChosen) {
  Fighter* wingman = AddFighter(ObjectLayer::Wingmen, Team::Player, {0, 0, 0});
  worldtest::TestShip* plain = AddShip(ObjectLayer::MissionShips, ObjectTypeId::Ship, Team::Enemy, {0, 0, 50});
  // A valid fighter farther out does not stand in for the plain ship: the nearest object decides,
  // and if it is no AI ship the result is null.
  AddFighter(ObjectLayer::MissionShips, Team::Enemy, {0, 0, 4000});
  wingman->SelectTarget();
  EXPECT_EQ(wingman->GetTarget(), nullptr) << "the nearest is a plain ship: no target";
  (void)plain;
}

TEST_F(AIShipTargets, NearThePlayerAnEnemySwitchesToItByRandParityOrDistance) {
  auto* player = new PlayerShip;
  om->AddObject(player, ObjectLayer::Player);
  player->Release(ObjectManager::kTag);
  struct Case {
    float wingmanAt, playerAt;  // along +Z from the enemy at the origin
    bool even;                  // parity of the draw
    bool player;                // the player is chosen
  };
  // With the player at 3000 and the wingman nearer, an even draw picks the player and an odd one
  // the wingman. With the player nearer, parity does not matter. At 6000 the player is out of
  // reach, and even an even draw leaves the wingman.
  for (const Case k : {Case{1000, 3000, true, true}, Case{1000, 3000, false, false}, Case{3000, 1000, false, true},
                       Case{3000, 1000, true, true}, Case{1000, 6000, true, false}}) {
    Fighter* enemy = AddFighter(ObjectLayer::MissionShips, Team::Enemy, {0, 0, 0});
    enemy->SetPlayer(player);
    Fighter* wingman = AddFighter(ObjectLayer::Wingmen, Team::Player, {0, 0, k.wingmanAt});
    const glm::vec3 p(0, 0, k.playerAt);
    player->SetPosition(&p);
    // Seeded right before the call, since the parity is that of the first rand() value and
    // anything drawn in between would use it up.
    std::srand(SeedWhere([&](int r) { return (r % 2 == 0) == k.even; }));
    enemy->SelectTarget();
    EXPECT_EQ(enemy->GetTarget(), k.player ? static_cast<Object*>(player) : wingman)
        << k.wingmanAt << " " << k.playerAt << " even " << k.even;
    enemy->SetPlayer(nullptr);
    enemy->SetTarget(nullptr);
    om->RemoveObject(enemy, ObjectLayer::MissionShips);
    om->RemoveObject(wingman, ObjectLayer::Wingmen);
  }
}

class AIShipMissiles : public AiWorld {
protected:
  // A pooled missile put into a layer at a place, in flight or not, with a
  // target.
  Missile* Shot(int layer, const glm::vec3& at, Object* target, bool active = true) {
    auto* m = new Missile;
    m->SetPosition(&at);
    m->SetActive(active);
    m->SetTarget(target);
    om->AddObject(m, layer);
    m->Release(ObjectManager::kTag);
    missiles.push_back(m);
    return m;
  }
  void TearDown() override {
    // Targets are cleared while the missiles still exist; the base TearDown frees the manager
    // whose layers hold them.
    for (Missile* m : missiles) m->SetTarget(nullptr);
    AiWorld::TearDown();
  }
  std::vector<Missile*> missiles;
};

TEST_F(AIShipMissiles, ThePlayersHomingMissilesNearAnEnemyEachCallForCountermeasures) {
  Fighter* enemy = AddFighter(ObjectLayer::MissionShips, Team::Enemy, {0, 0, 0});
  Fighter* other = AddFighter(ObjectLayer::MissionShips, Team::Enemy, {0, 0, 20000});
  Probe* marker = new Probe(ObjectTypeId::Target);
  enemy->SetTargetMarker(marker);
  Probe* otherMarker = new Probe(ObjectTypeId::Target);
  other->SetTargetMarker(otherMarker);

  Shot(ObjectLayer::PlayerShots, {0, 0, 2000}, marker);       // at this ship's marker
  Shot(ObjectLayer::PlayerShots, {0, 2000, 0}, marker);       // the second one, same frame
  Shot(ObjectLayer::PlayerShots, {0, 0, 1000}, otherMarker);  // at another ship
  Shot(ObjectLayer::PlayerShots, {100, 0, 0}, marker, false);  // spent
  Shot(ObjectLayer::PlayerShots, {2600, 0, 0}, marker);       // too far
  Shot(ObjectLayer::PlayerShots, {0, 0, -500}, other);        // at a ship, not a marker: counts
  Shot(ObjectLayer::FriendlyShots, {500, 0, 0}, otherMarker);  // an ally's at any marker: counts
  Shot(ObjectLayer::FriendlyShots, {500, 0, 0}, other);        // an ally's at a ship: not
  Shot(ObjectLayer::EnemyShots, {10, 0, 0}, nullptr);         // the enemy's own
  // The four are the two flying at this ship's marker, the player's missile at a ship and the
  // ally's at a marker. The range ends somewhere between the counted 2000 and the rejected 2600.
  EXPECT_EQ(enemy->CountMissileThreats(), 4);

  enemy->SetTargetMarker(nullptr);
  other->SetTargetMarker(nullptr);
  marker->Release("default");
  otherMarker->Release("default");
}

TEST_F(AIShipMissiles, AnAllySeesEveryEnemyMissileCloseByButNoneParkedInThePool) {
  Fighter* ally = AddFighter(ObjectLayer::Wingmen, Team::Player, {0, 0, 0});
  // Counted although inactive: for an ally distance decides and not the active flag, unlike the
  // spent missile in the case above.
  Shot(ObjectLayer::EnemyShots, {0, 0, 2400}, nullptr, false);
  Shot(ObjectLayer::EnemyShots, {0, 100, 0}, ally);
  // An active missile at the parking position: squaring FLT_MAX overflows to infinity, which is
  // not below the range, so it drops out.
  Shot(ObjectLayer::EnemyShots, {FLT_MAX, FLT_MAX, FLT_MAX}, ally);
  Shot(ObjectLayer::EnemyShots, {0, 0, 2500}, ally);  // not strictly nearer
  Shot(ObjectLayer::PlayerShots, {0, 0, 10}, ally);
  EXPECT_EQ(ally->CountMissileThreats(), 2);
}

TEST_F(AIShipMissiles, EachThreatCallsTheCountermeasuresInTheSameFrame) {
  Fighter* enemy = AddFighter(ObjectLayer::MissionShips, Team::Enemy, {0, 0, 0});
  Probe* marker = new Probe(ObjectTypeId::Target);
  enemy->SetTargetMarker(marker);
  // A pulse defence that is always ready, so that every call shows.
  auto* defence = new MissileDefense;
  defence->SetDefenseType(MissileDefense::kPulse);
  defence->SetReloadTime(-1.0f);
  defence->SetNextAvailableTime(-1.0f);
  defence->SetParent(enemy);
  enemy->AddComponent(defence);
  worldtest::Recorder pulses;
  defence->Subscribe(&pulses, ev::DeployPulse);
  Shot(ObjectLayer::PlayerShots, {0, 0, 1500}, marker);
  Shot(ObjectLayer::PlayerShots, {0, 1500, 0}, marker);
  enemy->Update(1.0f / 60.0f);
  // Two threats give two calls in one Update; a defence asked once per frame would give 1. The
  // recorder keeps its events, so the second frame brings the total to 4.
  EXPECT_EQ(pulses.Count(ev::DeployPulse.name), 2);
  enemy->Update(1.0f / 60.0f);
  EXPECT_EQ(pulses.Count(ev::DeployPulse.name), 4) << "and again while they are near";

  // The recorder is a local, so the defence must stop sending to it before it goes out of scope.
  defence->Unsubscribe(&pulses, ev::DeployPulse);
  defence->SetParent(nullptr);
  enemy->ReleaseAttachments();
  defence->Release("default");
  enemy->SetTargetMarker(nullptr);
  marker->Release("default");
}
