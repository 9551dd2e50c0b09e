/*
 * Draws the world's frame for the main menu, given a state machine.
 */
#include "ui/MenuStates.h"

#include "core/StateMachine.h"

void MainMenuState::Render() {
  if (stateMachine) stateMachine->World().DrawFrame();
}
