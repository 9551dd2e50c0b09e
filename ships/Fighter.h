#pragma once
// Fighter: the small combat ship of both sides (enemy fighters and scouts,
// the player's wingmen). So far it holds what the factories and the wing
// give it: its leader, its state number, its pilot's voice and the scout
// flag. Its state machine (patrol, attack, break-off, formation, joining,
// salvage) joins it with the AI.

#include "ships/AIShip.h"

class Fighter : public AIShip {
public:
  // The state numbers the wing and the factories use.
  enum State : int32_t { Patrol = 0, AttackRun = 1, BreakOff = 2, Formation = 3, JoinFormation = 4, Salvage = 5 };

  Fighter();
  ~Fighter() override;

  bool IsType(int typeId) const override { return typeId == ObjectTypeId::Fighter || AIShip::IsType(typeId); }
  int GetType() const override { return ObjectTypeId::Fighter; }
  // The shots of its own side pass; the rest is the ship's (the AI's
  // reactions to hits join here with it).
  void OnCollision(GameObject* other, Collider* ownCollider, Collider* otherCollider) override;

  // Holds the leader (tag "default"); null clears.
  void SetLeader(Ship* leader);
  Ship* GetLeader() const { return leader_; }
  // Its leader let go of it.
  void ForgetLeader() override { SetLeader(nullptr); }
  void SetState(int32_t state) { state_ = state; }
  int32_t GetState() const { return state_; }
  void SetMalePilot(bool male) { malePilot_ = male; }
  bool IsMalePilot() const { return malePilot_; }
  void SetScout(bool scout) { scout_ = scout; }
  bool IsScout() const { return scout_; }

private:
  bool malePilot_ = true;
  Ship* leader_ = nullptr;
  bool scout_ = false;
  int32_t state_ = -1;  // becomes patrol on the AI's first update
};
