#pragma once
// Weapon: a Component that fires. It keeps its own clock, fire interval,
// damage and the kind of shot it fires, aims so that all guns of a ship
// meet 8000 units ahead of it and turns a barrel. It creates no shots:
// firing publishes "FireBullet", "FireBeam", ... on its own bus with itself
// as payload, and the object manager launches a pooled projectile from the
// weapon along its aim.

#include "core/EffectDesc.h"
#include "core/SoundIds.h"
#include "ships/Component.h"

class AudioSystemWwise;

class Weapon : public Component {
public:
  static constexpr uint32_t kChargeStopSound = sound::kStopCharge;
  // All guns of a ship aim at the point this far ahead of it.
  static constexpr float kConvergence = 8000.0f;

  Weapon(float fireInterval_, float damage_, int projectileType_, Ship* owner, const glm::vec3& mountOffset);
  ~Weapon() override;

  bool IsType(int typeId) const override { return typeId == ObjectTypeId::Weapon || Component::IsType(typeId); }
  int GetType() const override { return ObjectTypeId::Weapon; }
  // The charge glow made on the first call; the clock, the place on the
  // parent and the barrel's spin.
  void Update(float dt) override;
  float GetDamage() const override { return damage_; }
  // Asks the weapon to fire now (its own timers decide whether a shot leaves).
  virtual void Fire() {}

  // The aim object turned from the weapon's orientation toward the point
  // 8000 units ahead of the parent. Nothing without a parent.
  void AimConvergence();
  // Holds the barrel (tag "Weapon"); null clears.
  void SetBarrel(Component* newBarrel);
  Component* GetBarrel() const { return barrel_; }
  // Holds the lock target (tag "default"); null clears.
  void SetLockTarget(Object* newTarget);
  Object* GetLockTarget() const { return lockTarget_; }

  void SetDamage(float d) { damage_ = d; }
  float GetProjectileLifetime() const { return projectileLifetime_; }
  void SetProjectileLifetime(float s) { projectileLifetime_ = s; }
  float GetFireInterval() const { return fireInterval_; }
  // The AI's guns fire faster than their loadout says.
  void SetFireInterval(float s) { fireInterval_ = s; }
  int GetProjectileType() const { return projectileType_; }
  float GetClock() const { return clock; }
  // The direction shots leave in.
  Object& Aim() { return aim_; }
  const Object& Aim() const { return aim_; }
  // A launcher's lock is complete.
  bool IsLocked() const { return locked_; }
  void SetLocked(bool l) { locked_ = l; }
  const EffectDesc& ChargeEmitter() const { return chargeEmitter_; }

protected:
  // The charge glow at the muzzle, asked for once.
  void CreateChargeEmitterOnce();
  bool ParentIsPlayer() const;
  AudioSystemWwise* Audio() const;

  float projectileLifetime_ = 0.0f;  // 0: the fire handler's default
  float fireInterval_;
  float damage_;
  int32_t projectileType_;
  float clock = 0.0f;
  bool chargeEmitterCreated_ = false;
  float lastDt_ = 0.0f;
  Object aim_;
  bool locked_ = false;
  Object* lockTarget_ = nullptr;
  Component* barrel_ = nullptr;
  EffectDesc chargeEmitter_;
};
