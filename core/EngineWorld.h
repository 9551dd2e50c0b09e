#pragma once
// What the state machine asks of the managers it owns: the renderer, the
// asset, object, effect and mission managers, the comms panel and the fonts.
// The state machine calls these at the places of its start-up, frame, state
// changes and shutdown; the game's world forwards to the managers, tests
// record the calls.

#include <glm/vec3.hpp>

class IState;
class StateMachine;

class EngineWorld {
public:
  virtual ~EngineWorld() = default;

  // Start-up.
  virtual bool CreateManagers(StateMachine& machine) = 0;  // renderer .. file loader
  virtual void LoadAssets() = 0;                           // manifest, comms, skybox, particle files
  virtual void LoadFonts() = 0;
  virtual void InitMissions() = 0;
  virtual void PrepareState(IState& state) = 0;  // shared pointers and the state's text
  virtual void CreateProjectilePools() = 0;

  // One frame.
  virtual void UpdateComms(float dt) = 0;
  virtual void UpdateCommon(float dt) = 0;  // object and effect updates, render submission
  virtual void DrawFrame() = 0;             // the frame of the game and main-menu states
  virtual bool PlayerPosition(glm::vec3& position) = 0;  // false without a player

  // State changes.
  virtual void SetMissionsWon(int won) = 0;
  virtual void ClearWorld() = 0;  // object and effect managers cleared, missions unsubscribed
  virtual void ResetMissions() = 0;
  virtual void ResetGameState() = 0;

  // Shutdown, in this order.
  virtual void FinalUpdate(float dt) = 0;  // one last object update: queued removals happen
  virtual void DestroyWorld() = 0;         // object manager, then effect manager
  virtual void DestroyMissionsAndComms() = 0;
  virtual void DestroyFontPools() = 0;
  virtual void DestroyAssetsAndRenderer() = 0;
};
