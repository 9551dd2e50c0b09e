#pragma once
// Component: the base of everything mounted on a ship (weapons, missile
// defences, the cruisers' organs). It rides on its parent at a mount offset,
// holds the parent (tag "Weapon Barrel") and may be linked to a HUD widget.

#include "core/GameObject.h"

class Ship;

class Component : public GameObject {
public:
  Component() = default;
  ~Component() override;

  bool IsType(int typeId) const override { return typeId == ObjectTypeId::Component || GameObject::IsType(typeId); }
  int GetType() const override { return ObjectTypeId::Component; }
  void Update(float dt) override;
  // Hits of the other side's bullets, beams and missiles count; a component
  // is never pushed and never pushes.
  void OnCollision(GameObject* other, Collider* ownCollider, Collider* otherCollider) override;

  // Releases the old parent, holds the new one (tag "Weapon Barrel").
  void SetParent(Ship* newParent);
  Ship* GetParent() const { return parent; }
  void SetMountOffset(const glm::vec3* offset) { mountOffset = *offset; }
  glm::vec3* GetMountOffset(glm::vec3* out) const {
    *out = mountOffset;
    return out;
  }
  // Position: the parent's plus the rotated mount offset; orientation the
  // parent's (then the own rotation when useOwnRotation).
  virtual void FollowParent();
  Object* GetHudWidget() const { return hudWidget; }
  void SetHudWidget(Object* widget) { hudWidget = widget; }
  bool IsReady() const { return ready; }
  void SetReady(bool r) { ready = r; }
  void SetOwnRotation(bool use, const glm::quat& rotation) {
    useOwnRotation = use;
    rotationOffset = rotation;
  }

protected:
  bool useOwnRotation = false;
  glm::quat rotationOffset{0.1f, 0.1f, 0.1f, 0.1f};
  glm::vec3 mountOffset{0.0f};
  Ship* parent = nullptr;
  bool ready = true;
  Object* hudWidget = nullptr;  // set and cleared by the widget
};
