#pragma once
// MissileLauncher: the secondary weapon that fires homing missiles. It
// locks on to its ship's current target while the target stays ahead and in
// range for 3 s, and fires one missile per fire interval ("FireMissile");
// the missile homes only when the lock was complete at launch. The lock
// tones are the player's: only the player's launcher posts them.

#include "core/SoundIds.h"
#include "ships/Weapon.h"

class MissileLauncher : public Weapon {
public:
  static constexpr float kLockSeconds = 3.0f;
  static constexpr float kLockedToneSeconds = 3.125f;
  static constexpr float kLockRange = 8000.0f;
  static constexpr float kAheadThreshold = 0.95f;
  static constexpr uint32_t kToneStart = sound::kPlayLockSeek;
  static constexpr uint32_t kToneStop = sound::kStopLockSeek;
  static constexpr uint32_t kLockedSound = sound::kPlayLockOn;
  static constexpr uint32_t kLaunchSound = sound::kPlayMissileLaunch;

  MissileLauncher(float fireInterval, float damage, int projectileType, Ship* owner, const glm::vec3& mountOffset);
  ~MissileLauncher() override;

  bool IsType(int typeId) const override { return typeId == ObjectTypeId::MissileLauncher || Weapon::IsType(typeId); }
  int GetType() const override { return ObjectTypeId::MissileLauncher; }
  void Update(float dt) override;
  // Fires whether or not the lock is complete (every frame while held).
  void Fire() override;

  float GetLockTime() const { return lockTime_; }
  bool IsToneOn() const { return toneOn_; }
  float GetLockRange() const { return lockRange_; }
  void SetLockRange(float range) { lockRange_ = range; }
  float GetNextShotTime() const { return nextShotTime_; }

private:
  // Posts a listener sound when the launcher's ship is the player's.
  void PlayerSound(uint32_t event) const;
  void ToneOff();

  float nextShotTime_ = 0.0f;
  float lockTime_ = 0.0f;
  bool toneOn_ = false;
  float lockRange_ = kLockRange;
};
