#pragma once
// The readers' test doubles: a fresh ship's loadout values, a recorder of the
// creation events, and a mission-step factory whose steps are the records
// themselves.

#include <memory>
#include <string>
#include <vector>

#include "core/EventBus.h"
#include "core/ObjectTypeId.h"
#include "graphics/readers/LevelTypes.h"
#include "graphics/readers/LoadoutTypes.h"
#include "graphics/readers/MissionLayout.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/LogProbe.h"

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

// Records every creation event the readers publish, with a copy of each
// payload: a LevelPlacement, a WaypointPlacement, a WeaponDesc or a
// MissileDefenseRequest, by the event.
class Recorder : public testsupport::EventRecorder {
public:
  explicit Recorder(Publisher& source);
};

// The placement of a level entry's event, waypoints included.
const LevelPlacement& PlacementOf(const testsupport::RecordedEvent& event);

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

using testsupport::LogWatch;
