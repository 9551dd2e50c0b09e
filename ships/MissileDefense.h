#pragma once
// MissileDefense: the countermeasure part of a ship. When its ship calls
// for countermeasures (Ship::DeployPulse) a flare defence releases its
// salvo pair by pair, the flare directions fanned out about the ship's up
// axis; a pulse defence only announces "DeployPulse". Then it reloads.
//
// Building one reseeds the C library's random sequence with 0, which every
// part of the game shares: the random choices after it repeat from there.

#include <vector>

#include "ships/Component.h"

class MissileDefense : public Component {
public:
  static constexpr int kFlares = ObjectTypeId::Flare;  // defence types
  static constexpr int kPulse = 17;
  static constexpr float kPairInterval = 0.125f;
  static constexpr float kAngleStep = 0.25f;
  static constexpr float kAiReload = 14.0f;
  static constexpr float kUnarmedReload = 10.0f;
  static constexpr int kSalvoPairs = 8;  // what the factory gives every defence

  MissileDefense();
  ~MissileDefense() override;

  bool IsType(int typeId) const override { return typeId == ObjectTypeId::MissileDefense || Component::IsType(typeId); }
  int GetType() const override { return ObjectTypeId::MissileDefense; }
  void Update(float dt) override;
  // The parent's up axis, then where the parent carries it.
  void FollowParent() override;
  // The salvo's next pair when its time has come; the end of the salvo.
  void DeployFlares();

  int GetDefenseType() const { return defenseType_; }
  void SetDefenseType(int type) { defenseType_ = type; }
  float GetReloadTime() const { return reloadTime_; }
  void SetReloadTime(float seconds) { reloadTime_ = seconds; }
  int GetPairs() const { return pairs_; }
  void SetPairs(int pairs) { pairs_ = pairs; }
  float GetClock() const { return clock_; }
  float GetNextAvailableTime() const { return nextAvailableTime_; }
  void SetNextAvailableTime(float t) { nextAvailableTime_ = t; }
  // Its clock has passed the next available time.
  bool IsAvailable() const { return clock_ > nextAvailableTime_; }
  bool IsSalvoActive() const { return salvoActive_; }
  void ArmSalvo() { salvoActive_ = true; }
  // The AI's roll for a salvo (Ship::DeployPulse).
  bool HasRolled() const { return rolled_; }
  void SetRolled(bool r) { rolled_ = r; }
  float GetRetryTime() const { return retryTime_; }
  void SetRetryTime(float t) { retryTime_ = t; }
  const std::vector<glm::vec3>& GetFlareDirections() const { return flareDirections_; }

private:
  void BuildFlareDirections();

  glm::vec3 upAxis_{0.0f, 1.0f, 0.0f};
  int pairs_ = 1;
  std::vector<glm::vec3> flareDirections_;
  float reloadTime_ = 2.0f;
  int defenseType_ = kFlares;
  float clock_ = 0.0f;
  float nextAvailableTime_ = 0.0f;
  bool salvoActive_ = false;
  float nextPairTime_ = 0.0f;
  int pairIndex_ = 0;
  bool rolled_ = false;
  float retryTime_ = 0.0f;
};
