/*
 * Steers an AI fighter with a state machine: patrol, attack, break off, join or hold a formation,
 * or salvage. Update ticks the base ship and the aim jitter, runs one state step, counts the
 * timers down, and clears the sensor hits after the step has read them. The steps hand over to
 * each other through state_ and its timers, and a newly chosen state is run on the next update.
 * Wing membership has two sides, the leader reference held here and the leader's own wing list,
 * and formation flight needs both to agree.
 */
#include "ships/Fighter.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "core/EffectDesc.h"
#include "core/EffectUpdateDesc.h"
#include "core/Events.h"
#include "ships/PlayerShip.h"
#include "ships/Weapon.h"
#include "world/ObjectLayer.h"
#include "world/ObjectManager.h"
#include "world/PickUp.h"

namespace {

const glm::vec3 kSmokeOffset(0.0f, 0.0f, -50.0f);

float Distance(const glm::vec3& a, const glm::vec3& b) { return glm::length(a - b); }

glm::vec3 ForwardOf(const Object& o) {
  glm::vec3 f;
  o.GetForward(&f);
  return f;
}

}  // namespace

Fighter::Fighter() {
  proxy->radius = 800.0f;
  // Gives this fighter its own strafe direction, which StepAttackRun scales when it is close
  // behind a target.
  const glm::vec3 x = RandomTurn(glm::vec3(1.0f, 0.0f, 0.0f));
  sway_ = glm::vec2(x.x, x.y);
}

Fighter::~Fighter() {
  ClearPlayersTargetOfMe();
  // A leader holds its wingmen, so none holds this one any more.
  SetLeader(nullptr);
  SetPlayer(nullptr);
  SetTarget(nullptr);
  ReleaseMissileLauncher();
  DestroySmoke(kSmokeKey, kSmokeName);
}

void Fighter::SetLeader(Ship* leader) {
  // Adding before releasing keeps the count up when the same leader is set again.
  if (leader) leader->AddRef("default");
  if (leader_) leader_->Release("default");
  leader_ = leader;
}

void Fighter::Update(float dt) {
  if (dt <= 0.0f) return;
  lastDt_ = dt;
  // A dying fighter skips weapons, state steps and timers; only its death, the sensor cleanup and
  // the smoke still run.
  if (dying_) {
    Die(dt);
    ClearSensorHits();
    UpdateSmoke();
    return;
  }

  ArmWeapons();

  AIShip::Update(dt);
  jitter_.Step(dt);

  switch (state_) {
    case Patrol: StepPatrol(dt); break;
    case AttackRun: StepAttackRun(dt); break;
    case BreakOff: StepBreakOff(dt); break;
    case Formation: StepFormation(dt); break;
    case JoinFormation: StepJoinFormation(dt); break;
    case Salvage: StepSalvage(dt); break;
    default:
      state_ = Patrol;
      stateTimer_ = stateTime_;
      StepPatrol(dt);
      break;
  }

  stateTimer_ -= dt;
  wingTimer_ -= dt;
  reselectTimer_ -= dt;
  // A maneuver in progress keeps its target, and a salvage raider does not have its pick replaced
  // by this periodic choice.
  if (reselectTimer_ < 0.0f && !maneuvering_ && task_ != AITask::SalvageRaider) {
    SelectTarget();
    reselectTimer_ = reselectTime_;
  }
  ClearSensorHits();
  UpdateSmoke();
}

void Fighter::ChooseFightState() {
  // With aggression_ at 0.75 the draws 0 to 74 attack and 75 to 99 break off, a share of about
  // three in four.
  state_ = static_cast<float>(std::rand() % 100) < aggression_ * 100.0f ? AttackRun : BreakOff;
  stateTimer_ = stateTime_;
}

void Fighter::FlyFree() {
  flightModelOff_ = false;
  isStatic = false;
}

bool Fighter::SharesWingWith(const Ship* other) const {
  if (!other) return false;
  // Covers the relation in each direction: the other leads this one, follows it, or follows the
  // same leader.
  return other == leader_ || other->HasInWing(this) || HasInWing(other) || (leader_ && leader_->HasInWing(other));
}

