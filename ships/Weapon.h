#pragma once
// Weapon: a Component that fires. It does not create shots: firing
// publishes "FireBullet", "FireBeam", "FireMissile", ... with itself as
// payload, and the object manager launches a pooled projectile along the
// weapon's aim object. So far it holds what the fire handlers read; the
// guns' own firing, heat and aim convergence join it with the weapons.

#include "ships/Component.h"

class Weapon : public Component {
public:
  Weapon(float fireInterval, float damage, int projectileType, Ship* owner, const glm::vec3& mountOffset);
  ~Weapon() override;

  bool IsType(int typeId) const override { return typeId == ObjectTypeId::Weapon || Component::IsType(typeId); }
  int GetType() const override { return ObjectTypeId::Weapon; }
  // The weapon's clock and its place on the parent.
  void Update(float dt) override;
  float GetDamage() const override { return damage; }
  // Asks the weapon to fire now.
  virtual void Fire() {}

  void SetDamage(float d) { damage = d; }
  float GetProjectileLifetime() const { return projectileLifetime; }
  void SetProjectileLifetime(float s) { projectileLifetime = s; }
  float GetFireInterval() const { return fireInterval; }
  int GetProjectileType() const { return projectileType; }
  float GetClock() const { return clock; }
  // The direction shots leave in.
  Object& Aim() { return aim; }
  const Object& Aim() const { return aim; }
  // A launcher's lock is complete.
  bool IsLocked() const { return locked; }
  void SetLocked(bool l) { locked = l; }

protected:
  float projectileLifetime = 0.0f;  // 0: the fire handler's default
  float fireInterval;
  float damage;
  int32_t projectileType;
  float clock = 0.0f;
  Object aim;
  bool locked = false;
};
