#pragma once
// The game's own world behind the state machine: the six states and the
// managers it owns, handed to the states as they need them.

#include <memory>
#include <vector>

#include "core/EngineWorld.h"
#include "missions/GameState.h"
#include "ui/CreditsState.h"
#include "ui/DisplayControl.h"
#include "ui/HowToState.h"
#include "ui/MainMenuState.h"
#include "ui/OptionsState.h"
#include "ui/PauseState.h"

namespace platform {
class GameWindow;
}
class AssetManager;
class EffectManager;
class FileLoader;
class Font;
class GameEffectAssets;
class GpuAssetsUploader;
class MissionManager;
class ObjectManager;
class Renderer;

class GameWorld final : public EngineWorld, public DisplayControl {
public:
  // Draws on the window, which must outlive the world.
  explicit GameWorld(platform::GameWindow& window);
  ~GameWorld() override;
  GameWorld(const GameWorld&) = delete;
  GameWorld& operator=(const GameWorld&) = delete;

  // The six states, index = state id, for StateMachine::Initialize. They live
  // as long as the world.
  std::vector<IState*> States();

  bool CreateManagers(StateMachine& machine) override;
  void LoadAssets() override;
  void LoadFonts() override;
  void InitMissions() override;
  void PrepareState(IState& state) override;
  void CreateProjectilePools() override;

  void UpdateComms(float dt) override;
  void UpdateCommon(float dt) override;
  void DrawFrame() override;
  bool PlayerPosition(glm::vec3& position) override;

  void SetMissionsWon(int won) override;
  void ClearWorld() override;
  void ResetMissions() override;
  void ResetGameState() override;

  void FinalUpdate(float dt) override;
  void DestroyWorld() override;
  void DestroyMissionsAndComms() override;
  void DestroyFontPools() override;
  void DestroyAssetsAndRenderer() override;

  // The display for the options: the renderer's modes and its Resize.
  const std::vector<platform::DisplayMode>& Modes() const override;
  void Resize() override;

  Renderer* GetRenderer() const { return renderer_.get(); }
  AssetManager* Assets() const { return assets_.get(); }
  EffectManager* Effects() const { return effects_.get(); }
  ObjectManager* Objects() const { return objects_.get(); }
  MissionManager* Missions() const { return missions_.get(); }
  FileLoader* Loader() const { return loader_.get(); }
  Font* NormalFont() const { return normalFont_.get(); }
  Font* LargeFont() const { return largeFont_.get(); }
  MainMenuState& MainMenu() { return mainMenu_; }

private:
  platform::GameWindow& window_;
  StateMachine* machine_ = nullptr;
  MainMenuState mainMenu_;
  OptionsState options_;
  GameState game_;
  PauseState pause_;
  CreditsState credits_;
  HowToState howTo_;
  std::unique_ptr<Renderer> renderer_;
  std::unique_ptr<GpuAssetsUploader> uploader_;
  std::unique_ptr<AssetManager> assets_;
  std::unique_ptr<GameEffectAssets> effectAssets_;
  std::unique_ptr<EffectManager> effects_;
  std::unique_ptr<MissionManager> missions_;
  // Goes before the renderer, the missions and the effects it reaches.
  std::unique_ptr<ObjectManager> objects_;
  std::unique_ptr<FileLoader> loader_;
  std::unique_ptr<Font> normalFont_, largeFont_;
};
