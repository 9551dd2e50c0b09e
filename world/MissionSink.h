#pragma once
// What the object manager asks of the mission side (the mission manager
// answers): it holds the player for the running mission and hears of every
// object the world builds for a mission.

class GameObject;
class Object;

class MissionSink {
public:
  // Releases the old player, holds the new one (tag "Mission Man"); null clears.
  virtual void SetPlayer(Object* player) = 0;
  // A mission is running.
  virtual bool HasMission() const = 0;
  // The running mission is told of an object built for it; nothing without one.
  virtual void ReportSpawned(Object* object) = 0;
  // The collection mission's frigate, for the running mission when it is
  // the collection mission; any other mission (or none) leaves it alone.
  virtual void GiveFrigate(GameObject* frigate) { (void)frigate; }

protected:
  ~MissionSink() = default;
};
