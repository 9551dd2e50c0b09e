#include "core/IState.h"

#include <cstring>

#include "core/StateId.h"
#include "core/StateMachine.h"

IState::~IState() = default;

void IState::HandleEvent(const char* eventName, Publisher*, void*, void*) {
  if (std::strcmp(eventName, "Close") == 0) {
    StateChangeRequest request{StateId::Quit, true};
    Publish("ChangeState", &request, nullptr);
  }
}

void IState::UpdateCommon(float dt) {
  if (stateMachine) stateMachine->World().UpdateCommon(dt);
}
