#pragma once
// The mission manager stands between the running mission and the world: it
// relays the mission's spawn, effect and quad requests to the object and
// effect managers (its own bus), offsets a mission layout's pick-ups by the
// mission position, passes destroyed objects and the player's death to the
// mission, shows the result texts and counts the missions won. The missions
// themselves (and starting or loading one) join it with the missions.

#include "core/EventBus.h"
#include "core/EventDispatch.h"
#include "platform/math/Math.h"
#include "world/MissionSink.h"

class FileLoader;
class Font;
class Object;
class ObjectManager;
class ScreenText;

namespace MissionKind {
enum : int { FromFile = 0, None = 1, Wave = 2, Collection = 3, Introduction = 4, Battlefield = 5 };
}

class MissionManager : public Subscriber, public Publisher, public MissionSink {
public:
  static constexpr float kResultTextSeconds = 3.0f;

  MissionManager();
  ~MissionManager();
  MissionManager(const MissionManager&) = delete;
  MissionManager& operator=(const MissionManager&) = delete;

  // The result text on font (its quads through the object manager).
  void Init(Font* font);
  void SetObjectManager(ObjectManager* objects) { objects_ = objects; }
  // The loader that answers "LoadMission": the old one is unsubscribed.
  void SetLoader(FileLoader* loader);
  FileLoader* Loader() const { return loader_; }

  void Update(float dt);
  // The relay (see the rows in the .cpp).
  void HandleEvent(const char* eventName, Publisher* sender, void* data, void* out) override;
  // The running mission is abandoned without a result.
  void Reset();
  // Withdraws subscriber from every event of ours the world listens to.
  void UnsubscribeAll(Subscriber* subscriber);

  // MissionSink.
  void SetPlayer(Object* player) override;
  bool HasMission() const override { return false; }
  void ReportSpawned(Object*) override {}

  Object* Player() const { return player_; }
  int Kind() const { return kind_; }
  int MissionsWon() const { return missionsWon_; }
  void SetMissionsWon(int n) { missionsWon_ = n; }
  const glm::vec3& MissionPosition() const { return missionPosition_; }

private:
  EventDispatch rows_;
  int kind_ = MissionKind::None;
  float resultTimer_ = kResultTextSeconds;
  Font* font_ = nullptr;
  ScreenText* resultText_ = nullptr;
  FileLoader* loader_ = nullptr;
  int missionsWon_ = 0;
  ObjectManager* objects_ = nullptr;
  Object* player_ = nullptr;
  glm::vec3 missionPosition_{0.0f};
};
