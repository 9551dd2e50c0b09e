#pragma once
// AIShip: the base of every computer-controlled ship (fighters and scouts,
// heavies, cruisers, capital ships). It holds what all of them share: four
// personality values that drift back toward 0.5, a home with a wander
// radius and a leash, a steering point with the heading toward it, an
// optional waypoint patrol, the burst-fire rhythm, nearest-enemy target
// choice with the switch to the player, the reaction to incoming missiles
// and the playback of recorded manoeuvres. The subclasses' state machines
// call these pieces; AIShip itself never turns the ship.

#include <cstdint>
#include <vector>

#include "graphics/assets/AssetTypes.h"
#include "ships/Ship.h"

class ObjectManager;
class PickUp;
class PlayerShip;

// What an AI ship is busy with besides its own state machine.
enum class AITask : int32_t {
  None = 0,
  Fight = 1,          // a salvage raider that gave up its salvage, and heavies
  SalvageRaider = 3,  // set by the collection mission
};

class AIShip : public Ship {
public:
  using Maneuver = std::vector<ManeuverStep>;

  static constexpr float kManeuverStep = 0.0166666f;  // seconds per record, at most
  static constexpr float kMissileAlarmRange = 2500.0f;
  static constexpr float kPlayerSwitchRange = 5000.0f;
  static constexpr float kPersonalityDrift = 0.08f;  // per second

  AIShip() = default;
  ~AIShip() override;

  bool IsType(int typeId) const override { return typeId == ObjectTypeId::AIShip || Ship::IsType(typeId); }
  int GetType() const override { return ObjectTypeId::AIShip; }
  // Personality drift, missile reactions, then the ship's own update.
  void Update(float dt) override;
  // Wander around home, or patrol the waypoint group; sets the throttle
  // from how well the ship faces its steering point.
  virtual void Think(float dt);
  // heading := the unit vector toward the steering point.
  virtual void UpdateHeading();

  // The steering point, pulled back onto the leash sphere when the point
  // lies beyond it; then the heading.
  void MoveTo(const glm::vec3& point);
  // The nearest ship of the other side's layer becomes the target; an enemy
  // near the player may switch to the player.
  void SelectTarget();
  // The burst rhythm: the guns fire in the last 30% of each cycle.
  void UpdateBurst(float dt);
  // The waypoint after current in the group; the first one when current is
  // null, the last or not in the group; null for an empty group (logged
  // once per ship) or without one.
  const Waypoint* NextWaypoint(const Waypoint* current);
  // Plays the current manoeuvre: at most one record per call and per 1/60 s.
  void StepManeuver(float dt);
  // Starts the manoeuvre at index (of the ship's list) from the current
  // orientation; nothing for an index out of range.
  void StartManeuver(size_t index);
  void StopManeuver() { maneuvering_ = false; }
  // The incoming missiles that call for countermeasures this frame (the
  // update deploys them once for each).
  int CountMissileThreats() const;
  float DistanceSquaredTo(const Object* other) const;

  // Holds the player (tag "default"); null clears.
  void SetPlayer(PlayerShip* player);
  PlayerShip* GetPlayer() const { return player_; }
  void AddManeuver(Maneuver* maneuver) {
    if (maneuver) maneuvers_.push_back(maneuver);
  }
  const std::vector<Maneuver*>& Maneuvers() const { return maneuvers_; }
  bool IsManeuvering() const { return maneuvering_; }
  size_t ManeuverCursor() const { return maneuverCursor_; }
  void SetWaypoints(std::vector<Waypoint>* group) { waypointGroup_ = group; }
  std::vector<Waypoint>* GetWaypoints() const { return waypointGroup_; }
  const Waypoint* CurrentWaypoint() const { return currentWaypoint_; }
  void SetObjectManager(ObjectManager* manager) { objectManager_ = manager; }
  ObjectManager* GetObjectManager() const { return objectManager_; }
  void SetHomePosition(const glm::vec3* p) { home_ = *p; }
  const glm::vec3& GetHomePosition() const { return home_; }
  void SetLeashRadius(float r) { leashRadius_ = r; }
  float GetLeashRadius() const { return leashRadius_; }
  void SetWanderRadii(float inner, float outer) {
    wanderMinRadius_ = inner;
    wanderRadius_ = outer;
  }
  float GetArrivalRadius() const { return arrivalRadius_; }
  void SetArrivalRadius(float r) { arrivalRadius_ = r; }
  const glm::vec3& GetSteeringPoint() const { return steeringPoint_; }
  void SetSteeringPoint(const glm::vec3& p) { steeringPoint_ = p; }
  const glm::vec3& GetHeading() const { return heading_; }
  bool NeedsNewPoint() const { return needNewPoint_; }
  void RequestNewPoint() { needNewPoint_ = true; }
  AITask GetTask() const { return task_; }
  void SetTask(AITask task) { task_ = task; }
  float GetBurstTimer() const { return burstTimer_; }
  float GetEvadeTimer() const { return evadeTimer_; }
  // The pick-ups a salvage raider goes for (the collection mission's list).
  void SetSalvageList(std::vector<PickUp*>* list) { salvageList_ = list; }
  void SetEvadeTimer(float t) { evadeTimer_ = t; }

