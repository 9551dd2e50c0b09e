/*
 * Runs the gunship's state machine: Update arms the weapons, lets AIShip::Update go first, then
 * steps one state, counts down the state and target timers and refreshes the smoke. Patrol hands
 * over to approach or stand-off once there is a target, those two swap around 1500 units, and both
 * fall back to patrol beyond the leash radius around home_. Both fight states shoot through
 * FireStep. A dying ship skips all of this except the smoke and runs Die instead.
 */
#include "ships/Heavy.h"

#include <cstdlib>

#include "core/EffectDesc.h"
#include "core/EffectUpdateDesc.h"
#include "core/Events.h"
#include "ships/PlayerShip.h"
#include "ships/Projectile.h"
#include "ships/Weapon.h"
#include "world/ObjectManager.h"

namespace {

const glm::vec3 kSmokeOffset(0.0f, 0.0f, -50.0f);

glm::vec3 ForwardOf(const Object& o) {
  glm::vec3 f;
  o.GetForward(&f);
  return f;
}

}  // namespace

Heavy::Heavy() { proxy->radius = 800.0f; }

Heavy::~Heavy() {
  if (clearsPlayerTarget_) ClearPlayersTargetOfMe();
  ReleaseMissileLauncher();
  SetPlayer(nullptr);
  DestroySmoke(kSmokeKey, kSmokeName);
}

void Heavy::Update(float dt) {
  if (dt <= 0.0f) return;
  if (dying_) {
    Die(dt);
    UpdateSmoke();
    return;
  }
  ArmWeapons();

  AIShip::Update(dt);
  jitter_.Step(dt);

  switch (state_) {
    case Patrol: StepPatrol(dt); break;
    case Approach: StepApproach(dt); break;
    case StandOff: StepStandOff(dt); break;
    case Salvage: StepSalvage(dt); break;
    default:
      // The initial state of -1 lands here, so home_, the centre of the leash, is the position at
      // the first update rather than at construction.
      state_ = Patrol;
      stateTimer_ = stateTime_;
      home_ = position;
      StepPatrol(dt);
      break;
  }

  stateTimer_ -= dt;
  reselectTimer_ -= dt;
  if (reselectTimer_ < 0.0f && !maneuvering_ && task_ != AITask::SalvageRaider) {
    SelectTarget();
    reselectTimer_ = reselectTime_;
  }
  // Nothing reads the sensor: its hits are only kept from growing.
  for (Collider* sensor : sensorColliders) sensor->hits.clear();
  UpdateSmoke();
}

void Heavy::StepPatrol(float dt) {
  Think(dt);
  if (target_ && stateTimer_ < 0.0f) {
    stateTimer_ = stateTime_;
    // The roll is 0 to 99, so an aggression of 0.7 picks approach for 0 to 69, about 70 percent of
    // the time.
    state_ = static_cast<float>(std::rand() % 100) < aggression_ * 100.0f ? Approach : StandOff;
  }
  RotateTowards(&heading_, dt * turnRate_);
}

void Heavy::FireStep(const GameObject& target, float distance, float dt) {
  const float facing = glm::dot(ForwardOf(*this), math::SafeNormalize(target.Position() - position));
  // A dot product above 0.3 lets the ship fire at targets up to about 72 degrees off its nose.
  if (facing <= 0.3f) return;
  // The cooldown is shared, so one launch also holds back the other AI ships that check it. Within
  // 2500 units only the gun burst runs, which covers the whole stand-off distance.
  if (missileLauncher_ && missileLauncher_->IsLocked() && SharedAiFireCooldown < 0.0f &&
      distance > kMissileMinDistance) {
    SharedAiFireCooldown = kMissileCooldown;
    FireSecondaries();
  }
  UpdateBurst(dt);
}

