#pragma once
// Rail_Laser: the visible beam of a rail gun shot. A thin guide along the
// gun's aim while the gun charges, then it widens to the gun's beam radius
// and narrows again, and reports itself spent. It never collides (the gun's
// hit scan does the striking) and is not pooled: the object manager builds
// one per charge and destroys it when spent.

#include "core/SoundIds.h"
#include "ships/Projectile.h"

class RailGun;

class Rail_Laser : public Projectile {
public:
  static constexpr float kGuideWidth = 2.0f;
  static constexpr float kMaxScaleLength = 1e8f;
  static constexpr uint32_t kShowSound = sound::kPlayRailBeam;
  static constexpr uint32_t kEndSound = sound::kStopRailBeam;

  explicit Rail_Laser(RailGun* gun);
  ~Rail_Laser() override;

  bool IsType(int typeId) const override { return typeId == ObjectTypeId::Rail_Laser || Projectile::IsType(typeId); }
  int GetType() const override { return ObjectTypeId::Rail_Laser; }
  void Update(float dt) override;
  void OnCollision(GameObject*, Collider*, Collider*) override {}
  void SetLifetime(float seconds) override;
  int GetShooterType() const override { return shooterType_; }
  void SetShooterType(int type) override { shooterType_ = type; }

  float GetWidth() const { return width_; }
  float GetLength() const { return length_; }
  float GetDelay() const { return delay_; }
  RailGun* GetGun() const { return gun_; }

private:
  RailGun* gun_;  // held (tag "Rail_Laser")
  int shooterType_ = 0;
  float clock_ = 0.0f;
  float length_ = 0.0f;
  float maxWidth_ = 0.0f;
  float width_ = 0.0f;
  float growthRate_ = 0.0f;
  float delay_ = 0.5f;
  bool growing_ = true;
  bool startSoundPending_ = true;
};
