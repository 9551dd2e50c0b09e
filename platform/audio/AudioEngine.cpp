/*
 * Plays sound events through OpenAL, and all of its state hangs on one device and context opened
 * by Init. Loading a bank decodes its sounds into reference-counted buffers and indexes its events
 * and parameters by id. PostEvent looks an event up and runs its actions, which stop voices or
 * start new ones on sources from a reusable pool. Tick then retires finished voices and writes
 * gain, pitch and position to the rest, so changed parameters and object positions are heard only
 * after the next Tick. Init begins by clearing everything through Term, so banks and objects must
 * be added after it.
 */
#include "platform/audio/AudioEngine.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include <glm/geometric.hpp>

#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/audio/SoundDecoder.h"

namespace audio {
namespace {

constexpr const char* kChannel = "AUDIO";

// Left-handed game frame to OpenAL's right-handed one.
glm::vec3 ToAl(const glm::vec3& v) { return {v.x, v.y, -v.z}; }

// The negated comparison also catches NaN, and the finite test catches overflow, so the division
// below cannot spread a bad vector into the listener orientation.
glm::vec3 UnitOr(const glm::vec3& v, const glm::vec3& fallback) {
  const float length = glm::length(v);
  if (!(length > 1e-6f) || !std::isfinite(length)) return fallback;
  return v / length;
}

// The steady clock never runs backwards, so Tick can subtract two readings as unsigned numbers
// without wrapping.
uint64_t NowNs() {
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}

// Resolves a bank-relative file: absolute folders are used as they are, content
// paths go through the content resolver.
std::string ResolveFile(const std::string& base, const std::string& name) {
  const std::string joined = base.empty() ? name : platform::JoinPath(base, name);
  // An absolute path is returned without checking that it exists; an empty result means the
  // content lookup found nothing, which callers report as missing.
  if (std::filesystem::path(joined).is_absolute()) return joined;
  auto resolved = platform::ResolveContentPath(joined);
  return resolved ? resolved->string() : std::string();
}

// Holds back what is written on standard error while it lives: ALSA and
// OpenAL Soft report a missing sound card there, line by line, while the
// default device is tried. Release hands the text over and restores stderr.
class StderrHold {
public:
  // Flushing first sends text already buffered to the real stderr. The redirection works on the
  // descriptor, so it catches output from C libraries too, and from every thread of the process
  // while it lasts. If a step fails, Restore undoes the earlier ones and Release later returns an
  // empty string.
  StderrHold() {
    std::fflush(stderr);
    saved_ = ::dup(STDERR_FILENO);
    file_ = std::tmpfile();
    if (saved_ < 0 || !file_ || ::dup2(::fileno(file_), STDERR_FILENO) < 0) Restore();
  }
  ~StderrHold() { Release(); }
  StderrHold(const StderrHold&) = delete;
  StderrHold& operator=(const StderrHold&) = delete;

  std::string Release() {
    std::string text;
    if (saved_ >= 0 && file_) {
      // Whatever stdio still buffers has to reach the temporary file before it is read back.
      std::fflush(stderr);
      std::rewind(file_);
      char buffer[1024];
      for (size_t n; (n = std::fread(buffer, 1, sizeof(buffer), file_)) > 0;) text.append(buffer, n);
    }
    Restore();
    return text;
  }

private:
  void Restore() {
    if (saved_ >= 0) {
      ::dup2(saved_, STDERR_FILENO);
      ::close(saved_);
      // Clearing the descriptor here and the file below makes a second call do nothing, so the
      // destructor may run after an explicit Release.
      saved_ = -1;
    }
    if (file_) std::fclose(file_);
    file_ = nullptr;
  }

