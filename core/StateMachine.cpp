/*
 * Keeps a stack of states on top of the world and drives both one frame at a time. A ChangeState
 * event is only recorded; ProcessStateChange acts on it at the start of the next Update, so the
 * stack does not shift under a state that asks for a change from its own Update. The top state
 * takes input and updates, while the whole stack renders from the bottom up. Initialize must
 * succeed before Update, and Shutdown must run while the world and its states still exist.
 */
#include "core/StateMachine.h"

#include <algorithm>
#include <utility>

#include "core/Events.h"
#include "core/GameSettings.h"
#include "core/IState.h"
#include "core/InputManager.h"
#include "core/Object.h"
#include "core/SaveGame.h"
#include "core/SoundIds.h"

namespace {
constexpr const char* kKeyEvents[] = {ev::KeyUp, ev::KeyDown, ev::Close};
constexpr const char* kPadEvents[] = {ev::ButtonUp, ev::ButtonDown, ev::Tilt};

// The audio system gets poses through this query, so moving the camera object moves the listener.
// The object must not be null.
AudioPose PoseOf(const Object* object) { return AudioPose{object->Position(), object->Orientation()}; }
}  // namespace

StateMachine::StateMachine(AudioSetup audio) : audioSetup_(std::move(audio)), timer_(0.75) {
  // A second request in the same frame replaces the first.
  rows_.On(ev::ChangeState, [this](StateChangeRequest* request, Publisher*, void*) {
    if (!request) return;
    // Copied out because the payload may be a local of the sender, as `credits` in
    // ProcessStateChange is.
    requestedStateId_ = request->stateId;
    pushRequested_ = request->push;
    pending_ = true;
  });
}

StateMachine::~StateMachine() = default;

bool StateMachine::Initialize(InputManager* input, std::vector<IState*> states, EngineWorld* world) {
  // Set before CreateManagers, which reads it back through Input() to build the object manager. If
  // that call fails, initialized_ stays false and Shutdown does nothing.
  input_ = input;
  world_ = world;
  if (!world_->CreateManagers(*this)) return false;
  // Sound keeps working as bookkeeping when no output can be opened.
  audio_.SetEngineConfig(audioSetup_.output);
  audio_.Init();
  audio_.SetBasePath(audioSetup_.bankFolder.c_str());
  for (const std::string& bank : audioSetup_.banks) audio_.LoadBank(bank.c_str());
  AudioSystemWwise::SetPoseQuery(&PoseOf);
  camera_ = new Object();
  audio_.RegisterListener(camera_, "Main Camera");
  AudioSystemWwise::SetRTPCValue(sound::kMasterVolume, GameSettings::MasterVolume);
  AudioSystemWwise::SetRTPCValue(sound::kSfxVolume, GameSettings::SFXVolume);
  AudioSystemWwise::SetRTPCValue(sound::kBackgroundVolume, GameSettings::BackgroundVolume);
  AudioSystemWwise::SetRTPCValue(sound::kDialogueVolume, GameSettings::DLGVolume);
  LoadSaveGame();
  currentStateId_ = StateId::None;
  states_ = std::move(states);
  LoadAssets();
  // Fonts come before InitMissions, which hands the normal font to the missions.
  world_->LoadFonts();
  world_->InitMissions();
  for (IState* state : states_) {
    state->SetStateMachine(this);
    world_->PrepareState(*state);
    state->Publisher::Subscribe(this, ev::ChangeState);
  }
  // The first state takes the ordinary route, without waiting for a frame: the current id is None,
  // so the MainMenu request counts as a change and is pushed here.
  pending_ = true;
  requestedStateId_ = StateId::MainMenu;
  pushRequested_ = true;
  ProcessStateChange();
  timer_.Signal();
  world_->CreateProjectilePools();
  initialized_ = true;
  return true;
}

void StateMachine::LoadAssets() { world_->LoadAssets(); }

void StateMachine::HandleEvent(const char* eventName, Publisher* sender, void* data, void* out) {
  rows_.Dispatch(eventName, sender, data, out);
}

bool StateMachine::Update() {
  ProcessStateChange();
  const double smoothed = timer_.Signal();
  // Bounds the step at both ends: a smoothed delta of 0.5 becomes 0.08, and 0 becomes 0.0001, so
  // the states never get a zero step.
  const float dt = std::clamp(static_cast<float>(smoothed), kMinFrameTime, kMaxFrameTime);
  input_->Update(dt);
  // A false answer ends the loop only through the return value; the rest of this frame still
  // updates and renders.
  if (!stack_.empty() && !stack_.back()->Input()) running_ = false;
  world_->UpdateComms(dt);
  if (!stack_.empty()) stack_.back()->Update(dt);
  for (size_t i = 0; i < stack_.size(); ++i) stack_[i]->Render();
  glm::vec3 player;
  // With no player the camera stays where it last was.
  if (world_->PlayerPosition(player)) camera_->SetPosition(&player);  // position only
  audio_.Update();
  return running_;
}

void StateMachine::Subscribe(IState* state) {
  // The pad events with or without a pad: one plugged in later reaches the
  // state at once (without a pad nothing publishes them).
  for (const char* name : kKeyEvents) input_->Publisher::Subscribe(state, name);
  for (const char* name : kPadEvents) input_->Publisher::Subscribe(state, name);
}

