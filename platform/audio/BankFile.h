#pragma once
// The sound-bank description: an XML file of our own (see
// resources/SoundBanks/README.md for the format).
//
//   <SoundBank name="...">
//     <Bus name="SFX" parent="Master"/>
//     <Parameter id="2918011349" name="MasterVolume" default="100" bus="Master"/>
//     <Parameter id="..." name="..." default="0">
//       <Drive event="..." property="pitch" low="0.8" high="1.4"/>
//     </Parameter>
//     <Event id="..." name="..." bus="SFX" space="3D" maxVoices="4" noRestart="true"
//            priority="50" refDistance="400" maxDistance="15000">
//       <Play sound="Sfx/File.wav" gain="0.8" loop="false" pitch="1" pitchRandom="0.05"/>
//       <Play gain="1"><Sound file="Sfx/A.wav"/><Sound file="Sfx/B.wav"/></Play>
//       <Stop event="..."/>
//       <StopAll/>
//     </Event>
//   </SoundBank>

#include <cstdint>
#include <string>
#include <vector>

namespace audio {

struct BusDef {
  std::string name;
  std::string parent;  // empty for the top bus
};

struct DriveDef {
  uint32_t event = 0;
  enum class Property { Pitch, Gain } property = Property::Gain;
  float low = 1.0f;   // value at the parameter's minimum
  float high = 1.0f;  // value at its maximum
};

struct ParameterDef {
  uint32_t id = 0;
  std::string name;
  float minimum = 0.0f;
  float maximum = 100.0f;
  float defaultValue = 100.0f;
  std::string bus;  // a volume parameter: drives this bus's gain
  std::vector<DriveDef> drives;
};

struct ActionDef {
  enum class Kind { Play, Stop, StopAll } kind = Kind::Play;
  std::vector<std::string> sounds;  // Play: one is chosen at random
  float gain = 1.0f;
  float pitch = 1.0f;
  float pitchRandom = 0.0f;  // ± this fraction, chosen per play
  bool loop = false;
  uint32_t target = 0;  // Stop: the event whose sounds stop on the same object
};

struct EventDef {
  uint32_t id = 0;
  std::string name;
  std::string bus = "SFX";
  bool threeD = true;
  int maxVoices = 0;       // 0: no limit; at the limit the oldest voice of the event is taken
  bool noRestart = false;  // a post while it plays on the same object does nothing
  int priority = 50;       // a full pool gives up voices of lower or equal priority first
  float refDistance = 400.0f;
  float maxDistance = 20000.0f;
  std::vector<ActionDef> actions;
};

struct BankDef {
  std::string name;
  std::vector<BusDef> buses;
  std::vector<ParameterDef> parameters;
  std::vector<EventDef> events;
};

// Parses a bank description. On failure returns false with a reason in error.
bool ParseBank(const std::string& text, BankDef& bank, std::string& error);
bool ReadBankFile(const std::string& path, BankDef& bank, std::string& error);

}  // namespace audio
