#pragma once
// The game's own world behind the state machine: the managers it owns.

#include "core/EngineWorld.h"

namespace platform {
class GameWindow;
}

class GameWorld final : public EngineWorld {
public:
  GameWorld();

  bool CreateManagers(StateMachine& machine) override;
  void DrawFrame() override;
  void ResetGameState() override;

private:
  platform::GameWindow* window_;
  StateMachine* machine_ = nullptr;
};
