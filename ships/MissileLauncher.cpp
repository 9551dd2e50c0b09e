/*
 * Times the lock and the shots on one clock that Update advances. Update measures how long the
 * parent's target has stayed ahead and in range, and passes that target to SetLockTarget once the
 * time is long enough. Fire publishes the shot first and clears the lock state afterwards, so the
 * next lock starts from zero.
 */
#include "ships/MissileLauncher.h"

#include "core/AudioSystemWwise.h"
#include "core/Events.h"
#include "ships/Ship.h"
#include "ships/Target.h"

MissileLauncher::MissileLauncher(float fireInterval, float damage, int projectileType, Ship* owner,
                                 const glm::vec3& mountOffset)
    : Weapon(fireInterval, damage, projectileType, owner, mountOffset) {
  if (AudioSystemWwise* audio = AudioSystemWwise::GetInstance()) audio->RegisterEntity(this, "MissileLauncher");
}

MissileLauncher::~MissileLauncher() {
  if (AudioSystemWwise* audio = AudioSystemWwise::GetInstance()) audio->UnregisterEntity(AudioSystemWwise::IdOf(this));
}

void MissileLauncher::PlayerSound(uint32_t event) const {
  if (!parent_ || parent_->GetType() != ObjectTypeId::PlayerShip) return;
  if (AudioSystemWwise* audio = AudioSystemWwise::GetInstance()) audio->PostEventOnListener(event, 0);
}

void MissileLauncher::ToneOff() {
  PlayerSound(kToneStop);
  toneOn_ = false;
}

void MissileLauncher::Update(float dt) {
  CreateChargeEmitterOnce();
  clock += dt;
  FollowParent();
  ready_ = clock > nextShotTime_;
  if (!parent_) return;

  // The player's target is a marker: it stands for what it tracks.
  Object* target = parent_->GetTarget();
  if (target && target->IsType(ObjectTypeId::Target)) target = static_cast<Target*>(target)->GetTracked();
  if (!target) {
    ToneOff();
    return;
  }
  // Lock time counts only once the launcher has reloaded. After a shot lockTime_ stays at the 0
  // that Fire left until the fire interval is over, and only then do the 3 s begin.
  if (target->IsType(ObjectTypeId::Ship) && ready_) {
    glm::vec3 forward;
    parent_->GetForward(&forward);
    const glm::vec3 v = target->Position() - parent_->Position();
    if (glm::dot(math::SafeNormalize(forward), v) > kAheadThreshold && glm::length(v) <= lockRange_) {
      // Once locked the seek tone stays off: restarting it every frame only
      // to stop it again would click.
      if (!toneOn_ && !locked_) {
        PlayerSound(kToneStart);
        toneOn_ = true;
      }
      lockTime_ += dt;
    } else {
      if (toneOn_) ToneOff();
      lockTime_ = 0.0f;
      locked_ = false;
    }
  }
  if (lockTime_ >= kLockSeconds) {
    locked_ = true;
    SetLockTarget(target);
    // lockTime_ goes on growing while the lock holds, so this limits the sound to lock times from
    // 3.0 to 3.125 s.
    if (lockTime_ <= kLockedToneSeconds) {
      PlayerSound(kLockedSound);
      PlayerSound(kToneStop);
    }
    if (toneOn_) ToneOff();
  }
}

void MissileLauncher::Fire() {
  // Calls that come inside the fire interval change nothing, so the trigger can stay held.
  if (clock < nextShotTime_) return;
  // Published while the lock still holds: the missile homes only then.
  Publish(ev::FireMissile, this);
  nextShotTime_ = clock + fireInterval_;
  ToneOff();
  if (parent_) {
    if (AudioSystemWwise* audio = AudioSystemWwise::GetInstance()) audio->PostEventAt(kLaunchSound, &parent_->Position());
  }
  locked_ = false;
  SetLockTarget(nullptr);
  lockTime_ = 0.0f;
}
