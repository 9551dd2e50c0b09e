// The mission-spawn factories: what each kind is born with, the report to
// the mission and the result list, the capital ship's fighter bay, the warp
// effect and the frigate.

#include <cfloat>

#include "AiTestSupport.h"
#include "graphics/effects/SpawnEffect.h"
#include "missions/ShipSpawner.h"
#include "ships/CapitalShip.h"
#include "ships/Component.h"
#include "ships/PlayerShip.h"

using namespace aitest;

namespace {

// Adds a player to the common AI world. Tests that check the link to the player call this before
// they spawn anything.
class MissionShipFactory : public AiWorld {
protected:
  PlayerShip* AddPlayer() {
    auto* player = new PlayerShip;
    om->AddObject(player, ObjectLayer::Player);
    // The test gives up its own reference; the manager keeps the player alive from here on.
    player->Release(ObjectManager::kTag);
    return player;
  }
};

int PartsOf(const Ship* s, int type) {
  int n = 0;
  // The comparison counts as 1 or 0. Thrusters and missile defences are reached through the
  // components, not through the weapon list.
  for (const Component* c : s->GetComponents()) n += c->GetType() == type;
  return n;
}

bool HasAttachedEmitter(Ship* s, const std::string& name) {
  for (const AttachedEmitter& e : s->AttachedEmitters())
    if (e.name == name) return true;
  return false;
}

}  // namespace

TEST_F(MissionShipFactory, AnEnemyFighterEntersAtTwiceItsTopSpeedFromItsHome) {
  PlayerShip* player = AddPlayer();
  // Switched on before the spawn, because the report to the mission is expected as soon as the
  // call returns.
  missions.mission = true;
  const glm::vec3 at(1000, 2000, 3000);
  Fighter* f = SpawnEnemyFighter(at);
  ASSERT_NE(f, nullptr);
  EXPECT_FLOAT_EQ(f->GetMaxSpeed(), 1000.0f) << "its one thruster";
  // The one thruster gives a top speed of 1000, so the entry speed is 2 * 1000 = 2000, along the
  // nose.
  EXPECT_NEAR(glm::length(f->GetVelocity() - glm::vec3(0, 0, 2000)), 0.0f, 1e-3f) << "facing +Z at 2 x top speed";
  EXPECT_EQ(f->GetHomePosition(), at);
  EXPECT_EQ(f->GetTeam(), Team::Enemy);
  EXPECT_EQ(f->GetReward(), 50);
  EXPECT_TRUE(f->IsTargetable());
  EXPECT_NE(f->GetTargetMarker(), nullptr) << "an enemy marker";
  EXPECT_FALSE(f->IsScout());
  EXPECT_EQ(f->GetPlayer(), player);
  EXPECT_EQ(f->GetObjectManager(), om.get());
  EXPECT_EQ(f->Maneuvers().size(), 6u);
  EXPECT_FLOAT_EQ(f->GetAreaRadius(), 75000.0f);
  // Exactly once: the factory must not register the ship twice.
  EXPECT_EQ(worldtest::CountIn(*om, f, ObjectLayer::MissionShips), 1);
  ASSERT_EQ(missions.spawned.size(), 1u);
  EXPECT_EQ(missions.spawned[0], f);
  EXPECT_FLOAT_EQ(f->GetMaxHealth(), 60.0f) << "the loadout's stats";
  ASSERT_EQ(f->GetWeapons().size(), 3u) << "the loadout's two lasers and its launcher";
  // The order matters as well as the number: the lasers take the first two slots, which are the
  // ones the fighter's fire-interval override changes, and the launcher comes third.
  EXPECT_EQ(f->GetWeapons()[2]->GetType(), ObjectTypeId::MissileLauncher);
  EXPECT_EQ(PartsOf(f, ObjectTypeId::MissileDefense), 1) << "and its missile defence";
  EXPECT_EQ(PartsOf(f, ObjectTypeId::Thruster), 1);

  // A quarter turn about Y carries +Z over to +X. The wider tolerance leaves room for rounding in
  // the rotation at a speed of 2000.
  const float yaw = math::kPi / 2.0f;  // facing +X
  Fighter* turned = SpawnEnemyFighter({0, 0, 0}, yaw);
  EXPECT_NEAR(glm::length(turned->GetVelocity() - glm::vec3(2000, 0, 0)), 0.0f, 1e-2f);
}

