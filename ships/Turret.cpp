/*
 * Runs a self-aiming gun from target choice to shot. Each Update follows the ship, drops a dead
 * target, picks a new one if needed, turns toward the lead point and fires when the aim, the range
 * and the cooldown allow. It does not call the Weapon update, and times its shots with its own
 * clock. A turret starts inactive and does nothing but follow its ship until it is activated; to
 * find targets itself it also needs an object manager.
 */
#include "ships/Turret.h"

#include <limits>

#include "core/AudioSystemWwise.h"
#include "core/Events.h"
#include "ships/Projectile.h"
#include "ships/Ship.h"
#include "world/ObjectLayer.h"
#include "world/ObjectManager.h"

namespace {
bool Dead(const Object* o) {
  return o->IsType(ObjectTypeId::GameObject) && !static_cast<const GameObject*>(o)->IsAlive();
}
}  // namespace

Turret::Turret(float fireInterval, float damage, int projectileType, Ship* owner, const glm::vec3& mountOffset)
    : Weapon(fireInterval, damage, projectileType, owner, mountOffset) {}

Turret::~Turret() {
  SetTarget(nullptr);
  SetTargetReference(nullptr);
}

void Turret::SetTarget(Object* t) {
  // The new reference is taken before the old one is dropped, so setting the same object again
  // cannot release its last reference.
  if (t) t->AddRef("default");
  if (target_) target_->Release("default");
  target_ = t;
}

void Turret::SetTargetReference(Object* t) {
  if (t) t->AddRef("default");
  if (targetReference_) targetReference_->Release("default");
  targetReference_ = t;
}

void Turret::SetBarrelRecord(RenderRecord* record) { barrelRecord_.reset(record); }

int Turret::ShipTeam() const { return parent_ ? parent_->GetTeam() : GetTeam(); }

void Turret::FollowParent() {
  if (!parent_) return;
  position = parent_->Position() + math::Rotate(mountOffset_, parent_->Orientation());
}

void Turret::UpdateRenderRecord() {
  Weapon::UpdateRenderRecord();
  if (barrelRecord_ && renderRecord) barrelRecord_->world = renderRecord->world;
}

glm::vec3 Turret::AimPoint(const GameObject& t) const {
  const float d = glm::distance(t.Position(), position);
  // The lead grows with distance: at 3000 units the factor is 3000 / 50 / 60 = 1, so the aim point
  // lies one full velocity vector ahead of the target, and at 1500 units half of one.
  return t.Position() + t.GetVelocity() * (d / 50.0f / 60.0f);
}

bool Turret::ShipInLineOfFire(const glm::vec3& direction) const {
  if (!parent_) return false;
  ColliderList* colliders = const_cast<Ship*>(parent_)->GetColliders();
  if (!colliders) return false;
  for (const Collider& c : *colliders) {
    float t = 0.0f;
    const bool hit = c.kind == Collider::Sphere ? c.sphere.Intersects(position, direction, t)
                                                : c.box.Intersects(position, direction, t);
    if (hit) return true;
  }
  return false;
}

void Turret::Update(float dt) {
  if (!parent_ || !parent_->IsAlive()) {
    TakeDamage(health);
    Publish(ev::DestroyGameObject, this);
  }
  if (!IsAlive()) {
    targetable = false;
    return;
  }
  targetable = true;
  FollowParent();
  if (!active_ || !parent_ || !parent_->IsAlive()) return;

  blocked_ = false;
  // The clock runs only while the turret is active, so a cooldown pauses during inactivity.
  clock_ += dt;
  if (target_ && Dead(target_)) SetTarget(nullptr);
  // The reference follows the target, even to null. When the target has just died both are thus
  // cleared, and the next line can choose a new one in the same frame.
  if (targetReference_ && targetReference_ != target_) SetTargetReference(target_);
  if (!target_ && !targetReference_) SelectTarget();
  if (!target_ || !target_->IsType(ObjectTypeId::GameObject)) return;

  const auto& t = *static_cast<GameObject*>(target_);
  const float d = glm::distance(t.Position(), position);
  const glm::vec3 aimDirection = math::SafeNormalize(AimPoint(t) - position);
  aim_.SetOrientation(&orientation);
  // When its own ship is in the way the turret neither turns nor fires this frame; it keeps its
  // orientation and tries again at the next update.
  if (ShipInLineOfFire(aimDirection)) {
    blocked_ = true;
    return;
  }
  RotateTowards(&aimDirection, dt * turnRate_);
  glm::vec3 forward;
  GetForward(&forward);
  // A dot product of 0.75 allows about 41 degrees between the barrel and the lead point, so shots
  // may start before the turn is complete.
  if (glm::dot(forward, aimDirection) > kFireDot && d <= range_) FireAtTarget();
}

