#pragma once
// Projectile: every shot in flight. It flies along its forward axis, lives
// for a fixed time, carries its damage and side, and reports itself spent
// ("InActiveProjectile"). It never applies its damage: the object it touches
// reads the damage and side in its own collision response. Shots come from
// the object manager's pools and are reused.

#include "core/EffectDesc.h"
#include "core/GameObject.h"

class Projectile : public GameObject {
public:
  Projectile() = default;
  ~Projectile() override;

  bool IsType(int typeId) const override { return typeId == ObjectTypeId::Projectile || GameObject::IsType(typeId); }
  void Update(float) override {}
  // The hit feedback of the player's shots (see the .cpp).
  void OnCollision(GameObject* other, Collider* ownCollider, Collider* otherCollider) override;
  float GetDamage() const override { return damage; }

  // Stops the trail emitter when its activation was asked for this flight.
  virtual void Deactivate();
  virtual void SetLifetime(float seconds) { lifetime = seconds; }
  virtual float GetLifetime() const { return lifetime; }
  // The ObjectTypeId of the ship that fired (0: the player ship); the kinds
  // that record it answer.
  virtual int GetShooterType() const { return ObjectTypeId::PlayerShip; }
  virtual void SetShooterType(int) {}
  // Speed factor: velocity = forward x 100 x factor; the kinds that fly by it answer.
  virtual void SetSpeedFactor(float) {}
  virtual float GetSpeedFactor() const { return 0.0f; }

  // Releases the previous shooter, holds the new one (tag "default"); null clears.
  void SetShooter(Object* newShooter);
  Object* GetShooter() const { return shooter; }

  void SetDamage(float d) { damage = d; }
  bool IsFriendly() const { return friendly; }
  void SetFriendly(bool f) { friendly = f; }
  bool IsActive() const { return active; }
  void SetActive(bool a) { active = a; }
  bool TrailCreated() const { return trailCreated; }
  void SetTrailCreated(bool c) { trailCreated = c; }
  bool TrailActive() const { return trailActive; }
  const EffectDesc& Trail() const { return trail; }

protected:
  // Hidden record and "InActiveProjectile": the flight is over.
  void AnnounceSpent();
  // Requests the trail's activation once per flight.
  void ActivateTrailOnce();
  // A frame of straight flight along the nose at the shot's speed; spent
  // once the flight is older than life.
  void FlyStraight(float dt, float life);

  float damage = 0.0f;
  bool friendly = false;
  float lifetime = 0.0f;
  Object* shooter = nullptr;  // the player ship for the player's shots
  EffectDesc trail;
  bool trailActive = false;
  bool trailCreated = false;
  bool active = false;
};

// Where a shot meets what it hit: for each solid collider of other, in
// order, the ray from origin toward other's position is tested against the
// volume as stored (in other's own frame, not moved into the world); whenever
// a distance is smaller than that of the collider tested before it (9001 for
// the first), the point moves there. origin when nothing moves it.
glm::vec3 ImpactPoint(const glm::vec3& origin, GameObject& other);
