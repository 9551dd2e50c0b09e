#pragma once
// Stand-ins for the platform and the managers in tests of the engine core.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "core/EngineWorld.h"
#include "core/IState.h"
#include "core/StateMachine.h"
#include "platform/Clock.h"
#include "platform/Cursor.h"

// The machine's sound for tests: the loopback device, mixed by nobody, and
// only the bank of buses and parameters (the game's sound bank decodes
// megabytes of sound no machine test plays).
inline AudioSetup QuietAudio() {
  AudioSetup setup;
  setup.output.output = audio::EngineConfig::Output::Loopback;
  setup.output.renderInTick = false;
  setup.banks = {"Init.bnk"};
  return setup;
}

// Makes a clock the current one for its lifetime.
struct ClockScope {
  explicit ClockScope(platform::PerformanceClock* clock) { platform::SetClock(clock); }
  ~ClockScope() { platform::SetClock(nullptr); }
};

// A cursor in a window whose rectangle the test sets (screen = client + origin).
class FakeCursor final : public platform::CursorControl {
public:
  platform::CursorPoint GetCursorPos() override { return pos; }
  platform::CursorPoint ScreenToClient(platform::CursorPoint p) override { return {p.x - rect.left, p.y - rect.top}; }
  platform::CursorPoint ClientToScreen(platform::CursorPoint p) override { return {p.x + rect.left, p.y + rect.top}; }
  void SetCursorPos(platform::CursorPoint p) override {
    pos = p;
    ++warps;
  }
  void ShowCursor(bool show) override { shown = show; }
  platform::WindowRect GetWindowRect() override { return rect; }

  platform::CursorPoint pos;
  platform::WindowRect rect{0, 0, 1280, 720};
  bool shown = true;
  int warps = 0;
};

// Records every call the state machine makes into the world.
class RecordingWorld final : public EngineWorld {
public:
  bool CreateManagers(StateMachine&) override { return Note("CreateManagers"); }
  void LoadAssets() override { Note("LoadAssets"); }
  void LoadFonts() override { Note("LoadFonts"); }
  void InitMissions() override { Note("InitMissions"); }
  void PrepareState(IState&) override { Note("PrepareState"); }
  void CreateProjectilePools() override { Note("CreateProjectilePools"); }
  void UpdateComms(float) override { Note("UpdateComms"); }
  void UpdateCommon(float) override { Note("UpdateCommon"); }
  void DrawFrame() override { Note("DrawFrame"); }
  void SetMissionsWon(int n) override { Note("SetMissionsWon " + std::to_string(n)); }
  void ClearWorld() override { Note("ClearWorld"); }
  void ResetMissions() override { Note("ResetMissions"); }
  void ResetGameState() override { Note("ResetGameState"); }
  void FinalUpdate(float) override { Note("FinalUpdate"); }
  void DestroyWorld() override {
    if (onDestroyWorld) savedBeforeTeardown = onDestroyWorld();
    Note("DestroyWorld");
  }
  bool PlayerPosition(glm::vec3& out) override {
    if (player) out = *player;
    return player.has_value();
  }
  void DestroyMissionsAndComms() override { Note("DestroyMissionsAndComms"); }
  void DestroyFontPools() override { Note("DestroyFontPools"); }
  void DestroyAssetsAndRenderer() override { Note("DestroyAssetsAndRenderer"); }

  bool Note(const std::string& s) {
    calls.push_back(s);
    return true;
  }
  std::vector<std::string> calls;
  std::function<bool()> onDestroyWorld;
  bool savedBeforeTeardown = false;
  std::optional<glm::vec3> player;
};

// A state that logs what happens to it and can be told what Input returns.
class TestState final : public IState {
public:
  TestState(int id, std::vector<std::string>& log) : id_(id), log_(log) {}
  void HandleEvent(const char* eventName, Publisher* sender, void* data, void* out) override {
    IState::HandleEvent(eventName, sender, data, out);
    log_.push_back(std::to_string(id_) + " " + eventName);
  }
  void Enter() override { log_.push_back(std::to_string(id_) + " Enter"); }
  void Exit() override { log_.push_back(std::to_string(id_) + " Exit"); }
  bool Input() override { return inputResult; }
  void Update(float dt) override {
    lastDt = dt;
    log_.push_back(std::to_string(id_) + " Update");
  }
  void Render() override { log_.push_back(std::to_string(id_) + " Render"); }
  StateId GetStateId() override { return static_cast<StateId>(id_); }

  void Request(int stateId, bool push) {
    StateChangeRequest r{static_cast<StateId>(stateId), push};
    Publish("ChangeState", &r, nullptr);
  }

  bool inputResult = true;
  float lastDt = 0;

private:
  int id_;
  std::vector<std::string>& log_;
};
