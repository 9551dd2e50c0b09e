/*
 * Runs the frame and reset side of the world and builds the state machine's default set-up.
 * StateMachine::Initialize makes the six states and one GameWorld, keeps ownership of them, and
 * hands plain pointers to the overload that takes a state list. CreateManagers must run before
 * ResetGameState has a machine to reach the game state through.
 */
#include "core/GameWorld.h"

#include <epoxy/gl.h>

#include <memory>

#include "core/ProcessEntry.h"
#include "core/StateMachine.h"
#include "missions/GameState.h"
#include "platform/Window.h"
#include "ui/MenuStates.h"

GameWorld::GameWorld() : window_(&TheGameWindow()) {}

bool GameWorld::CreateManagers(StateMachine& machine) {
  machine_ = &machine;
  return true;
}

void GameWorld::DrawFrame() {
  if (!window_ || !window_->Handle()) return;
  glClearColor(0.02f, 0.03f, 0.08f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  window_->Present();
}

void GameWorld::ResetGameState() {
  if (machine_) static_cast<GameState*>(machine_->State(Game))->Reset();
}

bool StateMachine::Initialize(InputManager* input) {
  ownStates_.clear();
  ownStates_.push_back(std::make_unique<MainMenuState>());
  ownStates_.push_back(std::make_unique<OptionsState>());
  ownStates_.push_back(std::make_unique<GameState>());
  ownStates_.push_back(std::make_unique<PauseState>());
  ownStates_.push_back(std::make_unique<CreditsState>());
  ownStates_.push_back(std::make_unique<HowToState>());
  std::vector<IState*> states;
  for (auto& s : ownStates_) states.push_back(s.get());
  // A repeated call rebuilds the states but keeps the existing world.
  if (!ownWorld_) ownWorld_ = std::make_unique<GameWorld>();
  return Initialize(input, std::move(states), ownWorld_.get());
}