GameObject* Fighter::FirstSensorTouch(bool skipWingMates) const {
  if (sensorColliders.empty()) return nullptr;
  for (Object* o : sensorColliders.front()->hits) {
    if (o == this || !o->IsType(ObjectTypeId::GameObject)) continue;
    // Shots are no obstacles (every burst flies through the own sensor).
    if (o->IsType(ObjectTypeId::Projectile)) continue;
    if (skipWingMates && o->IsType(ObjectTypeId::Ship) && SharesWingWith(static_cast<Ship*>(o))) continue;
    return static_cast<GameObject*>(o);
  }
  return nullptr;
}

Ship* Fighter::LivingLeader() const {
  // The wing list is checked too: a leader that no longer lists this fighter counts as gone, and
  // both formation steps then call LeaveFormation.
  if (!leader_ || !leader_->IsAlive() || leader_->IsDying() || !leader_->HasInWing(this)) return nullptr;
  return leader_;
}

glm::vec3 Fighter::AimVector(const GameObject& target) const {
  // The jitter shifts the assumed own position, so direction and distance both err. With
  // stormtrooper_ 0.5 and a jitter of length 0.8 the shift is 120 units.
  return target.Position() - (position + jitter_.output * stormtrooper_ * 300.0f);
}

void Fighter::StepPatrol(float dt) {
  Think(dt);
  if (target_ && stateTimer_ < 0.0f) ChooseFightState();
  if (TryJoinWing()) return;
  if (GameObject* touch = FirstSensorTouch(false)) {
    if (!touch->IsType(ObjectTypeId::Ship)) {
      Avoid(touch);
      return;
    }
    auto* ship = static_cast<Ship*>(touch);
    if (!SharesWingWith(ship)) {
      // Matches the speed of the ship met, measured along the own nose. At maxSpeed_ 600, a ship
      // doing 480 that way gives 0.4; a slow or oncoming one falls to the 0.3 floor.
      const float along = maxSpeed_ > 0.0f ? glm::dot(ship->GetVelocity(), ForwardOf(*this)) / maxSpeed_ * 0.5f : 0.0f;
      throttle_ = std::max(0.3f, along);
      FlyFree();
    }
  }
  RotateTowards(&heading_, dt * turnRate_);
}

bool Fighter::TryJoinWing() {
  if (leader_ || wingTimer_ >= 0.0f) return false;
  // 51 of 100 draws put the attempt off, by wingInterval_ less 0 to 4.9 s.
  if (std::rand() % 100 < 51) {
    wingTimer_ = wingInterval_ - static_cast<float>(std::rand() % 50) / 10.0f;
    return false;
  }
  if (!objectManager_) return false;
  const int layer = GetTeam() == Team::Enemy ? ObjectLayer::MissionShips : ObjectLayer::Wingmen;
  Object* nearest = nullptr;
  float best = 0.0f;
  for (Object* o : objectManager_->GetLayer(layer)) {
    // Only a ship of the own side (the mission layer holds both sides).
    if (o == this || !o->IsType(ObjectTypeId::GameObject) || static_cast<GameObject*>(o)->GetTeam() != GetTeam())
      continue;
    // Squared distances are enough for finding the nearest.
    const float d = DistanceSquaredTo(o);
    if (!nearest || d < best) {
      nearest = o;
      best = d;
    }
  }
  // Only the single nearest object is considered; if it is no fighter or fails a test below, no
  // second choice is tried.
  if (!nearest || !nearest->IsType(ObjectTypeId::Fighter)) return false;
  auto* candidate = static_cast<Fighter*>(nearest);
  // A fighter that follows someone cannot be joined, which keeps wings one level deep.
  if (!candidate->canLead_ || candidate->WingSize() >= kMaxWingmen || candidate->leader_) return false;
  if (!(static_cast<float>(std::rand() % 100) < grouping_ * 100.0f)) return false;
  if (candidate->task_ != task_) return false;
  JoinWing(candidate);
  // JoinWing can end without joining, so the leader actually held decides the result.
  return leader_ == candidate;
}

