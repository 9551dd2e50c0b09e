/*
 * Steers a pooled missile from launch to explosion. Update flies it along its nose and, after the
 * homing delay, turns it toward the target or the decoy that HandleEvent stored; OnCollision
 * decides which contacts set it off. Expiry and impact both end in Explode, which drops the target
 * and resets the flight. The missile holds a counted reference on its target, taken and given back
 * only through SetTarget.
 */
#include "ships/Missile.h"

#include <cfloat>
#include <string_view>

#include "core/AudioSystemWwise.h"
#include "core/Events.h"
#include "ships/Flare.h"
#include "ships/PlayerShip.h"

namespace {
bool Alive(const Object* o) {
  // Objects that are not GameObjects have no life to check here and count as alive, so they stay
  // valid targets.
  return !o->IsType(ObjectTypeId::GameObject) || static_cast<const GameObject*>(o)->IsAlive();
}
}  // namespace

Missile::Missile() {
  damage = 10.0f;
  lifetime = 10.0f;
  proxy->radius = 80.0f;
}

Missile::~Missile() { SetTarget(nullptr); }

void Missile::SetTarget(Object* newTarget) {
  // Taking the new reference before releasing the old one keeps the object alive when both are the
  // same.
  if (newTarget) newTarget->AddRef("default");
  if (target) target->Release("default");
  target = newTarget;
}

void Missile::Update(float dt) {
  if (!trailCreated) {
    trail.owner = this;
    trail.attachMode = 1;
    trail.localOffset = glm::vec3(0.0f);
    const bool swarm = launcherType == ObjectTypeId::SwarmLauncher;
    trail.key = swarm ? "KV_Swarm_Trail" : "KV_Missile_Trail";
    trail.name = swarm ? "SwarmTrial" : "MissileTrial";
    Publish(ev::Event_CreateEmitter, &trail);
    trailCreated = true;
  }
  if (!active) {
    Deactivate();
    return;
  }
  // The player's incoming-missile warning.
  if (target && target->GetType() == ObjectTypeId::PlayerShip)
    static_cast<PlayerShip*>(target)->WarnOfMissile(glm::distance(target->Position(), position));
  ActivateTrailOnce();
  if (target && target->IsType(ObjectTypeId::GameObject) && !static_cast<GameObject*>(target)->IsAlive())
    SetTarget(nullptr);

  flightClock += dt;
  if (flightClock > homingDelay && target && Alive(target) && homingEnabled) {
    const glm::vec3 aim = decoyed && decoy ? decoy->Position() : target->Position();
    const glm::vec3 toAim = aim - position;
    const float d = glm::length(toAim);
    // The added turn rate grows from 0 at 3000 units to 100 at contact: with the default 0.75, a
    // target 1500 units away gives 50.75.
    const float rate = d < 3000.0f ? turnRate + (3000.0f - d) / 3000.0f * 100.0f : turnRate;
    const glm::vec3 direction = math::SafeNormalize(toAim);
    RotateTowards(&direction, dt * rate);
  }
  glm::vec3 forward;
  GetForward(&forward);
  velocity = forward * speedFactor * 100.0f;

  if (flightClock > lifetime) {
    // Expired: out of every collision query until it flies again.
    Explode("KV_Particle_MissleExplosion", position, true);
  }
  GameObject::Update(dt);
}

void Missile::OnCollision(GameObject* other, Collider* ownCollider, Collider* otherCollider) {
  if (!active) return;
  Projectile::OnCollision(other, ownCollider, otherCollider);
  const bool flare = other->GetType() == ObjectTypeId::Flare;
  if (flare && other->GetTeam() == GetTeam()) return;
  // Flares are projectiles too, so they need the exception; other projectiles and pick-ups are
  // flown through.
  if ((other->IsType(ObjectTypeId::Projectile) && !flare) || other->GetType() == ObjectTypeId::PickUp) return;

  if (other->IsType(ObjectTypeId::Ship) || other->IsType(ObjectTypeId::Turret)) {
    if (other->IsDying()) return;
    const bool fighter = other->IsType(ObjectTypeId::Fighter);
    if (friendly && (other->GetType() == ObjectTypeId::PlayerShip || (fighter && other->GetTeam() == Team::Player)))
      return;
    // A missile that is not friendly passes turrets whatever their team, but fighters only when
    // they are on the enemy team.
    if (!friendly && (other->IsType(ObjectTypeId::Turret) || (fighter && other->GetTeam() == Team::Enemy))) return;
    Explode("KV_Particle_SmallExplosion", ImpactPoint(position, *other), false);
    return;
  }
  Explode("KV_Particle_SmallExplosion", position, false);
}

void Missile::Explode(const char* key, const glm::vec3& point, bool park) {
  EffectDesc boom;
  boom.key = key;
  boom.name = "OnHit";
  boom.position = point;
  Publish(ev::Event_CreateEmitter, &boom);
  Publish(ev::Event_ActivateEmitter, &boom);
  // The sound is placed at position, so it must be posted before parking moves the missile away.
  if (AudioSystemWwise* audio = AudioSystemWwise::GetInstance()) audio->PostEventAt(kExplosionSound, &position);
  homingEnabled = false;
  SetTarget(nullptr);
  decoy = nullptr;
  decoyed = false;
  if (park) {
    const glm::vec3 parked(FLT_MAX);
    SetPosition(&parked);
  }
  AnnounceSpent();
  flightClock = 0.0f;
}

void Missile::HandleEvent(const char* eventName, Publisher*, void* data, void*) {
  // Testing decoyed makes the first flare in range win; later ones cannot redirect the missile
  // until Explode clears the flag.
  if (std::string_view(eventName) != ev::Chaffing.name || !data || !active || decoyed) return;
  auto* flare = static_cast<Flare*>(data);
  if (flare->GetTeam() == GetTeam()) return;
  const glm::vec3 d = flare->Position() - position;
  if (glm::dot(d, d) > kDecoyRange * kDecoyRange) return;
  decoy = flare;
  decoyed = true;
}
