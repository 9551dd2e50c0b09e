// The renderer reads these from registered lights; the effect tests register
// none. Weak, so the game's own definitions win wherever they are linked.
#include "core/PointLight.h"
#include "graphics/Renderer.h"

__attribute__((weak)) glm::vec4 PointLightPositionRange(const PointLight& light) {
  return glm::vec4(light.Position(), light.GetRange());
}
__attribute__((weak)) glm::vec4 PointLightColour(const PointLight& light) { return light.colour; }
