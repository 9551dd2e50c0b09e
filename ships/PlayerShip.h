#pragma once
// PlayerShip: the ship the player flies. Keyboard and mouse drive its
// throttle, strafe and turning: the mouse moves a look frame, and the hull
// turns toward it with an authority that falls off the further it lags. It
// adds a third-person camera with sway, a boost with its own fuel, free
// look, a warning and a 10 s timer for leaving the play area, hull
// regeneration, and the feedback the player sees directly: damage smoke
// and sparks, the missile warning and the hit marker.

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "core/EventBus.h"
#include "ships/DriftGenerator.h"
#include "ships/Ship.h"

struct Camera;
struct Texture;
class ScreenObject;
class ScreenText;
class Font;

class PlayerShip : public Ship, public Subscriber {
public:
  // Sounds (Wwise ids), all on the listener.
  static constexpr uint32_t kEngineLoopSound = sound::kPlayEngineLoop;
  static constexpr uint32_t kEngineSpeedParameter = sound::kPlayerEngineSpeed;  // 0..100
  static constexpr uint32_t kThrusterPuffSound = sound::kPlayThrusterPuff;
  static constexpr uint32_t kBoostSound = sound::kPlayBoost;
  static constexpr uint32_t kBoostStopSound = sound::kStopBoost;
  static constexpr uint32_t kHullRepairSound = sound::kPlayHullRepair;
  static constexpr uint32_t kMissileFarSound = sound::kPlayWarningMissileFar;
  static constexpr uint32_t kMissileFarStopSound = sound::kStopWarningMissileNear;
  static constexpr uint32_t kMissileNearSound = sound::kPlayWarningMissileNear;
  static constexpr uint32_t kMissileWarningStopSound = sound::kStopWarningMissile;

  // Steering: the look frame moves at full rate while the hull lags it by
  // less than this numerator (minus 0.01 rad).
  static constexpr float kSteeringConstant = 1.0466667f;
  static constexpr float kMouseTurn = 0.004f;      // radians per pixel
  static constexpr float kLookRollRate = 1.5f;     // radians per second
  static constexpr float kThrottleFloor = 0.12f;
  static constexpr float kLeaveAreaTime = 10.0f;   // seconds
  static constexpr float kAsteroidHitCooldown = 0.25f;
  static constexpr const char* kLeavingAreaLayer = "LeavingArea";

  // Virtual-key codes the flight reads (1 and 2 the mouse buttons).
  enum Key : int {
    LeftButton = 1,
    RightButton = 2,
    Shift = 16,
    Space = 32,
    KeyA = 65,
    KeyC = 67,
    KeyD = 68,
    KeyE = 69,
    KeyF = 70,
    KeyP = 80,
    KeyQ = 81,
    KeyR = 82,
    KeyS = 83,
    KeyW = 87,
    KeyX = 88,
    Delete = 46,
    Numpad0 = 96,
    Numpad4 = 100,
    Numpad9 = 105,
    F4 = 115,
    F6 = 117,
    F7 = 118,
    F9 = 120,
    Minus = 189,
  };

  PlayerShip();
  ~PlayerShip() override;

  bool IsType(int typeId) const override { return typeId == ObjectTypeId::PlayerShip || Ship::IsType(typeId); }
  int GetType() const override { return ObjectTypeId::PlayerShip; }
  // The player's side, whatever the stored team says.
  int GetTeam() const override { return Team::Player; }
  void Update(float dt) override;
  // Asteroids and shots have rules of their own; the rest goes to the ship's.
  void OnCollision(GameObject* other, Collider* ownCollider, Collider* otherCollider) override;

  // "KeyDown", "KeyUp" (ignored while the controls are disabled), "MouseMove".
  void HandleEvent(const char* eventName, Publisher* sender, void* data, void* out) override;
  // Places the camera behind the ship (nothing without one or for dt 0).
  void UpdateCamera(float dt);

  // Set by the factory.
  void SetCamera(Camera* c) { camera_ = c; }
  Camera* GetCamera() const { return camera_; }
  void SetBoosterOffsets(const glm::vec3& first, const glm::vec3& second) {
    boosterOffsets_ = {first, second};
  }
  // Holds the marker (tag "default"); null clears.
  void SetHitMarker(ScreenObject* marker);
  ScreenObject* GetHitMarker() const { return hitMarker_; }
  // The missile-warning line and bar in font, their quads given to sink.
  void CreateWarningText(Font* font, Subscriber* sink);
  // The warning texts give their quads back and go.
  void DestroyWarningText();
  void SetStartPosition(const glm::vec3& p) { startPosition_ = p; }
  const glm::vec3& GetStartPosition() const { return startPosition_; }
  // Shows (true) or hides a HUD layer by name; the HUD manager answers.
  using LayerSwitch = std::function<void(const std::string& layer, bool shown)>;
  void SetLayerSwitch(LayerSwitch s) { layerSwitch_ = std::move(s); }

  // A player shot hit an enemy ship or part (the hit marker shows).
  void ResetTimeSinceHit() { timeSinceHit_ = 0.0f; }
  // A homing missile chasing the player refreshes the warning.
  void WarnOfMissile(float distance) {
    incomingMissileDistance_ = distance;
    timeSinceMissileWarning_ = 0.0f;
  }