  int saved_ = -1;
  std::FILE* file_ = nullptr;
};

}  // namespace

// Maps the value to 0..1 within its range and squares it: 50 in 0..100 gives t = 0.5 and a gain of
// 0.25. An empty or reversed range gives full gain, and a value that is not finite gives silence.
float VolumeToGain(float value, float minimum, float maximum) {
  if (!(maximum > minimum)) return 1.0f;
  float t = (value - minimum) / (maximum - minimum);
  if (!std::isfinite(t)) t = 0.0f;
  t = std::clamp(t, 0.0f, 1.0f);
  return t * t;
}

Engine::Engine() = default;

Engine::~Engine() { Term(); }

// Tries the system device first when Default is asked for, then the loopback device if no context
// came of it. Old state is gone even when this returns false.
bool Engine::Init(const EngineConfig& config) {
  Term();
  config_ = config;
  sampleRate_ = config.sampleRate;
  if (config.output == EngineConfig::Output::Default) {
    // No device at all is normal (servers, CI): the drivers' complaints about
    // it stay off the terminal. When a device opens they are passed on.
    StderrHold hold;
    device_ = alcOpenDevice(nullptr);
    // Released straight after the open, so stderr is redirected for that one call only and later
    // messages appear normally.
    const std::string driverText = hold.Release();
    if (device_ && !driverText.empty()) std::fputs(driverText.c_str(), stderr);
    if (device_) {
      context_ = alcCreateContext(device_, nullptr);
      if (!context_) {
        alcCloseDevice(device_);
        device_ = nullptr;
      } else {
        const ALCchar* name = alcGetString(device_, ALC_DEVICE_SPECIFIER);
        deviceName_ = name ? name : "default";
        ALCint rate = 0;
        alcGetIntegerv(device_, ALC_FREQUENCY, 1, &rate);
        // The device may run at another rate than the one asked for, so SampleRate reports what it
        // really uses.
        if (rate > 0) sampleRate_ = rate;
      }
    }
  }
  const bool tryLoopback = config.output != EngineConfig::Output::None;
  // Reached by Loopback directly and by Default after a failed device or context. The extension's
  // functions are looked up at run time, with a null device because none is open yet.
  if (!context_ && tryLoopback && alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    renderSamples_ = reinterpret_cast<void (*)(ALCdevice_struct*, void*, int)>(
        alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    device_ = open && renderSamples_ ? open(nullptr) : nullptr;
    if (device_) {
      // Fixes the mix to stereo float, the layout that Tick's scratch buffer and RenderLoopback's
      // callers must provide. The list of pairs ends with a zero.
      const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT,
                                   ALC_FORMAT_TYPE_SOFT,     ALC_FLOAT_SOFT,
                                   ALC_FREQUENCY,            sampleRate_,
                                   ALC_HRTF_SOFT,            ALC_FALSE,
                                   0};
      context_ = alcCreateContext(device_, attributes);
      if (!context_) {
        alcCloseDevice(device_);
        device_ = nullptr;
      } else {
        loopback_ = true;
        deviceName_ = "loopback (output discarded)";
      }
    }
  }
  if (!context_) {
    platform::Log("No sound output could be opened", kChannel);
    return false;
  }
  alcMakeContextCurrent(context_);
  alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
  alDopplerFactor(0.0f);
  // The listener may have been set before a context existed, and its stored pose survives Term, so
  // it is sent to the new context here.
  ApplyListener();
  if (loopback_ && config.output == EngineConfig::Output::Default)
    platform::Log("Sound output: no sound device, playing silently on the loopback device", kChannel);
  else
    platform::Log("Sound output: " + deviceName_, kChannel);
  // Zero marks that no Tick has happened yet: the first one only notes the time and renders
  // nothing.
  lastTickNs_ = 0;
  return true;
}

// The order matters: voices let go of their buffers, then sources, buffers, context and device are
// deleted, each while what it depends on still exists. Calling it again, or without a successful
// Init, is harmless. The base path and the listener pose are kept.
void Engine::Term() {
  while (!voices_.empty()) StopVoice(voices_.size() - 1);
  if (context_) {
    if (!sources_.empty()) alDeleteSources(static_cast<ALsizei>(sources_.size()), sources_.data());
    for (auto& [key, buffer] : buffers_) {
      if (buffer.id) alDeleteBuffers(1, &buffer.id);
    }
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
  }
  if (device_) alcCloseDevice(device_);
  context_ = nullptr;
  device_ = nullptr;
  loopback_ = false;
  renderSamples_ = nullptr;
  deviceName_.clear();
  sources_.clear();
  freeSources_.clear();
  buffers_.clear();
  banks_.clear();
  RebuildIndex();
  values_.clear();
  objects_.clear();
}

// ---------------------------------------------------------------- banks

std::string Engine::BufferKey(const std::string& file, bool mono) const {
  // OpenAL places only mono sounds in space, so a file used by both a 3D and a flat event is held
  // twice, once under each key.
  return file + (mono ? "|mono" : "|any");
}

// Adds one reference per call, to be matched by one ReleaseBuffer. A file that fails keeps its
// entry with id 0, so further uses neither decode nor log it again while it is referenced, and
// StartVoice refuses to play it.
unsigned Engine::LoadBuffer(const std::string& key, const std::string& file, bool mono) {
  Buffer& buffer = buffers_[key];
  if (buffer.refs++ > 0) return buffer.id;
  const std::string path = ResolveFile(basePath_, file);
  DecodedSound sound;
  if (path.empty() || !DecodeSoundFile(path, sound)) {
    platform::Log("Sound file missing: " + file, kChannel);
    return 0;
  }
  // Sounds with more than two channels are mixed down even for flat events, because the upload
  // below knows only mono and stereo.
  if (mono || sound.channels > 2) DownmixToMono(sound);
  std::vector<int16_t> pcm(sound.samples.size());
  for (size_t i = 0; i < pcm.size(); ++i) {
    const float s = std::clamp(sound.samples[i], -1.0f, 1.0f);
    // The clamp keeps loud samples from wrapping around in 16 bits: 1.0 becomes 32767, and 1.5
    // becomes 32767 as well.
    pcm[i] = static_cast<int16_t>(std::lround(s * 32767.0f));
  }
  alGenBuffers(1, &buffer.id);
  alBufferData(buffer.id, sound.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, pcm.data(),
               static_cast<ALsizei>(pcm.size() * sizeof(int16_t)), sound.sampleRate);
  if (alGetError() != AL_NO_ERROR) {
    platform::Log("Sound file not accepted by OpenAL: " + file, kChannel);
    alDeleteBuffers(1, &buffer.id);
    buffer.id = 0;
  }
  return buffer.id;
}

// The buffer goes with its last reference. Voices playing it must be stopped beforehand, since
// OpenAL will not delete a buffer that is attached to a source.
void Engine::ReleaseBuffer(const std::string& key) {
  auto it = buffers_.find(key);
  if (it == buffers_.end() || --it->second.refs > 0) return;
  if (it->second.id && context_) alDeleteBuffers(1, &it->second.id);
  buffers_.erase(it);
}

// Needs a running engine, because the sounds are uploaded at once. On failure the id is left
// untouched. Loading the same bank twice gives two ids that share buffers.
bool Engine::LoadBank(const std::string& name, BankId& id) {
  if (!context_) return false;
  const std::string path = ResolveFile(basePath_, name);
  auto bank = std::make_unique<LoadedBank>();
  std::string error;
  if (path.empty() || !ReadBankFile(path, bank->def, error)) {
    platform::Log("Sound bank " + name + " not loaded: " + (path.empty() ? "not found" : error), kChannel);
    return false;
  }
  bank->name = name;
  for (const EventDef& ev : bank->def.events) {
    for (const ActionDef& action : ev.actions) {
      for (const std::string& file : action.sounds) {
        const std::string key = BufferKey(file, ev.threeD);
        LoadBuffer(key, file, ev.threeD);
        // Stored once per use, duplicates included, so that unloading gives back exactly the
        // references taken here.
        bank->bufferKeys.push_back(key);
      }
    }
  }
  id = nextBankId_++;
  banks_[id] = std::move(bank);
  RebuildIndex();
  return true;
}

// Voices point into the bank's events and play its buffers, so they are stopped before the buffers
// are released and the bank is erased. The index is rebuilt last to drop its pointers into the
// erased bank.
bool Engine::UnloadBank(BankId id) {
  auto it = banks_.find(id);
  if (it == banks_.end()) return false;
  const auto& events = it->second->def.events;
  for (size_t i = voices_.size(); i-- > 0;) {
    const EventDef* def = voices_[i].def;
    // Compares addresses and not ids, so a voice started from another bank's event with the same
    // id plays on.
    if (!events.empty() && def >= &events.front() && def <= &events.back()) StopVoice(i);
  }
  for (const std::string& key : it->second->bufferKeys) ReleaseBuffer(key);
  banks_.erase(it);
  RebuildIndex();
  return true;
}

// Must run after every change to the banks, because events and parameters are indexed by pointer
// into them. Banks are visited in ascending id, so the one loaded later wins a duplicate id or bus
// name, and the earlier one shows again once that is unloaded.
void Engine::RebuildIndex() {
  events_.clear();
  parameters_.clear();
  buses_.clear();
  for (const auto& [id, bank] : banks_) {
    for (const EventDef& ev : bank->def.events) events_[ev.id] = &ev;
    for (const ParameterDef& p : bank->def.parameters) parameters_[p.id] = &p;
    for (const BusDef& bus : bank->def.buses) buses_[bus.name] = bus;
  }
}

const EventDef* Engine::FindEvent(EventId id) const {
  auto it = events_.find(id);
  return it == events_.end() ? nullptr : it->second;
}

std::vector<EventId> Engine::EventIds() const {
  std::vector<EventId> ids;
  for (const auto& [id, def] : events_) ids.push_back(id);
  // The hash map has no fixed order; sorting gives callers a stable list.
  std::sort(ids.begin(), ids.end());
  return ids;
}

// ---------------------------------------------------------------- objects

bool Engine::RegisterGameObj(GameObjectId id, const std::string& name) {
  // Both values are reserved as "no object". Registering an existing id again keeps its position.
  if (id == 0 || id == kInvalidGameObject) return false;
  objects_[id].name = name;  // registering again renames, as the Wwise call does
  return true;
}

bool Engine::UnregisterGameObj(GameObjectId id) {
  auto it = objects_.find(id);
  // Removing an ordinary id that is not registered counts as success; only the two reserved ids
  // fail.
  if (it == objects_.end()) return id != 0 && id != kInvalidGameObject;
  // Loops die with their object; one-shots finish where the object was last.
  for (size_t i = voices_.size(); i-- > 0;) {
    Voice& v = voices_[i];
    if (v.object != id) continue;
    if (v.loop) {
      StopVoice(i);
    } else if (v.follows) {
      // The last position is copied into the voice because the record is about to go. The voice
      // stays placed in the world, and ApplyVoice keeps sending this position.
      v.position = it->second.position;
      v.follows = false;
    }
  }
  objects_.erase(it);
  return true;
}

// The ids are copied first, since each removal erases from the map that would otherwise be
// iterated.
void Engine::UnregisterAllGameObj() {
  std::vector<GameObjectId> ids;
  ids.reserve(objects_.size());
  for (const auto& [id, record] : objects_) ids.push_back(id);
  for (GameObjectId id : ids) UnregisterGameObj(id);
}

const std::string* Engine::GameObjectName(GameObjectId id) const {
  auto it = objects_.find(id);
  return it == objects_.end() ? nullptr : &it->second.name;
}

const glm::vec3* Engine::GameObjectPosition(GameObjectId id) const {
  auto it = objects_.find(id);
  return it == objects_.end() ? nullptr : &it->second.position;
}

// Only records the values; voices that follow the object pick the position up when ApplyVoice next
// runs.
bool Engine::SetPosition(GameObjectId id, const glm::vec3& position, const glm::vec3& front) {
  auto it = objects_.find(id);
  if (it == objects_.end()) return false;
  it->second.position = position;
  it->second.front = front;
  return true;
}

bool Engine::SetListenerPosition(const glm::vec3& front, const glm::vec3& top, const glm::vec3& position,
                                 uint32_t listenerIndex) {
  if (listenerIndex != 0) return true;  // OpenAL hears through one listener
  glm::vec3 f = UnitOr(front, {0.0f, 0.0f, 1.0f});
  glm::vec3 t = UnitOr(top, {0.0f, 1.0f, 0.0f});
  // A dot product beyond 0.999 means the two directions are within about 2.6 degrees of one line.
  // Both are then replaced together, since mixing one default with the other vector could be
  // parallel again.
  if (std::fabs(glm::dot(f, t)) > 0.999f) {  // parallel: no orientation to speak of
    f = {0.0f, 0.0f, 1.0f};
    t = {0.0f, 1.0f, 0.0f};
  }
  listenerFront_ = f;
  listenerTop_ = t;
  listenerPosition_ = position;
  ApplyListener();
  return true;
}

void Engine::SetListenerScalingFactor(uint32_t listenerIndex, float factor) {
  listenerScaling_[listenerIndex] = factor;
}

void Engine::ApplyListener() {
  if (!context_) return;
  const glm::vec3 p = ToAl(listenerPosition_);
  const glm::vec3 at = ToAl(listenerFront_);
  const glm::vec3 up = ToAl(listenerTop_);
  const ALfloat orientation[6] = {at.x, at.y, at.z, up.x, up.y, up.z};
  alListener3f(AL_POSITION, p.x, p.y, p.z);
  alListenerfv(AL_ORIENTATION, orientation);
}

// ---------------------------------------------------------------- voices

size_t Engine::VoiceCount(EventId event) const {
  return static_cast<size_t>(
      std::count_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.event == event; }));
}