TEST_F(MissionShipFactory, ScoutsAndHeaviesAreBornWithTheirKindsValues) {
  Fighter* scout = SpawnEnemyScout({0, 0, 0});
  ASSERT_NE(scout, nullptr);
  EXPECT_TRUE(scout->IsScout());
  EXPECT_FLOAT_EQ(scout->GetMaxSpeed(), 1300.0f);
  EXPECT_EQ(scout->GetReward(), 10);
  EXPECT_EQ(scout->GetSensorColliders().size(), 2u);

  Heavy* heavy = SpawnEnemyHeavy({0, 0, 0});
  ASSERT_NE(heavy, nullptr);
  EXPECT_FLOAT_EQ(heavy->GetMaxSpeed(), 2000.0f) << "four thrusters of 500";
  EXPECT_EQ(heavy->GetReward(), 10);
  EXPECT_FLOAT_EQ(heavy->GetProxy()->radius, 3000.0f);
  EXPECT_EQ(heavy->GetSensorColliders().size(), 1u);
  EXPECT_FLOAT_EQ(heavy->GetMaxHealth(), 300.0f);
  // Twice the top speed again: four thrusters of 500 make 2000, so it enters at 4000. Just the
  // length is compared here.
  EXPECT_NEAR(glm::length(heavy->GetVelocity()), 4000.0f, 1e-2f);
}

TEST_F(MissionShipFactory, TwoHeaviesInARowEachGetTheirOwnLoadout) {
  Heavy* first = SpawnEnemyHeavy({0, 0, 0});
  // Both are built before either is examined. If the second spawn took over or added to the parts
  // of the first, the counts for the first would be off.
  Heavy* second = SpawnEnemyHeavy({5000, 0, 0});
  ASSERT_TRUE(first && second);
  for (Heavy* h : {first, second}) {
    // The rail gun, two lasers and the launcher; the pulse defence.
    ASSERT_EQ(h->GetWeapons().size(), 4u);
    EXPECT_EQ(h->GetWeapons()[0]->GetType(), ObjectTypeId::RailGun);
    EXPECT_EQ(h->GetWeapons()[1]->GetType(), ObjectTypeId::LaserGun);
    EXPECT_EQ(h->GetWeapons()[2]->GetType(), ObjectTypeId::LaserGun);
    EXPECT_EQ(h->GetWeapons()[3]->GetType(), ObjectTypeId::MissileLauncher);
    EXPECT_EQ(PartsOf(h, ObjectTypeId::MissileDefense), 1);
    EXPECT_EQ(PartsOf(h, ObjectTypeId::Thruster), 4);
    // The parent link catches a weapon that is listed on one heavy but mounted on the other.
    for (const Weapon* w : h->GetWeapons()) EXPECT_EQ(w->GetParent(), h);
  }
}

TEST_F(MissionShipFactory, AMissionAllyRoamsWithoutLeashOrMarker) {
  AddPlayer();
  missions.mission = true;
  SpawnedObjects list;
  LevelPlacement p = PlacedAt({100, 0, 0});
  // The event is sent by hand, with no sender, the placement as its data and the list as the place
  // for the result.
  om->HandleEvent(ev::MissionSpawnAllyFighter, nullptr, &p, &list);
  ASSERT_EQ(list.size(), 1u);
  auto* ally = static_cast<Fighter*>(list[0]);
  EXPECT_EQ(ally->GetTeam(), Team::Player);
  // The largest float as a radius means that no distance can count as outside the leash.
  EXPECT_EQ(ally->GetLeashRadius(), FLT_MAX);
  EXPECT_FALSE(ally->IsTargetable());
  EXPECT_EQ(ally->GetTargetMarker(), nullptr);
  EXPECT_TRUE(HasAttachedEmitter(ally, "REAR1"));
  EXPECT_GT(ally->GetMaxSpeed(), 0.0f) << "it must be able to fly";
  EXPECT_EQ(worldtest::CountIn(*om, ally, ObjectLayer::MissionShips), 1);
  EXPECT_EQ(missions.spawned.size(), 1u);
  // The list came with a reference of its own, which the test has to give back.
  ally->Release("default");
}

