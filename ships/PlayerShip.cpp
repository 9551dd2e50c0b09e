/*
 * Turns key and mouse events into flight, firing, camera and on-screen feedback for the player's
 * ship. HandleEvent only records input in axes, flags and mouse sums, apart from a few keys that
 * act at once; Update consumes it once per frame. Steering has two stages: Steer turns lookFrame_
 * from the mouse and roll keys, then TurnAndStrafe turns the hull toward that frame, and
 * UpdateCamera aims between the two. The feedback methods run on timers that outside calls or
 * collisions reset, and they keep running while the ship is dying.
 */
#include "ships/PlayerShip.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "core/AudioSystemWwise.h"
#include "core/DebugConsole.h"
#include "core/EffectDesc.h"
#include "core/Events.h"
#include "core/GameSettings.h"
#include "core/InputManager.h"
#include "core/PointLight.h"
#include "core/Screen.h"
#include "graphics/render/Camera.h"
#include "graphics/text/ScreenObject.h"
#include "graphics/text/ScreenText.h"
#include "ships/Projectile.h"
#include "ships/Rotation.h"
#include "ships/Target.h"

namespace {

AudioSystemWwise* Audio() { return AudioSystemWwise::GetInstance(); }
// Without an audio system the sound is skipped, so callers need no check of their own.
void Sound(uint32_t id) {
  if (AudioSystemWwise* audio = Audio()) audio->PostEventOnListener(id, 0);
}

const glm::vec3 kSmokeOffset(0.0f, 0.0f, -50.0f);
const glm::vec3 kSparksOffset(0.0f, 0.0f, 5.0f);
constexpr const char* kBoosterNames[2] = {"ShipRearBoostThruster1", "ShipRearBoostThruster2"};
constexpr const char* kBoosterLights[2] = {"Booster1", "Booster2"};
constexpr float kBoostingLightRange = 500.0f;
constexpr float kBoostRampMax = 1.5f;
constexpr float kRefillDelay = 2.0f;  // seconds after a boost before the fuel refills
constexpr float kRefillRate = 0.5f;   // fuel seconds per second
constexpr float kLagForFullTurn = 0.4f;  // radians of lag at which the hull turns at full rate
constexpr float kCameraLead = 0.55f;  // how far the camera swings toward the look frame
constexpr float kWarningRange = 3000.0f;
constexpr int kWarningBarLength = 13;

// The frame's axis rows turned by rotation (the translation row stays).
void TurnRows(glm::mat4& frame, const glm::vec3& axisRow, float angle) {
  const glm::vec3 axis = math::SafeNormalize(axisRow);
  // A zero axis gives no direction to turn about, so the frame is left as it is.
  if (axis == glm::vec3(0.0f) || angle == 0.0f) return;
  // The matrix product would swing the translation around the origin too, so it is saved here and
  // put back afterwards.
  const glm::vec4 translation = frame[3];
  frame = math::MatrixThen(frame, MatrixRotationNormal(axis, angle));
  frame[3] = translation;
}

bool Dead(const GameObject& g) { return !g.IsAlive(); }

}  // namespace

PlayerShip::PlayerShip() {
  turnRate_ = 2.5f;
  rollSpeed_ = 1.5f;
  throttle_ = 0.0f;
  maxSpeed_ = 0.0f;
  acceleration_ = 300.0f;
  proxy->radius = 90.0f;
  drag = 5.0f;
  team = Team::Player;
  if (AudioSystemWwise* audio = Audio()) {
    audio->RegisterEntity(this, "PlayerShip");
    audio->PostEventOnListener(kEngineLoopSound, 0);
  }
}

PlayerShip::~PlayerShip() {
  if (AudioSystemWwise* audio = Audio()) audio->UnregisterEntity(AudioSystemWwise::IdOf(this));
  // Passing null makes each setter release the reference the ship still holds.
  SetHitMarker(nullptr);
  SetTargetBars(nullptr, nullptr);
  SetFormationIcon(nullptr);
}

