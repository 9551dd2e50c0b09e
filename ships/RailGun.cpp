/*
 * Runs a charge-and-strike weapon whose shot is a line test made in a single frame. Fire only
 * starts the charge; Update then carries it, measuring the beam each frame, and on the last one
 * collects the candidates, strikes them and holds the firing ship. The clock and nextShotTime_
 * separate the shots, while charging_ and ready_ keep a second charge from starting during the
 * first. Candidates are held by reference from their collection until ClearCandidates.
 */
#include "ships/RailGun.h"

#include <algorithm>

#include "core/AudioSystemWwise.h"
#include "core/Events.h"
#include "ships/PlayerShip.h"
#include "ships/Ship.h"
#include "world/NarrowPhase.h"
#include "world/ObjectLayer.h"
#include "world/ObjectManager.h"

namespace {

bool IsStation(const Object* o) { return o->GetType() == ObjectTypeId::SpaceStation; }
bool IsBigShip(const Object* o) { return o->IsType(ObjectTypeId::Cruiser) || o->IsType(ObjectTypeId::CapitalShip); }

// Whether a ray from the beam line toward a volume's centre meets it within
// the beam radius, from the line's point nearest that centre (no farther
// than the beam length from the gun).
template <class Volume>
bool NearLine(const Volume& v, const glm::vec3& centre, const glm::vec3& gun, const glm::vec3& forward,
              float length, float radius) {
  // The signed distance of the centre along the beam, which needs a forward of unit length. The
  // point m at that distance is the foot of the perpendicular from the centre to the line.
  const float along = glm::dot(centre - gun, forward);
  if (std::abs(along) > length) return false;
  const glm::vec3 m = gun + forward * along;
  const glm::vec3 toward = math::SafeNormalize(centre - m);
  if (toward == glm::vec3(0.0f)) return true;  // the centre is on the line
  float t = 0.0f;
  // The distance from the line to the volume's surface decides, not the distance to its centre: a
  // sphere of radius 20 centred 50 units off the line is met at 30, so a beam radius of 35 strikes
  // it and one of 10 does not.
  return v.Intersects(m, toward, t) && t <= radius;
}

// Tries the beam's own axis first, which catches a large volume that the line pierces far from its
// centre; NearLine then covers volumes that lie beside the line.
template <class Volume>
bool Struck(const Volume& v, const glm::vec3& centre, const glm::vec3& gun, const glm::vec3& forward, float length,
            float radius) {
  float t = 0.0f;
  if (v.Intersects(gun, forward, t) && t <= length) return true;
  return NearLine(v, centre, gun, forward, length, radius);
}

}  // namespace

RailGun::RailGun(float fireInterval, float damage, int projectileType, Ship* owner, const glm::vec3& mountOffset,
                 float beamRadius, float chargeTime)
    : Weapon(fireInterval, damage, projectileType, owner, mountOffset), beamRadius_(beamRadius), chargeTime_(chargeTime) {
  if (AudioSystemWwise* audio = AudioSystemWwise::GetInstance()) audio->RegisterEntity(this, "Railgun");
}

RailGun::~RailGun() {
  ClearCandidates();
  if (AudioSystemWwise* audio = AudioSystemWwise::GetInstance()) audio->UnregisterEntity(AudioSystemWwise::IdOf(this));
}

// Calls during a charge or before the interval is over do nothing, so the fire control may call
// this each frame. Clearing ready_ here leaves it to Update to allow the next charge.
void RailGun::Fire() {
  if (charging_ || !ready_) return;
  charging_ = true;
  ready_ = false;
  Publish(ev::FireRailLaser, this);
  if (AudioSystemWwise* audio = AudioSystemWwise::GetInstance()) audio->PostEvent(kChargeSound, AudioSystemWwise::IdOf(this));
  Publish(ev::Event_ActivateEmitter, &chargeEmitter_);
}

void RailGun::Update(float dt) {
  clock += dt;
  FollowParent();
  if (parent_) orientation = parent_->Orientation();
  AimConvergence();
  CreateChargeEmitterOnce();

  // Cleared before the firing block below can set it, so justFired_ stays true from the shot until
  // the fire interval has passed.
  if (justFired_ && clock > nextShotTime_) justFired_ = false;
  if (charging_ && clock > nextShotTime_) {
    chargeClock_ += dt;
    // Measured on each charging frame and not only at the shot, because the visible beam reads the
    // length while it is still a guide.
    MeasureBeam();
    if (chargeClock_ >= chargeTime_) {
      glm::vec3 forward;
      GetForward(&forward);
      beamEnd_ = position + forward * beamLength_;
      CollectCandidates();
      StrikeTargets();
      if (AudioSystemWwise* audio = AudioSystemWwise::GetInstance()) audio->PostEvent(kShotSound, AudioSystemWwise::IdOf(this));
      chargeClock_ = 0.0f;
      // The interval counts from the shot, not from the start of the charge. With an interval of 4
      // and a charge of 3 seconds, shots come at least 7 seconds apart.
      nextShotTime_ = clock + fireInterval_;
      charging_ = false;
      Publish(ev::Event_DeactivateEmitter, &chargeEmitter_);
      HoldShip();
      justFired_ = true;
    }
  }
  if (clock > nextShotTime_ && !charging_) ready_ = true;
}

