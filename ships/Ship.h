#pragma once
// Ship: the flying-ship layer between GameObject and the player's and the
// computer's ships. It holds what every ship has whoever flies it: the
// throttle-and-strafe flight model with boost, a shield that regenerates
// after a delay and shows as a bubble, the collision rules (pick-ups,
// shots, rams, the own side passing through), the two kinds of death, the
// weapons and parts mounted on it, four wing slots with their formations,
// the current target and the cargo.
//
// A ship builds nothing itself: the factories mount its weapons and parts
// and give it its bubble and emitters; effects are asked for on its own bus.

#include <array>
#include <string>
#include <vector>

#include "core/GameObject.h"
#include "core/SoundIds.h"
#include "ships/DriftGenerator.h"
#include "ships/Rotation.h"

class Component;
class Weapon;
struct LoadoutShipValues;

// An emitter the ship owns: its instance name and offset from the ship.
struct AttachedEmitter {
  std::string name;
  glm::vec3 offset{0.0f};
};

// How a ship dies: shot down it tumbles and burns, then explodes; destroyed
// by a collision it explodes on the next frame.
enum class DeathKind : int32_t { Tumbling = 0, Immediate = 1 };

// The wing's formation (named after the HUD's formation icons).
enum class FormationType : int32_t { Delta = 0, X = 1, Star = 2, Shield = 3 };

class Ship : public GameObject {
public:
  // Sounds (Wwise ids).
  static constexpr uint32_t kShieldFullSound = sound::kStopShieldRecharge;
  static constexpr uint32_t kShieldFullChimeSound = sound::kPlayShieldFull;
  static constexpr uint32_t kShieldRechargeSound = sound::kPlayShieldRecharge;
  static constexpr uint32_t kShieldBreakSound = sound::kPlayShieldBreak;
  static constexpr uint32_t kPickUpSound = sound::kPlayPickup;
  static constexpr uint32_t kBumpSound = sound::kPlayShipBump;
  static constexpr uint32_t kDeathBlastSound = sound::kPlayExplosionMedium;
  static constexpr uint32_t kFinalExplosionSound = sound::kPlayExplosionLarge;
  static constexpr int kWingSlots = 4;
  static constexpr float kRamImmunity = 2.0f;  // seconds
  static constexpr float kDeathBlastInterval = 0.25f;

  Ship();
  ~Ship() override;

  bool IsType(int typeId) const override { return typeId == ObjectTypeId::Ship || GameObject::IsType(typeId); }
  int GetType() const override { return ObjectTypeId::Ship; }
  // Nothing at all when dt is 0; else timers, then dying or flying, then the
  // shield, then the ram immunity.
  void Update(float dt) override;
  // The record and the shield bubble get the world matrix.
  void UpdateRenderRecord() override;
  void OnCollision(GameObject* other, Collider* ownCollider, Collider* otherCollider) override;
  // Shield first, then hull; restarts the regeneration delay.
  void TakeDamage(float amount) override;
  // The death sequence, run by Update while dying.
  virtual void Die(float dt);

  bool IsDying() const override { return dying_; }
  void SetDying(bool value) override { dying_ = value; }
  bool HasComponent(const GameObject* part) const override;

  // Releases the old target, holds the new one (tag "default"); null clears.
  void SetTarget(Object* newTarget);
  Object* GetTarget() const { return target_; }
  // Append and hold (tag "default").
  void AddWeapon(Weapon* weapon);
  void AddComponent(Component* component);
  const std::vector<Weapon*>& GetWeapons() const { return weapons_; }
  const std::vector<Component*>& GetComponents() const { return components_; }
  // Every part, then every weapon, gets "DestroyGameObject" on its own bus
  // and is let go; the wingmen are let go of their leader and the slots
  // emptied; then the target.
  virtual void ReleaseAttachments();

  // The first free slot (0 first), held (tag "default"); nothing when full.
  void AddWingman(Ship* wingman);
  // Empties that ship's slot and lets it go; a ship in no slot is ignored.
  void RemoveWingman(Ship* wingman);
  Ship* GetWingman(int slot) const { return wing_[static_cast<size_t>(slot)]; }
  // The slot of the ship, or -1.
  int WingSlotOf(const Ship* wingman) const;
  bool HasInWing(const Ship* ship) const { return WingSlotOf(ship) >= 0; }
  // Wingmen in the slots.
  int WingSize() const;
  // Where the wingman flies in this ship's formation, and how it is turned;
  // nothing when it holds no slot.
  void FormationOffset(const Ship* wingman, glm::vec3* outPosition, glm::quat* outOrientation) const;
  // A wing leader letting go of this wingman (the fighters keep the link).
  virtual void ForgetLeader() {}

  // Every gun shooting bullets or beams, and every launcher of missiles or
  // rail beams, asked to fire now.
  void FirePrimaries();
  void FireSecondaries();
  // Triggers the countermeasures: every missile defence whose reload is over
  // (while the ship lives) fires its salvo or announces its pulse; an AI
  // ship's flare defence first rolls for it (41 in 100, else it waits 2 s).
  void DeployPulse();

  // The throttle as shown and matched by wingmen (a rand() call while boosting).
  float GetApparentThrottle() const;
  bool IsOutsideArea() const;

  static glm::quat RotationToward(const glm::vec3& from, const glm::vec3& to, float maxAngle) {
    return ::RotationToward(from, to, maxAngle);
  }
  static glm::quat FrameRotationToward(const glm::mat4& current, const glm::mat4& wanted, float maxForwardAngle,
                                       float maxUpAngle) {
    return ::FrameRotationToward(current, wanted, maxForwardAngle, maxUpAngle);
  }

