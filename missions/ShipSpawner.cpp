/*
 * Times the release of a group of ships. Arm sets the clocks and limits; each Update advances them
 * and then finishes, waits or publishes at most one spawn event. The builder must append to the
 * result list during that publish, because Update compares the list's size before and after to
 * find the new ship.
 */
#include "missions/ShipSpawner.h"

#include <cstdlib>

#include "ships/AIShip.h"

// Four ships in 10 seconds give an interval of 2.5 and a lifetime of 12.5. The extra interval
// leaves room for the last ship, due at 10, as every release waits for a whole frame.
void ShipSpawner::Arm(int count, float duration) {
  finished_ = false;
  count_ = 0;
  elapsed_ = 0.0f;
  intervalElapsed_ = 0.0f;
  if (count <= 0 || duration <= 0.0f) {
    // Nothing to spread: no NaN interval, and the next update finishes.
    maxCount_ = count > 0 ? count : 0;
    interval_ = 0.0f;
    lifetime_ = 0.0f;
    return;
  }
  maxCount_ = count;
  interval_ = duration / static_cast<float>(count);
  lifetime_ = interval_ * static_cast<float>(count) + interval_;
}

void ShipSpawner::Update(float dt) {
  elapsed_ += dt;
  intervalElapsed_ += dt;
  // Tested before the release, so the finishing step publishes no ship.
  if (lifetime_ < elapsed_) {
    finished_ = true;
    count_ = 0;
    interval_ = 0.0f;
    intervalElapsed_ = 0.0f;
    elapsed_ = 0.0f;
    lifetime_ = 0.0f;
    return;
  }
  if (intervalElapsed_ < interval_ || count_ >= maxCount_) return;

  // Identity rotation at the base point, one offset further for each ship
  // released before.
  LevelPlacement placement(1.0f);
  // With an offset of 100 along z, the third ship (count_ 2) appears 200 from the base point.
  placement[3] = glm::vec4(position + static_cast<float>(count_) * offset_, 1.0f);
  const size_t listed = resultList_ ? resultList_->size() : 0;
  if (typeQueue_) {
    if (!typeQueue_->empty()) {
      const std::string kind = typeQueue_->front();
      typeQueue_->pop_front();
      if (kind == "RANDOM") {
        RandomPick(placement);
      } else if (kind == "SCOUT") {
        Publish(ev::MissionSpawnEnemyScout, &placement, resultList_);
      } else if (kind == "FIGHTER") {
        Publish(ev::MissionSpawnEnemyFighter, &placement, resultList_);
      } else if (kind == "HEAVY") {
        Publish(ev::MissionSpawnEnemyHeavy, &placement, resultList_);
      }
    }
  } else {
    RandomPick(placement);
  }

  // Only a ship that was just listed gets a home and leash; if the list did not grow, its last
  // entry belongs to an earlier release.
  if (resultList_ && resultList_->size() > listed) {
    Object* newest = resultList_->back();
    if (newest && newest->IsType(ObjectTypeId::AIShip)) {
      auto* ship = static_cast<AIShip*>(newest);
      const glm::vec3 at(placement[3]);
      ship->SetHomePosition(&at);
      ship->SetLeashRadius(leashRadius_);
    }
  }
  // The slot is used up even when the queue was empty or nothing was built.
  ++count_;
  intervalElapsed_ = 0.0f;
}

void ShipSpawner::RandomPick(const LevelPlacement& placement) {
  LevelPlacement p = placement;
  // For the enemy, 0 to 4 is a fighter, 5 to 8 a scout and 9 a heavy: about 50, 40 and 10 percent.
  const int r = std::rand() % 10;
  if (team_ == Team::Enemy) {
    if (r <= 4) {
      Publish(ev::MissionSpawnEnemyFighter, &p, resultList_);
    } else if (r <= 8) {
      Publish(ev::MissionSpawnEnemyScout, &p, resultList_);
    } else {
      Publish(ev::MissionSpawnEnemyHeavy, &p, resultList_);
    }
  } else {
    // Allied fighters are not kept in the owner's list.
    Publish(ev::MissionSpawnAllyFighter, &p);
  }
}
