// The options: the plus/minus rows with their ranges, the resolution row's
// wrap over the display's modes (none, or a settings index past them),
// Apply, Default, Back and Esc, and a screen left without pieces behind.

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <filesystem>
#include <map>

#include "core/AudioSystemWwise.h"
#include "core/Events.h"
#include "core/SoundIds.h"
#include "core/GameSettings.h"
#include "core/Screen.h"
#include "core/StateMachine.h"
#include "tests/ui/MenuTestSupport.h"
#include "ui/Button.h"

using namespace menutest;

namespace {

// Each test enters the options itself, so that it can set the globals first. TearDown exits again
// even when the test already has, so OptionsState::Exit has to bear a second call.
class OptionsTest : public MenuTest {
protected:
  void SetUp() override {
    MenuTest::SetUp();
    options.SetLinks(Links());
    Listen(options);
  }
  void TearDown() override {
    options.Exit();
    RunWorld();
    MenuTest::TearDown();
  }
  void Press(const std::string& name) {
    Click(FindButton(name));
    RunWorld();  // what a click replaced goes
  }
  // The user's file: setting name -> its value (or mode), empty when none.
  static std::map<std::string, std::string> Stored() {
    std::map<std::string, std::string> values;
    tinyxml2::XMLDocument doc;
    // Without a file the map is empty: at() then throws and fails the test, while [] would quietly
    // give an empty string.
    if (doc.LoadFile(UserSettingsFile().c_str()) != tinyxml2::XML_SUCCESS) return values;
    for (const tinyxml2::XMLElement* e = doc.RootElement()->FirstChildElement("Setting"); e;
         e = e->NextSiblingElement("Setting")) {
      const char* value = e->Attribute(std::string(e->Attribute("name")) == "Resolution" ? "mode" : "value");
      values[e->Attribute("name")] = value ? value : "";
    }
    return values;
  }

