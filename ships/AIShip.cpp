/*
 * Steers, targets and arms a computer-controlled ship through a few members that the methods hand
 * to each other. Think and SteerToSalvage choose a steering point, MoveTo limits it to the leash
 * and UpdateHeading derives the heading from it. SelectTarget and ClaimNearestSalvage set the
 * target that the salvage and living-target checks read later. A manoeuvre has to be started
 * before StepManeuver has any effect, and it then writes the orientation directly. The player and
 * the cached launcher are held by reference count, so each AddRef here is paired with a Release.
 */
#include "ships/AIShip.h"

#include <algorithm>
#include <cstdlib>

#include "core/DebugConsole.h"
#include "core/EffectDesc.h"
#include "core/EffectUpdateDesc.h"
#include "core/Events.h"
#include "graphics/readers/LoadoutTypes.h"
#include "ships/Missile.h"
#include "ships/PlayerShip.h"
#include "ships/Weapon.h"
#include "world/ObjectLayer.h"
#include "world/ObjectManager.h"
#include "world/PickUp.h"

namespace {

// One of the three angles of a random direction: hundredths of a radian in
// 0..6.27.
float RandomAngle() { return static_cast<float>(std::rand() % 628) / 100.0f; }

// One personality value one step toward its target (away from it when equal:
// values settle by dithering about the target).
void Drift(float& value, float target, float dt) {
  // The step has a fixed size and is not clamped at the target. At 0.08 per second, an aggression
  // set to 1 needs 6.25 seconds to fall back to 0.5.
  const float s = target > value ? 1.0f : -1.0f;
  value += AIShip::kPersonalityDrift * dt * s;
}

float DistanceSquared(const glm::vec3& a, const glm::vec3& b) {
  const glm::vec3 d = a - b;
  return glm::dot(d, d);
}

}  // namespace

namespace {
constexpr float kFightInterval = 0.1f;  // the first two weapons' fire interval under AI control
}  // namespace

AIShip::~AIShip() {
  ReleaseMissileLauncher();
  SetPlayer(nullptr);
}

void AIShip::ArmWeapons() {
  // The intervals are set again on each call, while the launcher search below runs once, even if
  // it finds nothing. The flag also stays set after a release, so a later call does not take the
  // launcher again.
  for (size_t i = 0; i < weapons_.size() && i < 2; ++i) weapons_[i]->SetFireInterval(kFightInterval);
  if (launcherLookedUp_) return;
  launcherLookedUp_ = true;
  for (Weapon* w : weapons_) {
    if (w->GetProjectileType() != ObjectTypeId::Missile) continue;
    w->AddRef("default");
    missileLauncher_ = w;
    break;
  }
}

void AIShip::ReleaseMissileLauncher() {
  if (!missileLauncher_) return;
  Weapon* launcher = missileLauncher_;
  // The member is cleared before the release, so a call that comes back here meanwhile finds null
  // and cannot release twice.
  missileLauncher_ = nullptr;
  launcher->Release("default");
}

void AIShip::DestroySmoke(const char* key, const char* name) {
  EffectUpdateDesc update;
  update.key = key;
  update.name = name;
  update.owner = this;
  update.newOwner = this;
  update.position = position;
  // The update goes out first, while the emitter still exists, so the smoke ends at the ship's
  // current position.
  Publish(ev::Event_UpdateEmitter, &update);
  EffectDesc smoke;
  smoke.key = key;
  smoke.name = name;
  smoke.owner = this;
  Publish(ev::Event_DestroyEmitter, &smoke);
}

void AIShip::ReleaseAttachments() {
  Ship::ReleaseAttachments();
  ReleaseMissileLauncher();
}

glm::vec3 AIShip::RandomTurn(const glm::vec3& axis) {
  // The draws are separate statements because C++ leaves the evaluation order of function
  // arguments open. Calling RandomAngle inside the argument list could assign the same random
  // sequence to different angles.
  const float a = RandomAngle();
  const float b = RandomAngle();
  const float c = RandomAngle();
  return math::Rotate(axis, math::RollPitchYaw(c, b, a));
}

