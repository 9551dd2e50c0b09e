#pragma once
// LaserGun: rapid fire with heat. Every shot adds 3 heat; at 100 the gun
// overheats and is locked for 1.5 s. It cools by 6 every 0.5 s, every
// 0.25 s while overheated, and is cold again when the lock ends.

#include "ships/Weapon.h"

class LaserGun : public Weapon {
public:
  static constexpr uint32_t kPlayerShotSound = sound::kPlayLaserPlayer;
  static constexpr uint32_t kShotSound = sound::kPlayLaserEnemy;
  static constexpr uint32_t kOverheatSound = sound::kPlayLaserOverheat;
  static constexpr float kHeatCapacity = 100.0f;
  static constexpr float kHeatPerShot = 0.03f;    // of the capacity
  static constexpr float kCoolingPerStep = 0.06f; // of the capacity
  static constexpr float kCoolingStep = 0.5f;     // seconds
  static constexpr float kOverheatedStepFactor = 0.5f;
  static constexpr float kOverheatLength = 1.5f;  // seconds

  LaserGun(float fireInterval, float damage, int projectileType, Ship* owner, const glm::vec3& mountOffset);
  ~LaserGun() override;

  bool IsType(int typeId) const override { return typeId == ObjectTypeId::LaserGun || Weapon::IsType(typeId); }
  int GetType() const override { return ObjectTypeId::LaserGun; }
  void Update(float dt) override;
  // "FireBullet" when the interval has passed and the gun is neither full
  // nor overheated; the muzzle flash and the shot's sound with it.
  void Fire() override;

  float GetHeat() const { return heat_; }
  float GetHeatCapacity() const { return kHeatCapacity; }
  bool IsOverheated() const { return overheated_; }
  float GetLaserClock() const { return laserClock_; }

private:
  void SpinBarrel(float speed, float decay);

  float laserClock_ = 0.0f;
  float nextShotTime_ = 0.0f;
  float heat_ = 0.0f;
  float overheatEnd_ = 0.0f;
  float nextCoolingTime_ = 0.0f;
  bool overheated_ = false;
};
