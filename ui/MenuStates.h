#pragma once
// The menu states. Each keeps its state id; their screens join them as the
// menus are built.

#include "core/PlainState.h"

class MainMenuState final : public PlainState {
public:
  void Render() override;
  StateId GetStateId() override { return StateId::MainMenu; }
};

class OptionsState final : public PlainState {
public:
  StateId GetStateId() override { return StateId::Options; }
};

class PauseState final : public PlainState {
public:
  StateId GetStateId() override { return StateId::Pause; }
};

class CreditsState final : public PlainState {
public:
  StateId GetStateId() override { return StateId::Credits; }
};

class HowToState final : public PlainState {
public:
  StateId GetStateId() override { return StateId::HowTo; }
};