void AIShip::SetPlayer(PlayerShip* player) {
  // The new reference is taken before the old one is dropped, so passing the player already held
  // cannot bring its count to zero in between.
  if (player) player->AddRef("default");
  if (player_) player_->Release("default");
  player_ = player;
}

void AIShip::Update(float dt) {
  Drift(aggression_, aggressionTarget_, dt);
  Drift(stormtrooper_, stormtrooperTarget_, dt);
  Drift(grouping_, groupingTarget_, dt);
  Drift(caffeine_, caffeineTarget_, dt);
  // The threats are counted once, before the first pulse, so the pulses themselves do not change
  // how many are deployed.
  for (int threats = CountMissileThreats(); threats > 0; --threats) DeployPulse();
  Ship::Update(dt);
}

int AIShip::CountMissileThreats() const {
  if (!objectManager_) return 0;
  constexpr float kRange2 = kMissileAlarmRange * kMissileAlarmRange;
  const auto near = [this](const Object* o) { return DistanceSquared(o->Position(), position) < kRange2; };
  int threats = 0;
  if (GetTeam() == Team::Enemy) {
    // The player's homing shots at this ship (through its marker) or at
    // anything that is not a marker, and the allies' shots at any marker.
    for (Object* o : objectManager_->GetLayer(ObjectLayer::PlayerShots)) {
      if (o->GetType() != ObjectTypeId::Missile) continue;
      auto* m = static_cast<Missile*>(o);
      const Object* t = m->GetTarget();
      if (!m->IsActive() || !t) continue;
      const bool marker = t->IsType(ObjectTypeId::Target);
      if ((marker && t == GetTargetMarker()) || !marker) threats += near(m) ? 1 : 0;
    }
    for (Object* o : objectManager_->GetLayer(ObjectLayer::FriendlyShots)) {
      if (o->GetType() != ObjectTypeId::Missile) continue;
      auto* m = static_cast<Missile*>(o);
      const Object* t = m->GetTarget();
      if (m->IsActive() && t && t->IsType(ObjectTypeId::Target) && near(m)) ++threats;
    }
  } else if (GetTeam() == Team::Player) {
    // Every enemy missile close by, whatever it does (a pooled one is parked
    // far away).
    for (Object* o : objectManager_->GetLayer(ObjectLayer::EnemyShots))
      if (o->GetType() == ObjectTypeId::Missile && near(o)) ++threats;
  }
  return threats;
}

// A ship exactly on its steering point gets a zero heading, not NaN.
void AIShip::UpdateHeading() { heading_ = math::SafeNormalize(steeringPoint_ - position); }

void AIShip::MoveTo(const glm::vec3& point) {
  steeringPoint_ = point;
  const glm::vec3 fromHome = point - home_;
  // With home at the origin and a leash of 5000, the point (0, 0, 8000) becomes (0, 0, 5000). The
  // limited point replaces the requested one.
  if (glm::length(fromHome) > leashRadius_) steeringPoint_ = home_ + math::SafeNormalize(fromHome) * leashRadius_;
  UpdateHeading();
}

