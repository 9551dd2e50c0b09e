#pragma once
// Fighter: the small combat ship of both sides (enemy fighters and scouts,
// the player's wingmen). A six-state machine on top of AIShip: it patrols,
// makes attack runs with lead aiming and burst fire, breaks off (with a
// manoeuvre when it is fast enough), joins wings and flies in formation,
// and raids salvage. It dodges what its first sensor box touches, fires its
// missile under the shared AI cooldown, trails smoke below half hull and
// speaks its radio lines near the player.
//
// In formation the fighter is moved by its own formation step alone: the
// flight model is off and the object's static flag is set (GameObject::
// Update neither moves nor spins it); every state that flies again clears
// both.


#include "ships/AIShip.h"

class Weapon;

class Fighter : public AIShip {
public:
  // The state numbers the wing and the factories use.
  enum State : int32_t { Patrol = 0, AttackRun = 1, BreakOff = 2, Formation = 3, JoinFormation = 4, Salvage = 5 };

  static constexpr float kVoiceRange = 4000.0f;
  static constexpr float kJoinDistance = 200.0f;
  static constexpr int kMaxWingmen = 3;  // others may join a leader with fewer
  static constexpr const char* kSmokeKey = "KV_Particle_Smoke";
  static constexpr const char* kSmokeName = "FighterSmokeTrail";

  Fighter();
  ~Fighter() override;

  bool IsType(int typeId) const override { return typeId == ObjectTypeId::Fighter || AIShip::IsType(typeId); }
  int GetType() const override { return ObjectTypeId::Fighter; }
  void Update(float dt) override;
  void OnCollision(GameObject* other, Collider* ownCollider, Collider* otherCollider) override;
  // The ship's damage, the radio lines, and at death the wing and every
  // link let go.
  void TakeDamage(float amount) override;

  // Holds the leader (tag "default"); null clears.
  void SetLeader(Ship* leader);
  Ship* GetLeader() const { return leader_; }
  // Its leader let go of it.
  void ForgetLeader() override { SetLeader(nullptr); }
  void SetState(int32_t state) { state_ = state; }
  int32_t GetState() const { return state_; }

  // Joins leader's wing (leaving the current one first) unless leader is a
  // fighter that flies in a wing itself, or its wing is full.
  void JoinWing(Ship* leader);
  // Out of the leader's wing (when there is one) and into a fight.
  void LeaveFormation();
  // The wing decision: the nearest fighter of the own side may take this
  // one into its wing. True when it joined.
  bool TryJoinWing();
  // Evades obstacle: strafes away (hard from a ship) and, from anything
  // else, steers aside.
  void Avoid(GameObject* obstacle);
  // Bursts at the target when the lead point is ahead; the missile under
  // the shared AI cooldown.
  void FireAtTarget(float dt);
  // The salvage raider's next pick-up, or a fight when none is left.
  void PickSalvage();

  void SetMalePilot(bool male) { malePilot_ = male; }
  bool IsMalePilot() const { return malePilot_; }
  void SetScout(bool scout) { scout_ = scout; }
  bool IsScout() const { return scout_; }
  void SetCanLead(bool can) { canLead_ = can; }
  bool CanLead() const { return canLead_; }
  float GetStateTimer() const { return stateTimer_; }
  void SetStateTimer(float t) { stateTimer_ = t; }
  float GetWingTimer() const { return wingTimer_; }
  void SetWingTimer(float t) { wingTimer_ = t; }
  float GetReselectTimer() const { return reselectTimer_; }
  void SetReselectTimer(float t) { reselectTimer_ = t; }
  const glm::vec2& GetSway() const { return sway_; }
  const DriftGenerator& GetJitter() const { return jitter_; }
  bool DeathVoiced() const { return deathVoiced_; }
  // The other is in a wing with this one: in its slots, in this one's, or
  // in this one's leader's.
  bool SharesWingWith(const Ship* other) const;

private:
  // state := attack run with probability aggression, else break-off.
  void ChooseFightState();
  void StepPatrol(float dt);
  void StepAttackRun(float dt);
  void StepBreakOff(float dt);
  void StepFormation(float dt);
  void StepJoinFormation(float dt);
  void StepSalvage(float dt);
  // A living leader that holds this fighter in its wing, or null.
  Ship* LivingLeader() const;
  // The first thing the first sensor touched that is not a wing-mate; null
  // for none.
  GameObject* FirstSensorTouch(bool skipWingMates) const;
  // Flight model and movement back on.
  void FlyFree();
  void Say(const char* line);
  void ClearSensorHits();
  void UpdateSmoke();
  // Aim offset of the attack: the vector to the target from the jittered
  // aim point.
  glm::vec3 AimVector(const GameObject& target) const;

  bool malePilot_ = true;
  Ship* leader_ = nullptr;
  float wingTimer_ = 0.0f;
  float wingInterval_ = 15.0f;
  bool canLead_ = true;
  bool scout_ = false;
  bool deathVoiced_ = false;
  int32_t state_ = -1;  // becomes patrol on the first update
  float stateTime_ = 4.0f;
  float stateTimer_ = 0.0f;
  float reselectTime_ = 5.0f;
  float reselectTimer_ = 0.0f;
  float attackBreakDistance_ = 2000.0f;
  float evadeLegTimer_ = 5.0f;
  float evadeLegTime_ = 5.0f;
  glm::vec2 sway_{0.0f};
  DriftGenerator jitter_{0.5f, 1.0f};
  float lastDt_ = 0.0f;  // of the running update (the avoidance turn is per frame)
};
