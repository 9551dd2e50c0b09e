/*
 * Turns a held trigger into one beam on release. Fire only marks the frame as charging and sets
 * the damage; Update then consumes that mark, so Fire has to come before Update in each held
 * frame, and an armed gun whose Update finds no mark takes it as the release.
 */
#include "ships/ChargeGun.h"

#include <algorithm>

#include "core/AudioSystemWwise.h"
#include "core/Events.h"

ChargeGun::ChargeGun(float interval, float shotDamage, int shotType, Ship* owner, const glm::vec3& offset)
    : Weapon(interval, shotDamage, shotType, owner, offset), maximumDamage_(shotDamage) {
  if (AudioSystemWwise* audio = Audio()) audio->RegisterEntity(this, "ChargeGun");
}

ChargeGun::~ChargeGun() {
  if (AudioSystemWwise* audio = Audio()) audio->UnregisterEntity(AudioSystemWwise::IdOf(this));
}

void ChargeGun::Post(uint32_t sound) {
  if (AudioSystemWwise* audio = Audio()) audio->PostEvent(sound, AudioSystemWwise::IdOf(this));
}

void ChargeGun::SwitchGlow(bool on) {
  Publish(on ? ev::Event_ActivateEmitter : ev::Event_DeactivateEmitter, &chargeEmitter_);
}

void ChargeGun::Fire() {
  if (gunClock_ < nextShotTime_) return;
  chargingThisFrame_ = true;
  // Linear in the charge gathered up to the previous Update: 2.5 s of 5 s with a maximum of 40
  // gives 20.
  damage_ = chargeTime_ > maximumChargeTime_ ? maximumDamage_ : chargeTime_ / maximumChargeTime_ * maximumDamage_;
  damage_ = std::max(damage_, 1.0f);
  armed_ = true;
}

void ChargeGun::Update(float dt) {
  CreateChargeEmitterOnce();
  gunClock_ += dt;
  FollowParent();
  AimConvergence();
  if (chargingThisFrame_) {
    if (!chargeEffectOn_) {
      Post(kChargeSound);
      SwitchGlow(true);
    }
    chargeEffectOn_ = true;
    chargeTime_ += dt;
  } else {
    Post(kChargeStopSound);
    SwitchGlow(false);
  }
  if (!chargingThisFrame_ && armed_) {
    if (chargeTime_ > kMinimumCharge) {
      Publish(ev::FireBeam, this);
      Post(kBeamSound);
      nextShotTime_ = gunClock_ + fireInterval_;
    }
    Post(kChargeStopSound);
    SwitchGlow(false);
    chargeEffectOn_ = false;
    armed_ = false;
    chargeTime_ = 0.0f;
  }
  // Cleared each update, so charging goes on only if Fire is called again before the next one.
  chargingThisFrame_ = false;
}
