/*
 * Queues key and pad releases as they arrive, for the screen's own Input step to take later, and
 * sends sounds and state requests on the screen's behalf.
 */
#include "ui/MenuState.h"

#include "core/AudioSystemWwise.h"
#include "core/Events.h"
#include "core/InputManager.h"
#include "core/StateId.h"

MenuState::MenuState() {
  rows_.On(ev::KeyUp, [this](InputEvent* e, Publisher*, void*) {
    if (!e) return;
    queued_.push_back({e->code, false});
    KeyReleased(e->code);
  });
  rows_.On(ev::ButtonUp, [this](InputEvent* e, Publisher*, void*) {
    if (e) queued_.push_back({e->code, true});
  });
}

void MenuState::HandleEvent(const char* eventName, Publisher* sender, void* data, void* out) {
  IState::HandleEvent(eventName, sender, data, out);
  rows_.Dispatch(eventName, sender, data, out);
}

std::deque<MenuState::QueuedInput> MenuState::TakeInput() {
  std::deque<QueuedInput> taken;
  // The swap empties the queue before the caller handles anything, so a release arriving meanwhile
  // waits for the next call.
  taken.swap(queued_);
  return taken;
}

void MenuState::Post(uint32_t event) {
  // Without audio the event is dropped.
  if (links_.audio) links_.audio->PostEventOnListener(event, 0);
}

void MenuState::RequestState(StateId stateId, bool push) {
  StateChangeRequest request{stateId, push};
  Publish(ev::ChangeState, &request);
}
