// The audio system's per-frame update with a full world: 4,500 registered
// objects moving every frame and 64 voices playing.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>
#include <vector>

#include "tests/audio/AudioTestBank.h"

namespace {

// Writes test banks to a temporary folder, starts the audio system on a loopback device, then
// registers the listener and bodies and starts the loops, all before timing begins. Each iteration
// raises the bodies by one unit, so no pose repeats, and calls Update. With mixInTick it also
// renders a sixtieth of a second of sound, so the gap between the two benchmarks is the cost of
// that mix.
void AudioUpdate(benchmark::State& state, bool mixInTick) {
  const auto folder = std::filesystem::temp_directory_path() / ("kestrova-audio-bench-" + std::to_string(getpid()));
  audiotest::WriteTestBanks(folder);
  AudioSystemWwise audio;
  if (!audiotest::StartOnLoopback(audio)) {
    state.SkipWithError("no loopback device");
    return;
  }
  audio.SetBasePath(folder.string().c_str());
  audio.LoadBank("Init.bnk");
  audio.LoadBank("Test.bnk");
  audiotest::Body camera;
  audio.RegisterListener(camera.AsObject(), "Main Camera");
  std::vector<audiotest::Body> bodies(4500);
  for (size_t i = 0; i < bodies.size(); ++i) {
    bodies[i].pose.position = glm::vec3(static_cast<float>(i % 100) * 50.0f, 0.0f, static_cast<float>(i / 100) * 50.0f);
    audio.RegisterEntity(bodies[i].AsObject(), nullptr);
  }
  // The loops sit on every 70th body; the last is 63 * 70 = 4410, still inside the 4,500.
  for (size_t i = 0; i < 64; ++i) audio.PostEvent(audiotest::kLoop3D, AudioSystemWwise::IdOf(bodies[i * 70].AsObject()));
  // Sample frames per tick: a rate of 48,000 would give 800, and the buffer holds two floats for
  // each.
  const int frame = audio.Engine().SampleRate() / 60;
  std::vector<float> mix(static_cast<size_t>(frame) * 2);
  float t = 0.0f;
  for (auto _ : state) {
    t += 1.0f;
    for (auto& b : bodies) b.pose.position.y = t;  // everything moves
    audio.Update();
    if (mixInTick) audio.Engine().RenderLoopback(mix.data(), frame);  // what the loopback fallback adds
  }
  state.counters["voices"] = static_cast<double>(audio.Engine().VoiceCount());
  audio.Shutdown();
  // The pose query is set on the class, not on this instance, so it has to be cleared separately.
  AudioSystemWwise::SetPoseQuery(nullptr);
  std::filesystem::remove_all(folder);
}

void BM_AudioUpdate_4500Objects_64Voices(benchmark::State& state) { AudioUpdate(state, false); }
void BM_AudioUpdate_4500Objects_64Voices_LoopbackMix(benchmark::State& state) { AudioUpdate(state, true); }

BENCHMARK(BM_AudioUpdate_4500Objects_64Voices)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AudioUpdate_4500Objects_64Voices_LoopbackMix)->Unit(benchmark::kMicrosecond);

}  // namespace

