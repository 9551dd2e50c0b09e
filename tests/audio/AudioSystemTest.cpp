// The audio system on OpenAL Soft's loopback device: what is rendered is
// inspected sample by sample.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "core/AudioSystemWwise.h"
#include "core/SoundIds.h"
#include "platform/Log.h"
#include "platform/audio/SoundDecoder.h"
#include "tests/audio/AudioTestBank.h"

using namespace audiotest;

namespace {

// Plays test banks through AudioSystemWwise and judges the mixed samples. On the loopback device
// sound advances only when RenderLoopback is called, so these tests control time exactly. The
// fixture writes the banks to a folder of its own, starts the device, loads the banks and
// registers the camera as listener, in that order; tests then post events and use Run for loudness
// and ZeroCrossings for pitch, or ask the engine for its voice and source counts. The tests
// outside the fixture cover the orientation helper, a system with no output, and a real device
// writing a wave file.
struct Energy {
  double left = 0.0, right = 0.0;
  double Total() const { return left + right; }
};

class AudioSystemTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The process id and the test's name keep tests that run at the same time out of each other's
    // folders.
    folder_ = std::filesystem::temp_directory_path() /
              ("kestrova-audio-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    WriteTestBanks(folder_);
    ASSERT_TRUE(audiotest::StartOnLoopback(audio_));
    audio_.SetBasePath(folder_.string().c_str());
    ASSERT_TRUE(audio_.LoadBank(L"Init.bnk"));
    ASSERT_TRUE(audio_.LoadBank(L"Test.bnk"));
    // This takes the first listener number; the tests that expect "listener2" depend on it.
    ASSERT_TRUE(audio_.RegisterListener(camera_.AsObject(), "Main Camera"));
  }
  void TearDown() override {
    // Sound stops before the bank folder is deleted.
    audio_.Shutdown();
    // The pose query is set on the class, not on audio_, so it would otherwise carry over into the
    // next test.
    AudioSystemWwise::SetPoseQuery(nullptr);
    std::filesystem::remove_all(folder_);
  }

  // One frame after another (Update, then a frame of mixing) for the given
  // time; the energy of the last half.
  Energy Run(double seconds) {
    const int rate = audio_.Engine().SampleRate();
    // Samples in one sixtieth of a second, per channel: 800 at a rate of 48000. The buffer is
    // twice as long because left and right alternate.
    const int frame = rate / 60;
    const int frames = static_cast<int>(seconds * 60.0);
    std::vector<float> buffer(static_cast<size_t>(frame) * 2);
    Energy e;
    for (int f = 0; f < frames; ++f) {
      audio_.Update();
      audio_.Engine().RenderLoopback(buffer.data(), frame);
      // The first half is mixed but not measured, which leaves time for a start or a volume change
      // to settle. For 0.25 seconds that is 15 frames, of which the last 8 count.
      if (f < frames / 2) continue;
      for (int i = 0; i < frame; ++i) {
        // A plain sum of squares, not divided by the length, so compare only runs of equal
        // duration.
        e.left += buffer[2 * i] * buffer[2 * i];
        e.right += buffer[2 * i + 1] * buffer[2 * i + 1];
      }
    }
    return e;
  }

  // Counts sign changes in the left channel after skipping the first quarter. A tone crosses zero
  // twice per cycle, so 440 Hz over half a second gives about 330. Update runs once, before the
  // block, so parameter changes must be made before the call.
  size_t ZeroCrossings(double seconds) {
    const int frames = static_cast<int>(seconds * audio_.Engine().SampleRate());
    audio_.Update();
    std::vector<float> buffer(static_cast<size_t>(frames) * 2);
    audio_.Engine().RenderLoopback(buffer.data(), frames);
    size_t crossings = 0;
    for (int i = frames / 4; i + 1 < frames; ++i) crossings += (buffer[2 * i] < 0) != (buffer[2 * i + 2] < 0);
    return crossings;
  }