  float GetAggression() const { return aggression_; }
  float GetStormtrooper() const { return stormtrooper_; }
  float GetGrouping() const { return grouping_; }
  float GetCaffeine() const { return caffeine_; }
  // The player's wing orders set it to 1 (an all-out attack).
  void SetAggression(float a) { aggression_ = a; }
  void SetGrouping(float g) { grouping_ = g; }
  void SetCaffeine(float c) { caffeine_ = c; }
  void SetStormtrooper(float s) { stormtrooper_ = s; }
  // The loadout's personality values as well as the ship's.
  void FillLoadoutValues(LoadoutShipValues* values) const override;
  void ApplyLoadoutValues(const LoadoutShipValues& values) override;
  // Also the cached missile launcher: its barrel holds this ship, so
  // keeping it would keep the ship for ever.
  void ReleaseAttachments() override;
  Weapon* GetMissileLauncher() const { return missileLauncher_; }

protected:
  // The first two weapons fire at the AI's interval; the first weapon that
  // fires missiles is looked up on the first call and held (tag "default").
  void ArmWeapons();
  void ReleaseMissileLauncher();
  // The ship's smoke emitter, moved to where the ship is, then destroyed.
  void DestroySmoke(const char* key, const char* name);
  // axis turned by the rotation of pitch c, yaw b and roll a, with the three
  // angles (rand() % 628 / 100 radians) drawn a, b, c in that order.
  static glm::vec3 RandomTurn(const glm::vec3& axis);
  // The target, or null when there is none or it is dead.
  GameObject* LivingTarget() const;
  // The unclaimed pick-up of the salvage list nearest to the player (within
  // 9001 units) becomes the target and is claimed; false when there is none.
  bool ClaimNearestSalvage();
  // No target, or a pick-up target that was collected meanwhile.
  bool SalvageTargetGone() const;
  // Flies at the salvage target: full throttle only when facing it.
  void SteerToSalvage(float dt);
  // The player's target stands for this ship (the ship or its marker): it
  // is released and cleared.
  void ClearPlayersTargetOfMe();

  float aggression_ = 0.5f;
  float stormtrooper_ = 0.5f;
  float grouping_ = 0.5f;
  float caffeine_ = 0.5f;
  float aggressionTarget_ = 0.5f;
  float stormtrooperTarget_ = 0.5f;
  float groupingTarget_ = 0.5f;
  float caffeineTarget_ = 0.5f;
  glm::vec3 heading_{0.0f, 0.0f, 1.0f};
  ObjectManager* objectManager_ = nullptr;
  bool mayBePlayerTarget_ = true;
  PlayerShip* player_ = nullptr;
  std::vector<Waypoint>* waypointGroup_ = nullptr;
  const Waypoint* currentWaypoint_ = nullptr;
  float wanderRadius_ = 1000.0f;
  float wanderMinRadius_ = 0.0f;
  float arrivalRadius_ = 200.0f;
  bool needNewPoint_ = true;
  glm::vec3 steeringPoint_{0.0f};
  glm::vec3 home_{0.0f};
  AITask task_ = AITask::None;
  float avoidDistance_ = 500.0f;
  float leashRadius_ = 5000.0f;
  bool maneuvering_ = false;
  float evadeTimer_ = 0.0f;
  float evadeTime_ = 3.0f;
  std::vector<Maneuver*> maneuvers_;  // the asset manager's; not owned
  const Maneuver* currentManeuver_ = nullptr;
  size_t maneuverCursor_ = 0;
  float maneuverClock_ = 0.0f;
  glm::quat maneuverBase_{1.0f, 0.0f, 0.0f, 0.0f};
  float burstCycle_ = 0.8f;
  float burstDuty_ = 0.3f;
  float burstTimer_ = 0.0f;
  bool warnedNoWaypoints_ = false;
  std::vector<PickUp*>* salvageList_ = nullptr;  // not owned
  Weapon* missileLauncher_ = nullptr;
  bool launcherLookedUp_ = false;
};
