/*
 * Flies a charged shot and, on a hit that counts, posts a sound, shows an effect and announces the
 * shot as spent.
 */
#include "ships/Beam.h"

#include "core/AudioSystemWwise.h"
#include "core/Events.h"
#include "ships/Ship.h"

Beam::Beam() { proxy->radius = 80.0f; }

void Beam::Update(float dt) {
  // This comes before the active test, so an idle beam already gets its trail emitter on its first
  // update, ahead of a flight.
  if (!trailCreated) {
    trail.owner = this;
    trail.attachMode = 1;
    trail.key = "KV_Charge_Trail";
    trail.name = "ChargetTrail";
    trail.localOffset = glm::vec3(0.0f);
    Publish(ev::Event_CreateEmitter, &trail);
    trailCreated = true;
    trailActive = false;
  }
  if (!active) return;
  FlyStraight(dt, beamLifetime);
}

void Beam::OnCollision(GameObject* other, Collider* ownCollider, Collider* otherCollider) {
  Projectile::OnCollision(other, ownCollider, otherCollider);
  if (!active || other->IsType(ObjectTypeId::Projectile)) return;
  const int team = other->GetTeam();
  // friendly marks the player's side: such a beam passes through Team::Player, an unfriendly one
  // through Team::Enemy. Other teams are hit by both.
  if ((team == Team::Enemy && !friendly) || (team == Team::Player && friendly)) return;

  if (AudioSystemWwise* audio = AudioSystemWwise::GetInstance()) audio->PostEvent(kHitSound, AudioSystemWwise::IdOf(this));
  EffectDesc hit;
  const bool shielded = other->IsType(ObjectTypeId::Ship) && static_cast<Ship*>(other)->GetShield() > 0.0f;
  hit.key = shielded ? "KV_Particle_SmallLaserExplosion" : "KV_Particle_ChargeExplosion";
  hit.name = "ChargedHit";
  hit.position = position;
  Publish(ev::Event_CreateEmitter, &hit);
  Publish(ev::Event_ActivateEmitter, &hit);

  AnnounceSpent();
  clock = 0.0f;
}
