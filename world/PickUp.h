#pragma once
// PickUp: a piece of salvage. It drifts to a player inside its attraction
// sphere (its second collider, a sensor) at 4000 units per second and
// vanishes when a ship touches it; the ship counts the salvage.

#include "core/GameObject.h"

class PickUp : public GameObject {
public:
  static constexpr float kAttractionSpeed = 4000.0f;
  static constexpr float kDecay = 50.0f;  // units per second off each positive velocity component

  bool IsType(int typeId) const override { return typeId == ObjectTypeId::PickUp || GameObject::IsType(typeId); }
  int GetType() const override { return ObjectTypeId::PickUp; }
  void Update(float dt) override;
  void OnCollision(GameObject* other, Collider* ownCollider, Collider* otherCollider) override;

  // A salvage raider is on its way to it (the others look for another).
  bool IsClaimed() const { return claimed_; }
  void SetClaimed(bool c) { claimed_ = c; }

private:
  bool claimed_ = false;
};
