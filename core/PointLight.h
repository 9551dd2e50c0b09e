#pragma once
// A coloured light that follows an owner object; the renderer's tiled
// lighting reads its world position, range and colour. It has no render
// record of its own. Attached and detached through GameObject.
//
// Ownership runs one way: the owner's light map holds a reference to the
// light; the light's owner link holds none (a reference each way would keep
// both alive for ever). The owner clears the link when it detaches the
// light, at the latest in its destructor.

#include <string>

#include "core/GameObject.h"

class PointLight : public GameObject {
public:
  PointLight() = default;

  // IsType stays GameObject's: true for GameObject and Object, not for PointLight.
  void Update(float dt) override;
  void UpdateRenderRecord() override {}
  int GetType() const override { return ObjectTypeId::PointLight; }

  // The object to follow, which must hold this light in its light map
  // (GameObject::AttachPointLight); no reference is taken. Null clears.
  void SetOwner(GameObject* newOwner) { owner = newOwner; }
  GameObject* GetOwner() const { return owner; }
  // Base and current range alike.
  void SetRange(float r) {
    baseRange = r;
    range = r;
  }
  float GetRange() const { return range; }

  std::string name = "default: name not set";  // key in the owner's light map
  glm::vec3 offset{0.0f};                       // in the owner's frame
  glm::vec3 worldPosition{0.0f};
  glm::vec4 colour{0.0f};
  bool pulsing = false;
  float pulseRate = 5.0f;  // radians per second

private:
  GameObject* owner = nullptr;
  float baseRange = 0.0f;
  float range = 0.0f;
  float pulseClock = 0.0f;  // seconds accumulated while pulsing
};