void Heavy::StepApproach(float dt) {
  GameObject* t = LivingTarget();
  if (!t) {
    SetTarget(nullptr);
    stateTimer_ = 0.0f;
    reselectTimer_ = 0.0f;
    state_ = Patrol;
    needNewPoint_ = true;
    return;
  }
  const glm::vec3 toT = t->Position() - (position + jitter_.output * stormtrooper_ * 300.0f);
  const float d = glm::length(toT);
  const float h = glm::length(position - home_);
  if (h >= leashRadius_) {
    throttle_ = 1.0f;
    stateTimer_ = stateTime_;
    state_ = Patrol;
  } else if (d <= kStandOffDistance && stateTimer_ < 0.0f) {
    // The state timer must have run out as well, so a ship hovering around 1500 units does not
    // flip between the two fight states every frame.
    state_ = StandOff;
    stateTimer_ = stateTime_;
  } else {
    throttle_ = 0.0f;
  }
  MoveTo(position + avoidDistance_ * math::SafeNormalize(toT));
  FireStep(*t, d, dt);
  RotateTowards(&heading_, dt * turnRate_);
}

void Heavy::StepStandOff(float dt) {
  GameObject* t = LivingTarget();
  if (!t) {
    SetTarget(nullptr);
    maneuvering_ = false;
    needNewPoint_ = true;
    return;
  }
  const float d = glm::length(t->Position() - (position + jitter_.output * stormtrooper_ * 300.0f));
  const float h = glm::length(position - home_);
  if (d > kStandOffDistance && stateTimer_ < 0.0f) {
    state_ = Approach;
    stateTimer_ = stateTime_;
  }
  MoveTo(position + avoidDistance_ * math::SafeNormalize(t->Position() - position));
  flightModelOff_ = false;
  isStatic = false;
  if (h > leashRadius_) {
    state_ = Patrol;
    stateTimer_ = stateTime_;
  } else {
    throttle_ = -1.0f;
  }
  strafeInputX_ = 0.0f;
  strafeInputY_ = 0.0f;
  FireStep(*t, d, dt);
  RotateTowards(&heading_, dt);
}

void Heavy::StepSalvage(float dt) {
  if (SalvageTargetGone()) {
    PickSalvage();
    return;
  }
  SteerToSalvage(dt);
}

void Heavy::PickSalvage() {
  if (ClaimNearestSalvage()) return;
  task_ = AITask::Fight;
  SelectTarget();
}

void Heavy::OnCollision(GameObject* other, Collider* ownCollider, Collider* otherCollider) {
  if (other->GetType() == ObjectTypeId::Asteroid) return;
  const bool shot = other->IsType(ObjectTypeId::Projectile);
  if (shot) evadeTimer_ -= 0.2f;
  const int type = other->GetType();
  if (type == ObjectTypeId::Bullet || type == ObjectTypeId::Missile) {
    // Only the other side's bullets and missiles hurt; the own side's pass
    // without a push.
    const bool friendlyShot = static_cast<Projectile*>(other)->IsFriendly();
    // IsFriendly stands for the player's side here: an enemy Heavy is hurt by friendly shots, a
    // player-team one by the others, and a ship of any other team by neither.
    const bool hurts = GetTeam() == Team::Enemy ? friendlyShot : (GetTeam() == Team::Player && !friendlyShot);
    if (!hurts) return;
  }
  Ship::OnCollision(other, ownCollider, otherCollider);
}

void Heavy::TakeDamage(float amount) {
  const bool wasAlive = IsAlive();
  Ship::TakeDamage(amount);
  // Only the hit that takes the ship from alive to dead gets past this test, so later hits do not
  // release the links again.
  if (!wasAlive || IsAlive()) return;
  if (clearsPlayerTarget_) {
    ClearPlayersTargetOfMe();
    clearsPlayerTarget_ = false;
  }
  ReleaseAttachments();
  SetPlayer(nullptr);
  SetTarget(nullptr);
}

void Heavy::UpdateSmoke() {
  EffectDesc smoke;
  smoke.key = kSmokeKey;
  smoke.name = kSmokeName;
  smoke.owner = this;
  smoke.attachMode = 1;
  smoke.localOffset = kSmokeOffset;
  // A maxHealth of zero counts as healthy, which also avoids the division.
  const bool healthy = maxHealth == 0.0f || health / maxHealth >= 0.5f;
  Publish(healthy ? ev::Event_DeactivateEmitter : ev::Event_ActivateEmitter, &smoke);
}
