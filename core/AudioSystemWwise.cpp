/*
 * Forwards game sound calls to the audio engine and keeps the lists the engine needs each frame.
 * Registration hands an object's address to the engine as its id and, once accepted, stores the
 * pointer; Update then asks the pose query about every stored object and ticks the engine. Events
 * go to a registered object, to a listener by index, or to a rotating set of dummy objects when
 * only a position is known. The instance pointer, pose query, trace hook and name counters are
 * process-wide, shared by all instances.
 */
#include "core/AudioSystemWwise.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

AudioSystemWwise* g_instance = nullptr;
AudioPoseQuery g_poseQuery = nullptr;
AudioSystemWwise::TraceHook g_trace = nullptr;
int g_entityCounter = 0;  // names "entity1", "entity2", … across the run
int g_dummyCounter = 63;  // the next dummy is 64; after 127 back to 64

constexpr const char* kContact = "\n\nContact the audio programmer and replicate error situation.";

void Print(const std::string& text) {
  std::fputs(text.c_str(), stdout);
  std::fflush(stdout);
}

// Encodes each wide character as one to four UTF-8 bytes: 0xE9 falls in the second branch and
// becomes 0xC3 0xA9. Null gives an empty string.
std::string Narrow(const wchar_t* text) {
  std::string out;
  for (; text && *text; ++text) {
    const auto c = static_cast<uint32_t>(*text);
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

AudioPose PoseOf(const Object* object) { return g_poseQuery ? g_poseQuery(object) : AudioPose{}; }

}  // namespace

void AudioFrontTop(const glm::quat& orientation, glm::vec3& front, glm::vec3& top) {
  front = {0.0f, 0.0f, 1.0f};
  top = {0.0f, 1.0f, 0.0f};
  const float length = glm::length(orientation);
  // Written as a negated comparison so that a NaN length also leaves the defaults in place; the
  // second test catches infinity.
  if (!(length > 1e-6f) || !std::isfinite(length)) return;
  // Rotating a vector by a quaternion keeps its length only if the quaternion is of unit length.
  const glm::quat q = orientation / length;
  const glm::vec3 f = q * glm::vec3(0.0f, 0.0f, 1.0f);
  const glm::vec3 t = q * glm::vec3(0.0f, 1.0f, 0.0f);
  front = glm::normalize(f);
  top = glm::normalize(t);
}

AudioSystemWwise::AudioSystemWwise() {
  // The first instance alive wins; constructing a second one leaves the pointer alone, and so does
  // destroying it.
  if (!g_instance) g_instance = this;
}

AudioSystemWwise::~AudioSystemWwise() {
  if (g_instance == this) g_instance = nullptr;
}

AudioSystemWwise* AudioSystemWwise::GetInstance() { return g_instance; }

void AudioSystemWwise::SetPoseQuery(AudioPoseQuery query) { g_poseQuery = query; }

void AudioSystemWwise::SetTrace(TraceHook hook) { g_trace = hook; }

void AudioSystemWwise::ResetCounters() {
  g_entityCounter = 0;
  // PostEventAt increments before use, so 63 makes the next dummy 64.
  g_dummyCounter = 63;
}

// Registers the dummies under ids 64 to 127, named "Dummy #1" to "Dummy #64", which PostEventAt
// relies on. A failed start is torn down again before returning false.
bool AudioSystemWwise::Init() {
  if (!engine_.Init(config_)) {
    engine_.Term();
    return false;
  }
  // This overwrites any folder set earlier, so callers choose their own with SetBasePath after
  // Init.
  engine_.SetBasePath("../Resources/soundbanks/");
  for (int i = 0; i < kDummyCount; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "Dummy #%i", i + 1);
    engine_.RegisterGameObj(kFirstDummy + static_cast<GameObjectId>(i), name);
  }
  initialised_ = true;
  return true;
}

void AudioSystemWwise::Shutdown() {
  engine_.UnregisterAllGameObj();
  engine_.Term();
  initialised_ = false;
}

void AudioSystemWwise::Update() {
  // A listener's place in the list is its engine index, so removing one moves those behind it down
  // by one.
  for (size_t i = 0; i < listeners_.size(); ++i) {
    const AudioPose pose = PoseOf(listeners_[i]);
    glm::vec3 front, top;
    AudioFrontTop(pose.orientation, front, top);
    engine_.SetListenerPosition(front, top, pose.position, static_cast<uint32_t>(i));
  }
  for (Object* entity : entities_) {
    const AudioPose pose = PoseOf(entity);
    glm::vec3 front, top;
    AudioFrontTop(pose.orientation, front, top);
    engine_.SetPosition(IdOf(entity), pose.position, front);
  }
  // Ticks last, so the engine works with this frame's positions.
  engine_.Tick();
}

// A given name takes precedence over the generated one. The caller adds the object to its lists
// only on success, so Update never poses an object the engine refused.
bool AudioSystemWwise::Register(Object* object, const char* name, const std::string& generated, bool listener) {
  const std::string used = name ? name : generated;
  if (!engine_.RegisterGameObj(IdOf(object), used)) {
    if (name) {
      Print(std::string("*Audio Error*\n Registering audio entity") + kContact);
    } else if (listener) {
      Print("*Audio Error*\n Registering: \"" + used + "\"" + kContact);
    } else {
      Print("*Audio Error*\n Registering: \"" + used + "\"\n\n");
    }
    return false;
  }
  return true;
}

