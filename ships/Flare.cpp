/*
 * Flies one pooled decoy: each update turns the nose toward the launch direction, moves the flare
 * along that nose at a slowly falling speed, and ends the flight when the clock passes the
 * lifetime or a missile of another team touches it. Both endings go through BurnOut, which resets
 * the clock for the next flight.
 */
#include "ships/Flare.h"

#include <cfloat>

#include "core/AudioSystemWwise.h"
#include "core/Events.h"

Flare::Flare() { lifetime = 2.0f; }

void Flare::Update(float dt) {
  AudioSystemWwise* audio = AudioSystemWwise::GetInstance();
  if (!trailCreated) {
    trail.key = "KV_Particle_FlareSmoke";
    trail.name = "FlareTrail";
    trail.owner = this;
    trail.attachMode = 1;
    trail.localOffset = glm::vec3(0.0f);
    trail.scale = 0.5f;
    Publish(ev::Event_CreateEmitter, &trail);
    trailCreated = true;
  }
  if (!active) {
    Deactivate();
    return;
  }
  clock += dt;
  if (!trailActive) {
    // A new flight of a pooled flare: heard every time, at full speed again.
    if (audio) audio->PostEventAt(kLaunchSound, &position);
    speed = kLaunchSpeed;
  }
  ActivateTrailOnce();
  // With the 2 s lifetime the speed falls only from 100 to about 99.
  if (speed > 0.0f) speed -= dt * 0.5f;
  RotateTowards(&launchDirection, 1.0f);
  glm::vec3 forward;
  GetForward(&forward);
  velocity = forward * speed;
  GameObject::Update(dt);
  if (clock > lifetime) BurnOut();
}

void Flare::OnCollision(GameObject* other, Collider*, Collider*) {
  if (!active) return;
  if (other->GetType() == ObjectTypeId::Missile && other->GetTeam() != GetTeam()) BurnOut();
}

void Flare::BurnOut() {
  if (AudioSystemWwise* audio = AudioSystemWwise::GetInstance()) audio->PostEventOnListener(kBurnOutSound, 0);
  const glm::vec3 parked(FLT_MAX);
  SetPosition(&parked);
  AnnounceSpent();
  clock = 0.0f;
}