void RailGun::HoldShip() {
  if (!parent_) return;
  // The end of the lock is given on the ship's clock, not the gun's, since Ship::Update compares
  // it with its own. A ship at 40 seconds with a hold of 2 is locked until 42.
  parent_->LockMovement(parent_->GetClock() + projectileLifetime_);
  if (parent_->GetType() == ObjectTypeId::PlayerShip) static_cast<PlayerShip*>(parent_)->SetControlsEnabled(false);
}

// The dot product is a length along the nose, not the cosine of an angle, provided forward has
// unit length. An object 5 units ahead and 400 to the side therefore passes, and as a candidate it
// is left to StrikeTargets for the exact test.
bool RailGun::IsAhead(float threshold, const Object* object) const {
  glm::vec3 forward;
  GetForward(&forward);
  return glm::dot(forward, object->Position() - position) > threshold;
}

void RailGun::ShortenBy(int layer, bool (*blocks)(const Object*)) {
  for (Object* o : objectManager_->GetLayer(layer)) {
    if (!blocks(o) || !IsAhead(kAheadThreshold, o)) continue;
    beamLength_ = std::min(beamLength_, glm::distance(o->Position(), position));
  }
}

void RailGun::MeasureBeam() {
  beamLength_ = kMaxBeamLength;
  // A gun on a cruiser or capital ship keeps the full length, so stations and big ships do not cut
  // its beam short.
  if (!objectManager_ || (parent_ && IsBigShip(parent_))) return;
  ShortenBy(ObjectLayer::WorldItems, IsStation);
  const int opposing = parent_ && parent_->GetTeam() != Team::Player ? ObjectLayer::Wingmen : ObjectLayer::MissionShips;
  ShortenBy(opposing, IsBigShip);
}

void RailGun::AddCandidate(GameObject* object) {
  // The hold keeps the object valid while StrikeTargets walks the list, whatever the answers to
  // its events let go of.
  object->AddRef("RailGun");
  candidates_.push_back(object);
}

void RailGun::CollectCandidates() {
  ClearCandidates();
  if (!objectManager_) return;
  auto collect = [this](int layer, bool skipPickUps) {
    for (Object* o : objectManager_->GetLayer(layer)) {
      if (!o->IsType(ObjectTypeId::GameObject) || !IsAhead(kAheadThreshold, o)) continue;
      if (skipPickUps && o->GetType() == ObjectTypeId::PickUp) continue;
      AddCandidate(static_cast<GameObject*>(o));
    }
  };
  if (parent_ && parent_->GetTeam() == Team::Player) {
    collect(ObjectLayer::MissionShips, false);
  } else {
    collect(ObjectLayer::Wingmen, false);
    Object* player = objectManager_->Player();
    if (player && player->IsType(ObjectTypeId::GameObject) && IsAhead(kAheadThreshold, player))
      AddCandidate(static_cast<GameObject*>(player));
  }
  collect(ObjectLayer::WorldItems, true);
}

void RailGun::StrikeTargets() {
  glm::vec3 forward;
  GetForward(&forward);
  forward = math::SafeNormalize(forward);
  for (GameObject* target : candidates_) {
    // Checked once per target, before its colliders. A target with two struck colliders is
    // published twice, even if the first event kills it.
    if (!target->IsAlive()) continue;
    ColliderList* colliders = target->GetColliders();
    if (!colliders) continue;
    for (const Collider& local : *colliders) {
      // A copy: the candidate's own colliders stay in its frame.
      Collider world;
      world.kind = local.kind;
      world.sphere = local.sphere;
      world.box = local.box;
      TransformToWorld(target, &world);
      const bool struck = world.kind == Collider::Sphere
                              ? Struck(world.sphere, world.sphere.center, position, forward, beamLength_, beamRadius_)
                              : Struck(world.box, world.box.center, position, forward, beamLength_, beamRadius_);
      if (struck) Publish(ev::HitByRail, target);
    }
  }
  ClearCandidates();
}

void RailGun::ClearCandidates() {
  // The list is emptied before the first Release, so code reached from a release finds no
  // candidates and a nested call cannot release one twice.
  std::vector<GameObject*> held;
  held.swap(candidates_);
  for (auto it = held.rbegin(); it != held.rend(); ++it) (*it)->Release("RailGun");
}
