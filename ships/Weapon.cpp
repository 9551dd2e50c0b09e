/*
 * Supplies what mounted weapons share: a place on the ship, an audio registration, a charge
 * effect, and counted references to a barrel and a lock target. The constructor registers the
 * weapon for sound, and the destructor undoes that and drops the references. The charge effect is
 * created at the first Update, not at construction.
 */
#include "ships/Weapon.h"

#include <algorithm>
#include <cmath>

#include "core/AudioSystemWwise.h"
#include "core/Events.h"
#include "ships/Ship.h"

Weapon::Weapon(float interval, float shotDamage, int shotType, Ship* owner, const glm::vec3& offset)
    : fireInterval_(interval), damage_(shotDamage), projectileType_(shotType) {
  SetParent(owner);
  if (owner) position = owner->Position() + offset;
  mountOffset_ = offset;
  chargeEmitter_.key = "KV_Particle_Laser_Charge";
  chargeEmitter_.name = "LaserCharge";
  chargeEmitter_.owner = this;
  chargeEmitter_.attachMode = 1;
  if (AudioSystemWwise* audio = Audio()) audio->RegisterEntity(this, "Weapon");
}

Weapon::~Weapon() {
  if (AudioSystemWwise* audio = Audio()) {
    // The charge sound is stopped before the weapon gives up its audio registration.
    audio->PostEventOnListener(kChargeStopSound, 0);
    audio->UnregisterEntity(AudioSystemWwise::IdOf(this));
  }
  SetLockTarget(nullptr);
  if (barrel_) {
    // The barrel may outlive this reference if others hold it, so its parent link is cleared
    // first.
    barrel_->SetParent(nullptr);
    barrel_->Release("Weapon");
    barrel_ = nullptr;
  }
}

AudioSystemWwise* Weapon::Audio() const { return AudioSystemWwise::GetInstance(); }

bool Weapon::ParentIsPlayer() const { return parent_ && parent_->GetType() == ObjectTypeId::PlayerShip; }

void Weapon::CreateChargeEmitterOnce() {
  if (chargeEmitterCreated_) return;
  Publish(ev::Event_CreateEmitter, &chargeEmitter_);
  chargeEmitterCreated_ = true;
}

void Weapon::Update(float dt) {
  lastDt_ = dt;
  CreateChargeEmitterOnce();
  clock += dt;
  FollowParent();
  if (barrel_) barrel_->SpinOwnRotation(lastDt_, dt);
}

void Weapon::AimConvergence() {
  if (!parent_) return;
  aim_.SetOrientation(&orientation);
  glm::vec3 parentForward;
  parent_->GetForward(&parentForward);
  const glm::vec3 point = parent_->Position() + kConvergence * parentForward;
  const glm::vec3 d = math::SafeNormalize(point - position);
  glm::vec3 forward;
  GetForward(&forward);
  const float lengths = glm::length(forward) * glm::length(d);
  if (lengths <= 0.0f) return;
  // Rounding can push the cosine of two nearly parallel vectors just above 1, where acos gives
  // NaN; the clamp prevents that.
  const float angle = std::acos(std::clamp(glm::dot(forward, d) / lengths, -1.0f, 1.0f));
  // The cross product gives the axis that turns forward onto the wanted direction: from (0,0,1) to
  // (1,0,0) it is (0,1,0), with an angle of 90 degrees.
  const glm::vec3 axis = glm::cross(forward, d);
  aim_.Rotate(&axis, angle);
}

void Weapon::SetBarrel(Component* newBarrel) {
  if (newBarrel) newBarrel->AddRef("Weapon");
  if (barrel_) barrel_->Release("Weapon");
  barrel_ = newBarrel;
}

void Weapon::SetLockTarget(Object* newTarget) {
  if (newTarget) newTarget->AddRef("default");
  if (lockTarget_) lockTarget_->Release("default");
  lockTarget_ = newTarget;
}
