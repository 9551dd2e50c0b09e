// The fighter: wings (joining, refusals, the leader's death), formation
// flight and fire, the shared missile cooldown, the attack run and the
// break-off, the fire-interval override and the radio lines.

#include <cstdlib>

#include "AiTestSupport.h"
#include "ships/Bullet.h"
#include "ships/PlayerShip.h"

using namespace aitest;

namespace {

// One frame at 60 a second. Loops below count in frames, so 120 passes are 2 s and 20 * 60 are 20
// s.
constexpr float kDt = 1.0f / 60.0f;

// Lives and dies like a loadout fighter.
void GiveHull(Ship* s, float hull = 60.0f, float shield = 40.0f) {
  // The maximum goes in before the current value, for the hull and again for the shield. With the
  // defaults a ship has 40 of shield in front of 60 of hull, and the radio test counts on that 40.
  s->SetMaxHealth(hull);
  s->SetHealth(hull);
  s->SetMaxShield(shield);
  s->SetShield(shield);
}

// The fighter flies in leader's wing, in the state given.
void Enlist(Fighter* f, Ship* leader, int state) {
  // A wing link has two halves, the slot in the leader and the pointer in the wingman, and both
  // are written here. The state is set directly, without the random draw TryJoinWing makes, so a
  // test starts from a known point.
  leader->AddWingman(f);
  f->SetLeader(leader);
  f->SetState(state);
}

}  // namespace

class FighterWing : public AiWorld {};

TEST_F(FighterWing, ALeadersDeathLetsTheWingGoAndEachWingmanFights) {
  Fighter* leader = AddFighter(ObjectLayer::MissionShips, Team::Enemy, {0, 0, 0});
  GiveHull(leader);
  Fighter* a = AddFighter(ObjectLayer::MissionShips, Team::Enemy, {150, 0, 0});
  Fighter* b = AddFighter(ObjectLayer::MissionShips, Team::Enemy, {-150, 0, 0});
  Enlist(a, leader, Fighter::Formation);
  Enlist(b, leader, Fighter::JoinFormation);
  // With the shield gone the 1000 falls on a hull of 60 and is sure to kill.
  leader->SetShield(0.0f);
  leader->TakeDamage(1000.0f);
  ASSERT_TRUE(leader->IsDying());
  EXPECT_EQ(a->GetLeader(), nullptr);
  EXPECT_EQ(b->GetLeader(), nullptr);
  EXPECT_EQ(leader->WingSize(), 0);
  // The links are cut during TakeDamage itself, so they are checked before this. The new state is
  // checked after one frame of updates.
  Run(1);
  // No seed is set here, so either outcome of leaving is accepted. The odds between the two are
  // pinned down in the next test.
  for (Fighter* f : {a, b}) {
    EXPECT_TRUE(f->GetState() == Fighter::AttackRun || f->GetState() == Fighter::BreakOff) << f->GetState();
    EXPECT_FALSE(f->IsStatic()) << "flies by its own flight model again";
  }
  Run(150);  // the leader's two seconds of burning, then it goes
  EXPECT_EQ(worldtest::CountAnywhere(*om, leader), 0);
}

TEST_F(FighterWing, LeavingPicksTheAttackWithProbabilityAggression) {
  Fighter* f = AddFighter(ObjectLayer::MissionShips, Team::Enemy, {0, 0, 0});
  f->SetAggression(0.7f);
  for (const bool attack : {true, false}) {
    // Aggression 0.7 puts the border at 70: a first draw ending in 69 attacks, one ending in 70
    // breaks off. The search yields one seed for each side.
    const unsigned seed = SeedWhere([&](int r) { return (r % 100 < 70) == attack; });
    // The first draw decides the state and the second sets the timer, so two are looked at ahead
    // of the call. Seeding again afterwards rewinds the sequence for LeaveFormation, which must
    // then see the same two numbers.
    const std::vector<int> d = Draws(seed, 2);
    std::srand(seed);
    f->LeaveFormation();  // no leader: nothing to let go, and no crash
    EXPECT_EQ(f->GetState(), attack ? Fighter::AttackRun : Fighter::BreakOff);
    // A second draw of 1234 gives 234 / 100 + 15 = 17.34 s. The wait lies between 15 and 19.99 s.
    EXPECT_FLOAT_EQ(f->GetWingTimer(), float(d[1] % 500) / 100.0f + 15.0f);
  }
}