size_t Engine::VoiceCountOn(GameObjectId object) const {
  return static_cast<size_t>(
      std::count_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.object == object; }));
}

// Returns the source to the pool and fills the gap with the last voice. Indexes and references to
// voices are therefore stale afterwards, and loops that stop voices run from the back so that the
// voice moved in has already been looked at.
void Engine::StopVoice(size_t index) {
  Voice& v = voices_[index];
  if (context_) {
    alSourceStop(v.source);
    // Detaching lets the buffer be deleted later, although the source itself stays in the pool.
    alSourcei(v.source, AL_BUFFER, 0);
  }
  freeSources_.push_back(v.source);
  voices_[index] = voices_.back();
  voices_.pop_back();
}

void Engine::StopWhere(GameObjectId object, EventId event, bool anyEvent) {
  for (size_t i = voices_.size(); i-- > 0;) {
    if (voices_[i].object == object && (anyEvent || voices_[i].event == event)) StopVoice(i);
  }
}

// Tries a free source, then makes a new one up to the configured limit, then takes one from a
// playing voice. A failed creation also falls through to that last step.
bool Engine::TakeSource(int priority, unsigned& source) {
  if (!freeSources_.empty()) {
    source = freeSources_.back();
    freeSources_.pop_back();
    return true;
  }
  if (static_cast<int>(sources_.size()) < config_.maxVoices) {
    // Clears any older error so that the check below speaks for this creation alone.
    alGetError();
    ALuint made = 0;
    alGenSources(1, &made);
    if (alGetError() == AL_NO_ERROR) {
      sources_.push_back(made);
      source = made;
      return true;
    }
  }
  // Pool full: give up the oldest voice of the lowest priority not above ours.
  size_t victim = voices_.size();
  for (size_t i = 0; i < voices_.size(); ++i) {
    const Voice& v = voices_[i];
    // A larger number is more important. With a request of 5 and voices at 7, 5 and 3, the 3 is
    // stopped; if all were at 7, the request would fail.
    if (v.def->priority > priority) continue;
    if (victim == voices_.size() || v.def->priority < voices_[victim].def->priority ||
        (v.def->priority == voices_[victim].def->priority && v.serial < voices_[victim].serial)) {
      victim = i;
    }
  }
  if (victim == voices_.size()) return false;
  StopVoice(victim);
  // StopVoice has just pushed the victim's source, so the last free one is it.
  source = freeSources_.back();
  freeSources_.pop_back();
  return true;
}

