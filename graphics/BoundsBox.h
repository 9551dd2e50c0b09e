#pragma once
// One box of a collision-bounds file.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

struct BoundsBox {
  glm::vec3 center{0.0f};
  glm::vec3 extents{1.0f};
  glm::quat orientation{1.0f, 0.0f, 0.0f, 0.0f};
};
