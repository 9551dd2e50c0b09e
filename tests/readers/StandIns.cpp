#include "tests/readers/StandIns.h"

#include "core/DebugConsole.h"

Recorder::Recorder(Publisher& source) {
  for (const char* name :
       {"CreatePlayerShip", "CreateEnemyFighter", "CreateCapitalShip", "CreateSpaceStation", "CreateSun",
        "CreateAsteroid", "CreateMediumAsteroid", "CreateLargeAsteroid", "CreateWaypoint", "CreateStation",
        "CreatePickUp", "CreateWeapon", "CreateRailGun", "CreateSwarmLauncher", "CreateTurret",
        "CreateMissileDefense"})
    source.Subscribe(this, name);
}

void Recorder::HandleEvent(const char* eventName, Publisher*, void* data, void*) {
  Recorded r;
  r.name = eventName;
  if (r.name == "CreateWaypoint") {
    const auto* w = static_cast<const WaypointPlacement*>(data);
    r.placement = w->placement;
    r.waypointName = w->name;
  } else if (r.name == "CreateMissileDefense") {
    r.defense = *static_cast<const MissileDefenseRequest*>(data);
  } else if (r.name == "CreateWeapon" || r.name == "CreateRailGun" || r.name == "CreateSwarmLauncher" ||
             r.name == "CreateTurret") {
    r.weapon = *static_cast<const WeaponDesc*>(data);
  } else {
    r.placement = *static_cast<const LevelPlacement*>(data);
  }
  events.push_back(std::move(r));
}

std::vector<std::string> Recorder::Names() const {
  std::vector<std::string> names;
  for (const Recorded& r : events) names.push_back(r.name);
  return names;
}

MissionComponent* RecordingStepFactory::CreateStep(const MissionStepDesc& desc) {
  made.push_back(std::make_unique<MissionComponent>());
  made.back()->desc = desc;
  return made.back().get();
}

void RecordingStepFactory::LinkStep(MissionComponent* step, MissionComponent* next, MissionComponent* head1,
                                    MissionComponent* head2) {
  step->next = next;
  step->head1 = head1;
  step->head2 = head2;
}

// A fresh console, so a full channel cannot hide new lines.
LogWatch::LogWatch(std::string channel) : channel_(std::move(channel)) {
  DebugConsole::DeleteInstance();
  const auto* lines = DebugConsole::GetInstance()->Channel(channel_);
  start_ = lines ? lines->size() : 0;  // past the console's banner
}

std::vector<std::string> LogWatch::Lines() const {
  std::vector<std::string> out;
  const auto* lines = DebugConsole::GetInstance()->Channel(channel_);
  if (!lines) return out;
  for (size_t i = start_; i < lines->size(); ++i) {
    std::string text = (*lines)[i].View();
    text.erase(text.find_last_not_of(' ') + 1);
    out.push_back(text);
  }
  return out;
}

bool LogWatch::Contains(const std::string& text) const {
  for (const std::string& line : Lines())
    if (line.find(text) != std::string::npos) return true;
  return false;
}
