/*
 * Turns the first usable placement event into an eye point and two unit directions, then hands
 * them to the camera for as long as no player exists. Later placements are ignored until Forget
 * clears known_.
 */
#include "missions/StartCamera.h"

#include <string_view>

#include "core/Events.h"
#include "graphics/render/Camera.h"
#include "world/ObjectManager.h"

void StartCamera::HandleEvent(const char* eventName, Publisher*, void* data, void*) {
  if (known_ || !data || std::string_view(eventName) != ev::CreatePlayerShip.name) return;
  const auto& placement = *static_cast<const LevelPlacement*>(data);
  const glm::vec3 forward = math::SafeNormalize(glm::vec3(math::Row(placement, 2)));
  const glm::vec3 up = math::SafeNormalize(glm::vec3(math::Row(placement, 1)));
  if (forward == glm::vec3(0.0f) || up == glm::vec3(0.0f)) return;
  forward_ = forward;
  up_ = up;
  // A start at the origin facing +Z with +Y up gives the eye (0, 150, -450).
  eye_ = glm::vec3(math::Row(placement, 3)) - kBehind * forward + kAbove * up;
  known_ = true;
}

void StartCamera::Apply(const ObjectManager& objects, Camera* camera) const {
  if (!known_ || !camera || objects.Player()) return;
  SetCameraLookTo(camera, glm::vec4(eye_, 1.0f), glm::vec4(forward_, 0.0f), glm::vec4(up_, 0.0f));
}
