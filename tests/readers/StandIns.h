#pragma once
// The readers' test doubles: a fresh ship's loadout values, a recording
// subscriber, and a mission-step factory whose steps are the records
// themselves.

#include <memory>
#include <string>
#include <vector>

#include "core/EventBus.h"
#include "core/ObjectTypeId.h"
#include "graphics/readers/LevelTypes.h"
#include "graphics/readers/LoadoutTypes.h"
#include "graphics/readers/MissionLayout.h"

// The values of a ship before its loadout: no health of its own yet
// (invulnerable), a full shield, the enemy side.
inline LoadoutShipValues FreshShip(bool aiShip = false) {
  LoadoutShipValues v;
  v.health = -1.0f;
  v.maxHealth = -1.0f;
  v.maxShield = 100.0f;
  v.shield = 100.0f;
  v.shieldRegenDelay = 3.0f;
  v.rollSpeed = 1.0f;
  v.turnRate = 1.0f;
  v.caffeine = v.aggression = v.stormtrooper = v.grouping = 0.5f;
  v.isAIShip = aiShip;
  v.team = Team::Enemy;
  return v;
}

// The owner a loadout's requests carry: an address the readers pass on and
// never use, here the values' own.
inline Ship* OwnerTag(LoadoutShipValues& values) { return reinterpret_cast<Ship*>(&values); }

// One delivered event with a copy of its payload.
struct Recorded {
  std::string name;
  LevelPlacement placement{1.0f};
  std::string waypointName;
  WeaponDesc weapon;
  MissileDefenseRequest defense;
};

class Recorder : public Subscriber {
public:
  // Subscribes to every creation event the readers publish.
  explicit Recorder(Publisher& source);
  void HandleEvent(const char* eventName, Publisher* sender, void* data, void* out) override;
  std::vector<std::string> Names() const;

  std::vector<Recorded> events;
};

// A mission step standing in for the mission components: its record plus
// the links the reader asked for.
class MissionComponent {
public:
  MissionStepDesc desc;
  MissionComponent* next = nullptr;
  MissionComponent* head1 = nullptr;
  MissionComponent* head2 = nullptr;
};

class RecordingStepFactory : public MissionStepFactory {
public:
  MissionComponent* CreateStep(const MissionStepDesc& desc) override;
  void LinkStep(MissionComponent* step, MissionComponent* next, MissionComponent* head1,
                MissionComponent* head2) override;

  std::vector<std::unique_ptr<MissionComponent>> made;
};

// Lines logged on a debug-console channel since the watch was made.
class LogWatch {
public:
  explicit LogWatch(std::string channel = "MAIN");
  std::vector<std::string> Lines() const;  // new lines, trailing blanks trimmed
  bool Contains(const std::string& text) const;

private:
  std::string channel_;
  size_t start_ = 0;
};