TEST_F(FighterWing, ALeaderlessFighterShotDownByABulletBurnsAndGoes) {
  Fighter* f = SpawnEnemyFighter({0, 0, 0});
  ASSERT_NE(f, nullptr);
  auto* bullet = new Bullet;
  bullet->SetTeam(Team::Player);
  bullet->SetDamage(10000.0f);
  bullet->SetActive(true);
  f->OnCollision(bullet, nullptr, nullptr);
  bullet->Release("default");
  EXPECT_TRUE(f->IsDying());
  EXPECT_EQ(f->GetDeathKind(), DeathKind::Tumbling);
  // 150 frames are 2.5 s, enough to outlast the two seconds of burning.
  Run(150);
  EXPECT_EQ(worldtest::CountAnywhere(*om, f), 0);
  EXPECT_EQ(f->RefCount(), 1) << "only the test's list holds it now";
}

TEST_F(FighterWing, TryJoinWingRefusesAndAccepts) {
  // Fine is the one setup that must succeed. The next five spoil one condition about the leader,
  // and EarlyOut leaves the leader fit but lets the joiner's own draw refuse.
  enum Setup { Fine, FullWing, OtherTask, LeaderInAWing, CannotLead, OtherSide, EarlyOut };
  for (const Setup setup : {Fine, FullWing, OtherTask, LeaderInAWing, CannotLead, OtherSide, EarlyOut}) {
    Fighter* joiner = AddFighter(ObjectLayer::MissionShips, Team::Enemy, {0, 0, 0});
    // At 500 the leader is the nearer of the two other ships in the layer, so the outcome hangs on
    // whether this one is acceptable.
    Fighter* leader = AddFighter(ObjectLayer::MissionShips, setup == OtherSide ? Team::Player : Team::Enemy, {0, 0, 500});
    // Farther, and no leader: refuses whoever else is refused.
    AddFighter(ObjectLayer::MissionShips, Team::Enemy, {0, 0, 9000})->SetCanLead(false);
    joiner->SetGrouping(1.0f);
    // A timer below zero has run out, so the wait between attempts can't be what refuses.
    joiner->SetWingTimer(-1.0f);
    std::vector<Fighter*> extra;
    if (setup == FullWing) {
      // Three wingmen fill an ordinary leader's wing, while the player's has four slots. These
      // extras stay out of the manager's layers and serve purely to occupy slots.
      for (int i = 0; i < 3; ++i) {
        extra.push_back(new Fighter);
        leader->AddWingman(extra.back());
      }
    }
    // The joiner keeps the task it was created with, so the two now differ.
    if (setup == OtherTask) leader->SetTask(AITask::Fight);
    if (setup == CannotLead) leader->SetCanLead(false);
    Fighter* boss = nullptr;
    if (setup == LeaderInAWing) {
      // The boss is not in the layer either; it exists so that the candidate already has a leader
      // of its own.
      boss = new Fighter;
      Enlist(leader, boss, Fighter::Formation);
    }
    // A first draw whose last two digits are below 51 ends the attempt early. EarlyOut gets such a
    // seed, for example 50; the other setups get 51 to 99, so that a refusal there comes from the
    // setup and not from chance.
    const unsigned seed = SeedWhere([&](int r) { return (r % 100 < 51) == (setup == EarlyOut); });
    const std::vector<int> d = Draws(seed, 2);
    std::srand(seed);
    const bool joined = joiner->TryJoinWing();
    EXPECT_EQ(joined, setup == Fine) << setup;
    EXPECT_EQ(leader->HasInWing(joiner), setup == Fine) << setup;
    if (setup == Fine) {
      EXPECT_EQ(joiner->GetLeader(), leader);
      EXPECT_EQ(joiner->GetState(), Fighter::JoinFormation);
    } else {
      EXPECT_EQ(joiner->GetLeader(), nullptr) << setup;
    }
    if (setup == EarlyOut) {
      // After the early way out the second draw shortens the next wait: 37 gives 15 - 3.7 = 11.3
      // s, and the range is 10.1 to 15 s.
      EXPECT_FLOAT_EQ(joiner->GetWingTimer(), 15.0f - float(d[1] % 50) / 10.0f);
    }

    // Undo: wings first, then the layers.
    if (joined) joiner->LeaveFormation();
    // The boss is about to be released, so both halves of its link to the leader are undone first.
    // Otherwise the leader would be left pointing at it.
    if (boss) {
      boss->RemoveWingman(leader);
      leader->SetLeader(nullptr);
      boss->Release("default");
    }
    for (Fighter* e : extra) {
      leader->RemoveWingman(e);
      e->Release("default");
    }
    // The loop runs over a copy because RemoveObject changes the layer it would otherwise be
    // walking. Emptying the layer matters: a ship left over from one setup could be picked as
    // leader in the next.
    for (Object* o : std::vector<Object*>(om->GetLayer(ObjectLayer::MissionShips).begin(),
                                          om->GetLayer(ObjectLayer::MissionShips).end()))
      om->RemoveObject(o, ObjectLayer::MissionShips);
  }
}

