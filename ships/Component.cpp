/*
 * Keeps a mounted part on its parent ship and decides which hits damage it. Collisions are
 * filtered by team and shot kind before TakeDamage applies its own tests on health and shield.
 */
#include "ships/Component.h"

#include <algorithm>

#include "ships/Ship.h"

namespace {
// The loadout's ammunition code 4 gives shots of this type (no class).
constexpr int kUnclassedShot = 12;
}  // namespace

Component::~Component() { SetParent(nullptr); }

void Component::SetParent(Ship* newParent) {
  // The new parent is held before the old one is released, so passing the current parent cannot
  // drop its count in between.
  if (newParent) newParent->AddRef("Weapon Barrel");
  if (parent_) parent_->Release("Weapon Barrel");
  parent_ = newParent;
}

void Component::FollowParent() {
  if (!parent_) return;
  position = parent_->Position() + math::Rotate(mountOffset_, parent_->Orientation());
  orientation = useOwnRotation_ ? math::QuaternionThen(rotationOffset_, parent_->Orientation()) : parent_->Orientation();
}

void Component::Update(float) { FollowParent(); }

bool Component::HurtBy(int type) const {
  return type == ObjectTypeId::Bullet || type == kUnclassedShot || type == ObjectTypeId::Beam ||
         type == ObjectTypeId::Missile;
}

void Component::OnCollision(GameObject* other, Collider*, Collider*) {
  if (!IsAlive() || !other->IsType(ObjectTypeId::Projectile) || other->GetTeam() == GetTeam()) return;
  if (HurtBy(other->GetType())) TakeDamage(other->GetDamage());
}

void Component::TakeDamage(float amount) {
  // A value of -1 in either field marks the part as invulnerable.
  if (health == -1.0f || maxHealth == -1.0f || health <= 0.0f) return;
  if (parent_ && parent_->GetShield() == 0.0f) health -= amount;
}

void Component::SpinOwnRotation(float angleDt, float dt) {
  const glm::vec3 axis = math::Rotate(spinAxis, rotationOffset_);
  rotationOffset_ = math::QuaternionThen(rotationOffset_, math::AxisAngle(axis, spinSpeed * angleDt));
  // The decay comes after the turn, so this step still used the old speed. Speed 2 with decay 4
  // over 0.1 s becomes 1.6, and the floor of 0 prevents backward spin.
  spinSpeed = std::max(0.0f, spinSpeed - dt * spinDecay);
}
