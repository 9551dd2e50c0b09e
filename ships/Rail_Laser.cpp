/*
 * Draws the beam of one rail gun charge by following its gun each frame and stretching a scaled
 * body along the gun's nose. The clock runs through two phases: a thin guide during the delay,
 * then a beam that widens and narrows until the lifetime is over.
 */
#include "ships/Rail_Laser.h"

#include <algorithm>

#include "core/AudioSystemWwise.h"
#include "core/Events.h"
#include "ships/RailGun.h"
#include "ships/Ship.h"

Rail_Laser::Rail_Laser(RailGun* gun) : gun_(gun) {
  // The beam reads its gun on every active frame, so it holds the gun until its own destructor.
  gun_->AddRef("Rail_Laser");
  if (AudioSystemWwise* audio = AudioSystemWwise::GetInstance()) audio->RegisterEntity(this, "Rail_Laser");
  if (Ship* ship = gun_->GetParent()) shooterType_ = ship->GetType();
  maxWidth_ = gun_->GetBeamRadius();
  width_ = kGuideWidth;  // it widens from the guide
  SetPosition(&gun_->Position());
  orientation = gun_->Orientation();
  active = true;
  // Without a positive hold time the lifetime and growth rate stay 0, unless SetLifetime is called
  // later.
  if (gun_->GetProjectileLifetime() > 0.0f) SetLifetime(gun_->GetProjectileLifetime());
  delay_ = gun_->GetChargeTime();
}

Rail_Laser::~Rail_Laser() {
  if (AudioSystemWwise* audio = AudioSystemWwise::GetInstance()) audio->UnregisterEntity(AudioSystemWwise::IdOf(this));
  gun_->Release("Rail_Laser");
}

void Rail_Laser::SetLifetime(float seconds) {
  lifetime = seconds;
  // Wide at half its life, back to the guide's width at the end.
  growthRate_ = seconds > 0.0f ? 2.0f / seconds : 0.0f;
}

void Rail_Laser::Update(float dt) {
  if (!active) return;
  orientation = gun_->Orientation();
  length_ = std::min(gun_->GetBeamLength(), kMaxScaleLength);
  clock_ += dt;
  float across = kGuideWidth;
  if (clock_ > delay_) {
    if (startSoundPending_) {
      startSoundPending_ = false;
      if (AudioSystemWwise* audio = AudioSystemWwise::GetInstance()) audio->PostEvent(kShowSound, AudioSystemWwise::IdOf(this));
    }
    // With a lifetime of 2 seconds and a full width of 10 the rate is 1, so the width changes by
    // 10 per second: from 2 to 10 in 0.8 seconds, then back as fast.
    const float step = growthRate_ * maxWidth_ * dt;
    if (growing_) {
      if (width_ < maxWidth_) width_ += step;
      if (width_ >= maxWidth_) {
        width_ = maxWidth_;
        growing_ = false;
      }
    } else {
      width_ = std::max(kGuideWidth, width_ - step);
    }
    across = width_;
  }
  const glm::vec3 s(across, across, length_);
  SetScale(&s);
  glm::vec3 forward;
  GetForward(&forward);
  // The body is placed by its middle, hence half the length ahead, less a small share that draws
  // it back: a length of 1000 puts the middle 478.6 units in front of the gun.
  position = gun_->Position() + forward * (0.5f * length_) - forward * (0.0214f * length_);
  // The lifetime counts from the end of the delay: a charge of 5 seconds and a lifetime of 2 end
  // the beam after 7.
  if (clock_ > lifetime + delay_) {
    active = false;
    if (AudioSystemWwise* audio = AudioSystemWwise::GetInstance()) audio->PostEvent(kEndSound, AudioSystemWwise::IdOf(this));
    Publish(ev::InActiveProjectile, this);
  }
}