TEST_F(MissionShipFactory, ANullResultStillBuildsReportsAndRegisters) {
  missions.mission = true;
  LevelPlacement p = PlacedAt({0, 0, 0});
  om->HandleEvent(ev::MissionSpawnEnemyScout, nullptr, &p, nullptr);
  ASSERT_EQ(om->GetLayer(ObjectLayer::MissionShips).size(), 1u);
  const Object* unlisted = om->GetLayer(ObjectLayer::MissionShips).front();
  EXPECT_EQ(missions.spawned.size(), 1u);
  Fighter* listed = SpawnEnemyScout({0, 0, 1000});
  // Comparing two scouts built the same way isolates the list's share, without fixing how many
  // references the manager takes for itself.
  EXPECT_EQ(listed->RefCount(), unlisted->RefCount() + 1) << "the list holds one reference more";
}

TEST_F(MissionShipFactory, TheCapitalShipCarriesItsOwnFighterBay) {
  missions.mission = true;
  LevelPlacement p = PlacedAt({0, 0, 20000});
  Object* built = nullptr;
  // Unlike the fighter events, this one writes to a single object pointer and not to a list.
  om->HandleEvent(ev::MissionSpawnCaptialShip, nullptr, &p, &built);
  ASSERT_NE(built, nullptr);
  ASSERT_EQ(built->GetType(), ObjectTypeId::CapitalShip);
  auto* ship = static_cast<CapitalShip*>(built);
  ASSERT_NE(ship->GetTargetMarker(), nullptr);
  EXPECT_EQ(ship->RefCount(), 3) << "the layer, the broad phase and its marker: the result pointer adds none";
  EXPECT_TRUE(missions.spawned.empty()) << "no report for the capital ship";
  EXPECT_FLOAT_EQ(ship->GetMaxShield(), 0.0f);
  EXPECT_FLOAT_EQ(ship->GetShield(), 0.0f);
  EXPECT_FLOAT_EQ(ship->GetTurnRate(), 0.2f);
  EXPECT_FLOAT_EQ(ship->GetMaxSpeed(), 5000.0f);
  EXPECT_EQ(ship->GetReward(), 1000);
  EXPECT_TRUE(HasAttachedEmitter(ship, "REAR1"));
  ShipSpawner* bay = ship->GetSpawner();
  ASSERT_NE(bay, nullptr);
  // One reference, so the bay goes when the ship lets go of it.
  EXPECT_EQ(bay->RefCount(), 1) << "the ship holds it alone";
  // The bay asks for its ships by publishing these four events, so the manager must be subscribed
  // to each of them or a launch would produce nothing.
  for (const char* event : {ev::MissionSpawnEnemyFighter.name, ev::MissionSpawnEnemyScout.name,
                            ev::MissionSpawnEnemyHeavy.name, ev::MissionSpawnAllyFighter.name})
    EXPECT_TRUE(bay->IsSubscribed(om.get(), event)) << event;

  // The bay really launches through the manager.
  bay->SetSpawnTeam(Team::Enemy);
  bay->Arm(1, 1.0f);
  // 120 updates are 2 s, driven directly on the bay. The layer then holds the capital ship and the
  // one fighter launched.
  for (int i = 0; i < 120; ++i) bay->Update(1.0f / 60.0f);
  EXPECT_EQ(om->GetLayer(ObjectLayer::MissionShips).size(), 2u);
}