void StateMachine::Unsubscribe(IState* state) {
  for (const char* name : kKeyEvents) input_->Publisher::Unsubscribe(state, name);
  for (const char* name : kPadEvents) input_->Publisher::Unsubscribe(state, name);
}

// Covered states already had their Exit when another was pushed over them and get it again here,
// so a state's Exit has to bear repeated calls.
void StateMachine::ExitAll() {
  for (IState* state : stack_) {
    state->Exit();
    Unsubscribe(state);
  }
  stack_.clear();
}

// The covered state is exited but stays on the stack, and PopState enters it again later. The id
// is used as an index unchecked; ProcessStateChange does the range check and keeps currentStateId_
// in step, which a direct call would not.
void StateMachine::PushState(StateId stateId) {
  if (!stack_.empty()) {
    stack_.back()->Exit();
    Unsubscribe(stack_.back());
  }
  IState* state = states_[static_cast<size_t>(stateId)];
  stack_.push_back(state);
  state->Enter();
  Subscribe(state);
}

void StateMachine::PopState() {
  if (stack_.empty()) return;
  stack_.back()->Exit();
  Unsubscribe(stack_.back());
  stack_.pop_back();
  if (!stack_.empty()) {
    stack_.back()->Enter();
    Subscribe(stack_.back());
  }
}

// Turns the recorded request into stack work. A pop removes one state whatever id was asked for,
// so the sender must name the state underneath: with Game and Pause stacked, {Game, false} drops
// Pause and enters Game again.
void StateMachine::ProcessStateChange() {
  if (!pending_ || requestedStateId_ == currentStateId_) return;
  previousStateId_ = currentStateId_;
  const StateId request = requestedStateId_;
  const auto index = static_cast<int32_t>(request);

  // Tested before the range check, since Quit is 6 and with six states, 0 to 5, it would be
  // dropped as unknown.
  if (request == StateId::Quit) {
    currentStateId_ = StateId::Quit;
    running_ = false;
  } else if (index < 0 || index >= static_cast<int32_t>(states_.size())) {
    pending_ = false;  // no such state: dropped
    return;
  } else {
    currentStateId_ = request;
    pending_ = false;
    if (pushRequested_) {
      // Pushing Game starts a fresh run on an empty stack with no missions won. Resuming from
      // Pause is a pop and skips this.
      if (request == StateId::Game) {
        ExitAll();
        world_->SetMissionsWon(0);
      }
      // Leaving a paused game: one pop would uncover Game, so the whole stack goes and the menu is
      // pushed anew.
      PushState(request);
    } else if (request == StateId::MainMenu && previousStateId_ == StateId::Pause) {
      ExitAll();
      world_->ClearWorld();
      PushState(StateId::MainMenu);
      world_->ResetGameState();
    } else {
      PopState();
      // The pop emptied the stack, so there is nothing under the credits. The main menu is put
      // there first, and the credits are asked for again as a push for the next call.
      if (request == StateId::Credits && stack_.empty()) {
        if (previousStateId_ == StateId::Game) {
          world_->ResetMissions();
          ExitAll();
          world_->ClearWorld();
        }
        PushState(StateId::MainMenu);
        // The current id was set to Credits above; left so, the request published next would equal
        // it and be ignored.
        currentStateId_ = StateId::MainMenu;
        StateChangeRequest credits{StateId::Credits, true};
        State(StateId::MainMenu)->Publish(ev::ChangeState, &credits, nullptr);
        world_->ResetGameState();
      }
    }
  }

  // Goes by the requested id, so a resumed game captures the mouse again and a change to another
  // state frees it.
  if (request == StateId::Game) {
    input_->CaptureMouse();
  } else if (input_->MouseCaptured()) {
    input_->ReleaseMouse();
  }
}

void StateMachine::Shutdown() {
  // Makes a second call, or one after a failed Initialize, do nothing.
  if (!initialized_) return;
  initialized_ = false;
  // First, so nothing that goes wrong in the teardown can lose it.
  WriteSaveGame();
  for (IState* state : stack_) state->Exit();
  for (IState* state : stack_) Unsubscribe(state);
  stack_.clear();
  world_->FinalUpdate(static_cast<float>(timer_.SmoothedDelta()));
  // The world goes before everything its objects hold: lights live in the
  // renderer, text quads in the font pools, missions listen to the objects.
  world_->DestroyWorld();
  world_->DestroyMissionsAndComms();
  world_->DestroyFontPools();
  world_->DestroyAssetsAndRenderer();
  // The states belong to the world and outlive this call, so they must not keep the machine as a
  // subscriber.
  for (IState* state : states_) state->Publisher::Unsubscribe(this, ev::ChangeState);
  states_.clear();
  for (const std::string& bank : audioSetup_.banks) audio_.UnloadBank(bank.c_str());
  // Comes before Release, because the id is looked up from the camera pointer.
  audio_.UnregisterListener(AudioSystemWwise::IdOf(camera_));
  camera_->Release("default");
  camera_ = nullptr;
  audio_.Shutdown();
}
