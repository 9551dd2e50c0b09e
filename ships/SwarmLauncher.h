#pragma once
// SwarmLauncher: the player's multi-lock launcher. While the right mouse
// button is held (and the launcher is ready) it locks the ships ahead, the
// nearest first, up to its maximum; on release it fires the salvo in pairs
// ("DeployMissile"), one pair every 0.2 s along six spread directions, then
// reloads. The locks are rebuilt every frame while the button is held.

#include <map>
#include <vector>

#include "core/EventBus.h"
#include "ships/Weapon.h"

class ObjectManager;

class SwarmLauncher : public Weapon, public Subscriber {
public:
  static constexpr int kRightMouseButton = 2;
  static constexpr int kMaxLocks = 20;
  static constexpr float kAheadThreshold = 0.95f;
  static constexpr float kLockDelay = 1.0f;
  static constexpr float kReleaseInterval = 0.2f;

  SwarmLauncher(float fireInterval, float damage, int projectileType, Ship* owner, const glm::vec3& mountOffset);
  ~SwarmLauncher() override;

  bool IsType(int typeId) const override { return typeId == ObjectTypeId::SwarmLauncher || Weapon::IsType(typeId); }
  int GetType() const override { return ObjectTypeId::SwarmLauncher; }
  void Update(float dt) override;
  // The button is watched instead (HandleEvent).
  void Fire() override {}
  // "KeyDown" and "KeyUp" of the right mouse button, while the launcher's
  // ship is the live player ship.
  void HandleEvent(const char* eventName, Publisher* sender, void* data, void* out) override;

  void AcquireLocks(float dt);
  void ReleaseLocks();
  void DeployMissile();
  void ComputeLaunchDirections();

  // A copy of the locks (each ship may appear several times).
  std::vector<GameObject*> GetLockedTargets() const { return locked_; }
  void SetObjectManager(ObjectManager* om) { objectManager_ = om; }
  void SetMaxLocks(int n) { maxLocks_ = n; }
  int GetMaxLocks() const { return maxLocks_; }
  void SetLockRange(float r) { lockRange_ = r; }
  float GetLockRange() const { return lockRange_; }
  bool IsLocking() const { return locking_; }
  bool IsArmed() const { return armed_; }
  bool IsReleasing() const { return releasing_; }
  const std::vector<glm::vec3>& GetLaunchDirections() const { return directions_; }

private:
  // A listener sound of the player's launcher.
  void Listener(uint32_t event) const;
  // The seek tone, once until the salvo ends.
  void ToneOn();

  std::vector<GameObject*> locked_;  // each held (tag "SwarmLauncher")
  std::multimap<float, GameObject*> candidates_;
  ObjectManager* objectManager_ = nullptr;
  std::vector<glm::vec3> directions_;
  bool releasing_ = false;
  bool locking_ = false;
  bool armed_ = false;
  bool toneOn_ = false;
  bool lockedSoundPlayed_ = false;
  int directionIndex_ = 0;
  float lockTimer_ = 0.0f;
  float nextShotTime_ = 0.0f;
  float nextReleaseTime_ = 0.0f;
  int nextTargetIndex_ = 0;
  int maxLocks_ = kMaxLocks;
  float lockRange_ = 0.0f;
};
