#pragma once
// Bullet: the shot of laser guns and turrets. Flies at speed factor x 100
// along its forward axis and is spent strictly after its lifetime or on its
// first impact, showing an impact and a shockwave.

#include "core/SoundIds.h"
#include "ships/Projectile.h"

class Bullet : public Projectile {
public:
  static constexpr uint32_t kShieldImpactSound = sound::kPlayHitShield;
  static constexpr uint32_t kHullImpactSound = sound::kPlayHitHull;

  Bullet();

  bool IsType(int typeId) const override { return typeId == ObjectTypeId::Bullet || Projectile::IsType(typeId); }
  int GetType() const override { return ObjectTypeId::Bullet; }
  void Update(float dt) override;
  void OnCollision(GameObject* other, Collider* ownCollider, Collider* otherCollider) override;

  int GetShooterType() const override { return shooterType; }
  void SetShooterType(int type) override { shooterType = type; }
  void SetSpeedFactor(float f) override { speedFactor = f; }
  float GetSpeedFactor() const override { return speedFactor; }
  float GetClock() const { return clock; }

private:
  float speedFactor = 10.0f;
  int32_t shooterType = 0;
  float clock = 0.0f;  // seconds since launch
};