TEST_F(MissionShipFactory, TheWarpEffectOfASpawnerAndOfThePlayer) {
  PlayerShip* player = AddPlayer();
  auto* spawner = new ShipSpawner;
  const glm::vec3 at(0, 500, 9000);
  spawner->SetPosition(&at);
  spawner->SetWarpDuration(10.0f);
  om->HandleEvent(ev::FighterSpawnEffect, nullptr, spawner, nullptr);
  // Here the result pointer also carries information in: it names the player as the one the effect
  // is for. With null, as in the call above, the effect belongs to other ships.
  Object* mine = player;
  om->HandleEvent(ev::FighterSpawnEffect, nullptr, spawner, &mine);
  // A reference, not a copy, so the size checks further down see the layer as it is then.
  const auto& items = om->GetLayer(ObjectLayer::WorldItems);
  ASSERT_EQ(items.size(), 2u);
  // Effects stand in the layer in the order they were made: the first call's in front, the
  // player's at the back.
  auto* warp = static_cast<SpawnEffect*>(items.front());
  auto* own = static_cast<SpawnEffect*>(items.back());
  EXPECT_EQ(warp->Position(), at);
  EXPECT_FLOAT_EQ(warp->GetDuration(), 10.0f);
  EXPECT_FLOAT_EQ(warp->GetGrowth(), 5.0f);
  EXPECT_TRUE(warp->IsTargetable()) << "a warp marker for the others'";
  EXPECT_FLOAT_EQ(own->GetGrowth(), 2.0f);
  EXPECT_FALSE(own->IsTargetable()) << "no marker for the player's own";
  EXPECT_EQ(spawner->RefCount(), 3) << "the test and both effects";

  // The effects wait while the spawner runs and go once it finished.
  spawner->Arm(2, 4.0f);
  // 8 s with the spawner still unfinished. The test marks it finished by hand afterwards and
  // allows 12 s, more than the warp duration of 10.
  Run(60 * 8);
  EXPECT_EQ(items.size(), 2u) << "still waiting for the spawner";
  spawner->SetFinished(true);
  Run(60 * 12);
  EXPECT_EQ(items.size(), 0u);
  // Both effects have given back their references, so 3 has dropped to the test's own 1.
  EXPECT_EQ(spawner->RefCount(), 1);
  spawner->Release("default");
}

TEST_F(MissionShipFactory, EachFrigateSubscriptionBuildsOneFrigate) {
  // Records what the manager hands over, so the test can compare it with the object in the layer.
  struct FrigateSink : worldtest::FakeMissions {
    void GiveFrigate(GameObject* f) override { frigates.push_back(f); }
    std::vector<GameObject*> frigates;
  };
  FrigateSink sink;
  // The mission side is passed in at construction, so the fixture's manager is replaced by one
  // that reports to this sink.
  om = std::make_unique<ObjectManager>(&renderer, &assets.Get(), nullptr, nullptr, &sink, nullptr, nullptr);
  Publisher requester;
  requester.Subscribe(om.get(), ev::CollectionMissionSpawnFrigate);
  glm::vec3 at(0, 0, 30000);
  requester.Publish(ev::CollectionMissionSpawnFrigate, &at);
  // The second publish must do nothing: building the frigate uses up the subscription, and one
  // more would need a new Subscribe.
  requester.Publish(ev::CollectionMissionSpawnFrigate, &at);
  const auto& items = om->GetLayer(ObjectLayer::WorldItems);
  ASSERT_EQ(items.size(), 1u);
  auto* frigate = static_cast<GameObject*>(items.front());
  EXPECT_EQ(frigate->Position(), at);
  EXPECT_FLOAT_EQ(frigate->GetProxy()->radius, 2000.0f);
  EXPECT_FLOAT_EQ(frigate->GetHealth(), 100000.0f);
  EXPECT_FLOAT_EQ(frigate->GetMass(), -1.0f);
  EXPECT_TRUE(frigate->IsTargetable());
  ASSERT_EQ(sink.frigates.size(), 1u) << "handed to the mission side, which decides who takes it";
  EXPECT_EQ(sink.frigates[0], frigate);
  // The manager is a member of the fixture and would outlive the sink, which is local to this
  // test. It is destroyed here, while the sink it points to still exists.
  om.reset();
}
