#pragma once
// Missile: the launcher's and swarm launcher's shot. Flies straight for its
// homing delay, then turns toward its target (or the flare that decoyed it),
// faster the closer it gets, and explodes on the other side's ships and
// turrets or when its lifetime runs out. Hears the object manager's
// "Chaffing" for every flare launched.

#include "core/EventBus.h"
#include "core/SoundIds.h"
#include "ships/Projectile.h"

class Flare;

// Payload of "DeployMissile": one launch direction and one locked ship.
struct MissileLaunchDesc {
  glm::vec3 direction{0.0f};
  GameObject* target = nullptr;
};

class Missile : public Projectile, public Subscriber {
public:
  static constexpr uint32_t kExplosionSound = sound::kPlayExplosionMissile;
  static constexpr float kDecoyRange = 2500.0f;

  Missile();
  ~Missile() override;

  bool IsType(int typeId) const override { return typeId == ObjectTypeId::Missile || Projectile::IsType(typeId); }
  int GetType() const override { return ObjectTypeId::Missile; }
  void Update(float dt) override;
  void OnCollision(GameObject* other, Collider* ownCollider, Collider* otherCollider) override;
  // "Chaffing" (payload the new flare).
  void HandleEvent(const char* eventName, Publisher* sender, void* data, void* out) override;

  int GetShooterType() const override { return shooterType; }
  void SetShooterType(int type) override { shooterType = type; }
  void SetSpeedFactor(float f) override { speedFactor = f; }
  float GetSpeedFactor() const override { return speedFactor; }

  // Releases the old target, holds the new one (tag "default"); null clears.
  void SetTarget(Object* newTarget);
  Object* GetTarget() const { return target; }
  virtual int GetLauncherType() const { return launcherType; }
  void SetLauncherType(int type) { launcherType = type; }
  float GetTurnRate() const { return turnRate; }
  void SetTurnRate(float r) { turnRate = r; }
  float GetHomingDelay() const { return homingDelay; }
  void SetHomingDelay(float d) { homingDelay = d; }
  bool HomingEnabled() const { return homingEnabled; }
  void SetHomingEnabled(bool h) { homingEnabled = h; }
  bool IsDecoyed() const { return decoyed; }
  Flare* GetDecoy() const { return decoy; }

private:
  // Explodes at point: emitter, sound, target dropped, spent; parked far
  // away when park is set.
  void Explode(const char* key, const glm::vec3& point, bool park);

  float turnRate = 0.75f;
  float speedFactor = 10.0f;
  Object* target = nullptr;
  int32_t shooterType = 0;
  int32_t launcherType = 0;
  bool decoyed = false;
  Flare* decoy = nullptr;  // a pooled flare: lives as long as the pools
  float flightClock = 0.0f;
  float homingDelay = 0.25f;
  bool homingEnabled = false;
};
