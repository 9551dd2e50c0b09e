#pragma once
// AIShip: the base of every computer-controlled ship. So far it holds what
// the factories give it: the link to the player, the manoeuvres it may fly,
// its waypoint group, home and leash, the object manager it searches, and
// the four personality values of its loadout. The wandering, target
// choice, burst fire and manoeuvre playback join it with the AI; until then
// an AI ship flies by the ship's flight model alone and never turns.

#include <vector>

#include "graphics/assets/AssetTypes.h"
#include "ships/Ship.h"

class ObjectManager;
class PlayerShip;

class AIShip : public Ship {
public:
  AIShip() = default;
  ~AIShip() override;

  bool IsType(int typeId) const override { return typeId == ObjectTypeId::AIShip || Ship::IsType(typeId); }
  int GetType() const override { return ObjectTypeId::AIShip; }

  // Holds the player (tag "default"); null clears.
  void SetPlayer(PlayerShip* player);
  PlayerShip* GetPlayer() const { return player_; }
  void AddManeuver(std::vector<ManeuverStep>* maneuver) {
    if (maneuver) maneuvers_.push_back(maneuver);
  }
  const std::vector<std::vector<ManeuverStep>*>& Maneuvers() const { return maneuvers_; }
  void SetWaypoints(std::vector<Waypoint>* group) { waypointGroup_ = group; }
  std::vector<Waypoint>* GetWaypoints() const { return waypointGroup_; }
  void SetObjectManager(ObjectManager* manager) { objectManager_ = manager; }
  ObjectManager* GetObjectManager() const { return objectManager_; }
  void SetHomePosition(const glm::vec3* p) { home_ = *p; }
  const glm::vec3& GetHomePosition() const { return home_; }
  void SetLeashRadius(float r) { leashRadius_ = r; }
  float GetLeashRadius() const { return leashRadius_; }

  float GetAggression() const { return aggression_; }
  float GetStormtrooper() const { return stormtrooper_; }
  float GetGrouping() const { return grouping_; }
  float GetCaffeine() const { return caffeine_; }
  // The loadout's personality values as well as the ship's.
  void FillLoadoutValues(LoadoutShipValues* values) const override;
  void ApplyLoadoutValues(const LoadoutShipValues& values) override;

protected:
  float aggression_ = 0.5f;
  float stormtrooper_ = 0.5f;
  float grouping_ = 0.5f;
  float caffeine_ = 0.5f;
  ObjectManager* objectManager_ = nullptr;
  PlayerShip* player_ = nullptr;
  std::vector<Waypoint>* waypointGroup_ = nullptr;
  glm::vec3 home_{0.0f};
  float leashRadius_ = 5000.0f;
  std::vector<std::vector<ManeuverStep>*> maneuvers_;
};