TEST_F(FighterWing, ThePlayersWingTakesAFourthButNoFifth) {
  auto* player = new PlayerShip;
  om->AddObject(player, ObjectLayer::Player);
  player->Release(ObjectManager::kTag);
  std::vector<Fighter*> wing;
  for (int i = 0; i < 5; ++i) {
    wing.push_back(AddFighter(ObjectLayer::Wingmen, Team::Player, {float(i) * 200.0f, 0, 0}));
    // JoinWing names the leader directly, so no seed is needed. The fifth call finds four slots
    // taken and must leave that fighter without a leader, not half linked.
    wing.back()->JoinWing(player);
  }
  EXPECT_EQ(player->WingSize(), 4);
  EXPECT_EQ(wing[3]->GetLeader(), player) << "the player's own wing has four slots";
  EXPECT_EQ(wing[4]->GetLeader(), nullptr) << "a full wing takes nobody: no leader without a slot";
  EXPECT_NE(wing[4]->GetState(), Fighter::JoinFormation);
  // The fifth fighter has no leader, and leaving is allowed for it as well. The size of zero
  // afterwards shows that the four others gave their slots back.
  for (Fighter* f : wing) f->LeaveFormation();
  EXPECT_EQ(player->WingSize(), 0);
}

// A leader and one wingman outside the manager's layers, so a test decides who is updated and
// when. The leader moves at 300 along Z and the wingman at 500 along X, which makes any drift by
// the wingman's own velocity show up sideways.
class FighterFormation : public AiWorld {
protected:
  void SetUp() override {
    AiWorld::SetUp();
    leader = new Ship;
    leader->SetMaxSpeed(1000.0f);
    const glm::vec3 v(0, 0, 300);
    leader->SetVelocity(&v);
    wingman = new Fighter;
    wingman->SetTeam(Team::Player);
    wingman->SetMaxSpeed(1000.0f);
    Enlist(wingman, leader, Fighter::Formation);
    const glm::vec3 at(140, 5, -12);
    wingman->SetPosition(&at);
    const glm::vec3 fast(500, 0, 0);
    wingman->SetVelocity(&fast);
  }
  void TearDown() override {
    // The wing is dissolved while both ships still exist. One test has already left formation by
    // this point, and a second call is fine.
    wingman->LeaveFormation();
    wingman->Release("default");
    leader->Release("default");
    AiWorld::TearDown();
  }
  Ship* leader = nullptr;
  Fighter* wingman = nullptr;
};

TEST_F(FighterFormation, AWingmanMovesOnlyByItsFormationStep) {
  leader->SetThrottle(0.6f);
  // This first update is a warm-up; the measured step is the next one.
  wingman->Update(kDt);  // the formation step takes the ship off its flight model
  const glm::vec3 before = wingman->Position();
  glm::vec3 slot;
  glm::quat slotOrientation;
  // The slot is read between the two updates. The leader is not updated in this test, so the slot
  // stays put and still holds for the settling check further down.
  leader->FormationOffset(wingman, &slot, &slotOrientation);
  wingman->Update(kDt);
  // The wingman flies at 0.93 of the leader's throttle: 0.6 gives 0.558, and (0.558 + 0.05) * 5 =
  // 3.04 scales the drift. The drift output is read after the update, so it is the value that step
  // used.
  const glm::vec3 sway = (0.6f * 0.93f + 0.05f) * 5.0f * wingman->GetDrift().output;
  // At 60 frames a second 6 * kDt is 0.1, so a frame closes a tenth of the gap to the slot.
  const glm::vec3 expected = before + (slot - before) * (6.0f * kDt) + sway;
  EXPECT_NEAR(glm::length(wingman->Position() - expected), 0.0f, 1e-3f)
      << "no drift by its own velocity on top of the formation step";
  EXPECT_EQ(wingman->GetVelocity(), leader->GetVelocity());
  EXPECT_TRUE(wingman->IsStatic());
  EXPECT_NEAR(wingman->GetThrottle(), 0.6f * 0.93f, 1e-5f);
  // After 120 such steps 0.9^120, a few millionths of the first gap, is left. The 40 units allowed
  // are room for the sway that is added on top of each step.
  for (int i = 0; i < 120; ++i) wingman->Update(kDt);
  EXPECT_LT(glm::length(wingman->Position() - slot), 40.0f) << "settles on its slot";

  wingman->LeaveFormation();
  EXPECT_FALSE(wingman->IsStatic());
  const glm::vec3 p = wingman->Position();
  // It took over the leader's velocity of 300, which is about 5 units in one frame, well above the
  // 1 asked for.
  wingman->Update(kDt);
  EXPECT_GT(glm::length(wingman->Position() - p), 1.0f) << "out of formation it drifts by its velocity again";
}

