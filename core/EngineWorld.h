#pragma once
// What the state machine asks of the managers it owns: the renderer, the
// asset, object, effect and mission managers, the comms panel and the fonts.
// The state machine calls these at the places of its start-up, frame, state
// changes and shutdown; the game's implementation forwards to the managers,
// tests record the calls.

#include <glm/vec3.hpp>

class IState;
class StateMachine;

class EngineWorld {
public:
  virtual ~EngineWorld() = default;

  // Start-up.
  virtual bool CreateManagers(StateMachine&) { return true; }  // renderer .. file loader
  virtual void LoadAssets() {}           // manifest, comms, skybox, particle files
  virtual void LoadFonts() {}
  virtual void InitMissions() {}
  virtual void PrepareState(IState&) {}  // shared pointers and the state's text
  virtual void CreateProjectilePools() {}

  // One frame.
  virtual void UpdateComms(float) {}
  virtual void UpdateCommon(float) {}      // object and effect updates, render submission
  virtual void DrawFrame() {}              // the frame of the game and main-menu states
  virtual bool PlayerPosition(glm::vec3&) { return false; }

  // State changes.
  virtual void SetMissionsWon(int) {}
  virtual void ClearWorld() {}             // object and effect managers cleared, missions unsubscribed
  virtual void ResetMissions() {}
  virtual void ResetGameState() {}

  // Shutdown, in this order.
  virtual void FinalUpdate(float) {}       // one last object update: queued removals happen
  virtual void DestroyWorld() {}           // object manager, then effect manager
  virtual void DestroyMissionsAndComms() {}
  virtual void DestroyFontPools() {}
  virtual void DestroyAssetsAndRenderer() {}
};
