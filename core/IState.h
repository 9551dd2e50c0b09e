#pragma once
// The base of the six game states. A state listens to the input manager's key,
// pad and close events exactly while it is the top of the state stack.

#include <deque>

#include "core/EventBus.h"
#include "core/InputManager.h"
#include "core/StateId.h"

class StateMachine;

class IState : public Subscriber, public Publisher {
public:
  IState() = default;
  IState(const IState&) = delete;
  IState& operator=(const IState&) = delete;

  // Turns "Close" into a request to quit. Every state's handler calls it first.
  void HandleEvent(const char* eventName, Publisher* sender, void* data, void* out) override;
  virtual ~IState();
  virtual void Enter() = 0;
  virtual void Exit() = 0;
  virtual bool Input() = 0;  // false ends the game
  virtual void Update(float dt) = 0;
  virtual void Render() = 0;
  virtual StateId GetStateId() = 0;

  void SetStateMachine(StateMachine* machine) { stateMachine = machine; }

protected:
  // The shared first part of every state's Update: the world's update and
  // render submission.
  void UpdateCommon(float dt);

  std::deque<InputEvent> inputEvents;  // "KeyUp"/"ButtonUp" queued for Input
  StateMachine* stateMachine = nullptr;
};
