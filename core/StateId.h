#pragma once
// The game's states by id: the index into the state machine's state list and
// what IState::GetStateId answers.

#include <cstdint>

enum class StateId : int32_t {
  MainMenu = 0,
  Options = 1,
  Game = 2,
  Pause = 3,
  Credits = 4,
  HowTo = 5,
  Quit = 6,     // a request only: no state has it
  None = 9001,  // the current id before the first change: no state has it
};

// Payload of "ChangeState".
struct StateChangeRequest {
  StateId stateId;
  bool push;  // true: put the state on top; false: pop back to it
};
