#pragma once
// Stand-ins for the menus' tests: the real object manager, HUD manager,
// mission manager, input manager and fonts on a renderer without a window;
// a display whose modes the test sets; audio that records what is posted;
// and, for the tests of whole flows, the real state machine over the five
// menu screens and a small stand-in for play.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/EngineWorld.h"
#include "core/InputManager.h"
#include "core/StateId.h"
#include "core/StateMachine.h"
#include "graphics/render/Renderer.h"
#include "graphics/text/Font.h"
#include "graphics/text/ScreenText.h"
#include "missions/MissionManager.h"
#include "platform/Clock.h"
#include "platform/GamePad.h"
#include "tests/core/Fakes.h"
#include "tests/world/WorldTestSupport.h"
#include "ui/CreditsState.h"
#include "ui/DisplayControl.h"
#include "ui/HowToState.h"
#include "ui/MainMenuState.h"
#include "ui/OptionsState.h"
#include "ui/PauseState.h"
#include "world/ObjectManager.h"

class Button;

namespace menutest {

// A display whose modes the test sets; a resize takes the size of the mode
// the settings name, as the renderer's does.
class FakeDisplay final : public DisplayControl {
public:
  const std::vector<platform::DisplayMode>& Modes() const override { return modes; }
  void Resize() override;

  std::vector<platform::DisplayMode> modes{{1280, 720, 60, 0}, {1600, 900, 60, 0}, {1920, 1080, 60, 0}};
  int resizes = 0;
};

// Play for the menus' flows: a text of the player HUD while entered; Esc
// pauses and F1 opens the how-to screen, as the game state does.
class PlayStandIn final : public IState {
public:
  void HandleEvent(const char* eventName, Publisher* sender, void* data, void* out) override;
  void Enter() override;
  void Exit() override;
  bool Input() override;
  void Update(float dt) override { UpdateCommon(dt); }
  void Render() override {}
  StateId GetStateId() override { return StateId::Game; }

  Subscriber* objects = nullptr;
  Font* font = nullptr;
  std::unique_ptr<ScreenText> hudText;  // "SPEED", a piece of the player HUD
  int entries = 0;
};

// The managers of the world, forwarded to by the state machine.
class MenuWorld final : public EngineWorld {
public:
  bool CreateManagers(StateMachine&) override { return true; }
  void LoadAssets() override {}
  void LoadFonts() override {}
  void InitMissions() override {}
  void PrepareState(IState& state) override;
  void CreateProjectilePools() override {}
  void UpdateComms(float) override {}
  void UpdateCommon(float dt) override;
  void DrawFrame() override { ++frames; }
  bool PlayerPosition(glm::vec3&) override { return false; }
  void SetMissionsWon(int) override {}
  void ClearWorld() override;
  void ResetMissions() override {}
  void ResetGameState() override {}
  void FinalUpdate(float dt) override { UpdateCommon(dt); }
  void DestroyWorld() override {}
  void DestroyMissionsAndComms() override {}
  void DestroyFontPools() override {}
  void DestroyAssetsAndRenderer() override {}

  ObjectManager* objects = nullptr;
  MissionManager* missions = nullptr;
  MenuLinks links;
  PlayStandIn* play = nullptr;
  int frames = 0;
};

class MenuTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  MenuLinks Links();
  // The button of that name in the HUD list (the last made), or null.
  Button* FindButton(const std::string& name) const;
  size_t HudObjects() const { return objects->GetLayer(1).size(); }
  // The cursor onto the button's centre, then the left button goes down.
  void Click(Button* button);
  void MoveMouse(int x, int y);
  // A key ("KeyUp") or pad ("ButtonUp") release handed to the state.
  static void Release(IState& state, uint8_t code, bool pad = false);
  // n object-manager updates of dt (the queued removals happen).
  void RunWorld(int n = 1, float dt = 1.0f / 60.0f);
  // The requests a state makes.
  void Listen(Publisher& state);
  // The text's glyphs are all visible (and there is at least one).
  static bool Shown(const ScreenText* text);
  static bool Hidden(const ScreenText* text);
  // The user's settings file.
  static std::string UserSettingsFile();
  // What was posted, less the buttons' own hover and click sounds.
  std::vector<uint32_t> Posts() const;
  // Buttons in the HUD list, those waiting to go included.
  size_t Buttons() const;

  FakeCursor cursor;
  platform::FakeGamePad pad;
  std::unique_ptr<InputManager> input;
  worldtest::RecordingAudio audio;
  worldtest::WorldAssets assets;
  Renderer renderer;
  MissionManager missions;
  Font font, largeFont;
  std::unique_ptr<ObjectManager> objects;
  FakeDisplay display;
  worldtest::Recorder requests;
  std::vector<StateChangeRequest> changes;
};

// The five screens and the stand-in for play on a real state machine,
// started as the game starts: on the main menu.
class MenuStackTest : public MenuTest {
protected:
  void SetUp() override;
  void TearDown() override;

  std::vector<StateId> Stack() const;
  // One frame of 1/60 s.
  void Frame(int n = 1);
  // A key pressed and released over two frames, as a person does.
  void Tap(uint8_t code);

  platform::ManualClock clock{1000000};
  ClockScope clockScope{&clock};
  MainMenuState mainMenu;
  OptionsState options;
  PlayStandIn play;
  PauseState pause;
  CreditsState credits;
  HowToState howTo;
  MenuWorld world;
  std::unique_ptr<StateMachine> machine;
};

}  // namespace menutest