  // State, for the HUD and tests.
  const glm::mat4& LookFrame() const { return lookFrame_; }
  void SetLookFrame(const glm::mat4& m) { lookFrame_ = m; }
  // The steering authority at the present lag of the hull (1 in free look).
  float SteeringAuthority() const;
  float GetBoostFuel() const { return boostFuel_; }
  float GetMaxBoostFuel() const { return maxBoostFuel_; }
  float GetBoostRamp() const { return boostRamp_; }
  bool IsBoosting() const { return boosting_; }
  float GetBoostFactor() const { return boostFactor_; }
  bool ControlsEnabled() const { return controlsEnabled_; }
  void SetControlsEnabled(bool on) { controlsEnabled_ = on; }
  bool IsFreeLook() const { return freeLook_; }
  bool FiresPrimaries() const { return firePrimaries_; }
  bool FiresSecondaries() const { return fireSecondaries_; }
  float GetLeaveAreaTimer() const { return leaveAreaTimer_; }
  bool IsRegenerating() const { return regenActive_; }
  bool IsInvulnerable() const { return invulnerable_; }
  float GetTimeSinceHit() const { return timeSinceHit_; }
  const ScreenText* WarningLine() const { return warningLine_.get(); }
  float GetCameraHeight() const { return cameraHeight_; }

  // The target display. The two bars are made by the factory and finished
  // by the HUD factory; the ship holds them (tag "default").
  void SetTargetBars(ScreenObject* shieldOutline, ScreenObject* hullBar);
  ScreenObject* GetTargetShieldBar() const { return targetShieldBar_; }
  ScreenObject* GetTargetHullBar() const { return targetHullBar_; }
  // Tab or T released: a target whose marker is off screen is dropped; one on
  // screen has its marker tinted red.
  void UpdateTargetLock();
  // 4 start of the game, 1 go to the station, 0 on a mission, 2 collection
  // mission, 3 docked (the missions and the station set it).
  int GetMissionState() const { return missionState_; }
  void SetMissionState(int state) { missionState_ = state; }
  // The formation indicator, held (tag "default"), with the pictures of the
  // four formations (Delta, X, Star, Shield). It shows the formation for 2 s
  // after a change (1 s solid, 1 s fading), hidden otherwise.
  void SetFormationIcon(ScreenObject* quad);
  void SetFormationTextures(const std::array<Texture*, 4>& textures) { formationTextures_ = textures; }
  ScreenObject* GetFormationIcon() const { return formationIcon_; }
  float GetFormationClock() const { return formationClock_; }
  const ScreenText* WarningBar() const { return warningBar_.get(); }
  glm::vec2 MouseAccumulators() const { return {mouseX_, mouseY_}; }

protected:
  void OnMovementLock(bool stillLocked) override;

private:
  void OnKeyDown(int code);
  void OnKeyUp(int code);
  void KeepInsideArea(float dt);
  void ShowDamage();
  void Steer(float dt);
  void BurnBoostFuel(float dt);
  void SetBoosters(float dt);
  void TurnAndStrafe(float dt);
  void CoolAsteroidHits(float dt);
  void RegenerateHull(float dt);
  void ShowMissileWarning(float dt);
  void PlaceHitMarker(float dt);
  void ShowTarget();
  void ShowFormation(float dt);
  void Emitter(const char* event, const char* key, const char* name, const glm::vec3& offset);
  void SwitchLayer(const char* layer, bool shown);
  void SetBoosterLights(float range);

  glm::mat4 lookFrame_{1.0f};
  int throttleAxis_ = 0;
  int rollAxis_ = 0;
  int lateralAxis_ = 0;
  int verticalAxis_ = 0;
  float throttleRate_ = 1.0f;
  Camera* camera_ = nullptr;
  bool freeLook_ = false;
  float cameraDistance_ = 450.0f;
  float cameraHeight_ = 150.0f;
  float mouseX_ = 0.0f;
  float mouseY_ = 0.0f;
  float timeSinceBoostEnded_ = 0.0f;
  float boostFuel_ = 2.0f;
  float boostRamp_ = 0.0f;
  float maxBoostFuel_ = 2.0f;
  bool boosting_ = false;
  bool boosterEmittersCreated_ = false;
  float boostFactor_ = 1.75f;
  DriftGenerator cameraSway_{70.0f, 1.0f};
  std::array<glm::vec3, 2> boosterOffsets_{};
  bool firePrimaries_ = false;
  bool fireSecondaries_ = false;
  bool controlsEnabled_ = true;
  float asteroidHitCooldown_ = kAsteroidHitCooldown;
  bool asteroidHitArmed_ = false;
  float leaveAreaTimer_ = kLeaveAreaTime;
  bool regenActive_ = false;
  float regenClock_ = 0.0f;
  float regenDelay_ = 2.0f;
  float regenStart_ = 0.0f;
  float regenRate_ = 0.1f;
  float regenNextSound_ = 0.0f;
  float regenSoundInterval_ = 0.5f;
  bool invulnerable_ = false;
  float incomingMissileDistance_ = 0.0f;
  float timeSinceMissileWarning_ = 1.0f;
  std::unique_ptr<ScreenText> warningLine_;
  std::unique_ptr<ScreenText> warningBar_;
  ScreenObject* hitMarker_ = nullptr;
  float timeSinceHit_ = 1.0f;
  glm::vec3 startPosition_{0.0f};
  LayerSwitch layerSwitch_;
  ScreenObject* targetShieldBar_ = nullptr;
  ScreenObject* targetHullBar_ = nullptr;
  int missionState_ = 4;
  ScreenObject* formationIcon_ = nullptr;
  std::array<Texture*, 4> formationTextures_{};
  float formationClock_ = 100.0f;
};