TEST_F(FighterFormation, TheWingFiresWithItsLeader) {
  struct Case {
    FormationType formation;
    float leaderThrottle;
    float sinceLeaderFired;
    bool fires;
  };
  // The Delta pair brackets the time window: 0.05 s after the leader's shot still fires, 0.15 s
  // does not. The Shield pair has the same delay and differs in the leader's throttle, where 0.6
  // fires and 0.5 does not.
  for (const Case k : {Case{FormationType::Delta, 0.2f, 0.05f, true}, Case{FormationType::Delta, 0.2f, 0.15f, false},
                       Case{FormationType::X, 1.0f, 0.0f, true}, Case{FormationType::Shield, 0.6f, 0.05f, true},
                       Case{FormationType::Shield, 0.5f, 0.05f, false}}) {
    leader->SetFormationType(k.formation);
    leader->SetThrottle(k.leaderThrottle);
    leader->FirePrimaries();
    // One long update ages the leader's shot by the wanted time but also moves the ship, about 15
    // units in 0.05 s at 300. The position is put back so that the cases share the same geometry.
    const glm::vec3 hold = leader->Position();
    if (k.sinceLeaderFired > 0.0f) leader->Update(k.sinceLeaderFired);
    leader->SetPosition(&hold);
    ASSERT_NEAR(leader->GetTimeSinceFire(), k.sinceLeaderFired, 1e-6f);
    wingman->Update(kDt);
    // Exactly zero means the wingman fired within this very update. A shot from an earlier case
    // has been aged by a frame and no longer compares equal.
    EXPECT_EQ(wingman->GetTimeSinceFire() == 0.0f, k.fires)
        << int(k.formation) << " throttle " << k.leaderThrottle << " since " << k.sinceLeaderFired;
  }
}

class FighterCombat : public AiWorld {
protected:
  // A fighter of team at the origin looking along +Z with a target ahead at
  // distance, both outside the manager.
  Fighter* Armed(float x, CountingWeapon** launcher) {
    auto* f = new Fighter;
    const glm::vec3 at(x, 0, 0);
    f->SetPosition(&at);
    f->SetObjectManager(om.get());
    // The gun is mounted before the launcher. The fire-interval override goes by mounting order,
    // so the launcher's 9 s would be at risk in the first slots of a ship with more guns in front
    // missing.
    Mount(f, ObjectTypeId::Bullet);
    *launcher = Mount(f, ObjectTypeId::Missile, ObjectTypeId::MissileLauncher, 9.0f);
    (*launcher)->SetLocked(true);
    owned.push_back(f);
    return f;
  }
  // A target is never updated by these tests, so it stays where it is put even when it has a
  // velocity.
  Fighter* Target(const glm::vec3& at) {
    auto* t = new Fighter;
    t->SetTeam(Team::Player);
    t->SetPosition(&at);
    owned.push_back(t);
    return t;
  }
  void TearDown() override {
    for (Fighter* f : owned) {
      // Mounted parts can hold a reference to their ship, so they come off first; otherwise
      // Release would not be the last one. Targets without parts take the same path.
      Dismantle(f);
      f->Release("default");
    }
    AiWorld::TearDown();
  }
  std::vector<Fighter*> owned;
};