// Picks one of the action's sounds at random and starts it, making room first if the event or the
// pool is full. The event is kept by pointer, so it must belong to a loaded bank.
bool Engine::StartVoice(const EventDef& ev, const ActionDef& action, GameObjectId object, PlayingId playing) {
  // The action must list at least one sound, as size() - 1 would wrap around for an empty list.
  std::uniform_int_distribution<size_t> pick(0, action.sounds.size() - 1);
  const std::string& file = action.sounds[action.sounds.size() == 1 ? 0 : pick(random_)];
  auto buffer = buffers_.find(BufferKey(file, ev.threeD));
  // Checked before anything is stopped, so a sound that failed to load does not cost a playing
  // voice.
  if (buffer == buffers_.end() || buffer->second.id == 0) return false;

  if (ev.maxVoices > 0) {
    // At the event's own limit its oldest voice gives way. That also frees a source, so TakeSource
    // need not take one from another event. A limit of zero or less means none.
    while (VoiceCount(ev.id) >= static_cast<size_t>(ev.maxVoices)) {
      size_t oldest = voices_.size();
      for (size_t i = 0; i < voices_.size(); ++i) {
        if (voices_[i].event == ev.id && (oldest == voices_.size() || voices_[i].serial < voices_[oldest].serial))
          oldest = i;
      }
      StopVoice(oldest);
    }
  }
  unsigned source = 0;
  if (!TakeSource(ev.priority, source)) return false;

  Voice v;
  v.source = source;
  v.playing = playing;
  v.event = ev.id;
  v.object = object;
  v.def = &ev;
  v.loop = action.loop;
  v.gain = action.gain;
  float jitter = 0.0f;
  if (action.pitchRandom > 0.0f) {
    jitter = std::uniform_real_distribution<float>(-action.pitchRandom, action.pitchRandom)(random_);
  }
  // With a pitch of 1.0 and a random share of 0.1 the result lies between 0.9 and 1.1. The floor
  // keeps it positive, as OpenAL requires.
  v.pitch = std::max(0.05f, action.pitch * (1.0f + jitter));
  v.serial = nextSerial_++;
  auto record = objects_.find(object);
  // A flat event, or a 3D one on an unregistered object, plays at the listener. Both flags start
  // equal, but only this one is cleared when the object is unregistered.
  v.follows = ev.threeD && record != objects_.end();
  v.absolute = v.follows;
  if (v.follows) v.position = record->second.position;

  alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer->second.id));
  alSourcei(source, AL_LOOPING, v.loop ? AL_TRUE : AL_FALSE);
  alSourcei(source, AL_SOURCE_RELATIVE, v.absolute ? AL_FALSE : AL_TRUE);
  alSourcef(source, AL_REFERENCE_DISTANCE, ev.refDistance);
  alSourcef(source, AL_MAX_DISTANCE, ev.maxDistance);
  // No rolloff for a voice at the listener, so distance settings cannot change its level.
  alSourcef(source, AL_ROLLOFF_FACTOR, v.absolute ? 1.0f : 0.0f);
  alSourcei(source, AL_SEC_OFFSET, 0);
  voices_.push_back(v);
  // Applied before playing, so that the first samples already have the right gain, pitch and place
  // and not those left on a reused source.
  ApplyVoice(voices_.back(), BusGains());
  alSourcePlay(source);
  return true;
}

