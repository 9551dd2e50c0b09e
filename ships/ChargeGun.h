#pragma once
// ChargeGun: hold to charge, release to fire a beam. The beam's damage
// grows with the charge time up to the full damage at 5 s (never below 1);
// a release after half a second or less fires nothing and starts no
// cooldown.

#include "ships/Weapon.h"

class ChargeGun : public Weapon {
public:
  static constexpr uint32_t kChargeSound = sound::kPlayCharge;
  static constexpr uint32_t kBeamSound = sound::kPlayChargeFire;
  static constexpr float kMinimumCharge = 0.5f;  // seconds
  static constexpr float kMaximumCharge = 5.0f;  // seconds

  ChargeGun(float fireInterval, float damage, int projectileType, Ship* owner, const glm::vec3& mountOffset);
  ~ChargeGun() override;

  bool IsType(int typeId) const override { return typeId == ObjectTypeId::ChargeGun || Weapon::IsType(typeId); }
  int GetType() const override { return ObjectTypeId::ChargeGun; }
  // Charging while the trigger is held (the glow and the charge loop on the
  // first frame); released and armed: "FireBeam" when charged long enough.
  void Update(float dt) override;
  // Held this frame: the damage the charge so far would give, and armed.
  void Fire() override;

  float GetChargeTime() const { return chargeTime_; }
  float GetMaximumDamage() const { return maximumDamage_; }
  float GetMaximumChargeTime() const { return maximumChargeTime_; }
  bool IsCharging() const { return chargingThisFrame_; }
  bool IsArmed() const { return armed_; }

private:
  void Post(uint32_t sound);
  void SwitchGlow(bool on);

  float gunClock_ = 0.0f;
  float nextShotTime_ = 0.0f;
  float maximumChargeTime_ = kMaximumCharge;
  float chargeTime_ = 0.0f;
  float maximumDamage_;
  bool chargingThisFrame_ = false;
  bool chargeEffectOn_ = false;
  bool armed_ = false;
};
