#pragma once
// A coloured light that follows an owner object; the renderer's tiled
// lighting reads its world position, range and colour. It has no render
// record of its own. Attached and detached through GameObject.

#include <string>

#include "core/GameObject.h"

class PointLight : public GameObject {
public:
  PointLight() = default;
  ~PointLight() override;

  // The GameObject test only: a light is not IsType 9.
  void Update(float dt) override;
  void UpdateRenderRecord() override {}
  int GetType() const override { return ObjectTypeId::PointLight; }

  // Holds a reference to the owner (tag "default"); null clears.
  void SetOwner(Object* newOwner);
  Object* GetOwner() const { return owner; }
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
  Object* owner = nullptr;
  float baseRange = 0.0f;
  float range = 0.0f;
  float pulseClock = 0.0f;  // seconds accumulated while pulsing
};