// Runs the actions in their order. The id is returned if at least one action took effect; stops
// count even when nothing was playing, as does a play skipped because the event is already
// sounding.
PlayingId Engine::PostEvent(EventId event, GameObjectId object) {
  if (!context_) return 0;
  const EventDef* ev = FindEvent(event);
  if (!ev) {
    // Each unknown id is logged once, so an event posted every frame does not flood the log.
    if (warnedEvents_.insert(event).second) {
      platform::Log("No sound event " + std::to_string(event) + " in the loaded banks", kChannel);
    }
    return 0;
  }
  const PlayingId playing = nextPlaying_++;
  // Skips 0 when the counter wraps, because 0 means failure to the caller.
  if (nextPlaying_ == 0) nextPlaying_ = 1;
  // Decided once per post: an event may start several sounds at once.
  const bool playingHere = std::any_of(voices_.begin(), voices_.end(), [&](const Voice& v) {
    return v.event == event && v.object == object;
  });
  bool any = false;
  for (const ActionDef& action : ev->actions) {
    switch (action.kind) {
      case ActionDef::Kind::Stop:
        StopWhere(object, action.target, false);
        any = true;
        break;
      case ActionDef::Kind::StopAll:
        StopWhere(object, 0, true);
        any = true;
        break;
      case ActionDef::Kind::Play: {
        if (ev->noRestart && playingHere) {
          any = true;
        } else if (StartVoice(*ev, action, object, playing)) {
          any = true;
        }
        break;
      }
    }
  }
  return any ? playing : 0;
}

