/*
 * Converts a direction from the ship into top-left pixels, and such pixels into whole offsets from
 * the bottom-left corner. The pixels of a ScreenPoint count only when its inFront is true.
 */
#include "ui/ScreenProjection.h"

#include <algorithm>
#include <cmath>

#include "core/Screen.h"
#include "graphics/render/Camera.h"

namespace hud {

namespace {
constexpr float kMinClipW = 1e-4f;
}

ScreenPoint ProjectDirection(const glm::vec3& shipPosition, const glm::vec3& direction, const Camera& camera) {
  ScreenPoint out;
  const glm::vec3 point = shipPosition + kAimDistance * math::SafeNormalize(direction);
  const glm::vec4 clip = camera.projection * camera.view * glm::vec4(point, 1.0f);
  // Written as a negation so that a NaN w is turned away too; a w near zero would blow up the
  // division below.
  if (!(clip.w > kMinClipW)) return out;
  const glm::vec2 ndc = glm::vec2(clip) / clip.w;
  // On 1920 by 1080, ndc (0.5, 0.5) becomes pixel (1440, 270).
  out.pixels = {ndc.x * ScreenWidth * 0.5f + ScreenWidth * 0.5f, -ndc.y * ScreenHeight * 0.5f + ScreenHeight * 0.5f};
  out.inFront = true;
  return out;
}

glm::ivec2 CornerPixels(const glm::vec2& fromTopLeft) {
  // Sixteen screens either way: far enough to be off screen, small enough for an int.
  auto whole = [](float v, float size) {
    if (!std::isfinite(v)) return 0;
    return static_cast<int>(std::clamp(v, -16.0f * size, 17.0f * size));
  };
  // Only y is flipped: 270 from the top of a 1080 screen is 810 from the bottom.
  return {whole(fromTopLeft.x, ScreenWidth), whole(ScreenHeight - fromTopLeft.y, ScreenHeight)};
}

}  // namespace hud
