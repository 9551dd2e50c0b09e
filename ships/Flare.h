#pragma once
// Flare: the decoy of a missile defence. Drifts toward its launch direction,
// slowing down, trails smoke and lures hostile missiles within 2500 units;
// a hostile missile that touches it ends both.

#include "core/SoundIds.h"
#include "ships/Projectile.h"

class Flare : public Projectile {
public:
  static constexpr uint32_t kLaunchSound = sound::kPlayFlareLaunch;
  static constexpr uint32_t kBurnOutSound = sound::kPlayFlareBurnout;
  static constexpr float kLaunchSpeed = 100.0f;

  Flare();

  bool IsType(int typeId) const override { return typeId == ObjectTypeId::Flare || Projectile::IsType(typeId); }
  int GetType() const override { return ObjectTypeId::Flare; }
  void Update(float dt) override;
  void OnCollision(GameObject* other, Collider* ownCollider, Collider* otherCollider) override;

  int GetShooterType() const override { return shooterType; }
  void SetShooterType(int type) override { shooterType = type; }
  void SetLaunchDirection(const glm::vec3& d) { launchDirection = d; }
  const glm::vec3& GetLaunchDirection() const { return launchDirection; }
  float GetSpeed() const { return speed; }

private:
  void BurnOut();

  float speed = kLaunchSpeed;  // units per second, 0.5 less each second of flight
  glm::vec3 launchDirection{0.0f};
  int32_t shooterType = 0;
  float clock = 0.0f;
};