TEST_F(FighterCombat, OneAIMissileEveryNineSecondsAcrossAllFighters) {
  CountingWeapon* l1 = nullptr;
  CountingWeapon* l2 = nullptr;
  Fighter* a = Armed(0.0f, &l1);
  Fighter* b = Armed(300.0f, &l2);
  a->SetTarget(Target({0, 0, 3000}));
  b->SetTarget(Target({300, 0, 3000}));
  a->Update(kDt);  // finds its launcher
  b->Update(kDt);
  // Set after the two updates, so the loop starts from a cooldown that has run out whatever they
  // did to it.
  SharedAiFireCooldown = -1.0f;
  std::vector<float> launches;
  int last = 0;
  // 20 s hold launches at 0, 9 and 18 s; the next would be due at 27 s.
  for (int frame = 0; frame < 20 * 60; ++frame) {
    a->FireAtTarget(kDt);
    b->FireAtTarget(kDt);
    // The sum over both launchers is watched, since it doesn't matter which fighter gets the shot.
    // Two launches in one frame would add one entry here but two to the sum, which the last check
    // would catch.
    if (l1->fired + l2->fired > last) {
      launches.push_back(float(frame) * kDt);
      last = l1->fired + l2->fired;
    }
    // FireAtTarget leaves the countdown to its caller. It runs once a frame and not once per
    // fighter, or the gap would shrink to 4.5 s.
    SharedAiFireCooldown -= kDt;
  }
  ASSERT_EQ(launches.size(), 3u) << "at 0, 9 and 18 s";
  for (size_t i = 1; i < launches.size(); ++i) EXPECT_NEAR(launches[i] - launches[i - 1], 9.0f, 2.0f * kDt);
  EXPECT_EQ(l1->fired + l2->fired, 3);
}

TEST_F(FighterCombat, NoMissileWithoutTheLockOrTooClose) {
  CountingWeapon* l = nullptr;
  Fighter* a = Armed(0.0f, &l);
  // At 1800 the lock and the direction are right, so distance alone holds the missile back. The
  // two checks after this go to 3000 and spoil one other condition at a time.
  a->SetTarget(Target({0, 0, 1800}));
  a->Update(kDt);
  SharedAiFireCooldown = -1.0f;
  a->FireAtTarget(kDt);
  EXPECT_EQ(l->fired, 0) << "within 2000";
  a->SetTarget(Target({0, 0, 3000}));
  l->SetLocked(false);
  a->FireAtTarget(kDt);
  EXPECT_EQ(l->fired, 0) << "no lock";
  l->SetLocked(true);
  // Straight up is at right angles to the nose, which points along +Z. The lock is back on, so
  // direction is what refuses.
  a->SetTarget(Target({0, 3000, 0}));
  a->FireAtTarget(kDt);
  EXPECT_EQ(l->fired, 0) << "not ahead";
}

TEST_F(FighterCombat, GunsBurstOnlyAtALeadPointAhead) {
  CountingWeapon* l = nullptr;
  Fighter* a = Armed(0.0f, &l);
  Fighter* t = Target({0, 0, 3000});
  a->SetTarget(t);
  a->Update(kDt);
  int bursts = 0;
  for (int i = 0; i < 120; ++i) {
    a->FireAtTarget(kDt);
    bursts += a->GetTimeSinceFire() == 0.0f;
  }
  EXPECT_GT(bursts, 0);
  const glm::vec3 sideways(2000, 0, 0);
  t->SetVelocity(&sideways);  // the lead point moves 40 units aside per 1000 of distance
  // At 4400 that shift comes to 4.4 * 40 = 176 units.
  const glm::vec3 far(0, 0, 4400);
  t->SetPosition(&far);
  const float before = a->GetTimeSinceFire();
  for (int i = 0; i < 120; ++i) a->FireAtTarget(kDt);
  EXPECT_EQ(a->GetTimeSinceFire(), before) << "the lead point is off the nose: no shot";
}

TEST_F(FighterCombat, TheFireIntervalOverrideTouchesTheFirstTwoWeaponsOnly) {
  auto* one = new Fighter;
  owned.push_back(one);
  // With a single weapon there is no second slot to write to, and the override must cope with
  // that.
  CountingWeapon* only = Mount(one, ObjectTypeId::Bullet);
  one->Update(kDt);
  EXPECT_FLOAT_EQ(only->GetFireInterval(), 0.1f);

  auto* three = new Fighter;
  owned.push_back(three);
  // A braced list is evaluated from left to right, so the index in w is also the mounting order.
  // That order decides which two weapons get 0.1 s; the launcher in third place keeps its 9 s.
  CountingWeapon* w[3] = {Mount(three, ObjectTypeId::Bullet), Mount(three, ObjectTypeId::Bullet),
                          Mount(three, ObjectTypeId::Missile, ObjectTypeId::MissileLauncher, 9.0f)};
  three->Update(kDt);
  EXPECT_FLOAT_EQ(w[0]->GetFireInterval(), 0.1f);
  EXPECT_FLOAT_EQ(w[1]->GetFireInterval(), 0.1f);
  EXPECT_FLOAT_EQ(w[2]->GetFireInterval(), 9.0f);
  EXPECT_EQ(three->GetMissileLauncher(), w[2]);
}

