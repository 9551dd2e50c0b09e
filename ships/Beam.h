#pragma once
// Beam: the charge gun's shot. Flies like a bullet with a trail emitter of
// its own (created once in the beam's life, activated per flight) and is
// spent on anything of the other side, asteroids included.

#include "core/SoundIds.h"
#include "ships/Projectile.h"

class Beam : public Projectile {
public:
  static constexpr uint32_t kHitSound = sound::kPlayHitShield;

  Beam();

  bool IsType(int typeId) const override { return typeId == ObjectTypeId::Beam || Projectile::IsType(typeId); }
  int GetType() const override { return ObjectTypeId::Beam; }
  void Update(float dt) override;
  void OnCollision(GameObject* other, Collider* ownCollider, Collider* otherCollider) override;

  // The beam keeps its lifetime in its own field.
  void SetLifetime(float seconds) override { beamLifetime = seconds; }
  float GetLifetime() const override { return beamLifetime; }
  int GetShooterType() const override { return shooterType; }
  void SetShooterType(int type) override { shooterType = type; }
  void SetSpeedFactor(float f) override { speedFactor = f; }
  float GetSpeedFactor() const override { return speedFactor; }

private:
  float beamLifetime = 0.0f;
  float speedFactor = 10.0f;
  int32_t shooterType = 0;
  float clock = 0.0f;
};
