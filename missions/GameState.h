#pragma once
// The in-game state. Its first entry builds the world: the level file, the
// wiring of the mission manager to the world, the introduction. Every frame
// it updates the world and the missions and, after the fourth mission won,
// hands over to the credits. Key and pad releases become the pause and
// how-to requests and the debug spawns.

#include <vector>

#include "core/EventDispatch.h"
#include "core/IState.h"
#include "missions/StartCamera.h"

class AssetManager;
class EffectManager;
class FileLoader;
class MissionManager;
class ObjectManager;
class Renderer;

// What the game state works with, handed over by the game's top level.
struct GameStateLinks {
  Renderer* renderer = nullptr;
  ObjectManager* objects = nullptr;
  AssetManager* assets = nullptr;
  EffectManager* effects = nullptr;
  FileLoader* loader = nullptr;
  MissionManager* missions = nullptr;
};

class GameState final : public IState {
public:
  static constexpr const char* kLevelFile = "./Assets/LevelXML.xml";
  // Input codes: virtual keys and pad controls.
  static constexpr uint8_t kEscape = 27, kPadStart = 4, kF1 = 112, kPadBack = 5, kF2 = 113, kF3 = 114, kNumpad5 = 101;

  GameState();

  void SetLinks(const GameStateLinks& links) { links_ = links; }
  const GameStateLinks& Links() const { return links_; }

  // "Close" asks to quit; "KeyUp" and "ButtonUp" are queued for Input.
  void HandleEvent(const char* eventName, Publisher* sender, void* data, void* out) override;
  void Enter() override;
  void Exit() override;
  bool Input() override;
  void Update(float dt) override;
  void Render() override;
  StateId GetStateId() override { return StateId::Game; }
  // Back to the state of a new game: the next entry is a first entry again.
  void Reset();

  bool Entered() const { return entered_; }
  bool PauseRequested() const { return pauseRequested_; }
  const StartCamera& Start() const { return startCamera_; }

private:
  struct Wire {
    Publisher* publisher;
    Subscriber* subscriber;
    const char* event;
  };
  // The level's objects, built while the builders listen to the loader.
  void LoadLevel();
  // Mission manager and world, both ways.
  std::vector<Wire> Wiring() const;
  // The player HUD, the radial frame and the hidden leaving-area warning.
  void CreatePlayerHud();

  GameStateLinks links_;
  EventDispatch rows_;
  StartCamera startCamera_;
  bool entered_ = false;
  bool pauseRequested_ = false;
};