void Turret::SelectTarget() {
  if (!objectManager_) return;
  const int team = ShipTeam();
  int layer;
  if (team == Team::Player) {
    layer = ObjectLayer::MissionShips;
  } else if (team == Team::Enemy) {
    layer = ObjectLayer::Wingmen;
  } else {
    // A turret of any other team finds no target by itself and fires only at one given through
    // SetTarget.
    return;
  }
  Object* nearest = nullptr;
  float best = std::numeric_limits<float>::max();
  for (Object* o : objectManager_->GetLayer(layer)) {
    // Its own ship and its side share layer 2 with the enemy; the dead are
    // no targets either.
    if (o == this || o == parent_ || !o->IsType(ObjectTypeId::GameObject)) continue;
    const auto* g = static_cast<const GameObject*>(o);
    if (!g->IsAlive() || g->GetTeam() == team) continue;
    const glm::vec3 v = o->Position() - position;
    const float d2 = glm::dot(v, v);
    if (d2 < best) {
      best = d2;
      nearest = o;
    }
  }
  // Both sides are squared, which avoids a root per candidate: a range of 4000 compares against
  // 16000000. If the nearest candidate is too far, the target stays null and the search repeats
  // next frame.
  if (nearest && best <= range_ * range_) SetTarget(nearest);
}

void Turret::FireAtTarget() {
  // Both times start at 0, so the first shot needs no wait. With an interval of 0.5, a shot at
  // clock 2.0 blocks further ones until 2.5.
  if (clock_ < nextShotTime_) return;
  AudioSystemWwise* audio = AudioSystemWwise::GetInstance();
  if (projectileType_ == ObjectTypeId::Bullet) {
    Publish(ev::FireBullet, this);
    if (audio) audio->PostEventAt(kBulletSound, &position);
  } else if (projectileType_ == ObjectTypeId::Missile) {
    Publish(ev::FireMissile, this);
    if (audio) audio->PostEventAt(kMissileSound, &position);
  }
  nextShotTime_ = clock_ + fireInterval_;
}

void Turret::TakeDamage(float amount) {
  if (!IsAlive()) return;
  // The ship shares the hit only while its shield is down. A turret whose
  // ship is gone (a loadout turret of a heavy that died) takes it alone.
  if (parent_ && parent_->GetShield() == 0.0f) parent_->TakeDamage(amount);
  GameObject::TakeDamage(amount);
  if (health == 0.0f) active_ = false;
}

bool Turret::Hurts(const GameObject* shot) const {
  const int kind = shot->GetType();
  return (kind == ObjectTypeId::Bullet || kind == 12 || kind == ObjectTypeId::Missile) && shot->GetTeam() != GetTeam();
}

void Turret::OnCollision(GameObject* other, Collider* ownCollider, Collider* otherCollider) {
  if (other->IsType(ObjectTypeId::Component) || !other->IsType(ObjectTypeId::Projectile)) return;
  if (Hurts(other)) TakeDamage(other->GetDamage());
  const bool friendlyShot = static_cast<Projectile*>(other)->IsFriendly();
  const int shipTeam = ShipTeam();
  if ((friendlyShot && shipTeam == Team::Enemy) || (!friendlyShot && shipTeam == Team::Player))
    GameObject::OnCollision(other, ownCollider, otherCollider);
  if (IsAlive() && Hurts(other)) TakeDamage(other->GetDamage());
}
