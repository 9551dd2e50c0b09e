#pragma once
// RailGun: charges for a few seconds, then strikes everything along a
// straight beam at once (no projectile flies). The beam ends at the first
// station, cruiser or capital ship in front; every collider within the beam
// radius of the line is struck ("HitByRail", answered by the object
// manager). The firing ship is held still for the shot's hold time.
// "FireRailLaser" at the start of a charge asks for the visible beam.

#include <vector>

#include "core/SoundIds.h"
#include "ships/Weapon.h"

class ObjectManager;

class RailGun : public Weapon {
public:
  static constexpr float kMaxBeamLength = 1000000.0f;
  static constexpr float kAheadThreshold = 0.9f;
  static constexpr float kDefaultBeamRadius = 10.0f;
  static constexpr float kDefaultChargeTime = 5.0f;
  static constexpr float kPlayerBeamRadius = 35.0f;
  static constexpr float kPlayerChargeTime = 3.0f;
  static constexpr float kCapitalBeamRadius = 500.0f;
  static constexpr float kCapitalChargeTime = 30.0f;
  static constexpr uint32_t kChargeSound = sound::kPlayCharge;
  static constexpr uint32_t kShotSound = sound::kPlayChargeFire;

  RailGun(float fireInterval, float damage, int projectileType, Ship* owner, const glm::vec3& mountOffset,
          float beamRadius, float chargeTime);
  ~RailGun() override;

  bool IsType(int typeId) const override { return typeId == ObjectTypeId::RailGun || Weapon::IsType(typeId); }
  int GetType() const override { return ObjectTypeId::RailGun; }
  void Update(float dt) override;
  // Starts a charge when ready (every frame while the fire control is held).
  void Fire() override;

  // The beam's length: to the nearest station or opposing big ship ahead.
  void MeasureBeam();
  // Everything ahead that the beam may strike, each held (tag "RailGun").
  void CollectCandidates();
  // More than threshold units in front of the gun along its forward axis.
  bool IsAhead(float threshold, const Object* object) const;
  // One "HitByRail" per struck collider of every live candidate.
  void StrikeTargets();
  void ClearCandidates();

  void SetObjectManager(ObjectManager* om) { objectManager_ = om; }
  float GetBeamLength() const { return beamLength_; }
  float GetBeamRadius() const { return beamRadius_; }
  void SetBeamRadius(float r) { beamRadius_ = r; }
  float GetChargeTime() const { return chargeTime_; }
  void SetChargeTime(float t) { chargeTime_ = t; }
  bool IsCharging() const { return charging_; }
  bool JustFired() const { return justFired_; }
  const glm::vec3& GetBeamEnd() const { return beamEnd_; }
  const std::vector<GameObject*>& GetCandidates() const { return candidates_; }

private:
  // The ship is held still for the shot's hold time (the player also loses
  // the controls until then).
  void HoldShip();
  void AddCandidate(GameObject* object);
  // Shortens the beam to each big ship or station of the layer ahead.
  void ShortenBy(int layer, bool (*blocks)(const Object*));

  float beamLength_ = 0.0f;
  float beamRadius_;
  float chargeTime_;
  float chargeClock_ = 0.0f;
  float nextShotTime_ = 0.0f;
  bool charging_ = false;
  bool justFired_ = false;
  glm::vec3 beamEnd_{0.0f};
  std::vector<GameObject*> candidates_;
  ObjectManager* objectManager_ = nullptr;
};
