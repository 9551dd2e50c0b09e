#pragma once
// Heavy: the slow enemy gunship. It makes no attack runs: it closes in,
// then holds its ground or backs away with its nose and guns on the target,
// bursting its guns and firing its missiles under the shared AI cooldown.
// It never flies in formation, ploughs through asteroids and lets the
// shots of its own side pass. Below half hull it trails smoke.

#include "ships/AIShip.h"

class Weapon;

class Heavy : public AIShip {
public:
  enum State : int32_t { Patrol = 0, Approach = 1, StandOff = 2, Salvage = 3 };

  static constexpr float kStandOffDistance = 1500.0f;
  static constexpr float kMissileMinDistance = 2500.0f;
  static constexpr float kMissileCooldown = 7.0f;
  static constexpr const char* kSmokeKey = "KV_Particle_Smoke";
  static constexpr const char* kSmokeName = "HeavySmokeTrail";

  Heavy();
  ~Heavy() override;

  bool IsType(int typeId) const override { return typeId == ObjectTypeId::Heavy || AIShip::IsType(typeId); }
  int GetType() const override { return ObjectTypeId::Heavy; }
  void Update(float dt) override;
  void OnCollision(GameObject* other, Collider* ownCollider, Collider* otherCollider) override;
  // The ship's damage; at death every link let go.
  void TakeDamage(float amount) override;

  // The salvage raider's next pick-up, or the nearest enemy when none is left.
  void PickSalvage();
  void SetState(int32_t state) { state_ = state; }
  int32_t GetState() const { return state_; }
  float GetStateTimer() const { return stateTimer_; }
  void SetStateTimer(float t) { stateTimer_ = t; }
  float GetReselectTimer() const { return reselectTimer_; }
  void SetReselectTimer(float t) { reselectTimer_ = t; }

private:
  void StepPatrol(float dt);
  void StepApproach(float dt);
  void StepStandOff(float dt);
  void StepSalvage(float dt);
  // Nose toward the target: the missile under the shared cooldown, then the
  // burst rhythm.
  void FireStep(const GameObject& target, float distance, float dt);
  void UpdateSmoke();

  bool clearsPlayerTarget_ = true;
  int32_t state_ = -1;  // becomes patrol on the first update
  float stateTime_ = 4.0f;
  float stateTimer_ = 0.0f;
  float reselectTime_ = 5.0f;
  float reselectTimer_ = 0.0f;
  DriftGenerator jitter_{0.5f, 1.0f};
};
