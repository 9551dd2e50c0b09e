#include "missions/GameState.h"

#include "core/StateMachine.h"

void GameState::Render() {
  if (stateMachine) stateMachine->World().DrawFrame();
}
