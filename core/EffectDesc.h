#pragma once
// The request record of the emitter and mesh-effect events ("Event_CreateEmitter",
// "Event_ActivateEmitter", "Event_DeactivateEmitter", "Event_DestroyEmitter",
// "Event_CreateMeshEffect", "Event_ActivateMeshEffect"), published by objects on
// their own publisher and served by the effect manager.

#include <cstdint>
#include <string>

#include "platform/math/Math.h"

class Object;

struct EffectDesc {
  const char* key = "chargingBeam";  // emitter: template key; mesh effect: texture key
  const char* name = "DefaultEffect";  // instance name
  Object* owner = nullptr;
  glm::vec3 position{0.0f};  // emitter not attached: world position; mesh effect: start
  uint8_t attachMode = 0;    // emitter: 1 follows the owner
  glm::vec3 localOffset{0.0f};  // in the owner's frame, while following
  float scale = 1.0f;           // emitter: multiplies the particle sizes
  int32_t meshKind = 2;  // 0 "CenterQuad", 1 "UnitSphere", 2 "UnitCube", 3 "ME_Torus", 4 "ME_Cone", 5 meshKey
  glm::vec3 startScale{0.0f};
  glm::vec3 endScale{0.0f};
  glm::vec2 uvSpeed{0.0f};
  glm::vec3 spinAxis{0.0f};
  float spinSpeed = 0.0f;
  float duration = 1.0f;
  glm::quat orientation{0.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 velocity{0.0f};
  const char* meshKey = nullptr;  // null: "UnitCube"
  bool looping = false;
  std::string shaderKey = "Default";
  glm::vec3 pixelParameters{0.0f};
};
