#pragma once
// The game's only door to sound: banks, registered objects and listeners,
// events posted by numeric id, real-time parameters. Behind it runs our own
// engine over OpenAL Soft (platform/audio).
//
// Objects are known by address; their positions come through the pose query
// (SetPoseQuery), so this class never looks inside an Object itself.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/audio/AudioEngine.h"

class Object;

// Where an object is and how it is turned (the orientation rotates the
// object's own axes: front (0,0,1), top (0,1,0)).
struct AudioPose {
  glm::vec3 position{0.0f};
  glm::quat orientation{1.0f, 0.0f, 0.0f, 0.0f};
};
using AudioPoseQuery = AudioPose (*)(const Object* object);

class AudioSystemWwise {
public:
  using EventId = uint32_t;
  using GameObjectId = uint64_t;

  static constexpr GameObjectId kFirstDummy = 64;
  static constexpr int kDummyCount = 64;

  AudioSystemWwise();
  virtual ~AudioSystemWwise();
  AudioSystemWwise(const AudioSystemWwise&) = delete;
  AudioSystemWwise& operator=(const AudioSystemWwise&) = delete;

  virtual bool Init();
  virtual void Shutdown();
  virtual void Update();
  virtual bool RegisterEntity(Object* object, const char* name);
  virtual bool UnregisterEntity(GameObjectId id);
  virtual bool RegisterListener(Object* object, const char* name);
  virtual bool UnregisterListener(GameObjectId id);
  // False when there is no listener at that index.
  virtual bool PostEventOnListener(EventId event, uint32_t listenerIndex);
  virtual bool PostEventAt(EventId event, const glm::vec3* position);
  virtual bool PostEvent(EventId event, GameObjectId gameObjectId);

  static AudioSystemWwise* GetInstance();
  static void SetRTPCValue(uint32_t parameterId, float value);
  // Folder of the bank files; bank names are relative to it.
  void SetBasePath(const char* folder);
  bool LoadBank(const char* bankFile);
  bool LoadBank(const wchar_t* bankFile);
  bool UnloadBank(const char* bankFile);
  bool UnloadBank(const wchar_t* bankFile);

  // Where positions come from; until set every object sits at the origin
  // facing (0,0,1).
  static void SetPoseQuery(AudioPoseQuery query);
  static GameObjectId IdOf(const Object* object) { return reinterpret_cast<uintptr_t>(object); }
  // Test hook: the process-wide name and dummy counters start over.
  static void ResetCounters();
  // Test hook: told of every event posted (with the name the object was
  // registered under; null for a dummy or an unknown object) and of every
  // object unregistered. Null stops it.
  using TraceHook = void (*)(const char* what, uint32_t event, const std::string* objectName);
  static void SetTrace(TraceHook hook);

  // Output used by Init (tests choose the loopback device).
  void SetEngineConfig(const audio::EngineConfig& config) { config_ = config; }
  audio::Engine& Engine() { return engine_; }
  bool IsInitialised() const { return initialised_; }
  const std::vector<Object*>& Listeners() const { return listeners_; }
  const std::vector<Object*>& Entities() const { return entities_; }

private:
  bool Register(Object* object, const char* name, const std::string& generated, bool listener);

  std::vector<Object*> listeners_;
  std::vector<Object*> entities_;
  std::map<std::string, audio::BankId> banks_;
  float listenerScalingFactor_ = 1.0f;
  bool initialised_ = false;
  audio::EngineConfig config_;
  audio::Engine engine_;
};

// The world-space front and top of an orientation, normalised; the defaults
// (0,0,1) and (0,1,0) when the orientation is degenerate.
void AudioFrontTop(const glm::quat& orientation, glm::vec3& front, glm::vec3& top);
