#pragma once
// The request record of "Event_UpdateEmitter" and "Event_UpdateMeshEffect".

#include <cstdint>
#include <string>

#include "platform/math/Math.h"

class Object;

struct EffectUpdateDesc {
  const char* key = "chargingBeam";
  const char* name = "DefaultEffect";
  Object* owner = nullptr;  // the owner to match
  glm::vec3 position{0.0f};
  uint8_t attachMode = 0;
  glm::vec3 localOffset{0.0f};
  Object* newOwner = nullptr;  // emitters
  bool active = false;
  float scale = 1.0f;  // not read
  std::string shaderKey = "Default";  // mesh effects
  glm::vec3 pixelParameters{0.0f};   // mesh effects, applied when the first is not 0
};