void AIShip::Think(float) {
  // The distance is taken before MoveTo may pull the point back onto the leash. A point chosen
  // further down gets its leash limit and heading on the next call, and until then the heading and
  // the throttle still follow the old point.
  const float d = glm::length(steeringPoint_ - position);
  MoveTo(steeringPoint_);
  if (d < arrivalRadius_) needNewPoint_ = true;
  const glm::vec3 oldPoint = steeringPoint_;

  if (needNewPoint_) {
    const Waypoint* waypoint = nullptr;
    if (waypointGroup_) {
      waypoint = NextWaypoint(currentWaypoint_);
      currentWaypoint_ = waypoint;
    }
    if (waypoint) {
      const int spread = static_cast<int>(arrivalRadius_);
      // The guard matters because a radius below 1 truncates to 0, and a remainder by zero is
      // undefined.
      const float r = spread > 0 ? static_cast<float>(std::rand() % spread) : 0.0f;
      steeringPoint_ = waypoint->position + RandomTurn(glm::vec3(0.0f, 0.0f, 1.0f)) * r;
    } else {
      // No group, or an empty one: wander around home.
      const glm::vec3 direction = RandomTurn(glm::vec3(0.0f, 0.0f, 1.0f));
      const int span = static_cast<int>(wanderRadius_ - wanderMinRadius_);
      const float r = (span > 0 ? static_cast<float>(std::rand() % span) : 0.0f) + wanderMinRadius_;
      steeringPoint_ = home_ + direction * r;
    }
    needNewPoint_ = false;
  }

  strafeInputX_ = 0.0f;
  strafeInputY_ = 0.0f;
  glm::vec3 forward;
  GetForward(&forward);
  const float facing = glm::dot(forward, math::SafeNormalize(oldPoint - position));
  // A facing of 0.75 or more gives throttle 0.5, and 0.4 gives 0.2. Facing away still leaves 0.05,
  // so the ship keeps creeping forward while it turns.
  throttle_ = facing >= 0.75f ? 0.5f : 0.5f * std::max(facing, 0.1f);
}

const Waypoint* AIShip::NextWaypoint(const Waypoint* current) {
  if (!waypointGroup_) return nullptr;
  if (waypointGroup_->empty()) {
    if (!warnedNoWaypoints_) {
      warnedNoWaypoints_ = true;
      LogLineTo("AI", "!!! No waypoints found!");
    }
    return nullptr;
  }
  const std::vector<Waypoint>& group = *waypointGroup_;
  // Waypoints are matched by address, not by value. The loop stops before the last one, which
  // therefore falls through to the first and closes the patrol circuit.
  for (size_t i = 0; i + 1 < group.size(); ++i)
    if (&group[i] == current) return &group[i + 1];
  return &group.front();
}

void AIShip::SelectTarget() {
  if (objectManager_) {
    const int layer = GetTeam() == Team::Enemy ? ObjectLayer::Wingmen : ObjectLayer::MissionShips;
    Object* nearest = nullptr;
    float best = 0.0f;
    for (Object* o : objectManager_->GetLayer(layer)) {
      if (o == this) continue;
      // Ships of the own side (mission allies share the mission layer with
      // the enemy) are never chosen.
      if (o->IsType(ObjectTypeId::GameObject) && static_cast<GameObject*>(o)->GetTeam() == GetTeam()) continue;
      const float d = DistanceSquaredTo(o);
      if (!nearest || d < best) {
        nearest = o;
        best = d;
      }
    }
    // If the nearest candidate is not an AI ship, the current target stays; no farther ship is
    // tried instead.
    if (nearest && nearest->IsType(ObjectTypeId::AIShip)) SetTarget(nearest);
  }

  if (GetTeam() != Team::Enemy || !player_ || !player_->IsAlive()) return;
  const float toPlayer = DistanceSquaredTo(player_);
  if (toPlayer > kPlayerSwitchRange * kPlayerSwitchRange) return;
  const int r = std::rand();
  // Within range the player is taken on about half of the calls by chance, and on the others only
  // if there is no target or the player is nearer than it.
  if (r % 2 == 0 || !target_ || DistanceSquaredTo(target_) > toPlayer) {
    if (target_ != player_) SetTarget(player_);
  }
}

void AIShip::UpdateBurst(float dt) {
  burstTimer_ -= dt;
  if (burstTimer_ < 0.0f) burstTimer_ = burstCycle_;
  // The timer counts down from 0.8, so with a duty of 0.3 the guns fire while it is below 0.24. It
  // starts at 0, so the first update with a positive dt begins a full cycle.
  if (burstDuty_ * burstCycle_ > burstTimer_) FirePrimaries();
}

void AIShip::StartManeuver(size_t index) {
  if (index >= maneuvers_.size()) return;
  maneuvering_ = true;
  currentManeuver_ = maneuvers_[index];
  maneuverCursor_ = 0;
  maneuverClock_ = 0.0f;
  maneuverBase_ = orientation;
}