void Fighter::JoinWing(Ship* leader) {
  const bool freeLeader =
      leader && leader != this && (!leader->IsType(ObjectTypeId::Fighter) || !static_cast<Fighter*>(leader)->leader_);
  if (freeLeader) {
    // Leaving first takes this fighter off the old leader's list. The state it picks is
    // overwritten below if the new wing accepts.
    if (leader_) LeaveFormation();
    leader->AddWingman(this);
    // A full wing takes nobody: the fighter stays on its own.
    if (leader->HasInWing(this)) {
      SetLeader(leader);
      state_ = JoinFormation;
      stateTimer_ = stateTime_;
      maneuvering_ = false;
      evadeTimer_ = 0.0f;
    }
  }
  // Set after a refusal as well, so the next attempt waits wingInterval_ plus 0 to 4.99 s.
  wingTimer_ = static_cast<float>(std::rand() % 500) / 100.0f + wingInterval_;
}

void Fighter::LeaveFormation() {
  if (leader_) {
    Ship* leader = leader_;
    // Done while the leader is still held, since SetLeader gives up the reference that this call
    // relies on.
    leader->RemoveWingman(this);
    SetLeader(nullptr);
  }
  maneuvering_ = false;
  evadeTimer_ = 0.0f;
  FlyFree();
  ChooseFightState();
  wingTimer_ = static_cast<float>(std::rand() % 500) / 100.0f + wingInterval_;
}

void Fighter::StepJoinFormation(float dt) {
  Ship* leader = LivingLeader();
  if (!leader) {
    LeaveFormation();
    return;
  }
  strafeInputX_ = 0.0f;
  strafeInputY_ = 0.0f;
  glm::vec3 slot = leader->Position();
  glm::quat slotOrientation = leader->Orientation();
  leader->FormationOffset(this, &slot, &slotOrientation);
  // The wander grows with the leader's throttle: the drift counts 0.25 times at throttle 0 and 5
  // times at 0.95.
  const glm::vec3 goal = slot + (leader->GetApparentThrottle() + 0.05f) * 5.0f * drift_.output;
  if (Distance(goal, position) > kJoinDistance) {
    MoveTo(goal);
    RotateTowards(&heading_, dt * turnRate_);
    FlyFree();
    const float facing = glm::dot(ForwardOf(*this), math::SafeNormalize(goal - position));
    // Slows down for a turn: facing 0.5 gives 1.0, and pointing away gives the 0.15 floor. From
    // 0.75 on it jumps to the full catch-up value of 2.
    throttle_ = facing >= 0.75f ? 2.0f : std::max(facing * 2.0f, 0.15f);
    if (GameObject* touch = FirstSensorTouch(true)) Avoid(touch);
    RotateTowards(&heading_, dt * turnRate_ * 2.0f);
  } else {
    // Near enough to the slot, StepFormation takes over and writes position and orientation
    // itself, so the flight model is switched off.
    flightModelOff_ = true;
    isStatic = true;
    throttle_ = 0.5f;
    stateTimer_ = stateTime_;
    reselectTimer_ = reselectTime_;
    state_ = Formation;
  }
}

void Fighter::StepFormation(float dt) {
  Ship* leader = LivingLeader();
  if (!leader) {
    LeaveFormation();
    return;
  }
  if (GetTeam() == Team::Enemy && wingTimer_ < 0.0f) {
    wingTimer_ = static_cast<float>(std::rand() % 500) / 100.0f + wingInterval_;
    // Enemy wingmen roll now and then whether to stay: with grouping_ at 0.75 the draws 76 to 99
    // leave.
    if (grouping_ * 100.0f < static_cast<float>(std::rand() % 100)) {
      LeaveFormation();
      return;
    }
  }
  glm::vec3 goal = position;
  glm::quat goalOrientation = orientation;
  leader->FormationOffset(this, &goal, &goalOrientation);
  // Factors held at 1: a long frame lands on the slot, never beyond it.
  orientation = glm::normalize(glm::slerp(orientation, goalOrientation, std::min(1.0f, 2.5f * dt)));
  position += (goal - position) * std::min(1.0f, 6.0f * dt) +
              (leader->GetApparentThrottle() + 0.05f) * 5.0f * drift_.output;
  // Position is set directly here, so the velocity is copied for those who read it, such as a
  // pursuer computing its lead.
  velocity = leader->GetVelocity();
  // Wingmen echo the leader's fire for 0.1 s after its shot. In the Shield formation they do so
  // only above half throttle.
  if (leader->GetTimeSinceFire() < 0.1f &&
      (leader->GetFormationType() != FormationType::Shield || leader->GetApparentThrottle() > 0.5f))
    FirePrimaries();
  flightModelOff_ = true;
  isStatic = true;
  strafeInputX_ = 0.0f;
  strafeInputY_ = 0.0f;
  throttle_ = leader->GetApparentThrottle();
}

