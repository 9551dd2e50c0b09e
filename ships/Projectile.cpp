/*
 * Gives shots their shared flight: FlyStraight ages a shot, starts its trail and sends it along
 * its nose until AnnounceSpent hides it and publishes the end. The held shooter decides in
 * OnCollision whether a touch counts as the player's hit. ImpactPoint stands apart from the class
 * and keeps no state.
 */
#include "ships/Projectile.h"

#include "core/Events.h"
#include "ships/PlayerShip.h"

Projectile::~Projectile() {
  // A shot destroyed while still holding its shooter lets it go.
  if (shooter) shooter->Release("default");
}

void Projectile::OnCollision(GameObject* other, Collider*, Collider*) {
  // The player's hit marker: a player shot touching an enemy ship or part.
  if (!shooter || shooter->GetType() != ObjectTypeId::PlayerShip) return;
  if ((other->IsType(ObjectTypeId::Ship) || other->IsType(ObjectTypeId::Component)) && other->GetTeam() == Team::Enemy)
    static_cast<PlayerShip*>(shooter)->ResetTimeSinceHit();
}

void Projectile::Deactivate() {
  if (!trailActive) return;
  trailActive = false;
  Publish(ev::Event_DeactivateEmitter, &trail);
}

// Takes the new hold before dropping the old one, so passing the current shooter again cannot let
// its last reference go in between.
void Projectile::SetShooter(Object* newShooter) {
  if (newShooter) newShooter->AddRef("default");
  if (shooter) shooter->Release("default");
  shooter = newShooter;
}

void Projectile::AnnounceSpent() {
  active = false;
  if (renderRecord) renderRecord->visible = false;
  Publish(ev::InActiveProjectile, this);
}

void Projectile::ActivateTrailOnce() {
  if (trailActive) return;
  trailActive = true;
  Publish(ev::Event_ActivateEmitter, &trail);
}

// Velocity is rebuilt from the nose each frame, so a turn takes effect at once; a factor of 3
// gives a speed of 300. The clock goes back to zero when the flight is spent, so a reused shot
// starts its age afresh.
void Projectile::FlyStraight(float dt, float life) {
  clock += dt;
  ActivateTrailOnce();
  glm::vec3 forward;
  GetForward(&forward);
  velocity = math::SafeNormalize(forward) * 100.0f * GetSpeedFactor();
  GameObject::Update(dt);
  if (clock > life) {
    AnnounceSpent();
    clock = 0.0f;
  }
}

glm::vec3 ImpactPoint(const glm::vec3& origin, GameObject& other) {
  const glm::vec3 d = math::SafeNormalize(other.Position() - origin);
  glm::vec3 point = origin;
  if (d == glm::vec3(0.0f)) return point;
  float previous = 9001.0f;
  for (const Collider& c : *other.GetColliders()) {
    if (c.isSensor) continue;
    float t = 0.0f;
    if (c.kind == Collider::Sphere) {
      c.sphere.Intersects(origin, d, t);
    } else {
      c.box.Intersects(origin, d, t);
    }
    if (t < previous) point = origin + t * d;
    previous = t;
  }
  return point;
}
