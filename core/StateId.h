#pragma once

#include <cstdint>

enum StateId : int32_t {
  MainMenu = 0,
  Options = 1,
  Game = 2,
  Pause = 3,
  Credits = 4,
  HowTo = 5,
  Quit = 6,  // a request only: no state has it
};

// Payload of "ChangeState".
struct StateChangeRequest {
  int32_t stateId;
  bool push;  // true: put the state on top; false: pop back to it
};
