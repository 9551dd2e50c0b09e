#include "ships/Component.h"

#include "ships/Projectile.h"
#include "ships/Ship.h"

Component::~Component() { SetParent(nullptr); }

void Component::SetParent(Ship* newParent) {
  if (newParent) newParent->AddRef("Weapon Barrel");
  if (parent) parent->Release("Weapon Barrel");
  parent = newParent;
}

void Component::FollowParent() {
  if (!parent) return;
  position = parent->Position() + math::Rotate(mountOffset, parent->Orientation());
  orientation = useOwnRotation ? math::QuaternionThen(rotationOffset, parent->Orientation()) : parent->Orientation();
}

void Component::Update(float) { FollowParent(); }

void Component::OnCollision(GameObject* other, Collider*, Collider*) {
  if (!IsAlive() || !other->IsType(ObjectTypeId::Projectile) || other->GetTeam() == GetTeam()) return;
  const int kind = other->GetType();
  if (kind == ObjectTypeId::Bullet || kind == 12 || kind == ObjectTypeId::Beam || kind == ObjectTypeId::Missile)
    TakeDamage(other->GetDamage());
}
