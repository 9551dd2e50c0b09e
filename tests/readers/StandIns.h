#pragma once
// The readers' test doubles: minimal ships holding the fields a loadout
// writes, a recording subscriber, and a mission-step factory whose steps
// are the records themselves.

#include <memory>
#include <string>
#include <vector>

#include "core/EventBus.h"
#include "core/GameObject.h"
#include "core/ObjectTypeId.h"
#include "graphics/LevelTypes.h"
#include "graphics/LoadoutTypes.h"
#include "graphics/MissionLayout.h"

class Ship : public GameObject {
public:
  bool IsType(int id) const override { return id == ObjectTypeId::Ship || GameObject::IsType(id); }
  float maxShield = 100.0f;
  float shield = 100.0f;
  float shieldRegenDelay = 3.0f;
  float rollSpeed = 1.0f;
  float turnRate = 1.0f;
};

class AIShip : public Ship {
public:
  bool IsType(int id) const override { return id == ObjectTypeId::AIShip || Ship::IsType(id); }
  float aggression = 0.5f;
  float stormtrooper = 0.5f;
  float grouping = 0.5f;
  float caffeine = 0.5f;
};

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
