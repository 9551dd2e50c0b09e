#pragma once
// The in-game state: the world's update and the frame while playing.

#include "core/PlainState.h"

class GameState final : public PlainState {
public:
  void Update(float dt) override { UpdateCommon(dt); }
  void Render() override;
  StateId GetStateId() override { return StateId::Game; }
  // Back to the state of a new game.
  void Reset() {}
};
