/*
 * Gathers locks on ships while the button is held and spends them as a timed salvo once it is let
 * go. HandleEvent just flips locking_; Update reads it each frame and runs either AcquireLocks or,
 * when armed with locks in hand, DeployMissile, so button and salvo meet in flags. DeployMissile
 * is called every frame of the salvo and paces itself by the clock; its last call resets the state
 * and starts the reload. A ship in locked_ carries one reference per entry, which ReleaseLocks
 * gives back.
 */
#include "ships/SwarmLauncher.h"

#include <string_view>

#include "core/AudioSystemWwise.h"
#include "core/Events.h"
#include "core/InputManager.h"
#include "ships/Missile.h"
#include "ships/MissileLauncher.h"
#include "ships/Ship.h"
#include "world/ObjectLayer.h"
#include "world/ObjectManager.h"

SwarmLauncher::SwarmLauncher(float fireInterval, float damage, int projectileType, Ship* owner,
                             const glm::vec3& mountOffset)
    : Weapon(fireInterval, damage, projectileType, owner, mountOffset) {
  if (AudioSystemWwise* audio = AudioSystemWwise::GetInstance()) audio->RegisterEntity(this, "SwarmLauncher");
}

SwarmLauncher::~SwarmLauncher() {
  ReleaseLocks();
  if (AudioSystemWwise* audio = AudioSystemWwise::GetInstance()) audio->UnregisterEntity(AudioSystemWwise::IdOf(this));
}

void SwarmLauncher::HandleEvent(const char* eventName, Publisher*, void* data, void*) {
  // Input counts only for a living player ship, so locking_ keeps its last value when the ship
  // dies.
  if (!parent_ || !parent_->IsAlive() || parent_->GetType() != ObjectTypeId::PlayerShip || !data) return;
  const auto* input = static_cast<const InputEvent*>(data);
  if (input->code != kRightMouseButton) return;
  const std::string_view name(eventName);
  if (name == ev::KeyDown.name) locking_ = true;
  if (name == ev::KeyUp.name) locking_ = false;
}

void SwarmLauncher::Listener(uint32_t event) const {
  // The lock tones are the player's (they would cut its tone from any other ship).
  if (!parent_ || parent_->GetType() != ObjectTypeId::PlayerShip) return;
  if (AudioSystemWwise* audio = AudioSystemWwise::GetInstance()) audio->PostEventOnListener(event, 0);
}

void SwarmLauncher::ToneOn() {
  if (toneOn_) return;
  Listener(MissileLauncher::kToneStart);
  toneOn_ = true;
}

void SwarmLauncher::Update(float dt) {
  clock += dt;
  FollowParent();
  ComputeLaunchDirections();
  // nextShotTime_ moves only when a salvo ends, so the reload is counted from the end of the
  // salvo, not from the button's release.
  ready_ = clock > nextShotTime_;
  if (locking_ && ready_) {
    armed_ = true;
    AcquireLocks(dt);
    return;
  }
  // Letting go before the lock delay has passed leaves locked_ empty, and nothing is fired.
  if (armed_ && !locked_.empty()) {
    releasing_ = true;
    ready_ = false;
    DeployMissile();
  }
  // Its own seek tone ends once; stopped every frame it would also silence
  // the tone of a missile launcher on the same ship.
  if (toneOn_) {
    Listener(MissileLauncher::kToneStop);
    toneOn_ = false;
  }
}

