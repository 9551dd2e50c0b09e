#pragma once
// SpawnEffect: the point where a group of ships warps in. A world object (the
// object manager holds it) that keeps its "spawnwarpEffect" emitter running,
// swells along a sine curve while turning away from the player, waits while
// its ship spawner runs, then shrinks and removes itself.

#include <functional>

#include "core/GameObject.h"

class SpawnEffect : public GameObject {
public:
  static constexpr const char* kEmitterKey = "KV_Particle_SpawnWarp";
  static constexpr const char* kEmitterName = "spawnwarpEffect";

  SpawnEffect() = default;
  ~SpawnEffect() override;

  void Update(float dt) override;
  void Grow(float x);

  // Both hold a reference (tag "default") and drop the old one.
  void SetPlayer(Object* anchor);
  // finished answers the spawner's finished flag. Without a spawner the
  // effect does not wait.
  void SetSpawner(Object* spawner, std::function<bool()> finished);
  void SetDuration(float d) { duration = d; }
  float GetDuration() const { return duration; }
  // How far it swells (5 by default; the player's own warp 2).
  void SetGrowth(float g) { growth = g; }
  float GetGrowth() const { return growth; }
  float GetPhaseTime() const { return phaseTime; }
  bool IsReleased() const { return released; }

private:
  void WriteWarpParameters();
  void TurnAway(float spin);

  float elapsed = 0.0f;
  glm::vec3 baseScale{0.0f};
  bool firstUpdate = true;
  Object* anchor = nullptr;
  Object* spawner = nullptr;
  std::function<bool()> spawnerFinished;
  float phaseTime = 0.0f;
  float duration = 0.0f;
  float growth = 5.0f;
  bool released = false;
  bool finished = false;
};
