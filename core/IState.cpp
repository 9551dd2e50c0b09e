/*
 * Holds the behaviour states share: a close event becomes a published quit request, and the common
 * update is passed to the machine's world.
 */
#include "core/IState.h"

#include <string_view>

#include "core/Events.h"
#include "core/StateId.h"
#include "core/StateMachine.h"

IState::~IState() = default;

void IState::HandleEvent(const char* eventName, Publisher*, void*, void*) {
  if (eventName && std::string_view(eventName) == ev::Close.name) {
    // The request is a local, so its pointer is good only during Publish.
    StateChangeRequest request{StateId::Quit, true};
    Publish(ev::ChangeState, &request, nullptr);
  }
}

void IState::UpdateCommon(float dt) {
  if (stateMachine) stateMachine->World().UpdateCommon(dt);
}