  // The loadout's "Stats": the ship's values out, and back in after the load.
  virtual void FillLoadoutValues(LoadoutShipValues* values) const;
  virtual void ApplyLoadoutValues(const LoadoutShipValues& values);

  float GetShield() const { return shield_; }
  void SetShield(float s) { shield_ = s; }
  float GetMaxShield() const { return maxShield_; }
  // The shield is lowered to the new maximum when above it.
  void SetMaxShield(float value);
  float GetShieldRegenDelay() const { return shieldRegenDelay_; }
  void SetShieldRegenDelay(float seconds) { shieldRegenDelay_ = seconds; }
  float GetShieldRegenCountdown() const { return shieldRegenCountdown_; }
  // Owned; drawn with the ship's transform when visible.
  RenderRecord* GetShieldBubble() const { return shieldBubble_; }
  void SetShieldBubble(RenderRecord* record);

  float GetMaxSpeed() const { return maxSpeed_; }
  void SetMaxSpeed(float s) { maxSpeed_ = s; }
  float GetThrottle() const { return throttle_; }
  void SetThrottle(float t) { throttle_ = t; }
  void SetStrafeInput(float x, float y) {
    strafeInputX_ = x;
    strafeInputY_ = y;
  }
  float GetStrafeInputX() const { return strafeInputX_; }
  float GetStrafeInputY() const { return strafeInputY_; }
  void SetFlightModelOff(bool off) { flightModelOff_ = off; }
  float GetRollSpeed() const { return rollSpeed_; }
  void SetRollSpeed(float s) { rollSpeed_ = s; }
  float GetTurnRate() const { return turnRate_; }
  void SetYawPitchSpeed(float value) { turnRate_ = value; }
  void SetAreaRadius(float value) { areaRadius_ = value; }
  float GetAreaRadius() const { return areaRadius_; }

  DeathKind GetDeathKind() const { return deathKind_; }
  void SetDeathKind(DeathKind kind) { deathKind_ = kind; }
  float GetDeathTimer() const { return deathTimer_; }
  float GetDeathDuration() const { return deathDuration_; }
  void SetDeathDuration(float seconds) { deathDuration_ = seconds; }
  const glm::vec3& GetTumbleAxis() const { return tumbleAxis_; }
  bool IsRamImmune() const { return ramImmune_; }
  float GetTimeSinceFire() const { return timeSinceFire_; }

  FormationType GetFormationType() const { return formationType_; }
  void SetFormationType(FormationType type) { formationType_ = type; }
  const DriftGenerator& GetDrift() const { return drift_; }
  const std::vector<Object*>& GetCargo() const { return cargo_; }
  std::vector<AttachedEmitter>& AttachedEmitters() { return attachedEmitters_; }

protected:
  // The rail gun's hold on the ship: every frame while it lasts (stillLocked)
  // and once when it ends. The player's controls answer.
  virtual void OnMovementLock(bool stillLocked) { (void)stillLocked; }
  // The throttle-and-strafe steering of the velocity (turning is the
  // controls' and the AI's business).
  void FlyByThrottle(float dt);
  void UpdateShield(float dt);
  // The impact point on the bubble where other touched it.
  void MarkShieldImpact(GameObject& other);

  float maxShield_ = 100.0f;
  float shieldFlashTime_ = 1.0f;
  std::vector<AttachedEmitter> attachedEmitters_;
  float shieldRegenCountdown_ = 0.0f;  // > 0 waiting, exactly -1 regenerating, 0 idle
  float collisionSoundCooldown_ = 0.5f;
  float collisionSoundInterval_ = 0.5f;
  bool dying_ = false;
  bool shieldWasWaiting_ = false;
  bool ramImmune_ = false;
  float ramImmunityTimer_ = kRamImmunity;
  std::vector<Object*> cargo_;
  Object* target_ = nullptr;
  RenderRecord* shieldBubble_ = nullptr;
  float shieldFlashTimer_ = 0.0f;
  float timeSinceFire_;  // FLT_MAX until the first FirePrimaries
  float shieldRegenTime_ = 1.5f;
  float shieldRegenDelay_ = 3.0f;
  float maxSpeed_ = 0.0f;
  float throttle_ = 0.0f;
  bool flightModelOff_ = false;
  float acceleration_ = 300.0f;
  float strafeAcceleration_ = 500.0f;
  float strafeSpeed_ = 100.0f;
  float strafeInputX_ = 0.0f;
  float strafeInputY_ = 0.0f;
  float rollSpeed_ = 1.0f;
  float turnRate_ = 1.0f;
  float shield_ = 100.0f;
  float formationSpacing_ = 150.0f;
  float formationDepth_ = 10.0f;
  std::array<Ship*, kWingSlots> wing_{};
  FormationType formationType_ = FormationType::Delta;
  DriftGenerator drift_{0.5f, 1.0f};
  float areaRadius_ = 0.0f;
  std::vector<Component*> components_;
  std::vector<Weapon*> weapons_;
  float deathTimer_ = 0.0f;
  float deathDuration_ = 2.0f;
  float nextDeathExplosion_ = 0.0f;
  DeathKind deathKind_ = DeathKind::Tumbling;
  bool deathFinished_ = false;  // the final explosion went off
  glm::vec3 tumbleAxis_{0.0f};
};