// Values outside the range are clamped and stored; an unknown parameter or a value that is not
// finite is refused and leaves the old one in place.
bool Engine::SetRTPCValue(ParameterId id, float value) {
  auto it = parameters_.find(id);
  if (it == parameters_.end() || !std::isfinite(value)) return false;
  values_[id] = std::clamp(value, it->second->minimum, it->second->maximum);
  return true;
}

// A value that was set wins, then the bank's default, then 0 for an unknown id.
float Engine::RTPCValue(ParameterId id) const {
  if (auto v = values_.find(id); v != values_.end()) return v->second;
  auto p = parameters_.find(id);
  return p == parameters_.end() ? 0.0f : p->second->defaultValue;
}

// First collects each bus's own gain from the parameter tied to it, then multiplies it up the
// chain of parents. A bus at 50 under a parent at 80, both in 0..100, gets 0.25 * 0.64 = 0.16.
// Buses without a parameter count as 1.
std::unordered_map<std::string, float> Engine::BusGains() const {
  std::unordered_map<std::string, float> own;
  for (const auto& [id, p] : parameters_) {
    if (!p->bus.empty()) own[p->bus] = VolumeToGain(RTPCValue(id), p->minimum, p->maximum);
  }
  std::unordered_map<std::string, float> gains;
  for (const auto& [name, bus] : buses_) {
    float gain = 1.0f;
    std::string at = name;
    for (int depth = 0; depth < 8 && !at.empty(); ++depth) {  // depth bound guards against cycles
      if (auto g = own.find(at); g != own.end()) gain *= g->second;
      auto b = buses_.find(at);
      at = b == buses_.end() ? std::string() : b->second.parent;
    }
    gains[name] = gain;
  }
  return gains;
}

