#pragma once
// Turret: a weapon that aims itself. It picks the nearest enemy in range
// (or takes the target its cruiser gives it), leads it, turns toward it and
// fires when roughly on target, but never through its own ship. Its damage
// reaches its ship only while the ship's shield is down.

#include <memory>

#include "core/SoundIds.h"
#include "ships/Weapon.h"

class ObjectManager;

class Turret : public Weapon {
public:
  static constexpr float kTurnRate = 2.0f;
  static constexpr float kDefaultRange = 4000.0f;
  static constexpr float kFireDot = 0.75f;
  static constexpr uint32_t kBulletSound = sound::kPlayLaserEnemy;
  static constexpr uint32_t kMissileSound = sound::kPlayMissileLaunch;

  Turret(float fireInterval, float damage, int projectileType, Ship* owner, const glm::vec3& mountOffset);
  ~Turret() override;

  bool IsType(int typeId) const override { return typeId == ObjectTypeId::Turret || Weapon::IsType(typeId); }
  int GetType() const override { return ObjectTypeId::Turret; }
  void Update(float dt) override;
  void UpdateRenderRecord() override;
  void OnCollision(GameObject* other, Collider* ownCollider, Collider* otherCollider) override;
  void TakeDamage(float amount) override;
  // Rides on the parent at the mount offset, keeping its own orientation.
  void FollowParent() override;
  // Turrets aim themselves.
  void Fire() override {}

  void SelectTarget();
  void FireAtTarget();
  // Both reference-counted (tag "default"); null clears.
  void SetTarget(Object* target);
  void SetTargetReference(Object* target);
  Object* GetTarget() const { return target_; }

  void SetObjectManager(ObjectManager* om) { objectManager_ = om; }
  void SetActive(bool a) { active_ = a; }
  bool IsActive() const { return active_; }
  bool IsBlocked() const { return blocked_; }
  void SetTurnRate(float r) { turnRate_ = r; }
  float GetTurnRate() const { return turnRate_; }
  void SetRange(float r) { range_ = r; }
  float GetRange() const { return range_; }
  // The barrel's record (a second mesh), owned; drawn with the turret.
  void SetBarrelRecord(RenderRecord* record);
  RenderRecord* GetBarrelRecord() const { return barrelRecord_.get(); }
  // Where the turret would aim at target now (its lead).
  glm::vec3 AimPoint(const GameObject& target) const;

private:
  // The side the turret's shots come from: its ship's team.
  int ShipTeam() const;
  // Bullets, kind 12 and missiles of another team hurt; beams do not here.
  bool Hurts(const GameObject* shot) const;
  // A ray along direction from the turret meets its ship's colliders as
  // they are stored (in the ship's own frame).
  bool ShipInLineOfFire(const glm::vec3& direction) const;

  float turnRate_ = kTurnRate;
  float range_ = kDefaultRange;
  Object* target_ = nullptr;
  Object* targetReference_ = nullptr;
  float clock_ = 0.0f;
  float nextShotTime_ = 0.0f;
  bool blocked_ = false;
  bool active_ = false;
  ObjectManager* objectManager_ = nullptr;
  std::unique_ptr<RenderRecord> barrelRecord_;
};