void SwarmLauncher::AcquireLocks(float dt) {
  // The old locks go before the early returns below, so a frame without candidates ends with no
  // locks at all.
  ReleaseLocks();
  candidates_.clear();
  if (!objectManager_ || !parent_) return;
  const int pool = parent_->GetTeam() == Team::Player ? ObjectLayer::MissionShips : ObjectLayer::Wingmen;
  glm::vec3 forward;
  parent_->GetForward(&forward);
  forward = math::SafeNormalize(forward);
  for (Object* o : objectManager_->GetLayer(pool)) {
    if (!o->IsType(ObjectTypeId::Ship)) continue;
    auto* ship = static_cast<GameObject*>(o);
    if (!ship->IsAlive() || ship->IsDying()) continue;
    const glm::vec3 v = ship->Position() - parent_->Position();
    const float d = glm::length(v);
    // The multimap sorts by distance and keeps ships at equal distance. With lockRange_ at its
    // initial 0 nothing qualifies.
    if (glm::dot(forward, v) > kAheadThreshold && d < lockRange_) candidates_.emplace(d, ship);
  }
  if (candidates_.empty()) return;
  ToneOn();
  lockTimer_ += dt;
  if (!(lockTimer_ > kLockDelay)) return;
  // Goes round the candidates until the maximum is reached: 3 ships and 20 locks give 7, 7 and 6,
  // the nearest first. The list is not empty here, so the loop ends.
  while (static_cast<int>(locked_.size()) < maxLocks_) {
    for (const auto& [distance, ship] : candidates_) {
      if (static_cast<int>(locked_.size()) >= maxLocks_) break;
      ship->AddRef("SwarmLauncher");
      locked_.push_back(ship);
    }
  }
  if (!lockedSoundPlayed_) {
    Listener(MissileLauncher::kToneStop);
    Listener(MissileLauncher::kLockedSound);
    lockedSoundPlayed_ = true;
  }
}

void SwarmLauncher::ComputeLaunchDirections() {
  directions_.clear();
  if (!parent_) return;
  glm::vec3 f, u, r;
  f = math::SafeNormalize(math::Rotate(glm::vec3(0, 0, 1), parent_->Orientation()));
  u = math::SafeNormalize(math::Rotate(glm::vec3(0, 1, 0), parent_->Orientation()));
  r = math::SafeNormalize(math::Rotate(glm::vec3(1, 0, 0), parent_->Orientation()));
  // The entries stand in right and left pairs because DeployMissile takes two at a time.
  directions_.push_back(f + u + r);
  directions_.push_back(f + u - r);
  directions_.push_back(math::SafeNormalize(f + 2.0f * u + 2.0f * r));
  directions_.push_back(math::SafeNormalize(f + 2.0f * u - 2.0f * r));
  directions_.push_back(u + r);
  directions_.push_back(u - r);
}

void SwarmLauncher::DeployMissile() {
  if (!(clock > nextReleaseTime_) || directions_.empty() || !parent_) return;
  // Reached one release interval after the last pair: 20 locks leave as 10 pairs over 1.8 s, and
  // the salvo closes at about 2 s.
  if (nextTargetIndex_ >= static_cast<int>(locked_.size())) {
    nextTargetIndex_ = 0;
    releasing_ = false;
    armed_ = false;
    nextShotTime_ = clock + fireInterval_;
    directionIndex_ = 0;
    lockedSoundPlayed_ = false;
    ReleaseLocks();
    lockTimer_ = 0.0f;
    toneOn_ = false;
    return;
  }
  const int count = static_cast<int>(directions_.size());
  if (directionIndex_ >= count) directionIndex_ = 0;
  for (int k = 0; k < 2; ++k) {
    const size_t i = static_cast<size_t>(nextTargetIndex_ + k);
    if (i >= locked_.size()) break;
    MissileLaunchDesc launch;
    // The index runs 0, 2, 4 and then back to 0, so the fourth pair flies like the first.
    launch.direction = directions_[static_cast<size_t>(directionIndex_ + k) % directions_.size()];
    launch.target = locked_[i];
    Publish(ev::DeployMissile, &launch);
  }
  if (AudioSystemWwise* audio = AudioSystemWwise::GetInstance()) audio->PostEventAt(MissileLauncher::kLaunchSound, &parent_->Position());
  nextTargetIndex_ += 2;
  directionIndex_ += 2;
  nextReleaseTime_ = clock + kReleaseInterval;
}

void SwarmLauncher::ReleaseLocks() {
  while (!locked_.empty()) {
    GameObject* ship = locked_.back();
    // The entry is removed before Release, which may delete the ship, so the list never holds a
    // dead pointer.
    locked_.pop_back();
    ship->Release("SwarmLauncher");
  }
}
