#include "ships/Fighter.h"

Fighter::Fighter() { proxy->radius = 800.0f; }

Fighter::~Fighter() { SetLeader(nullptr); }

void Fighter::SetLeader(Ship* leader) {
  if (leader) leader->AddRef("default");
  if (leader_) leader_->Release("default");
  leader_ = leader;
}

void Fighter::OnCollision(GameObject* other, Collider* ownCollider, Collider* otherCollider) {
  if (other->IsType(ObjectTypeId::Projectile) && other->GetTeam() == GetTeam()) return;
  Ship::OnCollision(other, ownCollider, otherCollider);
}