  OptionsState options;
};

// Volumes move by 5 within 0 to 100, so 98 + 5 = 103 stops at 100 and 3 - 5 = -2 stops at 0. Gamma
// and sensitivity move by 0.05; sensitivity stays between 0.05 and 2.5, and gamma is taken down to
// 0.05 and up to 2.
TEST_F(OptionsTest, PlusAndMinusKeepEachRowInItsRange) {
  struct Case {
    int row;
    float start;
    const char* button;
    float expected;
  };
  const Case cases[] = {
      {OptionsState::MasterVolume, 98.0f, "Plus1", 100.0f},   {OptionsState::MasterVolume, 3.0f, "Minus1", 0.0f},
      {OptionsState::BackgroundVolume, 50.0f, "Plus2", 55.0f}, {OptionsState::SfxVolume, 50.0f, "Minus3", 45.0f},
      {OptionsState::DialogVolume, 100.0f, "Plus4", 100.0f},  {OptionsState::Gamma, 0.1f, "Minus5", 0.05f},
      {OptionsState::Gamma, 1.95f, "Plus5", 2.0f},            {OptionsState::Sensitivity, 0.05f, "Minus0", 0.05f},
      {OptionsState::Sensitivity, 2.5f, "Plus0", 2.5f},       {OptionsState::Sensitivity, 1.0f, "Plus0", 1.05f},
  };
  for (const Case& c : cases) {
    // Indexed by the row number, which is also the digit in the button's name: Minus5 works on row
    // 5, the gamma. The order here has to follow the rows of OptionsState.
    float* setting[] = {&GameSettings::MouseSensitivity, &GameSettings::MasterVolume, &GameSettings::BackgroundVolume,
                        &GameSettings::SFXVolume, &GameSettings::DLGVolume, &GameSettings::Gamma};
    *setting[c.row] = c.start;
    // Enter loads the rows from the settings, so the start value has to be in place before it.
    options.Enter();
    Press(c.button);
    EXPECT_NEAR(options.Value(c.row), c.expected, 1e-5f) << c.button << " from " << c.start;
    EXPECT_EQ(*setting[c.row], c.start) << "a working copy until applied";
    options.Exit();
    RunWorld();
  }
}

TEST_F(OptionsTest, VolumesAreHeardAtOnce) {
  ASSERT_TRUE(audio.Init());
  audio.SetBasePath("././Resources/SoundBanks/");
  ASSERT_TRUE(audio.LoadBank("Init.bnk"));
  ASSERT_TRUE(audio.LoadBank("SoundBank_01.bnk"));
  options.Enter();
  Press("Minus1");
  Press("Minus2");
  Press("Plus3");
  // One step down from the 100 the settings start with gives 95, while Plus3 is at the top already
  // and stays there.
  EXPECT_FLOAT_EQ(audio.Engine().RTPCValue(sound::kMasterVolume), 95.0f);
  EXPECT_FLOAT_EQ(audio.Engine().RTPCValue(sound::kBackgroundVolume), 95.0f);
  EXPECT_FLOAT_EQ(audio.Engine().RTPCValue(sound::kSfxVolume), 100.0f);
  // Back keeps what was heard for the run; the settings stay as they were.
  Press("Back");
  EXPECT_FLOAT_EQ(audio.Engine().RTPCValue(sound::kMasterVolume), 95.0f);
  EXPECT_EQ(GameSettings::MasterVolume, 100.0f);
  audio.Shutdown();
}

// The row steps by one and wraps at both ends: 2 + 1 = 3 becomes 0, and 0 - 1 becomes 2. In C++ -1
// % 3 is -1, so a plain remainder would not do for the step down.
TEST_F(OptionsTest, ResolutionRowWrapsOverTheModes) {
  struct Case {
    int start;
    const char* button;
    int expected;
    const char* text;
  };
  const Case cases[] = {
      {2, "Plus7", 0, "1280x720 @ 60Hz"},   // after the last: the first
      {0, "Minus7", 2, "1920x1080 @ 60Hz"},  // before the first: the last
      {0, "Plus7", 1, "1600x900 @ 60Hz"},
  };
  for (const Case& c : cases) {
    GameSettings::ResolutionMode = c.start;
    options.Enter();
    Press(c.button);
    EXPECT_EQ(options.ResolutionIndex(), c.expected) << c.button << " from " << c.start;
    EXPECT_EQ(options.ModeCount(), 3);
    options.Exit();
    RunWorld();
  }
  EXPECT_EQ(OptionsState::ModeText({1920, 1080, 60, 0}), "1920x1080 @ 60Hz");
  EXPECT_EQ(OptionsState::ModeText({2560, 1440, 144, 0}), "2560x1440 @ 144Hz");
  EXPECT_EQ(OptionsState::ModeText({1280, 720, 0, 0}), "1280x720");  // no rate known (Xvfb)
}

// A settings index from another display, or a display that offers no mode
// (a small X screen): nothing is read past the list.
TEST_F(OptionsTest, ModeIndexPastTheListOrNoModesAtAll) {
  // With three modes 7 is no valid index, so the screen size decides: 1600x900 is entry 1, and
  // Plus7 goes on from there to 2.
  GameSettings::ResolutionMode = 7;
  ScreenWidth = 1600.0f;
  ScreenHeight = 900.0f;
  options.Enter();
  EXPECT_EQ(options.ResolutionIndex(), 1) << "the mode on screen";
  Press("Plus7");
  EXPECT_EQ(options.ResolutionIndex(), 2);
  options.Exit();
  RunWorld();

  ScreenWidth = 1024.0f;  // not a listed size: the nearest end
  // The choice made above was not applied, so the settings still say 7 and, with no size to match,
  // the row falls back to the last index, 2.
  options.Enter();
  EXPECT_EQ(options.ResolutionIndex(), 2);
  Press("Minus7");
  EXPECT_EQ(options.ResolutionIndex(), 1);
  options.Exit();
  RunWorld();

  display.modes.clear();
  options.Enter();
  EXPECT_EQ(options.ModeCount(), 0);
  // With a count of zero there is nothing to wrap over, and a remainder by it would be undefined.
  // Both buttons leave the index at 7, which Apply then stores without a resize.
  Press("Plus7");
  Press("Minus7");
  EXPECT_EQ(options.ResolutionIndex(), 7) << "kept for the display it came from";
  ASSERT_NE(options.ResolutionText(), nullptr);
  EXPECT_EQ(options.ResolutionText()->Quads().size(), std::string(OptionsState::kNoModes).size());
  Press("Apply");
  EXPECT_EQ(display.resizes, 0);
  EXPECT_EQ(Stored()["Resolution"], "7");
}

TEST_F(OptionsTest, ApplyWithoutADisplayChangeStoresEverythingAndSaysSo) {
  options.Enter();
  EXPECT_EQ(options.SavedText(), nullptr);
  Press("Minus1");
  Press("Minus1");
  Press("Plus6");  // full screen on, then off again: no change
  Press("Minus6");
  Press("Apply");
  EXPECT_EQ(display.resizes, 0);
  EXPECT_EQ(GameSettings::MasterVolume, 90.0f);
  const auto stored = Stored();
  EXPECT_EQ(stored.size(), 8u);
  EXPECT_EQ(stored.at("MasterVolume"), "90");
  EXPECT_EQ(stored.at("Gamma"), "1");
  EXPECT_EQ(stored.at("Fullscreen"), "0");
  EXPECT_TRUE(Shown(options.SavedText()));
  // The screen was rebuilt: one set of buttons, the old ones gone.
  EXPECT_EQ(Buttons(), 3u + 16u);
}

TEST_F(OptionsTest, ApplyWithAnotherModeRemakesTheDisplayOnceAndTheScreenAtItsSize) {
  options.Enter();
  Press("Plus7");
  Press("Apply");
  EXPECT_EQ(display.resizes, 1);
  // FakeDisplay::Resize reads this setting, so Apply has to write it before calling Resize; in the
  // other order the width below would still be 1280.
  EXPECT_EQ(GameSettings::ResolutionMode, 1);
  EXPECT_EQ(ScreenWidth, 1600.0f);
  EXPECT_EQ(Stored().at("Resolution"), "1");
  Button* plus = FindButton("Plus0");
  Button* back = FindButton("Back");
  ASSERT_NE(plus, nullptr);
  ASSERT_NE(back, nullptr);
  // Half the new width plus 110 pixels: 2 * 910 / 1600 - 1 = 0.1375. A layout still made for 1280
  // would put it at pixel 750, or 0.171875, so this shows that the rebuild follows the resize.
  EXPECT_FLOAT_EQ(plus->Position().x, 2.0f * (800.0f + 110.0f) / 1600.0f - 1.0f);
  EXPECT_FLOAT_EQ(back->Position().x, 2.0f * 200.0f / 1600.0f - 1.0f);
  EXPECT_FLOAT_EQ(back->Scale().x, 2.0f * 150.0f / 1600.0f);
  EXPECT_EQ(Buttons(), 3u + 16u);
  Press("Apply");
  EXPECT_EQ(display.resizes, 1) << "nothing changed since";
}

TEST_F(OptionsTest, DefaultStoresTheShippedSettings) {
  GameSettings::MasterVolume = 30.0f;
  GameSettings::Gamma = 1.5f;
  GameSettings::ResolutionMode = 1;
  ScreenWidth = 1600.0f;
  ScreenHeight = 900.0f;
  options.Enter();
  Press("Default");
  // settings/Default_Settings.xml, although the user path with no file name
  // names a folder, which could be opened on this system.
  EXPECT_EQ(GameSettings::MasterVolume, 100.0f);
  EXPECT_EQ(GameSettings::Gamma, 1.0f);
  EXPECT_EQ(GameSettings::ResolutionMode, 0);
  EXPECT_EQ(options.Value(OptionsState::MasterVolume), 100.0f);
  EXPECT_EQ(display.resizes, 1);
  EXPECT_EQ(ScreenWidth, 1280.0f);
  EXPECT_EQ(Stored().at("MasterVolume"), "100");
  EXPECT_TRUE(Shown(options.SavedText()));
  Press("Default");
  EXPECT_EQ(display.resizes, 1) << "the mode is the default one already";
}

// Back and Esc send the same request, the main menu with push false; the stored file and the live
// setting tell them apart.
TEST_F(OptionsTest, EscStoresAndReturnsBackStoresNothing) {
  options.Enter();
  Press("Minus4");
  Press("Back");
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].stateId, StateId::MainMenu);
  EXPECT_FALSE(changes[0].push);
  EXPECT_FALSE(std::filesystem::exists(UserSettingsFile()));
  EXPECT_EQ(GameSettings::DLGVolume, 100.0f);

  changes.clear();
  // Back dropped the first visit's 95, so the second visit starts at 100 again and one press gives
  // 95, not 90.
  options.Exit();
  RunWorld();
  options.Enter();
  Press("Minus4");
  Release(options, MenuState::kEscape);
  options.Input();
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].stateId, StateId::MainMenu);
  EXPECT_FALSE(changes[0].push);
  EXPECT_EQ(Stored().at("DLGVolume"), "95");
  EXPECT_EQ(GameSettings::DLGVolume, 95.0f);
}

TEST_F(OptionsTest, LeavingTakesEveryPieceAlong) {
  options.Enter();
  RunWorld();
  EXPECT_EQ(Buttons(), 3u + 16u);
  ASSERT_NE(options.Label(0), nullptr);
  EXPECT_TRUE(Shown(options.Label(0)));
  options.Exit();
  RunWorld();
  EXPECT_EQ(HudObjects(), 0u);
  EXPECT_EQ(options.Label(0), nullptr);
  EXPECT_TRUE(objects->GetLayer(12).empty()) << "no glyph left on screen";
  options.Enter();
  RunWorld();
  EXPECT_EQ(HudObjects(), 3u + 16u + 6u + 4u);  // buttons, sliders, background
  // A second subscription left over from re-entering would hand the state the same mouse move
  // twice.
  EXPECT_EQ(input->SubscriptionCount(&options, ev::MouseMove), 1u);
}

}  // namespace
