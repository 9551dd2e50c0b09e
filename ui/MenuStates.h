#pragma once
// The menu states. Each keeps its state id; their screens join them as the
// menus are built.

#include "core/IState.h"

// A state that answers the base events and draws nothing of its own.
class PlainState : public IState {
public:
  void Enter() override {}
  void Exit() override {}
  bool Input() override { return true; }
  void Update(float) override {}
  void Render() override {}
};

class MainMenuState final : public PlainState {
public:
  void Render() override;
  int GetStateId() override { return 0; }
};

class OptionsState final : public PlainState {
public:
  int GetStateId() override { return 1; }
};

class PauseState final : public PlainState {
public:
  int GetStateId() override { return 3; }
};

class CreditsState final : public PlainState {
public:
  int GetStateId() override { return 4; }
};

class HowToState final : public PlainState {
public:
  int GetStateId() override { return 5; }
};
