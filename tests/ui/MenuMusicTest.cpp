// The menus' music on the real sound engine and banks: the menu music plays
// from the start, Play stops it for the game's music and ambience, the
// credits bring their own and a key stops it for the menu music again.

#include <gtest/gtest.h>

#include "core/AudioSystemWwise.h"
#include "core/Object.h"
#include "core/SoundIds.h"
#include "tests/ui/MenuTestSupport.h"

using namespace menutest;

namespace {

class MenuMusicTest : public MenuTest {
protected:
  void SetUp() override {
    MenuTest::SetUp();
    audio::EngineConfig config;
    config.output = audio::EngineConfig::Output::Loopback;
    sound.SetEngineConfig(config);
    ASSERT_TRUE(sound.Init());
    sound.SetBasePath("././Resources/SoundBanks/");
    ASSERT_TRUE(sound.LoadBank("Init.bnk"));
    ASSERT_TRUE(sound.LoadBank("SoundBank_01.bnk"));
    ASSERT_TRUE(sound.RegisterListener(&listener, "Main Camera"));
    links = Links();
    links.audio = &sound;
  }
  void TearDown() override {
    sound.UnregisterListener(AudioSystemWwise::IdOf(&listener));
    sound.Shutdown();
    MenuTest::TearDown();
  }
  size_t Playing(uint32_t event) { return sound.Engine().VoiceCount(event); }

  AudioSystemWwise sound;
  Object listener;
  MenuLinks links;
};

TEST_F(MenuMusicTest, MenuMusicUntilPlayThenTheGamesOwn) {
  MainMenuState menu;
  menu.SetLinks(links);
  EXPECT_EQ(Playing(sound::kPlayMusicMenu), 1u);
  menu.SetLinks(links);  // built once: never a second voice
  EXPECT_EQ(Playing(sound::kPlayMusicMenu), 1u);
  menu.Play();
  sound.Update();
  EXPECT_EQ(Playing(sound::kPlayMusicMenu), 0u);
  EXPECT_EQ(Playing(sound::kPlayMusicExplore), 1u);
  EXPECT_EQ(Playing(sound::kPlayAmbienceSpace), 1u);
}

TEST_F(MenuMusicTest, CreditsBringTheirMusicAndAKeyTheMenusBack) {
  CreditsState credits;
  credits.SetLinks(links);
  sound.PostEventOnListener(sound::kPlayMusicMenu, 0);
  credits.Enter();
  sound.Update();
  EXPECT_EQ(Playing(sound::kPlayMusicMenu), 0u);
  EXPECT_EQ(Playing(sound::kPlayMusicCredits), 1u);
  Release(credits, MenuState::kEscape);
  credits.Input();
  sound.Update();
  EXPECT_EQ(Playing(sound::kPlayMusicCredits), 0u);
  EXPECT_EQ(Playing(sound::kPlayMusicMenu), 1u);
  credits.Exit();
}

}  // namespace