  std::filesystem::path folder_;
  AudioSystemWwise audio_;
  // Registered by pointer, so it has to live until the Shutdown in TearDown; members are destroyed
  // after that.
  Body camera_;
};

// Positive angles turn +z towards +x: Yaw(90) faces +x.
glm::quat Yaw(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)); }

// The game is left-handed (x right, y up, z ahead); OpenAL is not. A flip of
// either z or the listener's orientation swaps the two sides.
TEST_F(AudioSystemTest, SourceOnTheListenersLeftIsLouderOnTheLeft) {
  struct Case {
    const char* title;
    glm::quat listener;
    glm::vec3 listenerAt;
    glm::vec3 source;
    // Which side should be louder; not read for the centred case.
    bool left;
  };
  // In the turned cases the listener's right hand moves from +x to -z, so +z is on the left. The
  // case away from the origin catches a source placed by its world position instead of relative to
  // the listener.
  const Case cases[] = {
      {"facing +z, source at -x", glm::quat(1, 0, 0, 0), {0, 0, 0}, {-50, 0, 0}, true},
      {"facing +z, source at +x", glm::quat(1, 0, 0, 0), {0, 0, 0}, {50, 0, 0}, false},
      {"turned to +x, source at +z", Yaw(90), {0, 0, 0}, {0, 0, 50}, true},
      {"turned to +x, source at -z", Yaw(90), {0, 0, 0}, {0, 0, -50}, false},
      {"away from the origin", glm::quat(1, 0, 0, 0), {1000, 0, 500}, {950, 0, 500}, true},
      {"a source ahead is centred", glm::quat(1, 0, 0, 0), {0, 0, 0}, {0, 0, 50}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    camera_.pose = {c.listenerAt, c.listener};
    Body emitter{{c.source, glm::quat(1, 0, 0, 0)}};
    ASSERT_TRUE(audio_.RegisterEntity(emitter.AsObject(), "emitter"));
    ASSERT_TRUE(audio_.PostEvent(kLoop3D, AudioSystemWwise::IdOf(emitter.AsObject())));
    const Energy e = Run(0.25);
    // Silence would make the comparisons meaningless and the share below a division by zero.
    ASSERT_GT(e.Total(), 1.0);
    // The title picks the check, so a renamed case must keep the word "centred".
    if (std::string(c.title).find("centred") != std::string::npos) {
      EXPECT_NEAR(e.left / e.Total(), 0.5, 0.05);
    } else if (c.left) {
      EXPECT_GT(e.left, 2.0 * e.right);
    } else {
      EXPECT_GT(e.right, 2.0 * e.left);
    }
    // Unregistering also stops the loop, so the next case hears its own source alone, and the
    // emitter is released before it goes out of scope.
    ASSERT_TRUE(audio_.UnregisterEntity(AudioSystemWwise::IdOf(emitter.AsObject())));
  }
}

// The listener's orientation comes from its quaternion, never from scaled
// matrix rows (the camera's scale is 0); a zero quaternion falls back.
TEST(AudioFrontTop, ComesFromTheOrientation) {
  glm::vec3 front, top;
  AudioFrontTop(Yaw(90), front, top);
  EXPECT_NEAR(front.x, 1.0f, 1e-5f);
  EXPECT_NEAR(front.z, 0.0f, 1e-5f);
  EXPECT_NEAR(top.y, 1.0f, 1e-5f);
  // A zero quaternion has no direction to normalise; the result is exactly straight ahead and up.
  AudioFrontTop(glm::quat(0, 0, 0, 0), front, top);
  EXPECT_EQ(front, glm::vec3(0, 0, 1));
  EXPECT_EQ(top, glm::vec3(0, 1, 0));
  AudioFrontTop(glm::quat(2, 0, 0, 0), front, top);  // not unit: still unit axes
  EXPECT_NEAR(glm::length(front), 1.0f, 1e-5f);
}

TEST_F(AudioSystemTest, VolumeParametersDriveTheirBuses) {
  struct Case {
    const char* title;
    uint32_t parameter;
    uint32_t event;
    bool silenced;
  };
  const Case cases[] = {
      {"master silences sound effects", kMasterVolume, kLoop2D, true},
      {"master silences music", kMasterVolume, kMusicLoop, true},
      {"master silences dialogue", kMasterVolume, kDialogueLoop, true},
      {"sound effects volume", kSfxVolume, kLoop2D, true},
      {"music volume leaves effects alone", kMusicVolume, kLoop2D, false},
      {"music volume", kMusicVolume, kMusicLoop, true},
      {"dialogue volume", kDialogueVolume, kDialogueLoop, true},
      {"dialogue volume leaves music alone", kDialogueVolume, kMusicLoop, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    ASSERT_TRUE(audio_.PostEventOnListener(c.event, 0));
    // The baseline is taken anew for each case, because the three loops need not be equally loud.
    const double full = Run(0.2).Total();
    AudioSystemWwise::SetRTPCValue(c.parameter, 0.0f);
    const double muted = Run(0.2).Total();
    // Parameters are set through the class and keep their value, so each case has to put back full
    // volume for the next.
    AudioSystemWwise::SetRTPCValue(c.parameter, 100.0f);
    const double restored = Run(0.2).Total();
    EXPECT_GT(full, 1.0);
    if (c.silenced) {
      // A millionth of the energy is 60 decibels down.
      EXPECT_LT(muted, full * 1e-6);
    } else {
      EXPECT_NEAR(muted, full, full * 0.05);
    }
    EXPECT_NEAR(restored, full, full * 0.05);
    // Without this the loops of earlier cases would add to the next baseline.
    ASSERT_TRUE(audio_.PostEventOnListener(kStopAll, 0));
  }
  AudioSystemWwise::SetRTPCValue(kMasterVolume, 50.0f);  // half way is quieter, not silent
  audio_.PostEventOnListener(kLoop2D, 0);
  const double half = Run(0.2).Total();
  AudioSystemWwise::SetRTPCValue(kMasterVolume, 100.0f);
  const double full = Run(0.2).Total();
  // Energy goes with the square of the gain: half the amplitude would give a quarter of the
  // energy, well within these bounds of 1 and 50 percent.
  EXPECT_GT(half, full * 0.01);
  EXPECT_LT(half, full * 0.5);
}

TEST_F(AudioSystemTest, EngineParameterDrivesPitch) {
  audio_.PostEventOnListener(kLoop2D, 0);
  AudioSystemWwise::SetRTPCValue(kPitchParameter, 0.0f);
  const size_t low = ZeroCrossings(0.5);
  AudioSystemWwise::SetRTPCValue(kPitchParameter, 100.0f);
  const size_t high = ZeroCrossings(0.5);
  // Four times the frequency, two octaves, from one end of the parameter to the other. With 150
  // crossings at the low end, 555 to 645 pass. Both counts use the same length, so their ratio is
  // that of the pitches.
  EXPECT_NEAR(static_cast<double>(high) / static_cast<double>(low), 4.0, 0.3);
}

TEST_F(AudioSystemTest, StopEventStopsItsLoopOnThatObjectOnly) {
  Body a, b;
  audio_.RegisterEntity(a.AsObject(), "a");
  audio_.RegisterEntity(b.AsObject(), "b");
  const auto idA = AudioSystemWwise::IdOf(a.AsObject()), idB = AudioSystemWwise::IdOf(b.AsObject());
  audio_.PostEvent(kLoop3D, idA);
  audio_.PostEvent(kLoop3D, idB);
  EXPECT_GT(Run(0.2).Total(), 1.0);
  EXPECT_TRUE(audio_.PostEvent(kStopLoop3D, idA));
  // Counted right after the post, with no Update between: a stop takes effect at once.
  EXPECT_EQ(audio_.Engine().VoiceCount(kLoop3D), 1u);
  EXPECT_TRUE(audio_.PostEvent(kStopLoop3D, idB));
  EXPECT_EQ(audio_.Engine().VoiceCount(), 0u);
  EXPECT_LT(Run(0.2).Total(), 1e-6);
}

TEST_F(AudioSystemTest, EventPostedEveryFrameKeepsItsVoices) {
  const int rate = audio_.Engine().SampleRate();
  std::vector<float> buffer(static_cast<size_t>(rate / 60) * 2);
  // Sixty frames make one second, long enough for the start sound to end while posts go on.
  for (int frame = 0; frame < 60; ++frame) {
    ASSERT_TRUE(audio_.PostEventOnListener(kLoop2D, 0));
    ASSERT_TRUE(audio_.PostEventOnListener(kStartAndLoop, 0));
    audio_.Update();
    audio_.Engine().RenderLoopback(buffer.data(), rate / 60);
    // Posting again while the loop plays must not stack a second voice.
    ASSERT_EQ(audio_.Engine().VoiceCount(kLoop2D), 1u) << "frame " << frame;
    // Both sounds start on the first post; the start sound ends at 0.25 s.
    if (frame < 10 || frame > 20) {
      // The start sound ends around frame 15; frames 10 to 20 are left unchecked so that the exact
      // frame doesn't matter.
      ASSERT_EQ(audio_.Engine().VoiceCount(kStartAndLoop), frame < 10 ? 2u : 1u) << "frame " << frame;
    }
  }
  // One source for the first loop and two for the start and its loop. The start's source stays in
  // the pool after its voice has ended, and sixty rounds of posts have added no more.
  EXPECT_EQ(audio_.Engine().SourceCount(), 3u);
}

TEST_F(AudioSystemTest, VoiceLimitsAndThePool) {
  // Five posts, of which the event's own limit lets two play.
  for (int i = 0; i < 5; ++i) audio_.PostEventOnListener(kLimited, 0);
  EXPECT_EQ(audio_.Engine().VoiceCount(kLimited), 2u);

  // Thousands of registered objects cost no source; playing ones are bounded.
  std::vector<Body> bodies(4500);
  // The objects are registered by pointer, so the vector must not grow or shrink until they are
  // unregistered below.
  for (Body& b : bodies) ASSERT_TRUE(audio_.RegisterEntity(b.AsObject(), nullptr));
  audio_.Update();
  // Still the two sources of the limited event; registration added none.
  EXPECT_EQ(audio_.Engine().SourceCount(), 2u);
  for (Body& b : bodies) audio_.PostEvent(kOneShot3D, AudioSystemWwise::IdOf(b.AsObject()));
  // 4500 posts stop at the pool's size of 64, which includes the sources made before.
  EXPECT_EQ(audio_.Engine().SourceCount(), 64u);
  EXPECT_EQ(audio_.Engine().VoiceCount(), 64u);
  Run(0.5);  // the one-shots end and give their sources back
  EXPECT_EQ(audio_.Engine().VoiceCount(), 0u);
  for (Body& b : bodies) ASSERT_TRUE(audio_.UnregisterEntity(AudioSystemWwise::IdOf(b.AsObject())));
}

TEST_F(AudioSystemTest, UnregisteringStopsLoopsAndLetsOneShotsEnd) {
  Body b;
  audio_.RegisterEntity(b.AsObject(), nullptr);
  const auto id = AudioSystemWwise::IdOf(b.AsObject());
  audio_.PostEvent(kLoop3D, id);
  audio_.PostEvent(kOneShot3D, id);
  EXPECT_EQ(audio_.Engine().VoiceCount(), 2u);
  audio_.UnregisterEntity(id);
  // A loop would never end by itself, so it goes with its object; the one-shot is left to play
  // out.
  EXPECT_EQ(audio_.Engine().VoiceCount(kLoop3D), 0u);
  EXPECT_EQ(audio_.Engine().VoiceCount(kOneShot3D), 1u);
  // The listener is listed among the entities too, so one entry remains.
  EXPECT_TRUE(audio_.Entities().size() == 1 && audio_.Entities()[0] == camera_.AsObject());
}

// An object that never registered (weapons post on their own address) is
// heard at the listener and can still stop its own sounds.
TEST_F(AudioSystemTest, UnregisteredObjectPlaysAtTheListener) {
  Body gun{{{5000, 0, 0}, glm::quat(1, 0, 0, 0)}};
  const auto id = AudioSystemWwise::IdOf(gun.AsObject());
  EXPECT_TRUE(audio_.PostEvent(kLoop3D, id));
  const Energy e = Run(0.2);
  EXPECT_GT(e.Total(), 1.0);
  // At 5000 to the right the gun would be heard on one side if its own position were used; an even
  // split shows that it was not.
  EXPECT_NEAR(e.left / e.Total(), 0.5, 0.05);
  EXPECT_TRUE(audio_.PostEvent(kStopLoop3D, id));
  EXPECT_EQ(audio_.Engine().VoiceCount(), 0u);
}

TEST_F(AudioSystemTest, PositionalPostsTakeTheDummiesInRotation) {
  for (int i = 0; i < AudioSystemWwise::kDummyCount; ++i) {
    // Names count from 1 while the ids count from kFirstDummy, so the first dummy is "Dummy #1".
    const std::string* name = audio_.Engine().GameObjectName(AudioSystemWwise::kFirstDummy + i);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(*name, "Dummy #" + std::to_string(i + 1));
  }
  std::vector<uint64_t> used;
  // Two full rounds of 64 and one more, to see the rotation wrap twice.
  for (int k = 1; k <= 129; ++k) {
    // A new position for each post shows which dummy took it; whole numbers of this size compare
    // exactly.
    const glm::vec3 at(static_cast<float>(k), 0, 0);
    EXPECT_TRUE(audio_.PostEventAt(kOneShot3D, &at));
    for (uint64_t d = 64; d <= 127; ++d) {
      if (*audio_.Engine().GameObjectPosition(d) == at) used.push_back(d);
    }
  }
  // One match per post: a post that moved two dummies, or none, would change the total. It also
  // guards the indexing below, where used[k - 1] belongs to post k.
  ASSERT_EQ(used.size(), 129u);
  EXPECT_EQ(used[0], 64u);
  EXPECT_EQ(used[63], 127u);
  EXPECT_EQ(used[64], 64u);  // the 65th
  EXPECT_EQ(used[127], 127u);
  EXPECT_EQ(used[128], 64u);  // wrapped twice
}

TEST_F(AudioSystemTest, DefaultNamesCountUp) {
  Body a, b, l;
  // Without a name the system makes one up. Entities and listeners have separate counters, so the
  // camera's registration leaves "entity1" free.
  audio_.RegisterEntity(a.AsObject(), nullptr);
  audio_.RegisterEntity(b.AsObject(), nullptr);
  audio_.RegisterListener(l.AsObject(), nullptr);
  EXPECT_EQ(*audio_.Engine().GameObjectName(AudioSystemWwise::IdOf(a.AsObject())), "entity1");
  EXPECT_EQ(*audio_.Engine().GameObjectName(AudioSystemWwise::IdOf(b.AsObject())), "entity2");
  // The camera is listener 1; the next unnamed one is "listener2".
  EXPECT_EQ(*audio_.Engine().GameObjectName(AudioSystemWwise::IdOf(l.AsObject())), "listener2");
  EXPECT_EQ(*audio_.Engine().GameObjectName(AudioSystemWwise::IdOf(camera_.AsObject())), "Main Camera");
  EXPECT_TRUE(audio_.UnregisterListener(AudioSystemWwise::IdOf(l.AsObject())));
  EXPECT_EQ(audio_.Listeners().size(), 1u);
}

TEST_F(AudioSystemTest, BanksLoadAndUnloadByName) {
  EXPECT_FALSE(audio_.UnloadBank(L"Never.bnk"));
  EXPECT_FALSE(audio_.LoadBank(L"Missing.bnk"));
  EXPECT_TRUE(audio_.PostEventOnListener(kLoop2D, 0));
  EXPECT_EQ(audio_.Engine().VoiceCount(), 1u);
  EXPECT_TRUE(audio_.LoadBank(L"Test.bnk"));  // again: replaces the first copy
  // Loading the bank again stops what the first copy was playing.
  EXPECT_EQ(audio_.Engine().VoiceCount(), 0u);
  EXPECT_TRUE(audio_.UnloadBank(L"Test.bnk"));
  // The second unload finds nothing: loading twice did not leave two copies.
  EXPECT_FALSE(audio_.UnloadBank(L"Test.bnk"));
  EXPECT_EQ(audio_.Engine().FindEvent(kLoop2D), nullptr);
}

TEST_F(AudioSystemTest, UnknownEventLogsOnce) {
  // Static, so that the lambda can reach it without a capture; cleared first because it outlives
  // the test when tests are repeated.
  static std::vector<std::string> lines;
  lines.clear();
  platform::SetLogSink([](const std::string& text, const std::string& channel) {
    if (channel == "AUDIO") lines.push_back(text);
  });
  EXPECT_FALSE(audio_.PostEvent(424242, AudioSystemWwise::IdOf(camera_.AsObject())));
  // True although the event is unknown: this result tells whether the listener exists, while the
  // other two calls report on the event.
  EXPECT_TRUE(audio_.PostEventOnListener(424242, 0));
  const glm::vec3 at(0.0f);
  EXPECT_FALSE(audio_.PostEventAt(424242, &at));
  // Taken down before the assertion, which would leave the test early and keep the sink installed.
  platform::SetLogSink(nullptr);
  // Three posts by three routes give one line, so an event posted each frame can't flood the log.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("424242"), std::string::npos);
}

TEST_F(AudioSystemTest, ErrorTextsGoToStandardOutput) {
  struct Case {
    const char* title;
    std::function<void()> act;
    std::string text;
  };
  const std::string contact = "\n\nContact the audio programmer and replicate error situation.";
  // The order matters: the generated names come from running counters, "entity1" as the first
  // unnamed entity and "listener2" because the camera was the first listener.
  const Case cases[] = {
      {"entity with a generated name", [&] { audio_.RegisterEntity(nullptr, nullptr); },
       "*Audio Error*\n Registering: \"entity1\"\n\n"},
      {"listener with a generated name", [&] { audio_.RegisterListener(nullptr, nullptr); },
       "*Audio Error*\n Registering: \"listener2\"" + contact},
      {"given name", [&] { audio_.RegisterEntity(nullptr, "Ship"); }, "*Audio Error*\n Registering audio entity" + contact},
      {"unknown parameter", [] { AudioSystemWwise::SetRTPCValue(777, 1.0f); },
       "*Audio Error*\n RTCP Value fail on: \"777\"\n\nRTCP ID might be incorrect."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    ::testing::internal::CaptureStdout();
    c.act();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.text);
  }
  // The failed registrations leave nothing behind; the one entry is the camera.
  EXPECT_TRUE(audio_.Entities().size() == 1);
}

// With no output at all every call stays safe; registration is bookkeeping.
TEST(AudioSystemWithoutOutput, EveryCallIsSafe) {
  AudioSystemWwise audio;
  audio::EngineConfig config;
  config.output = audio::EngineConfig::Output::None;
  audio.SetEngineConfig(config);
  // Init reports failure, and the calls below are made regardless, as a game would that ignores
  // the result.
  EXPECT_FALSE(audio.Init());
  EXPECT_FALSE(audio.IsInitialised());
  audio.SetBasePath("././Resources/SoundBanks/");
  EXPECT_FALSE(audio.LoadBank(L"Init.bnk"));
  EXPECT_FALSE(audio.PostEventOnListener(sound::kPlayMusicMenu, 0));  // no listener yet: no crash
  Body camera, ship;
  EXPECT_TRUE(audio.RegisterListener(camera.AsObject(), "Main Camera"));
  EXPECT_TRUE(audio.RegisterEntity(ship.AsObject(), "PlayerShip"));
  // Now that a listener exists, index 0 gives true even though nothing can sound; index 1 is still
  // refused.
  EXPECT_TRUE(audio.PostEventOnListener(sound::kPlayMusicMenu, 0));
  EXPECT_FALSE(audio.PostEventOnListener(sound::kPlayMusicMenu, 1));
  const glm::vec3 at(1, 2, 3);
  EXPECT_FALSE(audio.PostEventAt(sound::kPlayExplosionLarge, &at));
  // A null position is refused as well.
  EXPECT_FALSE(audio.PostEventAt(sound::kPlayExplosionLarge, nullptr));
  EXPECT_FALSE(audio.PostEvent(sound::kPlayAsteroidBreak, AudioSystemWwise::IdOf(ship.AsObject())));
  ::testing::internal::CaptureStdout();
  // The output is captured and dropped, as its text is not the point here.
  AudioSystemWwise::SetRTPCValue(kMasterVolume, 50.0f);
  ::testing::internal::GetCapturedStdout();
  audio.Update();
  EXPECT_FALSE(audio.UnloadBank(L"Init.bnk"));
  EXPECT_TRUE(audio.UnregisterEntity(AudioSystemWwise::IdOf(ship.AsObject())));
  EXPECT_TRUE(audio.UnregisterListener(AudioSystemWwise::IdOf(camera.AsObject())));
  audio.Shutdown();
  // Update is called once more to show that a frame after shutdown does no harm.
  audio.Update();
}

}  // namespace

namespace {

// The path the game takes on a machine with sound: a real OpenAL device, here
// OpenAL Soft's wave writer, which mixes in real time into a file.
TEST(AudioSystemOnADevice, PlaysThroughTheDefaultDevice) {
  const auto folder = std::filesystem::temp_directory_path() / ("kestrova-audio-device-" + std::to_string(getpid()));
  WriteTestBanks(folder);
  const auto wav = folder / "mix.wav";
  std::ofstream(folder / "alsoft.conf") << "[general]\ndrivers=wave\n[wave]\nfile=" << wav.string() << "\n";
  setenv("ALSOFT_CONF", (folder / "alsoft.conf").string().c_str(), 1);  // read at OpenAL's first call
  {
    // The inner block ends the audio system before the wave file is read.
    AudioSystemWwise audio;
    ASSERT_TRUE(audio.Init());
    EXPECT_FALSE(audio.Engine().IsLoopback());
    audio.SetBasePath(folder.string().c_str());
    ASSERT_TRUE(audio.LoadBank("Init.bnk"));
    ASSERT_TRUE(audio.LoadBank("Test.bnk"));
    Body camera;
    ASSERT_TRUE(audio.RegisterListener(camera.AsObject(), "Main Camera"));
    ASSERT_TRUE(audio.PostEventOnListener(kLoop2D, 0));
    // This device runs by the clock, so the test really waits: 30 rounds of 20 milliseconds, about
    // 0.6 seconds of sound.
    for (int i = 0; i < 30; ++i) {
      audio.Update();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Closes the device, which completes the wave file for the decoder below.
    audio.Shutdown();
  }
  unsetenv("ALSOFT_CONF");
  audio::DecodedSound mix;
  ASSERT_TRUE(audio::DecodeSoundFile(wav.string(), mix));
  double peak = 0.0;
  for (float s : mix.samples) peak = std::max(peak, static_cast<double>(std::fabs(s)));
  // Full scale is 1, so 0.1 tells the loop from a file of silence without depending on its exact
  // level.
  EXPECT_GT(peak, 0.1);
  std::filesystem::remove_all(folder);
}

}  // namespace
