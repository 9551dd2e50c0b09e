#pragma once
// ShipSpawner: releases a fixed number of ships one interval apart during a
// limited lifetime. It builds nothing itself: it publishes the ship-spawn
// events on its own bus, the object manager (subscribed by the spawner's
// owner) builds each ship and appends it to the owner's result list, and
// the spawner gives the newest listed ship its home and leash. Never in an
// object list and never drawn; its owner updates it. A finished spawner is
// idle: the missions also use one as the anchor of a warp effect.

#include <deque>
#include <string>

#include "core/Events.h"
#include "core/GameObject.h"

// Ship kinds in release order: "SCOUT", "FIGHTER", "HEAVY", "RANDOM".
using ShipTypeQueue = std::deque<std::string>;

class ShipSpawner : public GameObject {
public:
  ShipSpawner() = default;
  ~ShipSpawner() override = default;

  // elapsed and the interval clock advance; past the lifetime the spawner
  // finishes and resets; otherwise one ship when the interval has passed and
  // ships are left.
  void Update(float dt) override;

  // Arms the spawner for count ships spread over duration seconds (one
  // every duration / count, finished one interval after the last). No ship
  // (count 0 or less) or no time (duration 0 or less) finishes it at the
  // next update with nothing released.
  void Arm(int count, float duration);

  bool IsFinished() const { return finished_; }
  void SetFinished(bool f) { finished_ = f; }
  float GetElapsed() const { return elapsed_; }
  float GetLifetime() const { return lifetime_; }
  void SetLifetime(float s) { lifetime_ = s; }
  float GetInterval() const { return interval_; }
  void SetInterval(float s) { interval_ = s; }
  void ResetClocks() {
    elapsed_ = 0.0f;
    intervalElapsed_ = 0.0f;
  }
  const glm::vec3& GetOffset() const { return offset_; }
  void SetOffset(const glm::vec3& o) { offset_ = o; }
  int GetMaxCount() const { return maxCount_; }
  void SetMaxCount(int n) { maxCount_ = n; }
  int GetCount() const { return count_; }
  void SetCount(int n) { count_ = n; }
  int GetSpawnTeam() const { return team_; }
  // 1 releases enemy ships; any other value allied fighters.
  void SetSpawnTeam(int t) { team_ = t; }
  float GetWarpDuration() const { return warpDuration_; }
  void SetWarpDuration(float s) { warpDuration_ = s; }
  float GetLeashRadius() const { return leashRadius_; }
  void SetLeashRadius(float r) { leashRadius_ = r; }
  // Not owned; null: every ship is a random pick.
  void SetTypeQueue(ShipTypeQueue* queue) { typeQueue_ = queue; }
  // Not owned; null: nobody keeps the ships.
  void SetResultList(SpawnedObjects* list) { resultList_ = list; }

private:
  // "RANDOM": a fighter, scout or heavy of the enemy by rand() % 10, or an
  // allied fighter.
  void RandomPick(const LevelPlacement& placement);

  bool finished_ = true;
  float elapsed_ = 0.0f;
  float lifetime_ = 0.0f;
  float interval_ = 0.0f;
  float intervalElapsed_ = 0.0f;
  glm::vec3 offset_{0.0f};
  int32_t maxCount_ = 0;
  int32_t count_ = 0;
  int32_t team_ = 0;
  float warpDuration_ = 5.0f;
  float leashRadius_ = 5000.0f;
  ShipTypeQueue* typeQueue_ = nullptr;
  SpawnedObjects* resultList_ = nullptr;
};
