#pragma once
// The game's own world behind the state machine: the managers it owns.

#include <memory>

#include "core/EngineWorld.h"

namespace platform {
class GameWindow;
}
class AssetManager;
class EffectManager;
class Font;
class GameEffectAssets;
class GpuAssetsUploader;
class Renderer;

class GameWorld final : public EngineWorld {
public:
  GameWorld();
  ~GameWorld() override;

  bool CreateManagers(StateMachine& machine) override;
  void LoadAssets() override;
  void LoadFonts() override;
  void UpdateCommon(float dt) override;
  void DrawFrame() override;
  void ClearWorld() override;
  void ResetGameState() override;
  void DestroyWorld() override;
  void DestroyFontPools() override;
  void DestroyAssetsAndRenderer() override;

  Renderer* GetRenderer() const { return renderer_.get(); }
  AssetManager* Assets() const { return assets_.get(); }
  EffectManager* Effects() const { return effects_.get(); }
  Font* NormalFont() const { return normalFont_.get(); }
  Font* LargeFont() const { return largeFont_.get(); }

private:
  platform::GameWindow* window_;
  StateMachine* machine_ = nullptr;
  std::unique_ptr<Renderer> renderer_;
  std::unique_ptr<GpuAssetsUploader> uploader_;
  std::unique_ptr<AssetManager> assets_;
  std::unique_ptr<GameEffectAssets> effectAssets_;
  std::unique_ptr<EffectManager> effects_;
  std::unique_ptr<Font> normalFont_, largeFont_;
};