void AIShip::StepManeuver(float dt) {
  if (dying_ || !maneuvering_) return;
  maneuverClock_ += dt;
  // The step is slightly under 1/60 s, so a frame at 60 per second passes this strict test. Time
  // beyond the step is dropped, so at 30 frames per second the manoeuvre plays at half speed.
  if (maneuverClock_ <= kManeuverStep) return;
  ++maneuverCursor_;
  if (!currentManeuver_ || maneuverCursor_ >= currentManeuver_->size()) {
    maneuvering_ = false;
    return;
  }
  // Each record is combined with the orientation saved at the start, not with the previous result,
  // so errors do not add up. The cursor has already advanced, so playback begins with record 1.
  orientation = glm::normalize(math::QuaternionThen((*currentManeuver_)[maneuverCursor_], maneuverBase_));
  maneuverClock_ = 0.0f;
}

float AIShip::DistanceSquaredTo(const Object* other) const { return DistanceSquared(other->Position(), position); }

GameObject* AIShip::LivingTarget() const {
  if (!target_ || !target_->IsType(ObjectTypeId::GameObject)) return nullptr;
  auto* t = static_cast<GameObject*>(target_);
  return t->IsAlive() ? t : nullptr;
}

void AIShip::ClearPlayersTargetOfMe() {
  if (!player_) return;
  const Object* theirs = player_->GetTarget();
  if (theirs && (theirs == this || (GetTargetMarker() && theirs == GetTargetMarker()))) player_->SetTarget(nullptr);
}

bool AIShip::ClaimNearestSalvage() {
  constexpr float kReach = 9001.0f;
  PickUp* best = nullptr;
  if (salvageList_ && player_) {
    float bestDistance = kReach * kReach;
    for (PickUp* p : *salvageList_) {
      if (!p || p->IsClaimed() || !p->IsTargetable()) continue;
      // The distance is measured from the player, not from this ship, so raiders go for what the
      // player is likely to reach first.
      const float d = DistanceSquared(p->Position(), player_->Position());
      if (d < bestDistance) {
        best = p;
        bestDistance = d;
      }
    }
  }
  if (!best) return false;
  SetTarget(best);
  // The claim makes other ships skip this pick-up when they search the same list.
  best->SetClaimed(true);
  return true;
}

bool AIShip::SalvageTargetGone() const {
  // A missing target counts as gone. SteerToSalvage uses the target without a null check, so this
  // has to be ruled out before calling it.
  if (!target_) return true;
  // A collected pick-up is no longer targetable (and has left the world).
  return target_->GetType() == ObjectTypeId::PickUp && !static_cast<PickUp*>(target_)->IsTargetable();
}

void AIShip::SteerToSalvage(float dt) {
  const glm::vec3 toward = math::SafeNormalize(target_->Position() - position);
  MoveTo(position + avoidDistance_ * toward);
  // MoveTo was called for its heading, which respects the leash; the steering point is then set to
  // the pick-up itself. The heading is not recomputed, so the turn below still uses the limited
  // one.
  steeringPoint_ = target_->Position();
  needNewPoint_ = false;
  glm::vec3 forward;
  GetForward(&forward);
  const float facing = glm::dot(forward, toward);
  // Below 0.9 the throttle falls sharply, for example to 0.05 at a facing of 0.5, so the ship
  // turns before it accelerates.
  throttle_ = facing >= 0.9f ? 1.0f : facing * 0.1f;
  RotateTowards(&heading_, dt * turnRate_);
}

void AIShip::FillLoadoutValues(LoadoutShipValues* values) const {
  Ship::FillLoadoutValues(values);
  if (!values) return;
  values->caffeine = caffeine_;
  values->aggression = aggression_;
  values->stormtrooper = stormtrooper_;
  values->grouping = grouping_;
}

void AIShip::ApplyLoadoutValues(const LoadoutShipValues& values) {
  Ship::ApplyLoadoutValues(values);
  // Only the current values are loaded. The drift targets keep theirs, so Update moves loaded
  // values back toward them.
  caffeine_ = values.caffeine;
  aggression_ = values.aggression;
  stormtrooper_ = values.stormtrooper;
  grouping_ = values.grouping;
}