TEST_F(FighterCombat, AnAttackRunBreaksOffWhenTheTargetFacesItUpClose) {
  CountingWeapon* l = nullptr;
  Fighter* a = Armed(0.0f, &l);
  Fighter* t = Target({0, 0, 800});
  const glm::quat back = math::AxisAngle(glm::vec3(0, 1, 0), math::kPi);
  t->SetOrientation(&back);  // nose to nose
  a->SetTarget(t);
  a->SetAggression(0.3f);  // breaks off when the other faces it no worse than it faces the other
  a->SetState(Fighter::AttackRun);
  // The state timer has run out, so the decision is due in this update, while 100 s on the wing
  // timer keeps wing joining out of it.
  a->SetStateTimer(-1.0f);
  a->SetWingTimer(100.0f);
  a->Update(kDt);
  EXPECT_EQ(a->GetState(), Fighter::BreakOff);
  EXPECT_FLOAT_EQ(a->GetEvadeTimer(), 3.0f);

  // Fast enough, evasion time out, target near: a manoeuvre starts.
  const glm::vec3 fast(0, 0, 900);
  a->SetVelocity(&fast);
  a->SetEvadeTimer(-1.0f);
  // A fighter made with plain new is given its manoeuvre here; with one in the list the choice is
  // fixed.
  a->AddManeuver(om->Assets()->GetManeuver("LoopBack"));
  a->Update(kDt);
  EXPECT_TRUE(a->IsManeuvering());
}

TEST_F(FighterCombat, WithoutATargetTheRunEndsInPatrol) {
  CountingWeapon* l = nullptr;
  Fighter* a = Armed(0.0f, &l);
  Fighter* t = Target({0, 0, 3000});
  t->SetMaxHealth(10.0f);
  // The target is at a good distance and straight ahead, so being dead is the sole reason to give
  // up the run.
  t->SetHealth(0.0f);  // dead
  a->SetTarget(t);
  a->SetState(Fighter::AttackRun);
  a->SetWingTimer(100.0f);
  a->Update(kDt);
  EXPECT_EQ(a->GetState(), Fighter::Patrol);
  EXPECT_EQ(a->GetTarget(), nullptr);
}

class FighterVoice : public AiWorld {};

TEST_F(FighterVoice, LinesNearThePlayerOnlyDeathOnceAndTheFemaleVoice) {
  auto* player = new PlayerShip;
  om->AddObject(player, ObjectLayer::Player);
  player->Release(ObjectManager::kTag);
  struct Case {
    float distance;
    bool male;
    std::vector<std::string> lines;
  };
  // 3000 from the player is within radio range and 5000 is beyond it. Both voices speak the same
  // two lines, the female one with _F added.
  for (const Case& k : {Case{3000, true, {"ShieldPop", "Death"}}, Case{3000, false, {"ShieldPop_F", "Death_F"}},
                        Case{5000, true, {}}}) {
    auto* f = new Fighter;
    GiveHull(f);
    f->SetMalePilot(k.male);
    f->SetPlayer(player);
    const glm::vec3 at(0, 0, k.distance);
    f->SetPosition(&at);
    worldtest::Recorder said;
    f->Subscribe(&said, ev::Play);
    std::vector<std::string> lines;
    // The event carries the line's name as a C string. It is copied into a std::string, so the
    // list doesn't depend on how long the sender keeps it.
    said.onEvent = [&](const worldtest::Recorder::Event& e) { lines.push_back(static_cast<const char*>(e.data)); };
    f->TakeDamage(40.0f);  // exactly the shield: it breaks
    f->TakeDamage(1000.0f);
    f->TakeDamage(1000.0f);  // already dead: no second "Death"
    EXPECT_EQ(lines, k.lines) << k.distance << (k.male ? " male" : " female");
    // This holds at 5000 too, where no line was spoken: dropping the link doesn't depend on the
    // radio.
    EXPECT_EQ(f->GetPlayer(), nullptr) << "the player link goes at death";
    // The recorder is a local of this pass, so the subscription ends before it goes out of scope.
    f->Unsubscribe(&said, ev::Play);
    f->Release("default");
  }
}
