/*
 * Times a ship's flare salvo on its own clock. While no salvo runs, Update rebuilds the flare
 * directions to match the ship's attitude; once ArmSalvo sets the flag, DeployFlares publishes
 * them two at a time and then starts the reload.
 */
#include "ships/MissileDefense.h"

#include <cstdlib>

#include "core/AudioSystemWwise.h"
#include "core/Events.h"
#include "ships/Ship.h"

MissileDefense::MissileDefense() {
  if (AudioSystemWwise* audio = AudioSystemWwise::GetInstance()) audio->RegisterEntity(this, "DefenseSystem");
  std::srand(0);
}

MissileDefense::~MissileDefense() {
  if (AudioSystemWwise* audio = AudioSystemWwise::GetInstance()) audio->UnregisterEntity(AudioSystemWwise::IdOf(this));
}

void MissileDefense::FollowParent() {
  if (parent_) upAxis_ = math::Rotate(glm::vec3(0.0f, 1.0f, 0.0f), parent_->Orientation());
  Component::FollowParent();
}

void MissileDefense::Update(float dt) {
  clock_ += dt;
  FollowParent();
  ready_ = clock_ > nextAvailableTime_;
  if (defenseType_ == kFlares) {
    if (salvoActive_) {
      DeployFlares();
    } else {
      BuildFlareDirections();
    }
  }
  FollowParent();
}

void MissileDefense::BuildFlareDirections() {
  flareDirections_.clear();
  glm::vec3 forward(0.0f, 0.0f, 1.0f);
  if (parent_) parent_->GetForward(&forward);
  float angle = kAngleStep;
  for (int k = 0; k < pairs_; ++k) {
    // Each pair tilts the up axis about the nose, one flare to either side: with 8 pairs the
    // angles run from 0.25 to 2.0 radians.
    flareDirections_.push_back(math::Rotate(upAxis_, math::AxisAngle(forward, angle)));
    flareDirections_.push_back(math::Rotate(upAxis_, math::AxisAngle(forward, -angle)));
    angle += kAngleStep;
    if (angle > 3.1415927f) angle = 0.0f;
  }
}

void MissileDefense::DeployFlares() {
  if (!salvoActive_ || !parent_ || !parent_->IsAlive() || parent_->IsDying()) return;
  if (!(clock_ > nextPairTime_)) return;
  const int count = static_cast<int>(flareDirections_.size());
  // Eight pairs make 16 directions, so the pairs at index 0 to 14 are released and index 16 ends
  // the salvo. The signed count lets an empty list end it at once.
  if (pairIndex_ > count - 2) {
    pairIndex_ = 0;
    salvoActive_ = false;
    nextAvailableTime_ = clock_ + reloadTime_;
    return;
  }
  Publish(ev::DeployFlares, &flareDirections_[static_cast<size_t>(pairIndex_)]);
  Publish(ev::DeployFlares, &flareDirections_[static_cast<size_t>(pairIndex_) + 1]);
  pairIndex_ += 2;
  nextPairTime_ = clock_ + kPairInterval;
}
