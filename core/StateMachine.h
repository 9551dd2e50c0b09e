#pragma once
// The application core: runs the six states on the world's managers, one frame
// per call, and switches states on "ChangeState" at the start of the next frame.
// The game's top level builds the states and the world and keeps them alive
// until after Shutdown.

#include <cstdint>
#include <string>
#include <vector>

#include "core/AudioSystemWwise.h"
#include "core/EngineWorld.h"
#include "core/EventDispatch.h"
#include "core/EventBus.h"
#include "core/FrameTimer.h"
#include "core/StateId.h"

class IState;
class InputManager;
class Object;

// How the machine's sound starts: the output and the banks loaded from the
// folder, in order (unloaded at shutdown). The defaults are the game's; tests
// hand in a quieter one.
struct AudioSetup {
  audio::EngineConfig output;
  std::string bankFolder = "././Resources/SoundBanks/";
  std::vector<std::string> banks = {"Init.bnk", "SoundBank_01.bnk"};
};

class StateMachine : public Subscriber {
public:
  explicit StateMachine(AudioSetup audio = {});
  ~StateMachine();

  // Start-up with the states (index = state id) and the world.
  bool Initialize(InputManager* input, std::vector<IState*> states, EngineWorld* world);

  bool Update();
  void HandleEvent(const char* eventName, Publisher* sender, void* data, void* out) override;
  void PushState(StateId stateId);
  void PopState();
  void ProcessStateChange();
  void LoadAssets();
  void Shutdown();

  EngineWorld& World() { return *world_; }
  AudioSystemWwise& Audio() { return audio_; }
  Object* Camera() const { return camera_; }
  InputManager* Input() { return input_; }
  StateId CurrentStateId() const { return currentStateId_; }
  StateId PreviousStateId() const { return previousStateId_; }
  const std::vector<IState*>& Stack() const { return stack_; }
  IState* State(StateId id) const { return states_[static_cast<size_t>(id)]; }
  bool Running() const { return running_; }
  bool Pending() const { return pending_; }
  FrameTimer& Timer() { return timer_; }

  static constexpr float kMinFrameTime = 0.0001f;
  static constexpr float kMaxFrameTime = 0.08f;

private:
  void Subscribe(IState* state);
  void Unsubscribe(IState* state);
  void ExitAll();

  EventDispatch rows_;
  AudioSetup audioSetup_;
  AudioSystemWwise audio_;
  Object* camera_ = nullptr;  // the "Main Camera" audio listener
  StateId currentStateId_ = StateId::None;
  StateId previousStateId_ = StateId::None;
  std::vector<IState*> states_;
  std::vector<IState*> stack_;
  FrameTimer timer_;
  InputManager* input_ = nullptr;
  EngineWorld* world_ = nullptr;
  bool running_ = true;
  bool pending_ = false;
  StateId requestedStateId_ = StateId::MainMenu;
  bool pushRequested_ = false;
  bool initialized_ = false;
};
