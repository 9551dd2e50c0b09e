/*
 * Keeps a rapid-fire gun's heat and shot timing on one clock, laserClock_, which Update advances
 * and Fire compares against. Fire adds heat and starts the overheat lock; only Update removes heat
 * and ends the lock, so the gun stays locked unless it keeps being updated. Both also drive the
 * barrel's spin.
 */
#include "ships/LaserGun.h"

#include <algorithm>

#include "core/AudioSystemWwise.h"
#include "core/Events.h"
#include "ships/Ship.h"

namespace {
const glm::vec3 kBarrelAxis(0.0f, 0.0f, 1.0f);
constexpr float kSpinningBarrel = 10.0f;   // rad/s while the trigger fires
constexpr float kBarrelSpinDown = 3.5f;    // rad/s² once it stops
}  // namespace

LaserGun::LaserGun(float interval, float shotDamage, int shotType, Ship* owner, const glm::vec3& offset)
    : Weapon(interval, shotDamage, shotType, owner, offset) {
  if (AudioSystemWwise* audio = Audio()) audio->RegisterEntity(this, "LaserGun");
}

LaserGun::~LaserGun() {
  if (AudioSystemWwise* audio = Audio()) audio->UnregisterEntity(AudioSystemWwise::IdOf(this));
}

void LaserGun::SpinBarrel(float speed, float decay) {
  if (!barrel_) return;
  // A negative speed means keep the current spin and change only the decay, so the barrel runs
  // down from the speed it has.
  if (speed >= 0.0f) {
    barrel_->SetSpin(&kBarrelAxis, speed);
  } else {
    glm::vec3 axis = kBarrelAxis;
    barrel_->SetSpin(&axis, barrel_->GetSpinSpeed());
  }
  barrel_->SetSpinDecay(decay);
}

void LaserGun::Update(float dt) {
  CreateChargeEmitterOnce();
  laserClock_ += dt;
  FollowParent();
  AimConvergence();
  const float cooling = kHeatCapacity * kCoolingPerStep;
  if (overheated_) {
    if (laserClock_ > nextCoolingTime_) {
      // Moving the next cooling time past the clock also keeps the general cooling below from
      // taking a second 6 in the same update.
      nextCoolingTime_ = laserClock_ + kCoolingStep * kOverheatedStepFactor;
      heat_ = std::max(0.0f, heat_ - cooling);
    }
    if (laserClock_ > overheatEnd_) {
      heat_ = 0.0f;
      overheated_ = false;
      SpinBarrel(-1.0f, kBarrelSpinDown);
    }
  }
  if (heat_ > 0.0f && laserClock_ > nextCoolingTime_) {
    nextCoolingTime_ = laserClock_ + kCoolingStep;
    heat_ = std::max(0.0f, heat_ - cooling);
  }
  Weapon::Update(dt);
}

void LaserGun::Fire() {
  if (laserClock_ < nextShotTime_) {
    if (ParentIsPlayer()) SpinBarrel(-1.0f, kBarrelSpinDown);
    return;
  }
  if (heat_ < kHeatCapacity && !overheated_) {
    Publish(ev::FireBullet, this);
    nextShotTime_ = laserClock_ + fireInterval_;
    EffectDesc flash;
    flash.key = "KV_Particle_MuzzleFlash";
    flash.name = "MuzzleFlashLaserRife";
    flash.owner = this;
    flash.attachMode = 1;
    flash.localOffset = glm::vec3(0.0f, -10.0f, 75.0f);
    Publish(ev::Event_CreateEmitter, &flash);
    Publish(ev::Event_ActivateEmitter, &flash);
    if (AudioSystemWwise* audio = Audio()) audio->PostEventAt(ParentIsPlayer() ? kPlayerShotSound : kShotSound, &position);
    heat_ += kHeatCapacity * kHeatPerShot;
    // Without cooling in between, 33 shots bring the heat to 99 and the 34th to 102, which is cut
    // to 100 and starts the lock.
    if (heat_ >= kHeatCapacity) {
      heat_ = kHeatCapacity;
      overheated_ = true;
      overheatEnd_ = laserClock_ + kOverheatLength;
      if (AudioSystemWwise* audio = Audio()) audio->PostEventOnListener(kOverheatSound, 0);
    }
  }
  SpinBarrel(kSpinningBarrel, 0.0f);
}
