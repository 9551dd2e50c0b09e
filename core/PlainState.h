#pragma once
// A state that answers the base events and draws nothing of its own: the
// base of the menu states and the game state.

#include "core/IState.h"

class PlainState : public IState {
public:
  void Enter() override {}
  void Exit() override {}
  bool Input() override { return true; }
  void Update(float) override {}
  void Render() override {}
};
