#pragma once
// Where a direction of the player ship lands on the screen: the point 5000
// units from the ship along it, through the camera's view and projection,
// in pixels from the top-left corner (y downwards). Shared by the reticles
// and the drag line.

#include "platform/math/Math.h"

struct Camera;

namespace hud {

constexpr float kAimDistance = 5000.0f;

struct ScreenPoint {
  glm::vec2 pixels{0.0f};  // from the top-left, y downwards
  bool inFront = false;    // false: behind the camera (or on its plane), pixels unusable
};

ScreenPoint ProjectDirection(const glm::vec3& shipPosition, const glm::vec3& direction, const Camera& camera);

// SetPositionPixelsFromCorner's arguments for a projected point: the pixels
// from the bottom-left, clamped to a range far beyond the screen and
// truncated toward zero.
glm::ivec2 CornerPixels(const glm::vec2& fromTopLeft);

}  // namespace hud