void PlayerShip::SetHitMarker(ScreenObject* marker) {
  // The new marker gains its reference before the old one loses its own. If both are the same
  // object, the other order could drop its last reference while it is being set.
  if (marker) marker->AddRef("default");
  if (hitMarker_) hitMarker_->Release("default");
  hitMarker_ = marker;
}

void PlayerShip::SetTargetBars(ScreenObject* shieldOutline, ScreenObject* hullBar) {
  // Both new bars are held before either old one is released, so a bar that is passed in again,
  // even in the other role, keeps at least one reference throughout.
  for (ScreenObject* bar : {shieldOutline, hullBar})
    if (bar) bar->AddRef("default");
  for (ScreenObject* bar : {targetShieldBar_, targetHullBar_})
    if (bar) bar->Release("default");
  targetShieldBar_ = shieldOutline;
  targetHullBar_ = hullBar;
}

void PlayerShip::UpdateTargetLock() {
  if (!target_ || !target_->IsType(ObjectTypeId::Target)) return;
  auto* marker = static_cast<Target*>(target_);
  if (!marker->IsOnScreen()) {
    // From here target_ is null, so the marker must not be used after this call.
    SetTarget(nullptr);
    return;
  }
  if (ScreenObject* icon = marker->GetIcon()) icon->SetColor(glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
}

// The target's shield and hull bars, low on the left; hidden without a
// target or for a marked part. Both run along their length (the horizontal fill).
void PlayerShip::ShowTarget() {
  const GameObject* tracked = nullptr;
  if (target_ && target_->IsType(ObjectTypeId::Target)) tracked = static_cast<Target*>(target_)->GetTracked();
  const Ship* ship = tracked && tracked->IsType(ObjectTypeId::Ship) ? static_cast<const Ship*>(tracked) : nullptr;
  // Shows or hides one bar. A missing bar or one without a render record is skipped, and a hidden
  // bar keeps its old place and fill. The bar's own z is kept so that its depth does not change.
  auto place = [](ScreenObject* bar, float fill, bool shown) {
    RenderRecord* r = bar ? bar->GetRenderRecord() : nullptr;
    if (!r) return;
    r->visible = shown;
    if (!shown) return;
    const glm::vec3 at(-0.75f, -0.88f, bar->Position().z), extents(0.5f, 0.25f, 1.0f);
    bar->SetPosition(&at);
    bar->SetScale(&extents);
    r->pixelBlock[1][0] = fill;
    r->pixelBlock[1][1] = 0.0f;
  };
  if (!ship) {
    place(targetShieldBar_, 0.0f, false);
    place(targetHullBar_, 0.0f, false);
    return;
  }
  const float maxShield = ship->GetMaxShield();
  // A ship without shields has its shield bar hidden rather than drawn empty, which also avoids a
  // division by zero.
  place(targetShieldBar_, maxShield > 0.0f ? ship->GetShield() / maxShield : 0.0f, maxShield > 0.0f);
  const float hull = ship->GetMaxHealth() > 0.0f ? ship->GetHealth() / ship->GetMaxHealth() : 1.0f;
  place(targetHullBar_, hull, true);
  // The colour runs from green at full hull to red at none: a quarter of the hull left gives red
  // 0.75 and green 0.25.
  if (targetHullBar_) targetHullBar_->SetColor(glm::vec4(1.0f - hull, hull, 0.0f, 1.0f));
}

void PlayerShip::SetFormationIcon(ScreenObject* quad) {
  if (quad) quad->AddRef("default");
  if (formationIcon_) formationIcon_->Release("default");
  formationIcon_ = quad;
}

void PlayerShip::ShowFormation(float dt) {
  formationClock_ += dt;
  RenderRecord* r = formationIcon_ ? formationIcon_->GetRenderRecord() : nullptr;
  if (!r) return;
  r->visible = formationClock_ < 2.0f;
  // Alpha stays at 1 for the first second and then falls linearly: at 1.5 s it is 0.5. The clock
  // starts at 100, so nothing shows on a newly made ship.
  if (r->visible) formationIcon_->SetColor(glm::vec4(1.0f, 1.0f, 1.0f, 1.0f - std::max(0.0f, formationClock_ - 1.0f)));
}

void PlayerShip::CreateWarningText(Font* font, Subscriber* sink) {
  // Without a font neither text is made, and ShowMissileWarning then returns at once.
  if (!font) return;
  warningLine_ = std::make_unique<ScreenText>(font, sink);
  warningLine_->SetAlignment(ScreenText::Centred);
  warningBar_ = std::make_unique<ScreenText>(font, sink);
}

void PlayerShip::DestroyWarningText() {
  warningLine_.reset();
  warningBar_.reset();
}

void PlayerShip::HandleEvent(const char* eventName, Publisher*, void* data, void*) {
  if (!eventName) return;
  if (std::strcmp(eventName, ev::MouseMove.name) == 0) {
    if (const auto* move = static_cast<const MouseMoveEvent*>(data)) {
      // Movement is added up because several mouse events can arrive between two updates. Steer
      // uses the sum and sets it back to zero.
      mouseX_ += static_cast<float>(move->x - move->prevX) * GameSettings::MouseSensitivity;
      mouseY_ += static_cast<float>(move->y - move->prevY) * GameSettings::MouseSensitivity;
    }
    return;
  }
  const bool down = std::strcmp(eventName, ev::KeyDown.name) == 0;
  const bool up = !down && std::strcmp(eventName, ev::KeyUp.name) == 0;
  if ((!down && !up) || !data || !controlsEnabled_) return;
  const int code = static_cast<const InputEvent*>(data)->code;
  if (down) {
    OnKeyDown(code);
  } else {
    OnKeyUp(code);
  }
}

// Opposite keys share one axis that holds -1, 0 or 1. The last press wins, and releasing either
// key of the pair centres the axis.
void PlayerShip::OnKeyDown(int code) {
  switch (code) {
    case LeftButton: firePrimaries_ = true; break;
    case RightButton: fireSecondaries_ = true; break;
    case KeyW: throttleAxis_ = 1; break;
    case KeyS: throttleAxis_ = -1; break;
    case KeyA: rollAxis_ = 1; Sound(kThrusterPuffSound); break;
    case KeyD: rollAxis_ = -1; Sound(kThrusterPuffSound); break;
    case KeyE: lateralAxis_ = 1; Sound(kThrusterPuffSound); break;
    case KeyQ: lateralAxis_ = -1; Sound(kThrusterPuffSound); break;
    case KeyR: verticalAxis_ = 1; Sound(kThrusterPuffSound); break;
    case KeyF: verticalAxis_ = -1; Sound(kThrusterPuffSound); break;
    case KeyC: freeLook_ = true; break;
    case KeyX: throttle_ = 0.0f; break;
    case Space: DeployPulse(); break;
    case Shift:
      if (!boosting_ && boostFuel_ > 0.0f) boosting_ = true;
      if (boostFuel_ > 0.0f) Sound(kBoostSound);
      break;
    // Debug keys.
    case Numpad0: invulnerable_ = !invulnerable_; break;
    case Numpad4: TakeDamage(80.0f); break;
    case Minus: TakeDamage(20.0f); break;
    case F4: {
      glm::mat4 placement = GetWorldXMMatrix();
      glm::vec3 forward;
      GetForward(&forward);
      // Index 3 of the matrix holds the translation, so this moves the spawn point 500 units ahead
      // of the ship and keeps its orientation.
      placement[3] += glm::vec4(forward * 500.0f, 0.0f);
      // The event carries a pointer to a local variable, so a subscriber must copy what it wants
      // to keep. The same holds for the other events published with data here.
      Publish(ev::SpawnAllyFighter, &placement);
      break;
    }
    case F6: {
      EffectDesc quad;
      quad.key = "UVTest";
      quad.name = "TestQuad";
      quad.meshKind = 0;
      quad.position = position;
      quad.localOffset = glm::vec3(0.0f, -5.0f, -60.0f);
      quad.startScale = glm::vec3(100.0f);
      quad.endScale = glm::vec3(100.0f);
      quad.duration = 5.0f;
      quad.orientation = orientation;
      Publish(ev::Event_CreateMeshEffect, &quad);
      Publish(ev::Event_ActivateMeshEffect, &quad);
      break;
    }
    case KeyP: {
      glm::vec3 forward;
      GetForward(&forward);
      // Half a turn (pi radians) about the ship's forward axis.
      glm::quat turned = math::AxisAngle(forward, 3.1415927f);
      Publish(ev::TestMissile, &turned);
      break;
    }
    default: break;
  }
}

void PlayerShip::OnKeyUp(int code) {
  switch (code) {
    case LeftButton: firePrimaries_ = false; break;
    case RightButton: fireSecondaries_ = false; break;
    case KeyW:
    case KeyS: throttleAxis_ = 0; break;
    case KeyA:
    case KeyD: rollAxis_ = 0; break;
    case KeyE:
    case KeyQ: lateralAxis_ = 0; break;
    case KeyR:
    case KeyF: verticalAxis_ = 0; break;
    case KeyC: freeLook_ = false; break;
    case Shift:
      // If the fuel ran out first, boosting_ is already false and no stop is posted here; Update
      // posts it while the tank is empty.
      if (boosting_) Sound(kBoostStopSound);
      boosting_ = false;
      break;
    default: break;
  }
}

// Both triggers are cleared so that a button held when the lock changes does not go on firing. The
// controls come back only when no lock remains.
void PlayerShip::OnMovementLock(bool stillLocked) {
  firePrimaries_ = false;
  fireSecondaries_ = false;
  if (!stillLocked) controlsEnabled_ = true;
}

void PlayerShip::Update(float dt) {
  if (invulnerable_) health = maxHealth;
  cameraSway_.Step(dt);
  if (dying_) {
    Die(dt);
  } else {
    // The order carries data forward within the frame. Steer must move the look frame before
    // TurnAndStrafe follows it, and BurnBoostFuel must run before SetBoosters so that an empty
    // tank ends the boost in the same frame. The camera comes after the turn and the base update,
    // so it is placed from this frame's pose.
    KeepInsideArea(dt);
    if (firePrimaries_) FirePrimaries();
    if (fireSecondaries_) FireSecondaries();
    ShowDamage();
    Steer(dt);
    BurnBoostFuel(dt);
    SetBoosters(dt);
    TurnAndStrafe(dt);
    Ship::Update(dt);
    UpdateCamera(dt);
    // The share is capped at 1 because the sound parameter runs from 0 to 100; half of the maximum
    // speed sends 50. A maximum speed of zero counts as standing still.
    const float speedShare = maxSpeed_ > 0.0f ? std::min(1.0f, GetSpeed() / maxSpeed_) : 0.0f;
    if (Audio()) AudioSystemWwise::SetRTPCValue(kEngineSpeedParameter, speedShare * 100.0f);
    if (maxBoostFuel_ <= 0.0f || boostFuel_ / maxBoostFuel_ <= 0.0f) Sound(kBoostStopSound);
  }
  CoolAsteroidHits(dt);
  ShowTarget();
  RegenerateHull(dt);
  ShowMissileWarning(dt);
  PlaceHitMarker(dt);
  // The wing-order icons and their labels join here with the wing orders.
  ShowFormation(dt);
}

void PlayerShip::SwitchLayer(const char* layer, bool shown) {
  // Calling an empty std::function throws, so a ship without a layer switch skips the call.
  if (layerSwitch_) layerSwitch_(layer, shown);
}

void PlayerShip::KeepInsideArea(float dt) {
  if (IsOutsideArea()) {
    leaveAreaTimer_ -= dt;
    SwitchLayer(kLeavingAreaLayer, true);
  } else if (leaveAreaTimer_ != kLeaveAreaTime) {
    leaveAreaTimer_ = kLeaveAreaTime;
    SwitchLayer(kLeavingAreaLayer, false);
  }
  if (leaveAreaTimer_ <= 0.0f) {
    health = 0.0f;
    // Update tests dying_ before it calls this method, so the rest of this frame still runs as
    // normal flight and Die starts with the next one.
    dying_ = true;
  }
}

void PlayerShip::Emitter(const char* event, const char* key, const char* name, const glm::vec3& offset) {
  EffectDesc e;
  e.key = key;
  e.name = name;
  e.owner = this;
  e.attachMode = 1;
  e.localOffset = offset;
  Publish(event, &e);
}

// Posts one of the two events for both emitters every frame, so the effects follow the hull in
// both directions: smoke starts below half health and stops once repair brings it back to half. At
// exactly half the ship counts as undamaged.
void PlayerShip::ShowDamage() {
  const bool damaged = maxHealth > 0.0f && health / maxHealth < 0.5f;
  const char* event = damaged ? ev::Event_ActivateEmitter.name : ev::Event_DeactivateEmitter.name;
  Emitter(event, "KV_Particle_Smoke", "PlayerSmokeTrail", kSmokeOffset);
  Emitter(event, "KV_Particle_Sparks", "PlayerDamageSparks2", kSparksOffset);
}

float PlayerShip::SteeringAuthority() const {
  // In free look the hull does not follow the look frame, so the lag must not slow the view.
  if (freeLook_) return 1.0f;
  const float lag = math::AngleBetween(glm::vec3(lookFrame_[2]), math::Rotate(glm::vec3(0, 0, 1), orientation));
  // The 0.01 keeps the divisor above zero when hull and look frame agree. Up to a lag of about
  // 1.037 rad the result is capped at 1; at about 2.083 rad g is 0.5, and its square cuts the
  // authority to 0.25.
  const float g = std::min(1.0f, kSteeringConstant / (lag + 0.01f));
  return g * g;
}

void PlayerShip::Steer(float dt) {
  // Taken once before the turns, so that all three use the same authority although each of them
  // changes the look frame.
  const float g = SteeringAuthority();
  if (controlsEnabled_ && dt > 0.0f) {
    // Mouse movement is already a distance, so it is not scaled by dt: a sum of 100 gives 0.4 rad
    // at full authority. Roll is a rate held by a key and does need dt.
    TurnRows(lookFrame_, glm::vec3(lookFrame_[1]), mouseX_ * kMouseTurn * g);
    TurnRows(lookFrame_, glm::vec3(lookFrame_[0]), mouseY_ * kMouseTurn * g);
    TurnRows(lookFrame_, glm::vec3(lookFrame_[2]), static_cast<float>(rollAxis_) * kLookRollRate * dt * g);
  }
  // Cleared even when the turn was skipped. Otherwise movement made while the controls are off
  // would build up and swing the view when they return.
  mouseX_ = 0.0f;
  mouseY_ = 0.0f;
}

void PlayerShip::BurnBoostFuel(float dt) {
  if (!boosting_) {
    timeSinceBoostEnded_ += dt;
    boostRamp_ = std::max(0.0f, boostRamp_ - dt);
    if (timeSinceBoostEnded_ > kRefillDelay) boostFuel_ += kRefillRate * dt;
    boostFuel_ = std::min(boostFuel_, maxBoostFuel_);
    return;
  }
  boostFuel_ -= dt;
  timeSinceBoostEnded_ = 0.0f;
  boostRamp_ = std::min(kBoostRampMax, boostRamp_ + dt);
  if (boostFuel_ <= 0.0f) {
    boosting_ = false;
    boostFuel_ = 0.0f;
  }
}

void PlayerShip::SetBoosterLights(float range) {
  const auto first = pointLights.find(kBoosterLights[0]);
  const auto second = pointLights.find(kBoosterLights[1]);
  // The lights change as a pair or not at all, and a ship without them is left alone.
  if (first == pointLights.end() || second == pointLights.end()) return;
  first->second->SetRange(range);
  second->second->SetRange(range);
}

void PlayerShip::SetBoosters(float dt) {
  // The emitters are made on the first update because the constructor runs before
  // SetBoosterOffsets can be called.
  if (!boosterEmittersCreated_) {
    for (int i = 0; i < 2; ++i)
      Emitter(ev::Event_CreateEmitter.name, "KV_Particle_Booster", kBoosterNames[i], boosterOffsets_[i]);
    boosterEmittersCreated_ = true;
  }
  if (boosting_) {
    SetBoosterLights(kBoostingLightRange);
    // Boost overrides the throttle with 1.75, above its normal limit. In the first frame without
    // boost the clamp below brings it back to 1, so the ship leaves a boost at full throttle.
    throttle_ = boostFactor_;
    for (int i = 0; i < 2; ++i)
      Emitter(ev::Event_ActivateEmitter.name, "KV_Particle_Booster", kBoosterNames[i], boosterOffsets_[i]);
    return;
  }
  SetBoosterLights(0.0f);
  for (int i = 0; i < 2; ++i)
    Emitter(ev::Event_DeactivateEmitter.name, "KV_Particle_Booster", kBoosterNames[i], boosterOffsets_[i]);
  throttle_ += static_cast<float>(throttleAxis_) * throttleRate_ * dt;
  if (throttle_ > 1.0f) {
    throttle_ = 1.0f;
  } else if (throttle_ < kThrottleFloor && throttleAxis_ != 0) {
    // The floor holds only while W or S is held: X stops the ship until then.
    throttle_ = kThrottleFloor;
  }
  // Comes after the clamps so that the floor cannot lift the throttle again while the controls are
  // off.
  if (!controlsEnabled_) throttle_ = 0.0f;
}

void PlayerShip::TurnAndStrafe(float dt) {
  const glm::vec3 hullForward = math::Rotate(glm::vec3(0, 0, 1), orientation);
  const glm::vec3 hullUp = math::Rotate(glm::vec3(0, 1, 0), orientation);
  const float forwardLag = math::AngleBetween(glm::vec3(lookFrame_[2]), hullForward);
  const float upLag = math::AngleBetween(glm::vec3(lookFrame_[1]), hullUp);
  // The turn slows as the hull catches up: a lag of 0.1 rad gives 0.251 of the full rate, and 0.4
  // rad or more gives all of it. The added 0.001 keeps a small step when the lag is close to zero.
  const float i = std::min(1.0f, forwardLag / kLagForFullTurn + 0.001f);
  const float j = std::min(1.0f, upLag / kLagForFullTurn + 0.001f);
  // The hull's frame: the rows of its world matrix, unscaled.
  const glm::mat4 hullFrame = glm::mat4_cast(orientation);
  const glm::quat q =
      math::SafeNormalize(FrameRotationToward(hullFrame, lookFrame_, dt * i * turnRate_, dt * j * rollSpeed_));
  if (!freeLook_) {
    orientation = math::SafeNormalize(math::QuaternionThen(math::SafeNormalize(orientation), q));
    // The velocity turns with the hull, so the ship flies where it points instead of sliding on
    // along its old course. In free look neither changes.
    velocity = math::Rotate(velocity, q);
  }
  // Strafing grows with the throttle but never falls below 1: half throttle gives 2.5 and a boost
  // at 1.75 gives 8.75.
  const float m = std::max(1.0f, throttle_ * 5.0f);
  strafeInputX_ = static_cast<float>(lateralAxis_) * m;
  strafeInputY_ = static_cast<float>(verticalAxis_) * m;
}

void PlayerShip::UpdateCamera(float dt) {
  if (!camera_ || dt <= 0.0f) return;
  const glm::vec3 hullForward = math::Rotate(glm::vec3(0, 0, 1), orientation);
  const glm::vec3 hullUp = math::Rotate(glm::vec3(0, 1, 0), orientation);
  // The camera looks 55% of the way from the hull's direction to the look frame's, so the view
  // answers the mouse before the hull has finished turning. The mix is shorter than a unit vector,
  // hence the normalising.
  const glm::vec3 forward =
      math::SafeNormalize(hullForward + (glm::vec3(lookFrame_[2]) - hullForward) * kCameraLead);
  const glm::vec3 up = math::SafeNormalize(hullUp + (glm::vec3(lookFrame_[1]) - hullUp) * kCameraLead);
  // Without a direction no view can be built, so the camera keeps its last one.
  if (forward == glm::vec3(0.0f)) return;
  const float b = boostRamp_ / kBoostRampMax;
  // At full boost ramp the camera sits 550 units back instead of 450, and the sway is added at ten
  // times its output. Without boost the sway has no effect.
  const glm::vec3 eye = position - cameraDistance_ * forward - 100.0f * b * forward + cameraHeight_ * up +
                        10.0f * b * cameraSway_.output;
  camera_->view = math::LookTo(eye, forward, up);
}

// Runs out the 0.25 s that OnCollision starts with an asteroid hit, during which further hits on
// large asteroids cost nothing. The low-health event waits for the end of that time and uses the
// health left by then.
void PlayerShip::CoolAsteroidHits(float dt) {
  if (!asteroidHitArmed_) return;
  asteroidHitCooldown_ -= dt;
  if (asteroidHitCooldown_ > 0.0f) return;
  if (health <= 0.2f * maxHealth) Publish(ev::PlayerHit);
  asteroidHitArmed_ = false;
  asteroidHitCooldown_ = kAsteroidHitCooldown;
}

void PlayerShip::RegenerateHull(float dt) {
  regenClock_ += dt;
  if (health != -1.0f && !(health > 0.0f)) {
    regenClock_ = 0.0f;
    regenActive_ = false;
    return;
  }
  // The hull repairs only while the shield is full. Any shield loss stops the repair, and the
  // delay starts afresh once the shield is back.
  if (shield_ != maxShield_) {
    regenActive_ = false;
    return;
  }
  if (!regenActive_ && health < maxHealth) {
    regenActive_ = true;
    regenStart_ = regenClock_ + regenDelay_;
  }
  if (regenActive_ && regenClock_ > regenStart_) {
    // Repair adds a tenth of the maximum per second. A hull at 80% with a full shield waits 2 s
    // and then needs about 2 s more.
    health += regenRate_ * maxHealth * dt;
    if (regenClock_ > regenNextSound_) {
      Sound(kHullRepairSound);
      regenNextSound_ = regenClock_ + regenSoundInterval_;
    }
    if (health > maxHealth) {
      health = maxHealth;
      // Zeroed so that the next repair sounds at once instead of waiting for a time left from this
      // one.
      regenNextSound_ = 0.0f;
      regenActive_ = false;
    }
  }
}

void PlayerShip::ShowMissileWarning(float dt) {
  if (!warningLine_ || !warningBar_) return;
  // WarnOfMissile sets this timer to zero, so the warning stays only while calls keep coming at
  // least every 0.25 s. It starts at 1, which keeps a new ship free of warnings.
  if (timeSinceMissileWarning_ < 0.25f) {
    // The bar shortens as the missile nears: 2400 units give 10 marks in white, 1500 give 6 in
    // yellow and 1200 give 5 in red. Beyond 3000 the length stays at 13.
    const int n = static_cast<int>(std::min(1.0f, incomingMissileDistance_ / kWarningRange) * kWarningBarLength);
    const glm::vec4 colour = n < 6 ? glm::vec4(1.0f, 0.3f, 0.3f, 1.0f)
                             : n < 10 ? glm::vec4(1.0f, 1.0f, 0.3f, 1.0f)
                                      : glm::vec4(1.0f);
    if (n == 10) {
      Sound(kMissileFarSound);
      Sound(kMissileFarStopSound);
    }
    if (n == 6) Sound(kMissileNearSound);
    warningLine_->SetText("Missile Incoming!", TextAnchor::Centre, 0.0f, -0.18f, 0, 0, colour);
    // A negative count cast to size_t would become a huge length, hence the lower bound of 0.
    warningBar_->SetText(std::string(static_cast<size_t>(std::max(0, n)), '_').c_str(), TextAnchor::Centre, 0.0f, -0.185f, -112, 0,
                         colour);
  } else {
    warningLine_->Clear();
    warningBar_->Clear();
    Sound(kMissileWarningStopSound);
  }
  timeSinceMissileWarning_ += dt;
}

void PlayerShip::PlaceHitMarker(float dt) {
  if (hitMarker_) {
    RenderRecord* record = hitMarker_->GetRenderRecord();
    if (timeSinceHit_ < 0.1f && camera_) {
      glm::vec3 forward;
      GetForward(&forward);
      // Marks where the nose points by projecting a spot 5000 units ahead through the view that
      // UpdateCamera last set, so it has to run after the camera. The y value is flipped because
      // the marker is placed from the opposite screen edge.
      const glm::vec3 p = math::ProjectToScreen(position + forward * 5000.0f, 0.0f, 0.0f, ScreenWidth, ScreenHeight,
                                                0.0f, 1.0f, camera_->projection, camera_->view, glm::mat4(1.0f));
      hitMarker_->SetPositionPixelsFromCorner(static_cast<int>(p.x), static_cast<int>(ScreenHeight - p.y) + 105);
      if (record) record->visible = true;
    } else if (record) {
      record->visible = false;
    }
  }
  timeSinceHit_ += dt;
}

void PlayerShip::OnCollision(GameObject* other, Collider* ownCollider, Collider* otherCollider) {
  if (Dead(*this)) return;
  const int type = other->GetType();
  if (type == ObjectTypeId::Asteroid) {
    // An asteroid with less than 5 health takes the blow itself and costs the player nothing. A
    // sturdier one takes a tenth of the player's maximum health, and the armed flag keeps a
    // lasting contact from charging that every frame.
    if (other->GetHealth() < 5.0f) {
      other->TakeDamage(5.0f);
      LogLineTo("PLAYER", "Player has REK'ED with asteroid");
    } else if (!asteroidHitArmed_) {
      TakeDamage(maxHealth / 10.0f);
      asteroidHitArmed_ = true;
      Ship::OnCollision(other, ownCollider, otherCollider);
      LogLineTo("PLAYER", "Player has collided with asteroid");
    }
    return;
  }
  if (type == ObjectTypeId::Bullet || type == ObjectTypeId::Beam || type == ObjectTypeId::Missile) {
    const auto* shot = static_cast<const Projectile*>(other);
    // The player's own shots and friendly ones end here and never reach the base class's collision
    // handling.
    if (shot->GetShooterType() == ObjectTypeId::PlayerShip || shot->IsFriendly()) return;
    // Tested before the base class handles the hit, so it judges the health the ship had before
    // this shot.
    const bool low = type == ObjectTypeId::Beam ? health < 0.2f * maxHealth : health <= 0.2f * maxHealth;
    if (low) Publish(ev::PlayerHit);
  }
  Ship::OnCollision(other, ownCollider, otherCollider);
}