void Fighter::StepAttackRun(float dt) {
  if (TryJoinWing()) return;
  GameObject* t = LivingTarget();
  if (!t) {
    SetTarget(nullptr);
    stateTimer_ = 0.0f;
    // Update subtracts dt right after this step, so the timer drops below 0 and a new target can
    // be selected in the same update.
    reselectTimer_ = 0.0f;
    state_ = Patrol;
    needNewPoint_ = true;
    return;
  }
  const glm::vec3 toT = AimVector(*t);
  const float d = glm::length(toT);
  const glm::vec3 dir = math::SafeNormalize(toT);
  // a tells how squarely this fighter faces the target and b how squarely the target faces back,
  // each from -1 to 1.
  const float a = glm::dot(ForwardOf(*this), dir);
  const float b = glm::dot(ForwardOf(*t), -dir);
  // At aggression_ 0.5 the threshold is 0: it breaks off when the target has the better aim,
  // within half the break distance and after the state's time has run out. Higher aggression
  // tolerates a worse position.
  if (b - a > aggression_ * 2.0f - 1.0f && d < attackBreakDistance_ * 0.5f && stateTimer_ < 0.0f) {
    maneuvering_ = false;
    state_ = BreakOff;
    stateTimer_ = stateTime_;
    evadeTimer_ = evadeTime_;
    return;
  }
  // Leads the target by d / 3000 seconds, so at 3000 units it steers for where the target will be
  // in one second.
  MoveTo(t->Position() + t->GetVelocity() * (d / 50.0f / 60.0f));
  strafeInputX_ = 0.0f;
  strafeInputY_ = 0.0f;
  if (b <= 0.0f) {
    // Behind the target, throttle follows distance: full from 1000 units, 0 at 300, and reverse
    // down to -0.3 from 90 inward.
    throttle_ = glm::clamp((d - 300.0f) / 700.0f, -0.3f, 1.0f);
    // The sideways strafe fades with distance: at 600 units k is 0.5 and a quarter of sway_
    // applies, inside 300 it is held at 0.75, and beyond 1500 it is 0.
    float k = d > 0.0f ? 300.0f / d : 2.0f;
    if (k > 1.0f) {
      k = 0.75f;
    } else if (k < 0.2f) {
      k = 0.0f;
    }
    strafeInputX_ = k * k * sway_.x;
    strafeInputY_ = k * k * sway_.y;
  } else {
    throttle_ = 1.0f;
  }
  FlyFree();
  // Avoidance takes the whole frame: the fighter neither fires nor turns toward the target.
  if (GameObject* touch = FirstSensorTouch(true)) {
    Avoid(touch);
    return;
  }
  FireAtTarget(dt);
  RotateTowards(&heading_, dt * turnRate_);
}

