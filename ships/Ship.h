#pragma once
// Ship: the flying-ship layer between GameObject and the player's and the
// computer's ships. So far it holds what the world needs of every ship: its
// shield, its current target, the weapons and parts mounted on it, its
// shield bubble and its dying flag. The flight model, the shield's
// regeneration, the wing and the death sequence join it with the ships.

#include <vector>

#include "core/GameObject.h"

class Component;
class Weapon;

class Ship : public GameObject {
public:
  Ship();
  ~Ship() override;

  bool IsType(int typeId) const override { return typeId == ObjectTypeId::Ship || GameObject::IsType(typeId); }
  int GetType() const override { return ObjectTypeId::Ship; }
  // The record and the shield bubble get the world matrix.
  void UpdateRenderRecord() override;
  bool IsDying() const override { return dying; }
  void SetDying(bool value) override { dying = value; }
  bool HasComponent(const GameObject* part) const override;

  // Releases the old target, holds the new one (tag "default"); null clears.
  void SetTarget(Object* newTarget);
  Object* GetTarget() const { return target; }
  // Append and hold (tag "default").
  void AddWeapon(Weapon* weapon);
  void AddComponent(Component* component);
  const std::vector<Weapon*>& GetWeapons() const { return weapons; }
  const std::vector<Component*>& GetComponents() const { return components; }
  // Every part and weapon gets "DestroyGameObject" on its own bus and is let
  // go; then the target.
  void ReleaseAttachments();

  float GetShield() const { return shield; }
  void SetShield(float s) { shield = s; }
  float GetMaxShield() const { return maxShield; }
  // The shield is lowered to the new maximum when above it.
  void SetMaxShield(float value);
  // Owned; drawn with the ship's transform when visible.
  RenderRecord* GetShieldBubble() const { return shieldBubble; }
  void SetShieldBubble(RenderRecord* record);

protected:
  float maxShield = 100.0f;
  float shield = 100.0f;
  bool dying = false;
  Object* target = nullptr;
  RenderRecord* shieldBubble = nullptr;
  std::vector<Component*> components;
  std::vector<Weapon*> weapons;
};
