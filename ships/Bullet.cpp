/*
 * Moves a shot forward and, on a hit that counts, picks effect and sound by what was struck,
 * publishes them and announces the shot as spent. The choice starts from the hull defaults, which
 * a raised shield on a ship replaces. Each effect is created before it is activated.
 */
#include "ships/Bullet.h"

#include "core/AudioSystemWwise.h"
#include "core/Events.h"
#include "ships/Ship.h"

namespace {
void PostAt(uint32_t sound, const glm::vec3& where) {
  if (AudioSystemWwise* audio = AudioSystemWwise::GetInstance()) audio->PostEventAt(sound, &where);
}
}  // namespace

Bullet::Bullet() {
  proxy->radius = 80.0f;
  trail.key = "KV_Bullet_Trail";
  trail.name = "BulletTracer";
  trail.owner = this;
  trail.attachMode = 1;
  trail.localOffset = glm::vec3(0.0f, 0.0f, -0.5f);
}

void Bullet::Update(float dt) {
  if (!active) return;
  FlyStraight(dt, lifetime);
}

void Bullet::OnCollision(GameObject* other, Collider* ownCollider, Collider* otherCollider) {
  Projectile::OnCollision(other, ownCollider, otherCollider);
  if (!active || other->IsType(ObjectTypeId::Projectile) || other->GetType() == ObjectTypeId::PickUp) return;

  const char* key = "KV_Particle_BulletImpactExplosion";
  uint32_t sound = kHullImpactSound;
  // The bullet's own position serves for targets that are not ships; a ship replaces it with a
  // computed impact point. The sound stays at the bullet's position either way.
  glm::vec3 impact = position;
  if (other->IsType(ObjectTypeId::Ship)) {
    const bool ai = other->IsType(ObjectTypeId::AIShip);
    if ((other->GetType() == ObjectTypeId::PlayerShip && friendly) ||
        (ai && other->GetTeam() == Team::Enemy && !friendly) || (ai && other->GetTeam() == Team::Player && friendly))
      return;  // passes through its own side
    if (static_cast<Ship*>(other)->GetShield() > 0.0f) {
      key = "KV_Particle_SmallLaserExplosion";
      sound = kShieldImpactSound;
    }
    impact = ImpactPoint(position, *other);
  }
  PostAt(sound, position);

  EffectDesc hit;
  hit.key = key;
  hit.name = "OnHit";
  hit.position = impact;
  // Copied after the position is filled in, so both effects share one point and only key and name
  // differ.
  EffectDesc shockwave = hit;
  shockwave.key = "KV_Particle_BulletShockwave";
  shockwave.name = "impactShockwave";
  Publish(ev::Event_CreateEmitter, &hit);
  Publish(ev::Event_ActivateEmitter, &hit);
  Publish(ev::Event_CreateEmitter, &shockwave);
  Publish(ev::Event_ActivateEmitter, &shockwave);

  AnnounceSpent();
  clock = 0.0f;
}
