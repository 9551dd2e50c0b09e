#pragma once
// The game's sound engine over OpenAL Soft: banks of events, a bounded voice
// pool, buses driven by real-time parameters, game objects as light records.
//
// Coordinates come in the game's left-handed frame (x right, y up, z ahead)
// and are converted once here to OpenAL's right-handed one (z negated).
// Without a device the engine runs on the ALC_SOFT_loopback device; its output
// is rendered and discarded in Tick, or rendered by the caller (tests).

#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/audio/BankFile.h"

struct ALCdevice_struct;
struct ALCcontext_struct;

namespace audio {

using EventId = uint32_t;
using GameObjectId = uint64_t;
using PlayingId = uint32_t;
using BankId = uint32_t;
using ParameterId = uint32_t;

constexpr GameObjectId kInvalidGameObject = ~GameObjectId{0};

struct EngineConfig {
  // Default: the system's device; without one, quietly the loopback device
  // (the drivers' complaints stay off the terminal, "AUDIO" says it once).
  // None opens nothing, so Init fails (for tests of that path).
  enum class Output { Default, Loopback, None } output = Output::Default;
  // Loopback only: Tick renders (and discards) the time passed since the last
  // Tick, so voices run their course. Off when the caller renders itself.
  bool renderInTick = true;
  int sampleRate = 48000;
  int maxVoices = 64;
};

class Engine {
public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // Opens the output. False when not even the loopback device opens; the
  // object bookkeeping keeps working either way.
  bool Init(const EngineConfig& config = {});
  // Stops every voice, frees buffers, sources, context and device. Banks,
  // objects and parameter values are forgotten.
  void Term();
  bool IsRunning() const { return context_ != nullptr; }
  bool IsLoopback() const { return loopback_; }
  const std::string& DeviceName() const { return deviceName_; }

  // Folder that bank names (and the sound files inside banks) are relative to.
  void SetBasePath(const std::string& folder) { basePath_ = folder; }
  const std::string& BasePath() const { return basePath_; }
  // Reads the bank and decodes its sounds. A bank whose sound is missing
  // still loads (that sound stays silent, with a log line).
  bool LoadBank(const std::string& name, BankId& id);
  bool UnloadBank(BankId id);

  bool RegisterGameObj(GameObjectId id, const std::string& name);
  bool UnregisterGameObj(GameObjectId id);
  void UnregisterAllGameObj();
  bool IsRegistered(GameObjectId id) const { return objects_.count(id) != 0; }
  const std::string* GameObjectName(GameObjectId id) const;
  const glm::vec3* GameObjectPosition(GameObjectId id) const;
  bool SetPosition(GameObjectId id, const glm::vec3& position, const glm::vec3& front);
  bool SetListenerPosition(const glm::vec3& front, const glm::vec3& top, const glm::vec3& position,
                           uint32_t listenerIndex);
  void SetListenerScalingFactor(uint32_t listenerIndex, float factor);

  // Runs the event's actions on the object: a playing id, 0 on failure.
  // Objects that were never registered hear their sounds at the listener.
  PlayingId PostEvent(EventId event, GameObjectId object);
  bool SetRTPCValue(ParameterId id, float value);
  float RTPCValue(ParameterId id) const;

  // One engine frame: reap finished voices, follow objects, apply gains.
  void Tick();

  // Loopback only: mixes frames of interleaved float stereo.
  bool RenderLoopback(float* interleavedStereo, int frames);
  int SampleRate() const { return sampleRate_; }

  // For tests and tools.
  const EventDef* FindEvent(EventId id) const;
  std::vector<EventId> EventIds() const;
  size_t VoiceCount() const { return voices_.size(); }
  size_t VoiceCount(EventId event) const;
  size_t VoiceCountOn(GameObjectId object) const;
  size_t SourceCount() const { return sources_.size(); }
  size_t ObjectCount() const { return objects_.size(); }

private:
  struct ObjectRecord {
    std::string name;
    glm::vec3 position{0.0f};
    glm::vec3 front{0.0f, 0.0f, 1.0f};
  };
  struct Buffer {
    unsigned id = 0;
    int refs = 0;
  };
  struct LoadedBank {
    std::string name;
    BankDef def;
    std::vector<std::string> bufferKeys;
  };
  struct Voice {
    unsigned source = 0;
    PlayingId playing = 0;
    EventId event = 0;
    GameObjectId object = 0;
    const EventDef* def = nullptr;
    float gain = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool follows = false;   // 3D on a registered object: tracks its position
    bool absolute = false;  // placed in the world (else at the listener)
    glm::vec3 position{0.0f};
    uint64_t serial = 0;
  };

  void RebuildIndex();
  std::string BufferKey(const std::string& file, bool mono) const;
  unsigned LoadBuffer(const std::string& key, const std::string& file, bool mono);
  void ReleaseBuffer(const std::string& key);
  bool StartVoice(const EventDef& ev, const ActionDef& action, GameObjectId object, PlayingId playing);
  bool TakeSource(int priority, unsigned& source);
  void StopVoice(size_t index);
  void StopWhere(GameObjectId object, EventId event, bool anyEvent);
  void ApplyListener();
  void ApplyVoice(Voice& v, const std::unordered_map<std::string, float>& busGains);
  std::unordered_map<std::string, float> BusGains() const;

  EngineConfig config_;
  ALCdevice_struct* device_ = nullptr;
  ALCcontext_struct* context_ = nullptr;
  bool loopback_ = false;
  std::string deviceName_;
  int sampleRate_ = 48000;
  void (*renderSamples_)(ALCdevice_struct*, void*, int) = nullptr;
  uint64_t lastTickNs_ = 0;
  std::vector<float> scratch_;

  std::string basePath_;
  BankId nextBankId_ = 1;
  std::map<BankId, std::unique_ptr<LoadedBank>> banks_;
  std::unordered_map<std::string, Buffer> buffers_;
  std::unordered_map<EventId, const EventDef*> events_;
  std::unordered_map<ParameterId, const ParameterDef*> parameters_;
  std::map<std::string, BusDef> buses_;
  std::unordered_map<ParameterId, float> values_;
  std::set<EventId> warnedEvents_;

  std::unordered_map<GameObjectId, ObjectRecord> objects_;
  glm::vec3 listenerPosition_{0.0f};
  glm::vec3 listenerFront_{0.0f, 0.0f, 1.0f};
  glm::vec3 listenerTop_{0.0f, 1.0f, 0.0f};
  std::map<uint32_t, float> listenerScaling_;

  std::vector<unsigned> sources_;      // every source made, at most maxVoices
  std::vector<unsigned> freeSources_;
  std::vector<Voice> voices_;
  PlayingId nextPlaying_ = 1;
  uint64_t nextSerial_ = 1;
  std::minstd_rand random_{20261221u};  // our own: the C library's sequence belongs to the game
};

// 0–100 volume to gain: squared, so equal slider steps sound roughly even.
float VolumeToGain(float value, float minimum = 0.0f, float maximum = 100.0f);

}  // namespace audio
