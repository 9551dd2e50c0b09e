// The game's own banks and generated sounds, as the build puts them in the
// content folder.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "core/AudioSystemWwise.h"
#include "core/SoundIds.h"
#include "platform/Paths.h"
#include "platform/audio/BankFile.h"
#include "platform/audio/SoundDecoder.h"
#include "tests/audio/AudioTestBank.h"

namespace {

constexpr const char* kBankFolder = "././Resources/SoundBanks/";

audio::BankDef ReadBank(const char* name) {
  audio::BankDef bank;
  std::string error;
  auto path = platform::ResolveContentPath(platform::JoinPath(kBankFolder, name));
  EXPECT_TRUE(path.has_value()) << name;
  if (path) {
    EXPECT_TRUE(audio::ReadBankFile(path->string(), bank, error)) << error;
  }
  return bank;
}

class GameBanks : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(audiotest::StartOnLoopback(audio_));
    audio_.SetBasePath(kBankFolder);
    ASSERT_TRUE(audio_.LoadBank(L"Init.bnk"));
    ASSERT_TRUE(audio_.LoadBank(L"SoundBank_01.bnk"));
    ASSERT_TRUE(audio_.RegisterListener(camera_.AsObject(), "Main Camera"));
  }
  void TearDown() override {
    audio_.Shutdown();
    AudioSystemWwise::SetPoseQuery(nullptr);
  }
  void Frame() {
    std::vector<float> buffer(800 * 2);
    audio_.Update();
    audio_.Engine().RenderLoopback(buffer.data(), 800);
  }
  AudioSystemWwise audio_;
  audiotest::Body camera_;
};

// The banks and the game's table of ids (core/SoundIds.h) agree both ways, by
// number and by name.
TEST_F(GameBanks, EveryPostedIdHasAnEventAndEveryParameterIsKnown) {
  std::set<uint32_t> posted;
  for (const sound::SoundId& e : sound::kEvents) {
    EXPECT_TRUE(posted.insert(e.id).second) << e.bankName << ": its number twice in the table";
    const audio::EventDef* def = audio_.Engine().FindEvent(e.id);
    ASSERT_NE(def, nullptr) << e.bankName << " (" << e.id << ") is in no bank";
    EXPECT_EQ(def->name, e.bankName) << e.id;
  }
  for (uint32_t id : audio_.Engine().EventIds()) EXPECT_TRUE(posted.count(id)) << "event no one posts: " << id;
  for (const sound::SoundId& p : sound::kParameters) {
    EXPECT_TRUE(audio_.Engine().SetRTPCValue(p.id, 50.0f)) << p.bankName << " (" << p.id << ")";
  }
  // Stop actions name events that exist.
  for (uint32_t id : audio_.Engine().EventIds()) {
    for (const audio::ActionDef& a : audio_.Engine().FindEvent(id)->actions) {
      if (a.kind == audio::ActionDef::Kind::Stop) {
        EXPECT_NE(audio_.Engine().FindEvent(a.target), nullptr) << id;
      }
    }
  }
}

// Every id on the listener, at a position and on an object, several frames in
// a row, with the engine speed swept: nothing crashes and the pool holds.
TEST_F(GameBanks, PostingEveryIdAnywhereIsSafe) {
  audiotest::Body ship{{{100, 0, 300}, glm::quat(1, 0, 0, 0)}};
  audio_.RegisterEntity(ship.AsObject(), "PlayerShip");
  const auto shipId = AudioSystemWwise::IdOf(ship.AsObject());
  for (int round = 0; round < 3; ++round) {
    for (const sound::SoundId& e : sound::kEvents) {
      const uint32_t id = e.id;
      const glm::vec3 at(static_cast<float>(id % 2000), 0.0f, 500.0f);
      EXPECT_TRUE(audio_.PostEventOnListener(id, 0));
      audio_.PostEventAt(id, &at);
      audio_.PostEvent(id, shipId);
      audio_.PostEvent(id, 0xDEADBEEF);  // never registered
      AudioSystemWwise::SetRTPCValue(sound::kPlayerEngineSpeed, static_cast<float>(id % 101));
      Frame();
    }
  }
  EXPECT_LE(audio_.Engine().SourceCount(), 64u);
  // Back to the menu: the music and the ship's loops on the listener stop (the
  // weapon loops are posted on the weapons, their stops too).
  for (uint32_t stop : {sound::kStopMusicAll, sound::kStopCharge, sound::kStopRailBeam}) {
    audio_.PostEventOnListener(stop, 0);
  }
  audio_.UnregisterEntity(shipId);  // its loops stop with it
  for (int i = 0; i < 300; ++i) Frame();  // every one-shot has ended by now
  EXPECT_EQ(audio_.Engine().VoiceCountOn(AudioSystemWwise::IdOf(camera_.AsObject())), 0u);
  EXPECT_EQ(audio_.Engine().VoiceCountOn(shipId), 0u);
}

// Each sound decodes, is clearly audible, never clips, starts and ends
// without a click, and a loop's end runs smoothly into its start.
TEST(GameSounds, DecodeAndSoundRight) {
  std::set<std::pair<std::string, bool>> sounds;  // file, looped
  for (const char* name : {"Init.bnk", "SoundBank_01.bnk"}) {
    for (const audio::EventDef& ev : ReadBank(name).events) {
      for (const audio::ActionDef& a : ev.actions) {
        for (const std::string& s : a.sounds) sounds.insert({s, a.loop});
      }
    }
  }
  ASSERT_GT(sounds.size(), 50u);
  for (const auto& [file, loop] : sounds) {
    SCOPED_TRACE(file);
    auto path = platform::ResolveContentPath(platform::JoinPath(kBankFolder, file));
    ASSERT_TRUE(path.has_value());
    audio::DecodedSound sound;
    ASSERT_TRUE(audio::DecodeSoundFile(path->string(), sound));
    ASSERT_TRUE(sound.channels == 1 || sound.channels == 2);
    ASSERT_GT(sound.Frames(), 1000u);
    const size_t ch = static_cast<size_t>(sound.channels);
    for (size_t c = 0; c < ch; ++c) {
      double sum = 0.0, peak = 0.0;
      std::vector<float> steps;
      const size_t n = sound.Frames();
      for (size_t i = 0; i < n; ++i) {
        const float s = sound.samples[i * ch + c];
        ASSERT_TRUE(std::isfinite(s));
        sum += s * s;
        peak = std::max(peak, static_cast<double>(std::fabs(s)));
        if (i + 1 < n) steps.push_back(std::fabs(sound.samples[(i + 1) * ch + c] - s));
      }
      EXPECT_GT(peak, 0.3);
      EXPECT_LT(peak, 1.0);
      EXPECT_GT(std::sqrt(sum / n), 0.02);  // not silent
      const float first = sound.samples[c], last = sound.samples[(n - 1) * ch + c];
      if (loop) {
        std::nth_element(steps.begin(), steps.begin() + steps.size() * 999 / 1000, steps.end());
        const float typical = steps[steps.size() * 999 / 1000];
        EXPECT_LE(std::fabs(first - last), typical * 1.5f + 0.01f) << "the loop jumps at its seam";
      } else {
        EXPECT_LT(std::fabs(first), 0.02f);
        EXPECT_LT(std::fabs(last), 0.02f);
      }
    }
  }
}

}  // namespace
