/*
 * Declares a world that borrows its window and state machine through plain pointers and owns the
 * renderer, uploader and asset manager.
 */
#pragma once
// The game's own world behind the state machine: the managers it owns.

#include <memory>

#include "core/EngineWorld.h"

namespace platform {
class GameWindow;
}
class AssetManager;
class GpuAssetsUploader;
class Renderer;

class GameWorld final : public EngineWorld {
public:
  GameWorld();
  ~GameWorld() override;

  bool CreateManagers(StateMachine& machine) override;
  void LoadAssets() override;
  void DrawFrame() override;
  void ResetGameState() override;
  void DestroyAssetsAndRenderer() override;

  Renderer* GetRenderer() const { return renderer_.get(); }
  AssetManager* Assets() const { return assets_.get(); }

private:
  platform::GameWindow* window_;
  StateMachine* machine_ = nullptr;
  // Members are destroyed in reverse order, so assets_ goes first, then uploader_, and renderer_
  // last.
  std::unique_ptr<Renderer> renderer_;
  std::unique_ptr<GpuAssetsUploader> uploader_;
  std::unique_ptr<AssetManager> assets_;
};