void Fighter::FireAtTarget(float dt) {
  GameObject* t = LivingTarget();
  if (!t) return;
  const float d = glm::length(AimVector(*t));
  const float lead = d / 50.0f / 60.0f;
  const glm::vec3 aimPoint = t->Position() + t->GetVelocity() * lead;
  const float facing = glm::dot(ForwardOf(*this), math::SafeNormalize(aimPoint - position));
  // The aim must be within a narrow cone, which widens from 0.95 to 0.8 below 1500 units.
  if (!(facing > 0.95f || (d < 1500.0f && facing > 0.8f))) return;
  // The rhythm runs once for each gun (a launcher is no gun).
  const auto guns = std::count_if(weapons_.begin(), weapons_.end(),
                                  [](const Weapon* w) { return w->GetType() != ObjectTypeId::MissileLauncher; });
  // A lead of 1.5 s corresponds to 4500 units, the longest range for the guns.
  if (lead <= 1.5f)
    for (long i = 0; i < guns; ++i) UpdateBurst(dt);
  if (missileLauncher_ && missileLauncher_->IsLocked() && SharedAiFireCooldown < 0.0f && d > 2000.0f) {
    SharedAiFireCooldown = 9.0f;
    missileLauncher_->Fire();
  }
}

void Fighter::StepBreakOff(float dt) {
  GameObject* t = LivingTarget();
  if (!t) {
    SetTarget(nullptr);
    maneuvering_ = false;
    state_ = Patrol;
    needNewPoint_ = true;
    stateTimer_ = stateTime_;
    return;
  }
  if (maneuvering_) {
    StepManeuver(dt);
    FlyFree();
    strafeInputX_ = 0.0f;
    strafeInputY_ = 0.0f;
    throttle_ = 1.0f;
    return;
  }
  const float d = Distance(t->Position(), position);
  if (GetSpeed() >= 500.0f && evadeTimer_ < 0.0f && !maneuvers_.empty() && d < 8000.0f) {
    const float share = static_cast<float>(std::rand() % 100) / 100.0f;
    // A random wait that grows with caffeine_: a share of 0.5, evadeTime_ 4 and caffeine_ 0.75
    // give 2 s. It does not run down during the maneuver, because that branch returns before the
    // countdown.
    evadeTimer_ = share * evadeTime_ * (caffeine_ + 0.25f);
    StartManeuver(static_cast<size_t>(std::rand()) % maneuvers_.size());
    return;
  }
  evadeTimer_ -= dt;
  const glm::vec3 dir = math::SafeNormalize(AimVector(*t));
  const float a = glm::dot(ForwardOf(*this), dir);
  const float b = glm::dot(ForwardOf(*t), -dir);
  // Fleeing lasts at least until the state timer runs out, then goes on only while the target is
  // near and the facing advantage is too small for this aggression.
  const bool flee = (a - b <= aggression_ * 2.0f - 1.0f && d <= attackBreakDistance_) || stateTimer_ >= 0.0f;
  if (!flee) {
    state_ = AttackRun;
    stateTimer_ = stateTime_;
    return;
  }
  // Limits one stretch of fleeing: when the leg time is used up the fighter attacks again, even if
  // the test above still says flee.
  evadeLegTimer_ -= dt;
  if (evadeLegTimer_ < 0.0f) {
    evadeLegTimer_ = evadeLegTime_;
    state_ = AttackRun;
    stateTimer_ = stateTime_;
    return;
  }
  MoveTo(position - math::SafeNormalize(t->Position() - position) * avoidDistance_);
  throttle_ = 1.0f;
  strafeInputX_ = 0.0f;
  strafeInputY_ = 0.0f;
  FlyFree();
  if (GameObject* touch = FirstSensorTouch(false)) {
    Avoid(touch);
  } else {
    RotateTowards(&heading_, dt);
  }
}

void Fighter::Avoid(GameObject* obstacle) {
  if (!obstacle) return;
  const glm::vec3 dir = math::SafeNormalize(obstacle->Position() - position);
  const glm::vec3 right = math::Rotate(glm::vec3(1.0f, 0.0f, 0.0f), orientation);
  const glm::vec3 up = math::Rotate(glm::vec3(0.0f, 1.0f, 0.0f), orientation);
  const float r = glm::dot(right, dir);
  const float u = glm::dot(up, dir);
  if (obstacle->IsType(ObjectTypeId::Ship)) {
    // Past 1 the strafe runs with the boosted acceleration.
    strafeInputX_ = -glm::clamp(100.0f * r, -3.0f, 3.0f);
    strafeInputY_ = -glm::clamp(100.0f * u, -3.0f, 3.0f);
    return;
  }
  strafeInputX_ = -glm::clamp(100.0f * r, -1.0f, 1.0f);
  strafeInputY_ = -glm::clamp(100.0f * u, -1.0f, 1.0f);
  // The vector part of the turn, taken as a direction: a small step about
  // the axis between the heading and the obstacle.
  const glm::quat turn = RotationToward(heading_, dir, -2.0f * lastDt_);
  MoveTo(position + avoidDistance_ * glm::vec3(turn.x, turn.y, turn.z));
}