bool AudioSystemWwise::RegisterEntity(Object* object, const char* name) {
  std::string generated;
  // The number is used up even if registration then fails; named objects do not consume one.
  if (!name) generated = "entity" + std::to_string(++g_entityCounter);
  if (!Register(object, name, generated, false)) return false;
  entities_.push_back(object);
  return true;
}

// Compares addresses only and never dereferences the object. An id that is not in the list counts
// as success.
bool AudioSystemWwise::UnregisterEntity(GameObjectId id) {
  auto it = std::find_if(entities_.begin(), entities_.end(), [&](Object* o) { return IdOf(o) == id; });
  if (it == entities_.end()) return true;
  entities_.erase(it);
  // The name is looked up while the engine still has the object registered.
  if (g_trace) g_trace("unregister", 0, engine_.GameObjectName(id));
  if (!engine_.UnregisterGameObj(id)) {
    Print(std::string("*Audio Error*\n Unegistering audio entity") + kContact);
    return false;
  }
  return true;
}

bool AudioSystemWwise::RegisterListener(Object* object, const char* name) {
  const std::string generated = "listener" + std::to_string(listeners_.size() + 1);
  if (!Register(object, name, generated, true)) return false;
  // The list's size before the push is the index this listener is about to get.
  engine_.SetListenerScalingFactor(static_cast<uint32_t>(listeners_.size()), listenerScalingFactor_);
  listeners_.push_back(object);
  // Being an entity as well, the listener also gets a position as a sound source in Update.
  entities_.push_back(object);
  return true;
}

bool AudioSystemWwise::UnregisterListener(GameObjectId id) {
  auto it = std::find_if(listeners_.begin(), listeners_.end(), [&](Object* o) { return IdOf(o) == id; });
  if (it != listeners_.end()) {
    listeners_.erase(it);
    if (!engine_.UnregisterGameObj(id)) {
      Print(std::string("*Audio Error*\n Unegistering audio entity") + kContact);
      return false;
    }
  }
  return UnregisterEntity(id);
}

// The result only tells whether the listener exists; what the engine makes of the event is not
// reported.
bool AudioSystemWwise::PostEventOnListener(EventId event, uint32_t listenerIndex) {
  if (listenerIndex >= listeners_.size()) return false;
  if (g_trace) g_trace("listener", event, engine_.GameObjectName(IdOf(listeners_[listenerIndex])));
  engine_.PostEvent(event, IdOf(listeners_[listenerIndex]));
  return true;
}

// Takes the dummies in turn, so the 65th call lands on id 64 again and moves it. The position is
// set before posting so that the event starts there; null means the origin.
bool AudioSystemWwise::PostEventAt(EventId event, const glm::vec3* position) {
  g_dummyCounter = g_dummyCounter >= 127 ? 64 : g_dummyCounter + 1;
  const auto dummy = static_cast<GameObjectId>(g_dummyCounter);
  engine_.SetPosition(dummy, position ? *position : glm::vec3(0.0f), {0.0f, 0.0f, 1.0f});
  if (g_trace) g_trace("at", event, nullptr);
  return engine_.PostEvent(event, dummy) != 0;
}

bool AudioSystemWwise::PostEvent(EventId event, GameObjectId gameObjectId) {
  if (g_trace) g_trace("on", event, engine_.GameObjectName(gameObjectId));
  return engine_.PostEvent(event, gameObjectId) != 0;
}

void AudioSystemWwise::SetRTPCValue(uint32_t parameterId, float value) {
  // Being static, this goes through the current instance; having none is reported with the same
  // message as an engine failure.
  if (!g_instance || !g_instance->engine_.SetRTPCValue(parameterId, value)) {
    Print("*Audio Error*\n RTCP Value fail on: \"" + std::to_string(parameterId) +
          "\"\n\nRTCP ID might be incorrect.");
  }
}

void AudioSystemWwise::SetBasePath(const char* folder) { engine_.SetBasePath(folder ? folder : ""); }

bool AudioSystemWwise::LoadBank(const char* bankFile) {
  if (!bankFile) return false;
  audio::BankId id = 0;
  if (!engine_.LoadBank(bankFile, id)) return false;
  // Banks are keyed by the name exactly as passed. For a known name try_emplace keeps the old id,
  // which the branch below needs for unloading.
  auto [it, fresh] = banks_.try_emplace(bankFile, id);
  if (!fresh) {  // loaded again: the newer bank replaces the older one
    engine_.UnloadBank(it->second);
    it->second = id;
  }
  return true;
}

bool AudioSystemWwise::LoadBank(const wchar_t* bankFile) {
  // The temporary string lives until the inner call returns, so its pointer stays valid
  // throughout.
  return bankFile && LoadBank(Narrow(bankFile).c_str());
}

bool AudioSystemWwise::UnloadBank(const char* bankFile) {
  auto it = bankFile ? banks_.find(bankFile) : banks_.end();
  if (it == banks_.end()) return false;
  // The entry is kept when the engine refuses, so the unload can be tried again.
  if (!engine_.UnloadBank(it->second)) return false;
  banks_.erase(it);
  return true;
}

bool AudioSystemWwise::UnloadBank(const wchar_t* bankFile) {
  return bankFile && UnloadBank(Narrow(bankFile).c_str());
}
