#pragma once
// What the object manager asks of the mission side (the mission manager
// answers): it holds the player for the running mission and hears of every
// object the world builds for a mission.

class Object;

class MissionSink {
public:
  // Releases the old player, holds the new one (tag "Mission Man"); null clears.
  virtual void SetPlayer(Object* player) = 0;
  // A mission is running.
  virtual bool HasMission() const = 0;
  // The running mission is told of an object built for it; nothing without one.
  virtual void ReportSpawned(Object* object) = 0;

protected:
  ~MissionSink() = default;
};
