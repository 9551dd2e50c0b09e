// A minute of battle without a window: four enemy fighters against two
// allied fighters near the origin, at 60 updates a second, through the
// real factories, weapons, shots, collisions and destruction.

#include <cmath>
#include <cstdlib>

#include "AiTestSupport.h"

using namespace aitest;

namespace {

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(const glm::quat& q) { return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w); }

}  // namespace

class Battle : public AiWorld {};

TEST_F(Battle, FourEnemiesAgainstTwoAlliesForAMinute) {
  // Fixes the sequence of rand(), on which the losses and missiles expected below depend.
  std::srand(2024);
  std::vector<Ship*> ships;
  // The enemies start at x -900, -300, 300 and 900, turned half round to face the allies 5000
  // units away at z -2500.
  for (int i = 0; i < 4; ++i)
    ships.push_back(SpawnEnemyFighter({float(i) * 600.0f - 900.0f, 0.0f, 2500.0f}, math::kPi));
  for (int i = 0; i < 2; ++i) ships.push_back(SpawnAlly({float(i) * 800.0f - 400.0f, 0.0f, -2500.0f}));
  for (Ship* s : ships) ASSERT_NE(s, nullptr);
  std::vector<float> startStrength, travelled(ships.size(), 0.0f);
  std::vector<glm::vec3> last;
  worldtest::Recorder deletions;  // the smoke trail goes when a fighter is deleted
  for (Ship* s : ships) {
    last.push_back(s->Position());
    startStrength.push_back(s->GetHealth() + s->GetShield());
    s->Subscribe(&deletions, ev::Event_DestroyEmitter);
  }

  int shotsSeen = 0, missilesSeen = 0;
  const float dt = 1.0f / 60.0f;
  for (int frame = 0; frame < 60 * 60; ++frame) {
    om->Update(dt);
    for (int layer : {ObjectLayer::FriendlyShots, ObjectLayer::EnemyShots})
      for (const Object* o : om->GetLayer(layer)) {
        // Counts a shot once for each frame it is in its layer: one that stays for 30 frames adds
        // 30.
        ++shotsSeen;
        missilesSeen += o->GetType() == ObjectTypeId::Missile;
      }
    for (int layer : {ObjectLayer::MissionShips, ObjectLayer::Wingmen})
      for (const Object* o : om->GetLayer(layer)) {
        // Checked in each frame because a NaN spreads through later steps; the failure then names
        // the frame where it first showed.
        ASSERT_TRUE(Finite(o->Position())) << "frame " << frame;
        ASSERT_TRUE(Finite(o->Orientation())) << "frame " << frame;
      }
    for (size_t i = 0; i < ships.size(); ++i) {
      // Adds up the path frame by frame, so a ship that circles back to its start still counts as
      // moving. Destroyed ships can be read too, because the spawned list holds them.
      travelled[i] += glm::length(ships[i]->Position() - last[i]);
      last[i] = ships[i]->Position();
    }
  }

  int moved = 0, hurt = 0, dead = 0;
  for (size_t i = 0; i < ships.size(); ++i) {
    Ship* s = ships[i];
    moved += travelled[i] > 2000.0f;
    hurt += s->GetHealth() + s->GetShield() < startStrength[i];
    if (!s->IsAlive()) {
      ++dead;
      EXPECT_EQ(worldtest::CountAnywhere(*om, s), 0) << "a destroyed ship leaves its layer";
    }
  }
  EXPECT_EQ(moved, int(ships.size()));
  EXPECT_GT(shotsSeen, 0);
  EXPECT_GT(missilesSeen, 0) << "missiles under the shared cooldown";
  EXPECT_GE(hurt, 2);
  EXPECT_GE(dead, 1);
  std::printf("battle: %d of %zu ships destroyed, %d hurt, %d shot-frames, %d missile-frames\n", dead, ships.size(), hurt,
              shotsSeen, missilesSeen);

  // The list lets go, then the world: every ship is deleted, each once.
  EXPECT_EQ(deletions.Count(ev::Event_DestroyEmitter.name), 0);
  for (Object* o : spawned) o->Release("default");
  // With the list emptied here and the manager reset next, TearDown finds nothing to release a
  // second time.
  spawned.clear();
  om.reset();
  EXPECT_EQ(deletions.Count(ev::Event_DestroyEmitter.name), int(ships.size()));
  // The total alone could hide one ship sending twice and another not at all, so each sender is
  // counted. The ships are gone by now; their addresses are compared, not followed.
  for (Ship* s : ships) {
    int n = 0;
    for (const auto& e : deletions.events) n += e.sender == s;
    EXPECT_EQ(n, 1);
  }
}
