#pragma once
// Component: the base of everything mounted on a ship (weapons, missile
// defences, thrusters, the cruisers' organs). It rides on its parent at a
// mount offset, holds the parent (tag "Weapon Barrel"), may keep a rotation
// of its own and may be linked to a HUD widget. Only the other side's
// shots hurt it, and only while the parent's shield is down.

#include "core/GameObject.h"

class Ship;

class Component : public GameObject {
public:
  Component() = default;
  ~Component() override;

  bool IsType(int typeId) const override { return typeId == ObjectTypeId::Component || GameObject::IsType(typeId); }
  int GetType() const override { return ObjectTypeId::Component; }
  void Update(float dt) override;
  // Hits of the other side's bullets, beams and missiles count (those of
  // HurtBy); a component is never pushed and never pushes.
  void OnCollision(GameObject* other, Collider* ownCollider, Collider* otherCollider) override;
  // Nothing for an invulnerable or dead part; otherwise the hull takes the
  // amount when the parent's shield is exactly 0 (no floor: the kinds with
  // a death of their own handle it).
  void TakeDamage(float amount) override;

  // Releases the old parent, holds the new one (tag "Weapon Barrel").
  void SetParent(Ship* newParent);
  Ship* GetParent() const { return parent_; }
  void SetMountOffset(const glm::vec3* offset) { mountOffset_ = *offset; }
  glm::vec3* GetMountOffset(glm::vec3* out) const {
    *out = mountOffset_;
    return out;
  }
  const glm::vec3& MountOffset() const { return mountOffset_; }
  // Position: the parent's plus the mount offset turned with it;
  // orientation the parent's (after the own rotation when there is one).
  // Nothing without a parent.
  virtual void FollowParent();
  Object* GetHudWidget() const { return hudWidget_; }
  void SetHudWidget(Object* widget) { hudWidget_ = widget; }
  bool IsReady() const { return ready_; }
  void SetReady(bool r) { ready_ = r; }
  void SetOwnRotation(bool use, const glm::quat& rotation) {
    useOwnRotation_ = use;
    rotationOffset_ = rotation;
  }
  bool UsesOwnRotation() const { return useOwnRotation_; }
  const glm::quat& OwnRotation() const { return rotationOffset_; }
  // Turns the own rotation about the spin axis (taken into the part's frame
  // by that rotation) by the spin speed over angleDt, then lets the spin
  // decay over dt: how a weapon turns its barrel.
  void SpinOwnRotation(float angleDt, float dt);

protected:
  // The shot kinds (ObjectTypeId) that hurt this kind of part.
  virtual bool HurtBy(int projectileType) const;

  bool useOwnRotation_ = false;
  glm::quat rotationOffset_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 mountOffset_{0.0f};
  Ship* parent_ = nullptr;
  bool ready_ = true;
  Object* hudWidget_ = nullptr;  // set and cleared by the widget
};