// Works out gain and pitch afresh from the voice's starting values each time, so repeated calls do
// not add up.
void Engine::ApplyVoice(Voice& v, const std::unordered_map<std::string, float>& busGains) {
  float gain = v.gain;
  // The bus gain already includes its parents. A voice whose bus is unknown falls back to
  // "Master", and without that keeps its own gain.
  if (auto g = busGains.find(v.def->bus); g != busGains.end()) {
    gain *= g->second;
  } else if (auto m = busGains.find("Master"); m != busGains.end()) {
    gain *= m->second;
  }
  float pitch = v.pitch;
  for (const auto& [id, p] : parameters_) {
    for (const DriveDef& d : p->drives) {
      if (d.event != v.event) continue;
      // Turns the parameter into a factor between low and high: 25 in 0..100 with low 0.8 and high
      // 1.2 gives 0.8 + 0.4 * 0.25 = 0.9. Several drives on one event multiply.
      const float t = std::clamp((RTPCValue(id) - p->minimum) / (p->maximum - p->minimum), 0.0f, 1.0f);
      const float x = d.low + (d.high - d.low) * t;
      if (d.property == DriveDef::Property::Pitch) {
        pitch *= x;
      } else {
        gain *= x;
      }
    }
  }
  // Drives can lower a voice or undo other cuts, but never lift it above full gain.
  alSourcef(v.source, AL_GAIN, std::clamp(gain, 0.0f, 1.0f));
  alSourcef(v.source, AL_PITCH, std::max(0.05f, pitch));
  if (v.follows) {
    if (auto record = objects_.find(v.object); record != objects_.end()) v.position = record->second.position;
  }
  const glm::vec3 p = v.absolute ? ToAl(v.position) : glm::vec3(0.0f);  // relative: at the listener
  alSource3f(v.source, AL_POSITION, p.x, p.y, p.z);
}

// Rendering comes first because on the loopback device sounds advance only when samples are drawn;
// the reaping below then sees which ones have ended.
void Engine::Tick() {
  if (!context_) return;
  if (loopback_ && config_.renderInTick) {
    const uint64_t now = NowNs();
    if (lastTickNs_ != 0) {
      const uint64_t cap = 250'000'000ull;  // a stall renders a quarter second at most
      const uint64_t elapsed = std::min(now - lastTickNs_, cap);
      // At 48000 Hz a 20 ms gap gives 960 frames. The capped 250 ms gives 12000, drawn in chunks
      // of 4096, 4096 and 3808 to fit the scratch buffer.
      int frames = static_cast<int>(elapsed * static_cast<uint64_t>(sampleRate_) / 1'000'000'000ull);
      scratch_.resize(2 * 4096);
      while (frames > 0) {
        const int chunk = std::min(frames, 4096);
        renderSamples_(device_, scratch_.data(), chunk);
        frames -= chunk;
      }
    }
    lastTickNs_ = now;
  }
  for (size_t i = voices_.size(); i-- > 0;) {
    ALint state = AL_STOPPED;
    alGetSourcei(voices_[i].source, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING && state != AL_PAUSED) StopVoice(i);
  }
  // Computed once and shared, since the bus gains are the same for every voice in this frame.
  const auto busGains = BusGains();
  for (Voice& v : voices_) ApplyVoice(v, busGains);
}

// The buffer must hold two floats per frame, so 480 frames need 960. Each call advances the
// sounds, so with renderInTick on, Tick would consume part of the output as well.
bool Engine::RenderLoopback(float* interleavedStereo, int frames) {
  if (!loopback_ || !renderSamples_ || frames < 0) return false;
  renderSamples_(device_, interleavedStereo, frames);
  return true;
}

}  // namespace audio
