#pragma once
// The menu states. Each keeps its state id; their screens join them as the
// menus are built.

#include "core/PlainState.h"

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