void Fighter::StepSalvage(float dt) {
  if (SalvageTargetGone()) {
    PickSalvage();
    return;
  }
  SteerToSalvage(dt);
}

void Fighter::PickSalvage() {
  if (ClaimNearestSalvage()) return;
  // With nothing left to claim, the raider becomes an ordinary fighter, which also lets Update
  // reselect targets for it again.
  task_ = AITask::Fight;
  SelectTarget();
  state_ = AttackRun;
}

void Fighter::OnCollision(GameObject* other, Collider* ownCollider, Collider* otherCollider) {
  // Contact of any kind ends a maneuver, even a shot from the own side, which is otherwise ignored
  // below.
  maneuvering_ = false;
  if (state_ == Formation && other->GetType() == ObjectTypeId::Asteroid) LeaveFormation();
  const bool shot = other->IsType(ObjectTypeId::Projectile);
  if (shot && other->GetTeam() == GetTeam()) return;
  Ship::OnCollision(other, ownCollider, otherCollider);
  if (!shot) return;
  // Each enemy shot brings the next evasive maneuver half a second closer.
  evadeTimer_ -= 0.5f;
  if (state_ == Salvage) {
    // The claim is given back before the target is dropped, while the pointer to the pickup is
    // still at hand.
    if (target_ && target_->GetType() == ObjectTypeId::PickUp) static_cast<PickUp*>(target_)->SetClaimed(false);
    SetTarget(nullptr);
    SelectTarget();
    state_ = AttackRun;
    task_ = AITask::None;
  }
}

void Fighter::Say(const char* line) {
  std::string key = line;
  if (!malePilot_) key += "_F";
  // The text belongs to the local string, so the pointer is valid only until this function
  // returns.
  Publish(ev::Play, const_cast<char*>(key.c_str()));
}

void Fighter::TakeDamage(float amount) {
  const float d = player_ ? Distance(player_->Position(), position) : 0.0f;
  // Life and shield are noted before the damage, so the code below reacts to the change and not to
  // the state. Later hits on a dead fighter stop at the wasAlive test.
  const bool wasAlive = IsAlive();
  const bool shieldWasUp = shield_ > 0.0f;
  Ship::TakeDamage(amount);
  if (shieldWasUp && shield_ <= 0.0f && d < kVoiceRange) Say("ShieldPop");
  if (!wasAlive || IsAlive()) return;
  if (!deathVoiced_) {
    deathVoiced_ = true;
    if (player_ && d < kVoiceRange) Say("Death");
  }
  LeaveFormation();
  if (mayBePlayerTarget_) {
    ClearPlayersTargetOfMe();
    mayBePlayerTarget_ = false;
  }
  ReleaseAttachments();
  SetPlayer(nullptr);
  SetTarget(nullptr);
}

void Fighter::ClearSensorHits() {
  for (Collider* sensor : sensorColliders) sensor->hits.clear();
}

void Fighter::UpdateSmoke() {
  EffectDesc smoke;
  smoke.key = kSmokeKey;
  smoke.name = kSmokeName;
  smoke.owner = this;
  smoke.attachMode = 1;
  smoke.localOffset = kSmokeOffset;
  // The test for 0 avoids a division by zero and counts as healthy. At 40 of 100 the ratio is 0.4
  // and the smoke is on; at exactly half it is off.
  const bool healthy = maxHealth == 0.0f || health / maxHealth >= 0.5f;
  Publish(healthy ? ev::Event_DeactivateEmitter : ev::Event_ActivateEmitter, &smoke);
}
