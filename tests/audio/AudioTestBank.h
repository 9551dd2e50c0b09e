#pragma once
// A small bank of test tones in a temporary folder, and a stand-in for the
// game's objects, shared by the audio tests and the benchmark.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/AudioSystemWwise.h"
#include "core/SoundIds.h"

namespace audiotest {

// Ids of the test bank.
enum : uint32_t {
  kLoop3D = 1001,       // 440 Hz loop, 3D
  kStopLoop3D = 1002,   // stops kLoop3D
  kLoop2D = 1003,       // 2D loop, noRestart
  kOneShot3D = 1004,    // 0.25 s one-shot, 3D
  kDialogueLoop = 1005, // 2D loop on the dialogue bus
  kMusicLoop = 1006,    // 2D loop on the music bus
  kLimited = 1007,      // one-shot, at most two voices
  kStopAll = 1008,
  kStartAndLoop = 1009,  // a start sound and a loop, noRestart
  // The game's parameters (core/SoundIds.h), here on the test tones.
  kMasterVolume = sound::kMasterVolume,
  kSfxVolume = sound::kSfxVolume,
  kMusicVolume = sound::kBackgroundVolume,
  kDialogueVolume = sound::kDialogueVolume,
  kPitchParameter = sound::kPlayerEngineSpeed,  // drives kLoop2D's pitch 0.5 … 2
};

inline void WriteWav(const std::filesystem::path& path, double hz, double seconds) {
  const int rate = 48000;
  const auto frames = static_cast<uint32_t>(seconds * rate);
  std::vector<int16_t> pcm(frames);
  for (uint32_t i = 0; i < frames; ++i) {
    pcm[i] = static_cast<int16_t>(std::lround(0.5 * 32767.0 * std::sin(2.0 * M_PI * hz * i / rate)));
  }
  std::ofstream out(path, std::ios::binary);
  auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
  u32(36 + frames * 2);
  out.write("WAVEfmt ", 8);
  u32(16); u16(1); u16(1); u32(rate); u32(rate * 2); u16(2); u16(16);
  out.write("data", 4);
  u32(frames * 2);
  out.write(reinterpret_cast<const char*>(pcm.data()), static_cast<std::streamsize>(pcm.size() * 2));
}

// Writes Init.bnk, Test.bnk and their tones into folder.
inline void WriteTestBanks(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  WriteWav(folder / "tone.wav", 480.0, 1.0);  // 480 whole cycles: a seamless loop
  WriteWav(folder / "short.wav", 600.0, 0.25);
  auto id = [](uint32_t v) { return "\"" + std::to_string(v) + "\""; };
  std::ofstream(folder / "Init.bnk") << R"(<SoundBank name="Init">
  <Bus name="Master"/><Bus name="SFX" parent="Master"/><Bus name="Music" parent="Master"/>
  <Bus name="Dialogue" parent="Master"/>
  <Parameter id=)" << id(kMasterVolume) << R"( name="MasterVolume" bus="Master"/>
  <Parameter id=)" << id(kSfxVolume) << R"( name="SFXVolume" bus="SFX"/>
  <Parameter id=)" << id(kMusicVolume) << R"( name="BackgroundVolume" bus="Music"/>
  <Parameter id=)" << id(kDialogueVolume) << R"( name="DLGVolume" bus="Dialogue"/>
  <Parameter id=)" << id(kPitchParameter) << R"( name="Pitch" default="0"><Drive event="1003" property="pitch" low="0.5" high="2"/></Parameter>
</SoundBank>)";
  std::ofstream(folder / "Test.bnk") << R"(<SoundBank name="Test">
  <Event id="1001" name="Loop3D" space="3D" refDistance="10" maxDistance="10000"><Play sound="tone.wav" loop="true"/></Event>
  <Event id="1002" name="StopLoop3D"><Stop event="1001"/></Event>
  <Event id="1003" name="Loop2D" space="2D" noRestart="true"><Play sound="tone.wav" loop="true"/></Event>
  <Event id="1004" name="OneShot3D" space="3D"><Play sound="short.wav"/></Event>
  <Event id="1005" name="Dialogue" space="2D" bus="Dialogue"><Play sound="tone.wav" loop="true"/></Event>
  <Event id="1006" name="Music" space="2D" bus="Music"><Play sound="tone.wav" loop="true"/></Event>
  <Event id="1007" name="Limited" space="2D" maxVoices="2"><Play sound="short.wav"/></Event>
  <Event id="1008" name="StopAll"><StopAll/></Event>
  <Event id="1009" name="StartAndLoop" space="2D" noRestart="true"><Play sound="short.wav"/><Play sound="tone.wav" loop="true"/></Event>
</SoundBank>)";
}

// Stands in for an Object: the audio system only sees it through the pose query.
struct Body {
  AudioPose pose;
  Object* AsObject() { return reinterpret_cast<Object*>(this); }
};
inline AudioPose BodyPose(const Object* object) { return reinterpret_cast<const Body*>(object)->pose; }

// Fresh counters, bodies as objects, the loopback device mixed by the caller.
inline bool StartOnLoopback(AudioSystemWwise& audio) {
  AudioSystemWwise::ResetCounters();
  AudioSystemWwise::SetPoseQuery(BodyPose);
  audio::EngineConfig config;
  config.output = audio::EngineConfig::Output::Loopback;
  config.renderInTick = false;
  audio.SetEngineConfig(config);
  return audio.Init();
}

}  // namespace audiotest
